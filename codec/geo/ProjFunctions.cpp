// LoadedProj on Linux: libproj opened with dlopen by the name its build gives
// it (ORVANE_PROJ_SONAME, from PROJ's own CMake target), so that the version
// the package depends on is the one loaded, and never closed: the systems a
// job made may outlive any one reading.
#include "codec/geo/ProjFunctions.h"

#include <dlfcn.h>

namespace orvane::codec {

namespace {
struct Loaded {
    ProjFunctions table{};
    std::string problem;  // empty when every function was found
};

std::string Unreadable(const char* what) {
    return std::string("cannot read coordinate systems: ") + (what != nullptr ? what : ORVANE_PROJ_SONAME);
}

Loaded Load() {
    Loaded loaded;
    void* library = dlopen(ORVANE_PROJ_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        loaded.problem = Unreadable(dlerror());
        return loaded;
    }
    bool found = true;
#define ORVANE_PROJ_ENTRY(name)                                                        \
    if (found) {                                                                       \
        void* symbol = dlsym(library, #name);                                          \
        found = symbol != nullptr;                                                     \
        if (found)                                                                     \
            loaded.table.name = reinterpret_cast<decltype(loaded.table.name)>(symbol); \
        else                                                                           \
            loaded.problem = Unreadable(nullptr) + " has no function " #name;          \
    }
    ORVANE_PROJ_FUNCTIONS(ORVANE_PROJ_ENTRY)
#undef ORVANE_PROJ_ENTRY
    return loaded;
}

const Loaded& Library() {
    static const Loaded loaded = Load();
    return loaded;
}
}  // namespace

const ProjFunctions* LoadedProj(std::string& why) {
    const Loaded& loaded = Library();
    why = loaded.problem;
    return loaded.problem.empty() ? &loaded.table : nullptr;
}

const ProjFunctions& Proj() { return Library().table; }

}  // namespace orvane::codec
