// CWnd in the Windows build: message routing and the window calls over the
// real USER calls. A window's CWnd rides on it as a window property, and a
// window the framework subclasses keeps its former procedure beside it, which
// does the window's own handling.
#include "platform/framework/Wnd.h"

#include "platform/Platform.h"
#include "platform/framework/win32/WindowAttachment.h"

#include <map>
#include <memory>
#include <vector>

namespace {
// Carries a window's messages to its CWnd and, for what the object leaves alone, on to the
// window's former procedure. AttachWindow puts the object and that procedure on the window as
// properties and installs FrameworkWndProc, which looks the object up and calls WindowProc.
// WindowProc tries OnWndMsg first and falls back to DefWindowProc. The tie ends at WM_NCDESTROY or
// with the object, whichever comes first. A window with no attached object gets a wrapper from
// FromHandle, which can make calls on it but is not put in its message path.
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
    // WM_NCDESTROY is the last message a window gets, so the tie is undone only after the object
    // has handled it; detaching earlier would take the handle and the former procedure from that
    // handling.
    if (message != WM_NCDESTROY) return wnd->WindowProc(message, wParam, lParam);
    const LRESULT result = wnd->WindowProc(message, wParam, lParam);
    orvane::framework::DetachWindow(hWnd);
    return result;
}
}  // namespace

namespace orvane::framework {

// Expects a window that is not attached yet: a second call would store FrameworkWndProc as its own
// former procedure, and unhandled messages would then call it without end.
void AttachWindow(HWND hWnd, CWnd* wnd) {
    wnd->m_hWnd = hWnd;
    ::SetPropA(hWnd, kWndProperty, wnd);
    const LONG_PTR former = ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameworkWndProc));
    ::SetPropA(hWnd, kSuperProperty, reinterpret_cast<HANDLE>(former));
}

// Both properties are read before they are removed. The object's handle is cleared only if it
// still names this window.
void DetachWindow(HWND hWnd) {
    CWnd* wnd = AttachedTo(hWnd);
    const WNDPROC super = SuperProc(hWnd);
    if (super != nullptr) ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(super));
    ::RemovePropA(hWnd, kWndProperty);
    ::RemovePropA(hWnd, kSuperProperty);
    if (wnd != nullptr && wnd->m_hWnd == hWnd) wnd->m_hWnd = nullptr;
}

}  // namespace orvane::framework

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    // A wrapper from FromHandle fails this test, since it is no window property, so destroying it
    // leaves the window's procedure alone.
    if (m_hWnd != nullptr && AttachedTo(m_hWnd) == this) orvane::framework::DetachWindow(m_hWnd);
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    if (CWnd* attached = AttachedTo(hWnd)) return attached;
    auto& wrappers = Wrappers();
    // Wrappers of destroyed windows go before the lookup. The map owns the rest, so callers must
    // not delete the result or keep it past the window's life.
    for (auto it = wrappers.begin(); it != wrappers.end();) it = ::IsWindow(it->first) ? std::next(it) : wrappers.erase(it);
    std::unique_ptr<CWnd>& wrapper = wrappers[hWnd];
    if (wrapper == nullptr) {
        wrapper = std::make_unique<CWnd>();
        wrapper->m_hWnd = hWnd;
    }
    return wrapper.get();
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextA(m_hWnd, nID, lpszString); }

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    HWND control = ::GetDlgItem(m_hWnd, nID);
    // Emptied first, so a missing control gives an empty string as well as 0.
    rString.Empty();
    if (control == nullptr) return 0;
    CWnd::FromHandle(control)->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetWindowText(LPCTSTR lpszString) { ::SetWindowTextA(m_hWnd, lpszString); }

void CWnd::GetWindowText(CString& rString) const {
    const int length = ::GetWindowTextLengthA(m_hWnd);
    // One char more than the length, for the terminator: "Hello" has length 5 and needs 6. The
    // zero fill keeps the text empty if nothing is copied.
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    ::GetWindowTextA(m_hWnd, text.data(), length + 1);
    rString = text.data();
}

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    return reinterpret_cast<HICON>(::SendMessageA(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::DoDataExchange(CDataExchange*) {}

// TRUE moves data from the controls to the object and FALSE the other way; the result is FALSE
// when the exchange marked itself failed.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return exchange.m_bFailed ? FALSE : TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler may send this window another message before it returns. Restoring the outer
    // message afterwards lets a later Default() in that handler pass on its own message, not the
    // nested one.
    const CurrentMessage outer = m_current;
    m_current = {message, wParam, lParam};
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    m_current = outer;
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_COMMAND) {
        // An unclaimed command returns FALSE, so WindowProc still gives it to the window's former
        // procedure.
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 1;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
    if (entry == nullptr) return FALSE;
    *pResult = entry->pfn(this, wParam, lParam);
    return TRUE;
}

// The low word is the command or control ID and the high word the notification code: 0x03000065
// gives ID 101 and code 768.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam)); }

// A subclassed window's own handling is its former procedure's.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC super = SuperProc(m_hWnd);
    if (super != nullptr) return ::CallWindowProcA(super, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Works only inside a handler, as it repeats the message WindowProc has stored in m_current.
LRESULT CWnd::Default() { return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam); }

void CWnd::OnPaint() { Default(); }

HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }
