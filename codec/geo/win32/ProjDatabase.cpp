// PrepareProjDatabase in the Windows build: the program carries proj.db
// inside (the file PROJ's own build made, assembled into its read-only data),
// and a read-only SQLite VFS serves those bytes under a name that is no file.
// PROJ's default context is told that VFS and that name before any context
// is made, so that every context copied from it reads this database and no
// other: not one PROJ_DATA or a folder beside the program names, which may
// be another PROJ's. The VFS opens nothing else by name; SQLite's nameless
// temporary files go to the system's VFS.
#include "codec/geo/ProjDatabase.h"

#include <proj.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// proj.db's bytes and their count; ORVANE_PROJ_DATABASE_FILE is its path.
// The assembler for Windows has no section stack: the code's section is
// named again after them, the one the compiler is in at the top of a file.
asm(".section .rdata,\"dr\"\n"
    ".p2align 4\n"
    "orvane_proj_database:\n"
    ".incbin \"" ORVANE_PROJ_DATABASE_FILE
    "\"\n"
    "orvane_proj_database_end:\n"
    ".p2align 3\n"
    "orvane_proj_database_size:\n"
    ".quad orvane_proj_database_end - orvane_proj_database\n"
    ".text\n");
extern "C" const unsigned char orvane_proj_database[];
extern "C" const std::uint64_t orvane_proj_database_size;

namespace orvane::codec {

const char kProjDatabaseVfs[] = "orvane-proj-db";
// '<' and '>' are in no Windows file name.
const char kProjDatabaseName[] = "<orvane>/proj.db";

namespace {

sqlite3_vfs* System(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// --- The carried file, read-only --------------------------------------------

int Close(sqlite3_file*) { return SQLITE_OK; }

int Read(sqlite3_file*, void* into, int count, sqlite3_int64 offset) {
    const auto size = static_cast<sqlite3_int64>(orvane_proj_database_size);
    if (count < 0 || offset < 0) return SQLITE_IOERR_READ;
    const sqlite3_int64 available = std::clamp<sqlite3_int64>(size - offset, 0, count);
    if (available > 0) std::memcpy(into, orvane_proj_database + offset, static_cast<std::size_t>(available));
    if (available == count) return SQLITE_OK;
    // SQLite asks that the part past the end read as zeros.
    std::memset(static_cast<unsigned char*>(into) + available, 0, static_cast<std::size_t>(count - available));
    return SQLITE_IOERR_SHORT_READ;
}

int Write(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int Truncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int Sync(sqlite3_file*, int) { return SQLITE_OK; }

int FileSize(sqlite3_file*, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(orvane_proj_database_size);
    return SQLITE_OK;
}

// Bytes that never change need no locks.
int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}
int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return 4096; }
// Immutable: SQLite then looks for no journal and takes no lock.
int DeviceCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_IMMUTABLE; }

// The first version's methods: no shared memory (no WAL), no mapping.
sqlite3_io_methods CarriedFileMethods() {
    sqlite3_io_methods methods{};
    methods.iVersion = 1;
    methods.xClose = Close;
    methods.xRead = Read;
    methods.xWrite = Write;
    methods.xTruncate = Truncate;
    methods.xSync = Sync;
    methods.xFileSize = FileSize;
    methods.xLock = Lock;
    methods.xUnlock = Lock;
    methods.xCheckReservedLock = CheckReservedLock;
    methods.xFileControl = FileControl;
    methods.xSectorSize = SectorSize;
    methods.xDeviceCharacteristics = DeviceCharacteristics;
    return methods;
}
const sqlite3_io_methods kCarriedFile = CarriedFileMethods();

// --- The VFS ----------------------------------------------------------------

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    if (name == nullptr) return System(vfs)->xOpen(System(vfs), name, file, flags, outFlags);
    if (std::strcmp(name, kProjDatabaseName) != 0 || (flags & SQLITE_OPEN_MAIN_DB) == 0) {
        file->pMethods = nullptr;
        return SQLITE_CANTOPEN;
    }
    file->pMethods = &kCarriedFile;
    if (outFlags != nullptr) *outFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB;
    return SQLITE_OK;
}

int Delete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE_NOENT; }

int Access(sqlite3_vfs*, const char* name, int flags, int* result) {
    *result = std::strcmp(name, kProjDatabaseName) == 0 && flags != SQLITE_ACCESS_READWRITE;
    return SQLITE_OK;
}

// Names are kept as given: none of them is a path.
int FullPathname(sqlite3_vfs*, const char* name, int room, char* into) {
    const std::size_t length = std::strlen(name);
    if (room <= 0 || length >= static_cast<std::size_t>(room)) return SQLITE_CANTOPEN;
    std::memcpy(into, name, length + 1);
    return SQLITE_OK;
}

// The rest is the system's.
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return System(vfs)->xDlOpen(System(vfs), name); }
void DlError(sqlite3_vfs* vfs, int room, char* into) { System(vfs)->xDlError(System(vfs), room, into); }
void (*DlSym(sqlite3_vfs* vfs, void* library, const char* symbol))(void) {
    return System(vfs)->xDlSym(System(vfs), library, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* library) { System(vfs)->xDlClose(System(vfs), library); }
int Randomness(sqlite3_vfs* vfs, int count, char* into) { return System(vfs)->xRandomness(System(vfs), count, into); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return System(vfs)->xSleep(System(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* now) { return System(vfs)->xCurrentTime(System(vfs), now); }
int GetLastError(sqlite3_vfs* vfs, int room, char* into) { return System(vfs)->xGetLastError(System(vfs), room, into); }

// The first version's VFS over `system`, whose files its nameless ones are.
sqlite3_vfs CarriedVfs(sqlite3_vfs* system) {
    sqlite3_vfs vfs{};
    vfs.iVersion = 1;
    vfs.szOsFile = std::max<int>(system->szOsFile, sizeof(sqlite3_file));
    vfs.mxPathname = system->mxPathname;
    vfs.zName = kProjDatabaseVfs;
    vfs.pAppData = system;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    return vfs;
}

// Registers the VFS over the system's own; false when SQLite could not.
bool RegisterVfs() {
    sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
    if (system == nullptr) return false;
    static sqlite3_vfs vfs = CarriedVfs(system);
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
}

}  // namespace

void PrepareProjDatabase() {
    static const bool prepared = [] {
        // Silent like every context the code makes, which copy it.
        proj_log_level(nullptr, PJ_LOG_NONE);
        const bool registered = RegisterVfs();
        // Named even when it is not registered: PROJ then opens no database
        // at all rather than another one.
        proj_context_set_sqlite3_vfs_name(nullptr, kProjDatabaseVfs);
        return proj_context_set_database_path(nullptr, kProjDatabaseName, nullptr, nullptr) != 0 && registered;
    }();
    static_cast<void>(prepared);
}

}  // namespace orvane::codec
