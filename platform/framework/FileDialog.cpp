// CFileDialog over GetOpenFileName and GetSaveFileName.
#include "platform/framework/FileDialog.h"

#include "platform/Platform.h"

#include <cstring>

namespace {
// Room for any path the file system gives.
constexpr std::size_t kFileBufferSize = 4096;
}  // namespace

// m_ofn holds bare pointers into m_defExt, m_fileName and m_filter, so those members must not be
// resized or reassigned while the dialog may still use them.
CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_ofn(), m_bOpenFileDialog(bOpenFileDialog), m_fileName(kFileBufferSize, '\0') {
    m_ofn.lStructSize = sizeof(OPENFILENAME);
    m_ofn.hwndOwner = pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr;
    m_ofn.Flags = dwFlags;
    if (lpszDefExt != nullptr) {
        m_defExt = lpszDefExt;
        m_ofn.lpstrDefExt = m_defExt.c_str();
    }
    // At most 4095 characters go into the zero-filled buffer of 4096, so its last byte stays zero
    // and a longer name is cut.
    if (lpszFileName != nullptr) std::strncpy(m_fileName.data(), lpszFileName, m_fileName.size() - 1);
    m_ofn.lpstrFile = m_fileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_fileName.size());
    if (lpszFilter != nullptr) {
        // The platform wants a zero after each part where the text has '|'.
        m_filter.assign(lpszFilter, lpszFilter + std::strlen(lpszFilter));
        for (char& c : m_filter)
            if (c == '|') c = '\0';
        // The list has to end with an empty part. Text|*.txt becomes Text, a zero, *.txt and then
        // these two zeros, so a filter without the closing bars is ended too.
        m_filter.push_back('\0');
        m_filter.push_back('\0');
        m_ofn.lpstrFilter = m_filter.data();
        // Filters are counted from 1, so this picks the first pair.
        m_ofn.nFilterIndex = 1;
    }
}

INT_PTR CFileDialog::DoModal() {
    const BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
    return chosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }
