// The system's own code for why the last file or memory call failed, and its
// own words for it: errno and strerror here, GetLastError and FormatMessage on
// Windows. What the engine passes on as the reason of a failure.
#pragma once

#include <string>

namespace orvane::platform {

// The calling thread's last system error, as the failed call left it.
int LastSystemError();
// The system's sentence for `code`, with no closing full stop or line break.
std::string SystemErrorText(int code);
// Whether `code` says that memory ran out.
bool IsOutOfMemoryError(int code);
// `code` as the errno value of the same failure, for the batch command, whose
// errors are errno values on every system: itself here, the POSIX value of
// the Windows error on Windows.
int SystemErrorAsErrno(int code);

}  // namespace orvane::platform
