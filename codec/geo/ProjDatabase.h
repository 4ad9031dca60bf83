// Where PROJ reads its database of coordinate systems (proj.db, the EPSG,
// IAU and ESRI registers): on Linux the system's own, which PROJ finds
// itself; in the Windows build the copy the program carries inside, so that
// the .exe needs nothing beside it (win32/ProjDatabase.cpp).
#pragma once

namespace orvane::codec {

// Makes the PROJ contexts made from now on read this build's database; to be
// called before each one is made. The first call does the work, once for
// the process (thread-safe); the others do nothing.
void PrepareProjDatabase();

#ifdef _WIN32
// The SQLite VFS that serves the carried database, read-only, and the name
// PROJ opens it by; no file of that name exists anywhere.
extern const char kProjDatabaseVfs[];
extern const char kProjDatabaseName[];
#endif

}  // namespace orvane::codec
