// CFile over the kernel's file handles (CreateFileA, WriteFile, CloseHandle),
// for the Windows build.
#include "platform/framework/File.h"

#include <cstring>

namespace {
// Paths as long as MAX_PATH or longer, before or after they are made
// absolute, cannot be opened; the same rule holds for the layer's CFile.
bool PathTooLong(LPCTSTR path) {
    if (std::strlen(path) >= MAX_PATH) return true;
    char absolute[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, absolute, nullptr);
    return length == 0 || length >= MAX_PATH;
}

void Fill(CFileException* pError, DWORD error) {
    if (pError == nullptr) return;
    pError->m_lOsError = static_cast<LONG>(error);
}

[[noreturn]] void ThrowFileException(DWORD error) { throw new CFileException(static_cast<LONG>(error)); }
}  // namespace

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (IsOpen()) Abort();
    if (lpszFileName == nullptr || lpszFileName[0] == '\0') {
        Fill(pError, ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (PathTooLong(lpszFileName)) {
        Fill(pError, ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }

    const DWORD access = (nOpenFlags & modeWrite) ? GENERIC_WRITE : GENERIC_READ;
    const DWORD disposition = (nOpenFlags & modeCreate) ? CREATE_ALWAYS : OPEN_EXISTING;
    // Shared with nobody: the file is held exclusively while it is open.
    const HANDLE file = CreateFileA(lpszFileName, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Fill(pError, GetLastError());
        return FALSE;
    }
    m_hFile = file;
    return TRUE;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (!IsOpen()) ThrowFileException(ERROR_INVALID_HANDLE);
    if (nCount == 0) return;
    DWORD written = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowFileException(GetLastError());
    // A write that stores fewer bytes than asked means the disk is full.
    if (written < nCount) ThrowFileException(ERROR_DISK_FULL);
}

void CFile::Close() {
    if (!IsOpen()) return;
    const HANDLE file = m_hFile;
    m_hFile = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file)) ThrowFileException(GetLastError());
}

void CFile::Abort() {
    if (!IsOpen()) return;
    CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
}
