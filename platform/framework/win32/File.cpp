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

int CauseFromError(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return CFileException::fileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE: return CFileException::badPath;
        case ERROR_TOO_MANY_OPEN_FILES: return CFileException::tooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return CFileException::accessDenied;
        case ERROR_INVALID_HANDLE: return CFileException::invalidFile;
        case ERROR_SHARING_VIOLATION: return CFileException::sharingViolation;
        case ERROR_LOCK_VIOLATION: return CFileException::lockViolation;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return CFileException::diskFull;
        case ERROR_HANDLE_EOF: return CFileException::endOfFile;
        default: return CFileException::genericException;
    }
}

void Fill(CFileException* pError, DWORD error) {
    if (pError == nullptr) return;
    pError->m_cause = CauseFromError(error);
    pError->m_lOsError = static_cast<LONG>(error);
}

[[noreturn]] void ThrowFileException(DWORD error) {
    throw new CFileException(CauseFromError(error), static_cast<LONG>(error));
}

DWORD ShareMode(UINT flags) {
    switch (flags & 0x70) {
        case CFile::shareDenyWrite: return FILE_SHARE_READ;
        case CFile::shareDenyRead: return FILE_SHARE_WRITE;
        case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
        default: return 0;  // shareExclusive and shareCompat: nobody else
    }
}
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

    DWORD access = GENERIC_READ;
    if ((nOpenFlags & 3) == modeWrite) access = GENERIC_WRITE;
    if ((nOpenFlags & 3) == modeReadWrite) access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if (nOpenFlags & modeCreate) disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    const HANDLE file = CreateFileA(lpszFileName, access, ShareMode(nOpenFlags), nullptr, disposition,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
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
