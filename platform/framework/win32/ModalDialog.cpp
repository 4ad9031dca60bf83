// CDialog's modal run in the Windows build: the dialog manager makes the
// dialog from the template compiled into the module's resources and runs it.
#include "platform/framework/Dialog.h"

#include "platform/Platform.h"
#include "platform/framework/win32/WindowAttachment.h"

namespace {
// The dialog manager's own procedure hands over WM_INITDIALOG, which carries
// the CDialog; from then on the window is subclassed and every message,
// WM_INITDIALOG included, goes through the object's message map.
INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_INITDIALOG) return FALSE;
    CDialog* dialog = reinterpret_cast<CDialog*>(lParam);
    orvane::framework::AttachWindow(hWnd, dialog);
    return dialog->WindowProc(WM_INITDIALOG, wParam, lParam);
}
}  // namespace

CDialog::~CDialog() {
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
}

INT_PTR CDialog::DoModal() {
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, m_lpszTemplateName, RT_DIALOG);
    HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
    const void* dialogTemplate = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (dialogTemplate == nullptr) return -1;

    m_ended = false;
    m_nModalResult = -1;
    HWND parent = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
    const INT_PTR result = ::DialogBoxIndirectParamA(module, static_cast<LPCDLGTEMPLATEA>(dialogTemplate), parent,
                                                     &DialogProc, reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    return result;
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_ended = true;
    if (m_hWnd != nullptr) ::EndDialog(m_hWnd, nResult);
}
