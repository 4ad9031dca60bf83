// Dialog data exchange: CDataExchange and DDX_Text between an edit box and a
// double.
#pragma once

#include "platform/WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control about to be exchanged, remembered so a failure can point at it.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Ends the exchange as failed: the focus goes into the last control
    // prepared, with the whole text of an edit box selected. Later exchanges
    // of the same pass do nothing.
    void Fail();

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
    bool m_bFailed = false;
};

// Reading takes what the C library's "%lf" reads from the box's first 399
// characters, in the C locale; when no number can be read it shows
// "Enter a number." and fails. Writing uses "%.*g" with 15 digits.
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
