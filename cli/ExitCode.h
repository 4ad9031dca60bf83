// The exit status of orvane-slide, one for each kind of failure.
#pragma once

namespace orvane {

enum ExitCode : int {
    kExitSuccess = 0,
    kExitRead = 1,       // INPUT could not be read as a picture
    kExitUsage = 2,      // the command line was wrong
    kExitNoPicture = 3,  // the slide made no picture
    kExitWrite = 4,      // OUTPUT could not be written
    kExitMemory = 5,     // there was not enough memory for the picture
};

}  // namespace orvane
