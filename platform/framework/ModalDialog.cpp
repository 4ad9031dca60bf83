// CDialog's modal run over the layer's dialog windows: the window made from
// the module's template, its start, its modal loop and its end.
#include "platform/framework/Dialog.h"

#include "platform/Platform.h"
#include "platform/resources/ModuleResources.h"
#include "platform/user/DialogWindows.h"
#include "platform/user/WindowObjects.h"

// Runs a dialog from its template to its result. DoModal makes the window, sends WM_INITDIALOG,
// loops until EndDialog and destroys the window; the destructor destroys one that is still there.
// EndDialog hands its result back to DoModal through m_nModalResult and m_ended.
CDialog::~CDialog() {
    if (m_hWnd != nullptr) orvane::user::DestroyDialogWindow(m_hWnd);
}

INT_PTR CDialog::DoModal() {
    const orvane::resources::DialogTemplate* dialogTemplate = orvane::resources::FindDialogTemplate(m_lpszTemplateName);
    if (dialogTemplate == nullptr) return -1;
    HWND window = orvane::user::CreateDialogWindow(*dialogTemplate, this);
    if (window == nullptr) return -1;
    m_hWnd = window;
    m_ended = false;
    m_nModalResult = -1;

    const BOOL focusFirst = static_cast<BOOL>(::SendMessage(window, WM_INITDIALOG, 0, 0));
    if (!m_ended) {
        if (focusFirst) orvane::user::FocusFirstTabStop(window);
        orvane::user::RunModalLoop(window);
    }

    orvane::user::DestroyDialogWindow(window);
    m_hWnd = nullptr;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    m_ended = true;
    if (m_hWnd != nullptr) orvane::user::EndModalLoop(m_hWnd);
}
