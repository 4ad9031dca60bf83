// The system's calls that take a path, for the paths the programs hold: text
// as the command line gave it (UTF-8 on Windows). POSIX hands the bytes on
// as they are; the Windows build (base/win32/SystemPaths.cpp) turns each path
// wide where it meets the system, so that a name in any script opens the
// file it names.
#pragma once

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace orvane {

// fopen(3).
std::FILE* OpenStream(const char* path, const char* mode);
// stat(2): what `path` leads to.
int PathStatus(const char* path, struct stat& status);
// lstat(2): a symbolic link itself, not what it leads to.
int LinkStatus(const char* path, struct stat& status);
// `path` as the system's calls of narrow text take it, for a caller that
// hands a path to one (the dialog's whole-picture reader): as it is on POSIX;
// on Windows in the system's code page, or, for a name it cannot spell
// there, the file's short name, or empty when it has none.
std::string NarrowSystemPath(const char* path);
// Whether `a` and `b` both name one file (a link itself, not what it leads
// to), as a folder that ignores case makes "MAP.pgw" and "MAP.PGW": the same
// device and inode, or on Windows the same volume and file index.
bool NameOneFile(const char* a, const char* b);

}  // namespace orvane
