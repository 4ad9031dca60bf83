// ReplaceOutput in the Windows build: a regular (or missing) OUTPUT is written
// as a temporary file in its folder and moved over OUTPUT with MoveFileExA once
// whole; a device is written in place. Failures are the system's error codes.
#include "cli/OutputReplacement.h"

#include <windows.h>

namespace orvane {

namespace {
// The temporary file of the job running now, for the console handler; the
// command writes one OUTPUT at a time.
char temporaryPath[MAX_PATH];

// Ctrl+C, Ctrl+Break or a closed console: the temporary file goes, then the
// system ends the process as it would have.
BOOL WINAPI RemoveTemporaryFile(DWORD) {
    if (temporaryPath[0] != '\0') DeleteFileA(temporaryPath);
    return FALSE;
}

// True for an OUTPUT that exists and is not a file on a disk (a device such as
// NUL, a pipe): that one is written where it is.
bool IsDevice(const std::string& output) {
    const HANDLE file = CreateFileA(output.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type != FILE_TYPE_DISK;
}

std::string FolderOf(const std::string& output) {
    const std::string::size_type slash = output.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    if (slash == 0) return output.substr(0, 1);
    return output.substr(0, slash);
}
}  // namespace

int ReplaceOutput(const std::string& output, const OutputWriter& writeFile) {
    const DWORD attributes = GetFileAttributesA(output.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (folder || IsDevice(output)) return writeFile(output.c_str());

    char temporary[MAX_PATH];
    if (GetTempFileNameA(FolderOf(output).c_str(), "orv", 0, temporary) == 0) {
        // A folder that takes no new file, while OUTPUT itself may be writable.
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES) return writeFile(output.c_str());
        return static_cast<int>(error);
    }
    lstrcpynA(temporaryPath, temporary, MAX_PATH);
    SetConsoleCtrlHandler(RemoveTemporaryFile, TRUE);

    int failure = writeFile(temporary);
    if (failure == 0 && !MoveFileExA(temporary, output.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failure = static_cast<int>(GetLastError());
    if (failure != 0) DeleteFileA(temporary);

    SetConsoleCtrlHandler(RemoveTemporaryFile, FALSE);
    temporaryPath[0] = '\0';
    return failure;
}

}  // namespace orvane
