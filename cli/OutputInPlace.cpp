// Tell, and WriteInPlace over OUTPUT's one opening (codec/FileOutput.h).
#include "cli/OutputInPlace.h"

#include "base/File.h"
#include "codec/FileOutput.h"

#include <cerrno>

namespace orvane {

void Tell(const OutputTeller& tell, const std::string& output, const std::string& what) {
    if (tell) tell(output + ": " + what);
}

int WriteInPlace(const std::string& output, const OutputWriter& writeFile, bool seeks, const OutputTeller& tell,
                 const std::string& why) {
    File file = codec::CreateOutputFile(output.c_str(), seeks);
    if (!file) return errno;
    if (!why.empty()) Tell(tell, output, "written in place (" + why + ")");
    const int error = writeFile(file.Descriptor());
    const int closed = file.Close();
    return error != 0 ? error : closed;
}

}  // namespace orvane
