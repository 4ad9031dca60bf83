// CWnd's tie to the layer's windows: the object a window handle carries (its
// own, or one made for it that lives as long as the window), and the
// window's own handling of a message.
#include "platform/framework/Wnd.h"

#include "platform/Platform.h"
#include "platform/user/WindowObjects.h"

#include <memory>

CWnd::~CWnd() {
    if (m_hWnd != nullptr && m_hWnd->handler == this) m_hWnd->handler = nullptr;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    if (hWnd->handler != nullptr) return hWnd->handler;
    hWnd->wrapper = std::make_unique<CWnd>();
    hWnd->wrapper->m_hWnd = hWnd;
    hWnd->handler = hWnd->wrapper.get();
    return hWnd->handler;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}
