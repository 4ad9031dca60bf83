// PROJ in the Windows build over the database the program carries inside:
// run with no PROJ_DATA and no proj.db beside it, PROJ reads that database,
// of its own version, and identifies systems from it; SQLite's VFS over the
// carried bytes gives the bytes of the file PROJ's build made, refuses to
// write and opens no other database.
#include "codec/geo/ProjDatabase.h"

#include <proj.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using orvane::codec::kProjDatabaseName;
using orvane::codec::kProjDatabaseVfs;
using orvane::codec::PrepareProjDatabase;

namespace {

// A context made as the code makes its own, destroyed with its scope.
struct Context {
    PJ_CONTEXT* context;
    Context() {
        PrepareProjDatabase();
        context = proj_context_create();
        proj_log_level(context, PJ_LOG_NONE);
    }
    ~Context() { proj_context_destroy(context); }
};

struct Object {
    PJ* object;
    explicit Object(PJ* made) : object(made) {}
    ~Object() { proj_destroy(object); }
};

std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// Declared first, so that it runs first in the program: contexts made on
// several threads at once, the first of them preparing the database.
TEST(ProjDatabase, FirstContextsOnManyThreadsAtOnce) {
    constexpr int kThreads = 8;
    std::atomic<int> found{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&found] {
            Context made;
            Object system(proj_create_from_database(made.context, "EPSG", "4326", PJ_CATEGORY_CRS, 0, nullptr));
            if (system.object != nullptr && Text(proj_get_name(system.object)) == "WGS 84") ++found;
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(found.load(), kThreads);
}

TEST(ProjDatabase, TheCarriedOneOfPROJsOwnVersion) {
    ASSERT_EQ(std::getenv("PROJ_DATA"), nullptr);
    Context made;
    EXPECT_EQ(Text(proj_context_get_database_path(made.context)), kProjDatabaseName);
    EXPECT_EQ(Text(proj_context_get_database_metadata(made.context, "PROJ.VERSION")), proj_info().version);
}

struct SystemCase {
    const char* name;
    const char* authority;
    const char* code;
    const char* systemName;
    // The text PROJ reads it from: ESRI's WKT names no code, WKT2 does.
    PJ_WKT_TYPE stated;
    PJ_TYPE type;
    // The first axis's direction and unit, and the ellipsoid's semi-major axis.
    const char* direction;
    const char* unit;
    double unitSize;
    double semiMajor;
};

class SystemsFromTheDatabase : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemsFromTheDatabase, MadeAndIdentified) {
    const SystemCase& c = GetParam();
    Context made;
    Object system(proj_create_from_database(made.context, c.authority, c.code, PJ_CATEGORY_CRS, 0, nullptr));
    ASSERT_NE(system.object, nullptr);
    EXPECT_EQ(Text(proj_get_name(system.object)), c.systemName);
    EXPECT_EQ(proj_get_type(system.object), c.type);

