// The hidden names beside OUTPUT's file: their patterns, a fresh one, and
// those found left behind.
#include "cli/TemporaryNames.h"

#include "base/FileNames.h"  // FolderPrefix, FolderOf

#include <algorithm>
#include <cerrno>
#include <climits>  // NAME_MAX
#include <cstdint>
#include <ctime>
#include <dirent.h>
#include <sys/random.h>  // getrandom
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kLetterCount = sizeof kLetters - 1;

bool IsLetter(char c) { return std::find(kLetters, kLetters + kLetterCount, c) != kLetters + kLetterCount; }

// The first pattern's name without its X's: ".<name>.".
std::string PatternStart(const std::string& target) {
    const std::string first = HiddenPatterns(target).front();
    return first.substr(FolderPrefix(first).size(), first.size() - FolderPrefix(first).size() - kPatternEndLength);
}
}  // namespace

std::vector<std::string> HiddenPatterns(const std::string& target) {
    const std::string prefix = FolderPrefix(target);
    std::string name = target.substr(prefix.size());
    std::size_t keep = std::min<std::size_t>(name.size(), NAME_MAX - 8);  // room for "." and ".XXXXXX"
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;  // not in the middle of a UTF-8 character
    name.resize(keep);
    return {prefix + "." + name + "." + kPatternEnd, prefix + "." + kPatternEnd};
}

void FillLetters(char* pattern, std::size_t length) {
    unsigned char drawn[kPatternEndLength];
    if (::getrandom(drawn, sizeof drawn, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof drawn)) {
        // No randomness yet (early at boot): the clock and the process then,
        // which differ between the attempts of one job and between jobs; a
        // name taken already is only another attempt.
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^
                              static_cast<std::uint64_t>(now.tv_sec) ^ static_cast<std::uint64_t>(::getpid()) << 40;
        for (unsigned char& byte : drawn) {
            byte = static_cast<unsigned char>(mixed);
            mixed = mixed >> 8 | mixed << 56;
        }
    }
    for (std::size_t i = 0; i < kPatternEndLength; ++i)
        pattern[length - kPatternEndLength + i] = kLetters[drawn[i] % kLetterCount];
}

LeftFiles LeftBehind(const std::string& target, std::size_t most) {
    LeftFiles left;
    const std::string start = PatternStart(target);
    DIR* const folder = ::opendir(FolderOf(target).c_str());
    if (folder == nullptr) return left;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() != start.size() + kPatternEndLength || name.compare(0, start.size(), start) != 0 ||
            !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end(), IsLetter))
            continue;
        const std::string path = FolderPrefix(target) + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (left.paths.size() < most)
            left.paths.push_back(path);
        else
            ++left.more;
    }
    ::closedir(folder);
    std::sort(left.paths.begin(), left.paths.end());
    return left;
}

}  // namespace orvane
