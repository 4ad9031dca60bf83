// CWnd's tie to real windows in the Windows build: a window's CWnd rides on it
// as a window property, and a window the framework subclasses keeps its former
// procedure beside it, which does the window's own handling.
#include "platform/framework/Wnd.h"

#include "platform/Platform.h"
#include "platform/framework/win32/WindowAttachment.h"

#include <map>
#include <memory>

namespace {
constexpr char kWndProperty[] = "Orvane.CWnd";
constexpr char kSuperProperty[] = "Orvane.SuperProc";

// Objects made by FromHandle for windows nobody attached; one whose window is
// gone is dropped the next time one is made.
std::map<HWND, std::unique_ptr<CWnd>>& Wrappers() {
    static std::map<HWND, std::unique_ptr<CWnd>> wrappers;
    return wrappers;
}

CWnd* AttachedTo(HWND hWnd) { return static_cast<CWnd*>(::GetPropA(hWnd, kWndProperty)); }

WNDPROC SuperProc(HWND hWnd) { return reinterpret_cast<WNDPROC>(::GetPropA(hWnd, kSuperProperty)); }

LRESULT CALLBACK FrameworkWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = AttachedTo(hWnd);
    const WNDPROC super = SuperProc(hWnd);
    if (wnd == nullptr) return super != nullptr ? ::CallWindowProcA(super, hWnd, message, wParam, lParam) : 0;
    if (message != WM_NCDESTROY) return wnd->WindowProc(message, wParam, lParam);
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    orvane::framework::DetachWindow(hWnd);
    return result;
}
}  // namespace

namespace orvane::framework {

void AttachWindow(HWND hWnd, CWnd* wnd) {
    wnd->m_hWnd = hWnd;
    ::SetPropA(hWnd, kWndProperty, wnd);
    const LONG_PTR former = ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameworkWndProc));
    ::SetPropA(hWnd, kSuperProperty, reinterpret_cast<HANDLE>(former));
}

void DetachWindow(HWND hWnd) {
    CWnd* wnd = AttachedTo(hWnd);
    const WNDPROC super = SuperProc(hWnd);
    if (super != nullptr) ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    ::RemovePropA(hWnd, kWndProperty);
    ::RemovePropA(hWnd, kSuperProperty);
    if (wnd != nullptr && wnd->m_hWnd == hWnd) wnd->m_hWnd = nullptr;
}

}  // namespace orvane::framework

CWnd::~CWnd() {
    if (m_hWnd != nullptr && AttachedTo(m_hWnd) == this) orvane::framework::DetachWindow(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    if (CWnd* attached = AttachedTo(hWnd)) return attached;
    auto& wrappers = Wrappers();
    for (auto it = wrappers.begin(); it != wrappers.end();)
        it = ::IsWindow(it->first) ? std::next(it) : wrappers.erase(it);
    std::unique_ptr<CWnd>& wrapper = wrappers[hWnd];
    if (wrapper == nullptr) {
        wrapper = std::make_unique<CWnd>();
        wrapper->m_hWnd = hWnd;
    }
    return wrapper.get();
}

// A subclassed window's own handling is its former procedure's.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC super = SuperProc(m_hWnd);
    if (super != nullptr) return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}
