// The hidden names beside OUTPUT's file, ".<name>.XXXXXX": the one pattern of
// the temporary file a replacement writes where no unnamed file can be made,
// and of the name an unnamed one takes just before its rename
// (cli/OutputReplacement.cpp); a fresh name of it, and the files of that name
// that earlier jobs, killed outright, left behind.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orvane {

// The six characters that end a pattern, for mkostemp or FillLetters to replace.
inline constexpr char kPatternEnd[] = "XXXXXX";
inline constexpr std::size_t kPatternEndLength = sizeof kPatternEnd - 1;

// The hidden file's patterns beside `target` (a path), in the order to try
// them: ".<name>.XXXXXX", its name cut to fit the usual 255 bytes a name may
// take (never inside a UTF-8 character), then ".XXXXXX" for a folder that
// takes no name that long.
std::vector<std::string> HiddenPatterns(const std::string& target);

// Replaces the `length` - 6 to `length` characters of `pattern`, its six X's,
// with letters and digits drawn at random, as mkostemp does.
void FillLetters(char* pattern, std::size_t length);

// Files beside `target` whose names its first pattern could have given
// (".<name>." and six letters or digits): what a job killed while it wrote
// through a temporary file left. Their paths (the target's folder prefixed), at
// most `most` of them, and how many more there are.
struct LeftFiles {
    std::vector<std::string> paths;
    std::size_t more = 0;
};
LeftFiles LeftBehind(const std::string& target, std::size_t most);

}  // namespace orvane