    Object cs(proj_crs_get_coordinate_system(made.context, system.object));
    const char* direction = nullptr;
    const char* unit = nullptr;
    double unitSize = 0.0;
    ASSERT_NE(proj_cs_get_axis_info(made.context, cs.object, 0, nullptr, nullptr, &direction, &unitSize, &unit, nullptr,
                                    nullptr),
              0);
    EXPECT_EQ(Text(direction), c.direction);
    EXPECT_EQ(Text(unit), c.unit);
    EXPECT_DOUBLE_EQ(unitSize, c.unitSize);
    Object ellipsoid(proj_get_ellipsoid(made.context, system.object));
    double semiMajor = 0.0;
    ASSERT_NE(proj_ellipsoid_get_parameters(made.context, ellipsoid.object, &semiMajor, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(semiMajor, c.semiMajor);

    const std::string stated = Text(proj_as_wkt(made.context, system.object, c.stated, nullptr));
    ASSERT_FALSE(stated.empty());
    Object read(proj_create(made.context, stated.c_str()));
    ASSERT_NE(read.object, nullptr);
    int* confidence = nullptr;
    PJ_OBJ_LIST* found = proj_identify(made.context, read.object, c.authority, nullptr, &confidence);
    ASSERT_NE(found, nullptr);
    ASSERT_GT(proj_list_get_count(found), 0);
    EXPECT_EQ(confidence[0], 100);
    Object best(proj_list_get(made.context, found, 0));
    EXPECT_EQ(Text(proj_get_id_auth_name(best.object, 0)), c.authority);
    EXPECT_EQ(Text(proj_get_id_code(best.object, 0)), c.code);
    proj_int_list_destroy(confidence);
    proj_list_destroy(found);
}

// The sizes in radians PROJ gives, the grad's as PROJ rounds it.
constexpr double kDegree = 0.017453292519943295;
constexpr double kGrad = 0.01570796326794895;

INSTANTIATE_TEST_SUITE_P(Cases, SystemsFromTheDatabase,
                         ::testing::Values(SystemCase{"wgs84", "EPSG", "4326", "WGS 84", PJ_WKT1_ESRI,
                                                      PJ_TYPE_GEOGRAPHIC_2D_CRS, "north", "degree", kDegree, 6378137.0},
                                           SystemCase{"ntf_paris_grads", "EPSG", "4807", "NTF (Paris)", PJ_WKT1_ESRI,
                                                      PJ_TYPE_GEOGRAPHIC_2D_CRS, "north", "grad", kGrad, 6378249.2},
                                           SystemCase{"world_equidistant_cylindrical", "EPSG", "4087",
                                                      "WGS 84 / World Equidistant Cylindrical", PJ_WKT1_ESRI,
                                                      PJ_TYPE_PROJECTED_CRS, "east", "metre", 1.0, 6378137.0},
                                           SystemCase{"mars_equirectangular", "IAU_2015", "49910",
                                                      "Mars (2015) - Sphere / Ocentric / Equirectangular, clon = 0",
                                                      PJ_WKT2_2019, PJ_TYPE_PROJECTED_CRS, "east", "metre", 1.0,
                                                      3396190.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The VFS itself ----------------------------------------------------------

struct Database {
    sqlite3* db = nullptr;
    int status;
    Database(const char* name, int flags) {
        PrepareProjDatabase();
        status = sqlite3_open_v2(name, &db, flags, kProjDatabaseVfs);
    }
    ~Database() { sqlite3_close(db); }
};

std::string FirstText(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        text = Text(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return text;
}

// Every page read through the VFS and checked by SQLite itself.
TEST(ProjDatabaseVfs, EveryPageSound) {
    Database carried(kProjDatabaseName, SQLITE_OPEN_READONLY);
    ASSERT_EQ(carried.status, SQLITE_OK);
    EXPECT_EQ(FirstText(carried.db, "PRAGMA integrity_check"), "ok");
}

// The bytes it serves, a piece at a time and past the end, against the file
// PROJ's build made.
TEST(ProjDatabaseVfs, TheBytesOfTheFileBuilt) {
    std::ifstream file(ORVANE_PROJ_DATABASE_FILE, std::ios::binary);
    ASSERT_TRUE(file);
    const std::vector<char> built((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(built.size(), 1000000u);

    sqlite3_vfs* vfs = sqlite3_vfs_find(kProjDatabaseVfs);
    ASSERT_NE(vfs, nullptr);
    std::vector<unsigned char> handle(static_cast<std::size_t>(vfs->szOsFile));
    auto* opened = reinterpret_cast<sqlite3_file*>(handle.data());
    int flags = 0;
    ASSERT_EQ(vfs->xOpen(vfs, kProjDatabaseName, opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags),
              SQLITE_OK);
    EXPECT_EQ(flags & SQLITE_OPEN_READWRITE, 0);
    sqlite3_int64 size = 0;
    ASSERT_EQ(opened->pMethods->xFileSize(opened, &size), SQLITE_OK);
    ASSERT_EQ(size, static_cast<sqlite3_int64>(built.size()));

    // Pieces of an odd size, so that they straddle SQLite's pages.
    constexpr int kPiece = 65537;
    std::vector<char> piece(kPiece);
    for (sqlite3_int64 at = 0; at < size; at += kPiece) {
        const sqlite3_int64 inside = std::min<sqlite3_int64>(kPiece, size - at);
        std::fill(piece.begin(), piece.end(), '\x55');
        const int status = opened->pMethods->xRead(opened, piece.data(), kPiece, at);
        ASSERT_EQ(status, inside == kPiece ? SQLITE_OK : SQLITE_IOERR_SHORT_READ) << "at " << at;
        ASSERT_TRUE(std::equal(piece.begin(), piece.begin() + inside, built.begin() + at)) << "at " << at;
        ASSERT_TRUE(std::all_of(piece.begin() + inside, piece.end(), [](char byte) { return byte == 0; }))
            << "at " << at;
    }
    EXPECT_EQ(opened->pMethods->xRead(opened, piece.data(), 16, size + 100), SQLITE_IOERR_SHORT_READ);
    EXPECT_EQ(opened->pMethods->xWrite(opened, piece.data(), 16, 0), SQLITE_READONLY);
    EXPECT_EQ(opened->pMethods->xClose(opened), SQLITE_OK);
}

TEST(ProjDatabaseVfs, OpenedForWritingStaysReadOnly) {
    Database carried(kProjDatabaseName, SQLITE_OPEN_READWRITE);
    ASSERT_EQ(carried.status, SQLITE_OK);
    EXPECT_EQ(sqlite3_db_readonly(carried.db, "main"), 1);
    EXPECT_EQ(sqlite3_exec(carried.db, "CREATE TABLE written(a)", nullptr, nullptr, nullptr), SQLITE_READONLY);
}

// A real file beside the program, even one named proj.db, is not opened.
TEST(ProjDatabaseVfs, NoOtherDatabase) {
    const char* const name = "proj.db";
    std::ofstream(name, std::ios::binary) << "not a database";
    {
        Database other(name, SQLITE_OPEN_READONLY);
        EXPECT_EQ(other.status, SQLITE_CANTOPEN);
        Database created("made.db", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        EXPECT_EQ(created.status, SQLITE_CANTOPEN);
    }
    std::remove(name);
    std::FILE* made = std::fopen("made.db", "rb");
    EXPECT_EQ(made, nullptr);
    if (made != nullptr) {
        std::fclose(made);
        std::remove("made.db");
    }
}

}  // namespace
