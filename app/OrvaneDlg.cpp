// OrvaneDlg's construction and destruction.
#include "app/OrvaneDlg.h"

OrvaneDlg::OrvaneDlg(CWnd* pParent)
    : CDialog(IDD_ORVANE_DIALOG, pParent),
      m_hIcon(nullptr),
      m_latTop(30.0),
      m_latBottom(-35.0),
      m_outLatTop(10.0) {}

OrvaneDlg::~OrvaneDlg() = default;
