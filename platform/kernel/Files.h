// Whole-file reading: CreateFileA, GetFileSize, ReadFile and CloseHandle, with
// the real platform's constants.
#pragma once

#include "platform/WinTypes.h"

typedef std::uintptr_t ULONG_PTR;
typedef void* PVOID;

#define GENERIC_READ 0x80000000UL
#define GENERIC_WRITE 0x40000000UL
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define OPEN_EXISTING 3
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)
#define INVALID_FILE_SIZE static_cast<DWORD>(0xFFFFFFFF)

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    union {
        struct {
            DWORD Offset;
            DWORD OffsetHigh;
        } s;
        PVOID Pointer;
    } u;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

// Opens an existing regular file for reading (GENERIC_READ) with
// OPEN_EXISTING; other dispositions, directories and devices are refused.
// Whatever the share mode, reading holds nobody else off: here any number of
// programs read a file at once. Paths are as long as the system takes. Gives
// INVALID_HANDLE_VALUE on failure, with errno saying why (EISDIR for a
// directory, EINVAL for a device, a pipe or a call of another kind).
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

// The file's size: the low 32 bits as the result, the high 32 bits in
// *lpFileSizeHigh when it is given. INVALID_FILE_SIZE when the size cannot be read.
DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);

// Reads up to nNumberOfBytesToRead bytes from the current position and stores
// the count read. Reaching the end of the file early is no failure: the count
// is then smaller. Overlapped reading is not offered.
BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped);

// Closes a file handle and lets go of its hold on the file.
BOOL WINAPI CloseHandle(HANDLE hObject);
