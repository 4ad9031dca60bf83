// The path calls over POSIX's own, the path's bytes as they are.
#include "base/SystemPaths.h"

namespace orvane {

std::FILE* OpenStream(const char* path, const char* mode) { return std::fopen(path, mode); }
int PathStatus(const char* path, struct stat& status) { return ::stat(path, &status); }
int LinkStatus(const char* path, struct stat& status) { return ::lstat(path, &status); }

std::string NarrowSystemPath(const char* path) { return path; }

bool NameOneFile(const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return ::lstat(a, &first) == 0 && ::lstat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace orvane
