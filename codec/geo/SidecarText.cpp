// ReadSidecarText: the file is asked about before it is opened, since a FIFO
// would keep the open waiting for a writer, and a link that leads nowhere is
// told apart from a file closed to the user.
#include "codec/geo/SidecarText.h"

#include "base/SystemPaths.h"
#include "codec/RowFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace orvane::codec {

namespace {
std::string CannotBeRead(int error) { return std::string("cannot be read: ") + std::strerror(error); }

// Why `path`, named in its folder but not a file stat() reaches, cannot be
// read: a symbolic link that leads to no file, or a loop of them.
std::string Unreachable(const std::string& path, int error) {
    struct stat link;
    if (error == ELOOP) return "is a loop of symbolic links";
    if (error == ENOENT && LinkStatus(path.c_str(), link) == 0 && S_ISLNK(link.st_mode))
        return "is a symbolic link to a file that does not exist";
    return CannotBeRead(error);
}
}  // namespace

bool ReadSidecarText(const std::string& path, std::size_t most, const std::string& tooLong, std::string& text,
                     std::string& why) {
    struct stat named;
    if (PathStatus(path.c_str(), named) != 0) {
        why = Unreachable(path, errno);
        return false;
    }
    if (!S_ISREG(named.st_mode)) {
        why = "is not a regular file";
        return false;
    }
    RowFile file(OpenStream(path.c_str(), "rb"));
    if (file == nullptr) {
        why = CannotBeRead(errno);
        return false;
    }
    struct stat info;
    if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = "is not a regular file";
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > most) {
        why = "is " + std::to_string(info.st_size) + " bytes long, " + tooLong;
        return false;
    }
    // One byte more than the bound tells a file that grew since. The file is
    // read a piece at a time into room for the size it had, not the bound's
    // megabytes, which each job would have to clear.
    std::string read;
    read.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char piece[16384];
    while (read.size() <= most) {
        const std::size_t wanted = std::min(sizeof piece, most + 1 - read.size());
        const std::size_t got = std::fread(piece, 1, wanted, file.get());
        read.append(piece, got);
        if (got < wanted) break;
    }
    if (std::ferror(file.get()) != 0 || read.size() > most) {
        why = "cannot be read whole";
        return false;
    }
    text = std::move(read);
    return true;
}

std::string LookedFor(const std::string& path, bool& there) {
    struct stat info;
    there = LinkStatus(path.c_str(), info) == 0;
    if (there) return "";
    // Anything else that keeps the folder from saying leaves the
    // georeference in doubt.
    const int error = errno;
    if (error != ENOENT && error != ENOTDIR && error != ENAMETOOLONG) return CannotBeRead(error);
    return "";
}

}  // namespace orvane::codec
