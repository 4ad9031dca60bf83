// DDX_Text of a double, and the failure path that points the person at the box.
#include "platform/framework/DataExchange.h"

#include "platform/Platform.h"
#include "platform/framework/CLocale.h"

#include <cstdio>

namespace {
// The most a box's text is read: the platform reads into a 400-character buffer.
constexpr int kReadLimit = 400;
// Decimals of up to fifteen significant digits come back unchanged, and 0.1 shows as 0.1, where
// seventeen digits would show 0.10000000000000001.
constexpr int kDoubleDigits = 15;

// Reads into a local first, so the caller's value keeps its old content when no number is found.
// Reading stops at the first character that does not fit, so 12.5abc gives 12.5.
bool ParseDouble(const char* text, double& value) {
    const orvane::framework::CNumericLocale cLocale;
    double parsed = 0;
    if (std::sscanf(text, "%lf", &parsed) != 1) return false;
    value = parsed;
    return true;
}
}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND control = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag for controls that are not edit boxes.
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail() {
    m_bFailed = true;
    if (m_hWndLastControl == nullptr || !m_bSaveAndValidate) return;
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    // After one failure the remaining fields are left alone, so the focus stays on the box that
    // failed first.
    if (pDX->m_bFailed) return;
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        char text[kReadLimit];
        ::GetWindowText(control, text, kReadLimit);
        if (!ParseDouble(text, value)) {
            AfxMessageBox("Enter a number.");
            pDX->Fail();
        }
        return;
    }
    CString text;
    text.Format("%.*g", kDoubleDigits, value);
    ::SetWindowText(control, text);
}
