// ReplaceOutput in the Windows build: OUTPUT written in place, as the command
// always has there; a temporary file and MoveFileExA are still to come.
#include "cli/OutputReplacement.h"

int ReplaceOutput(const std::string& output, const OutputWriter& writeFile) { return writeFile(output.c_str()); }
