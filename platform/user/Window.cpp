// SendMessage, DefWindowProc and the window calls, over the layer's handles.
#include "platform/user/Window.h"

#include "platform/Platform.h"
#include "platform/user/DialogWindows.h"
#include "platform/user/WindowObjects.h"

#include <algorithm>
#include <cstring>

LRESULT WINAPI SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hWnd == nullptr) return 0;
    // A handler that passes a message on must use DefWindowProc, which goes straight to
    // DefaultProc. Sending it again from there would come back to the same handler.
    if (hWnd->handler != nullptr) return hWnd->handler->WindowProc(msg, wParam, lParam);
    return hWnd->DefaultProc(msg, wParam, lParam);
}

LRESULT WINAPI DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return hWnd != nullptr ? hWnd->DefaultProc(msg, wParam, lParam) : 0;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    if (hWnd == nullptr || lpRect == nullptr) return FALSE;
    *lpRect = RECT{0, 0, hWnd->ClientWidth(), hWnd->ClientHeight()};
    return TRUE;
}

BOOL WINAPI IsIconic(HWND hWnd) { return hWnd != nullptr && hWnd->Iconic() ? TRUE : FALSE; }

// Looks at direct children only and gives the first with that identifier, so a later duplicate is
// never reached.
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    if (hDlg == nullptr) return nullptr;
    for (HWND child : hDlg->Children())
        if (child->id == nIDDlgItem) return child;
    return nullptr;
}

BOOL WINAPI SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
    // An identifier without a control gives a null window here, which SetWindowText answers with
    // FALSE.
    return SetWindowText(GetDlgItem(hDlg, nIDDlgItem), lpString);
}

UINT WINAPI GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
    return static_cast<UINT>(GetWindowText(GetDlgItem(hDlg, nIDDlgItem), lpString, cchMax));
}

BOOL WINAPI SetWindowText(HWND hWnd, LPCSTR lpString) {
    if (hWnd == nullptr) return FALSE;
    hWnd->SetText(lpString != nullptr ? lpString : "");
    return TRUE;
}

int WINAPI GetWindowText(HWND hWnd, LPSTR lpString, int cchMax) {
    if (lpString == nullptr || cchMax <= 0) return 0;
    // Ends the buffer before the window is checked, so a caller that ignores the result still
    // reads an empty string for a null window.
    lpString[0] = '\0';
    if (hWnd == nullptr) return 0;
    const std::string text = hWnd->Text();
    // One byte is held back for the terminating zero: with cchMax 4, "Hello" is copied as "Hel"
    // and the result is 3. The check above keeps cchMax - 1 from going negative and becoming a
    // huge size.
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(cchMax - 1));
    std::memcpy(lpString, text.data(), count);
    lpString[count] = '\0';
    return static_cast<int>(count);
}

int WINAPI GetWindowTextLength(HWND hWnd) { return hWnd != nullptr ? static_cast<int>(hWnd->Text().size()) : 0; }

HWND WINAPI GetFocus() { return orvane::user::FocusedWindow(); }

HWND WINAPI SetFocus(HWND hWnd) {
    // Has to be read before the focus moves. A null window moves nothing and only reports the
    // present focus.
    HWND previous = GetFocus();
    if (hWnd != nullptr) hWnd->Focus();
    return previous;
}

// The erase flag is ignored; Repaint always drops the kept drawing in the area.
BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL) {
    if (hWnd == nullptr) return FALSE;
    hWnd->Repaint(lpRect);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL) {
    if (hWnd == nullptr || nWidth < 0 || nHeight < 0) return FALSE;
    hWnd->Place(x, y, nWidth, nHeight);
    return TRUE;
}

// FALSE means that the window was hidden before or is null, not that the command failed.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) { return hWnd != nullptr && hWnd->Show(nCmdShow) ? TRUE : FALSE; }
