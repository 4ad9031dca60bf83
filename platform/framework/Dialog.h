// CWnd and CDialog: the window and modal dialog classes of the framework.
#pragma once

#include "platform/WinTypes.h"

class CDataExchange;

class CWnd {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd() = default;

    HWND m_hWnd = nullptr;
};

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr)
        : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

protected:
    virtual void DoDataExchange(CDataExchange*) {}

    UINT m_nIDHelp;
    CWnd* m_pParentWnd;
};
