// Reference counting and interface lookup for the layer's own objects (the
// memory stream, the decoded picture). Only platform/ sources include this.
#pragma once

#include "platform/ole/ComBase.h"

// An object offering `Interface` under IID_IUnknown and each of `offered`;
// the last Release destroys it.
template <typename Interface, const IID&... offered>
class ComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override {
        if (ppvObject == nullptr) return E_POINTER;
        if (riid == IID_IUnknown || ((riid == offered) || ...)) {
            *ppvObject = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    ULONG m_references = 1;
};
