// CFile for writing whole files, and the CException / CFileException it raises.
#pragma once

#include "platform/WinTypes.h"

// Errors are raised as pointers made with new, and the catcher calls Delete().
class CException {
public:
    virtual ~CException() = default;
    void Delete() { delete this; }

protected:
    CException() = default;
};

class CFileException : public CException {
public:
    explicit CFileException(LONG osError = -1) : m_lOsError(osError) {}

    // The system's error number (errno, or GetLastError on Windows).
    LONG m_lOsError;
};

// A file held open for the object's life. Open takes it exclusively: while it
// is held, nobody else who asks for the file in the same way can have it.
class CFile {
public:
    // The modes the program opens files in: modeRead alone, or modeCreate |
    // modeWrite to make or empty the file and write it.
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeCreate = 0x1000,
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes a file still open, reporting nothing.
    virtual ~CFile();

    // Gives FALSE and raises nothing when the file cannot be opened; fills
    // *pError with the reason when it is given.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Raises a CFileException when the system write fails or stores fewer bytes.
    virtual void Write(const void* lpBuf, UINT nCount);
    // Raises a CFileException when closing fails.
    virtual void Close();
    // Closes without raising anything.
    virtual void Abort();

#ifdef _WIN32
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_hFile = INVALID_HANDLE_VALUE;
#else
    bool IsOpen() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
#endif
};
