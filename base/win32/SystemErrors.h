// A Windows error code (GetLastError) as the errno value POSIX gives for the
// same failure, so that the file calls of the Windows build answer as POSIX's
// do and every caller keeps one way of telling what went wrong.
#pragma once

namespace orvane {

int ErrnoOfSystemError(unsigned long error);

// The errno of the calling thread's last Windows error, also set as errno.
int SetErrnoFromLastError();

}  // namespace orvane
