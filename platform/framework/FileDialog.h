// CFileDialog: the open and save file dialogs, with the filter written as
// "name|pattern|...||".
#pragma once

#include "platform/framework/String.h"
#ifndef _WIN32
#include "platform/user/CommonDialogs.h"  // OPENFILENAME, OFN_*
#endif

#include <string>
#include <vector>

class CWnd;

class CFileDialog {
public:
    CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;
    virtual ~CFileDialog() = default;

    // IDOK when a file was chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    // The full path of the file chosen.
    CString GetPathName() const;

    // Set the title and the like here before DoModal.
    OPENFILENAME m_ofn;

private:
    BOOL m_bOpenFileDialog;
    std::string m_defExt;
    std::vector<char> m_filter;
    std::vector<char> m_fileName;
};
