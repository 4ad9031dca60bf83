// CDialog: the modal run of a dialog made from the module's template.
#include "platform/framework/Dialog.h"

#include "platform/Platform.h"
#include "platform/resources/ModuleResources.h"
#include "platform/user/DialogWindows.h"
#include "platform/user/WindowObjects.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    {WM_INITDIALOG, 0, 0, 0,
     [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT { return static_cast<CDialog*>(target)->OnInitDialog(); }},
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    if (m_hWnd != nullptr) orvane::user::DestroyDialogWindow(m_hWnd);
}

INT_PTR CDialog::DoModal() {
    const orvane::resources::DialogTemplate* dialogTemplate =
        orvane::resources::FindDialogTemplate(m_lpszTemplateName);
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

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
