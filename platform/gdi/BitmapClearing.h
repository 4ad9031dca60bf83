// A hint for a caller that writes every pixel of the bitmap section it makes
// next: the layer may then give it memory a freed picture held without
// clearing it first. Clearing map-sized memory costs about as much as writing
// the picture once, and the slide's preview makes one such bitmap per click.
//
// Only bitmap sections made on this thread while the hint is alive are
// affected; every other CreateDIBSection still gives zeroed memory.
#pragma once

namespace orvane::platform {

class CallerWritesEveryPixel {
public:
#ifdef _WIN32
    // The system's bitmap sections come from fresh, cleared pages: nothing to skip.
    CallerWritesEveryPixel() {}
#else
    CallerWritesEveryPixel();
    ~CallerWritesEveryPixel();
#endif
    CallerWritesEveryPixel(const CallerWritesEveryPixel&) = delete;
    CallerWritesEveryPixel& operator=(const CallerWritesEveryPixel&) = delete;

private:
#ifndef _WIN32
    bool m_outer;  // the hint as it was, for nested use
#endif
};

}  // namespace orvane::platform
