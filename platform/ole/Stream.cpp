// CreateStreamOnHGlobal: an IStream that reads a global memory block.
#include "platform/ole/Stream.h"

#include "platform/ole/ComObject.h"

#include "platform/FaultHook.h"

#include <cstring>
#include <new>

namespace {
class HGlobalStream final : public ComObject<IStream, IID_ISequentialStream, IID_IStream> {
public:
    HGlobalStream(HGLOBAL block, bool deleteOnRelease) : m_block(block), m_deleteOnRelease(deleteOnRelease) {
        orvane::platform::CountHeld(orvane::platform::Held::Stream, 1);
    }

    // Copies what is left of the block from the position on, at most cb bytes;
    // fewer at the end of the block, which is no failure.
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
        if (pcbRead != nullptr) *pcbRead = 0;
        if (pv == nullptr) return STG_E_INVALIDPOINTER;
        const ULONGLONG size = GlobalSize(m_block);
        const ULONGLONG left = m_position < size ? size - m_position : 0;
        const ULONG count = left < cb ? static_cast<ULONG>(left) : cb;
        if (count > 0) {
            const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(m_block));
            if (bytes == nullptr) return E_FAIL;
            std::memcpy(pv, bytes + m_position, count);
            GlobalUnlock(m_block);
            m_position += count;
        }
        if (pcbRead != nullptr) *pcbRead = count;
        return S_OK;
    }
    // Any position at or after the start may be set, also past the end, where
    // reading then gives nothing.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
        LONGLONG base = 0;
        switch (dwOrigin) {
            case STREAM_SEEK_SET: base = 0; break;
            case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
            case STREAM_SEEK_END: base = static_cast<LONGLONG>(GlobalSize(m_block)); break;
            default: return STG_E_INVALIDFUNCTION;
        }
        const LONGLONG move = dlibMove.QuadPart;
        if (move < -base) return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(base + move);
        if (plibNewPosition != nullptr) plibNewPosition->QuadPart = m_position;
        return S_OK;
    }
    // The size and kind; the stream has no name.
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD) override {
        if (pstatstg == nullptr) return STG_E_INVALIDPOINTER;
        *pstatstg = STATSTG{};
        pstatstg->type = STGTY_STREAM;
        pstatstg->cbSize.QuadPart = GlobalSize(m_block);
        return S_OK;
    }

    HGLOBAL Block() const { return m_block; }

private:
    ~HGlobalStream() {
        if (m_deleteOnRelease) GlobalFree(m_block);
        orvane::platform::CountHeld(orvane::platform::Held::Stream, -1);
    }

    HGLOBAL m_block;
    bool m_deleteOnRelease;
    ULONGLONG m_position = 0;
};
}  // namespace

STDAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
    if (ppstm == nullptr) return E_INVALIDARG;
    *ppstm = nullptr;
    // A block of 0 bytes is fine and reads as empty; a freed one is refused.
    if (hGlobal == nullptr || GlobalFlags(hGlobal) == GMEM_INVALID_HANDLE) return E_INVALIDARG;
    if (orvane::platform::InjectedFault(orvane::platform::Fault::StreamCreation)) return E_OUTOFMEMORY;
    HGlobalStream* stream = new (std::nothrow) HGlobalStream(hGlobal, fDeleteOnRelease != FALSE);
    if (stream == nullptr) return E_OUTOFMEMORY;
    *ppstm = stream;
    return S_OK;
}

STDAPI GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) {
    if (phglobal == nullptr) return E_INVALIDARG;
    *phglobal = nullptr;
    const auto* stream = dynamic_cast<const HGlobalStream*>(pstm);
    if (stream == nullptr) return E_INVALIDARG;
    *phglobal = stream->Block();
    return S_OK;
}
