// CDialog: a modal dialog made from a dialog template in the module's
// resources, with OK and Cancel ending it.
#pragma once

#include "platform/framework/Wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Makes the window from the template, runs OnInitDialog, shows it and
    // handles its messages until EndDialog. Gives EndDialog's result, or -1
    // when the window cannot be made (no such template, no display).
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // Writes the members into the controls. TRUE asks for the focus on the
    // first control that takes it.
    virtual BOOL OnInitDialog();

protected:
    // Reads the controls into the members and, when that works, ends with IDOK.
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDHelp;
    LPCTSTR m_lpszTemplateName;
    CWnd* m_pParentWnd;

    DECLARE_MESSAGE_MAP()

private:
    int m_nModalResult = -1;
    bool m_ended = false;
};
