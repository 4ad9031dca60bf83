// ProjSystem over PROJ's C interface. Each reading of a georeference has a
// context of its own, silent (PROJ would otherwise write its complaints to
// standard error), so that jobs on several threads never share one, and a
// job opens PROJ's database once at most. Rows' latitudes are read by
// PROJ itself: a geographic system's latitude is its northing in its own
// unit; a projected one's rows, or a derived geographic one's (a rotated
// pole), are taken to its geographic base with proj_trans and kept only when
// their latitudes are a straight line in the row, the same along every row,
// and each column keeps one longitude from top to bottom.
#include "codec/geo/CoordinateSystem.h"

#include "base/PrintableText.h"
#include "codec/geo/ProjDatabase.h"
#include "codec/geo/ProjFunctions.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace orvane::codec {

struct ProjReading::Context {
    PJ_CONTEXT* context = nullptr;
    std::string problem;  // why PROJ could not be opened, when it could not
    ~Context() {
        if (context != nullptr) Proj().proj_context_destroy(context);
    }
};

struct ProjSystem::Objects {
    std::shared_ptr<ProjReading::Context> owner;
    PJ_CONTEXT* context = nullptr;
    PJ* system = nullptr;
    ~Objects() {
        if (system != nullptr) Proj().proj_destroy(system);
    }
};

namespace {
// Rows whose latitudes stray from a straight line by more than this are not
// equally spaced: a billionth of a degree, a tenth of a millimetre on the Earth.
constexpr double kLineDegrees = 1e-9;
// Rows and columns are sampled at 0, 1, 2, 4, ... up to this power of two,
// far beyond any picture, so that a system is judged over its whole extent
// and not over the few rows where any projection looks straight.
constexpr int kSampledPowers = 40;

// An object PROJ made, destroyed with its scope.
struct Owned {
    PJ* object;
    explicit Owned(PJ* made) : object(made) {}
    ~Owned() {
        if (object != nullptr) Proj().proj_destroy(object);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

// Degrees in one unit of `radiansPerUnit`; exact for the degree, the grad and
// the radian, whose sizes PROJ's database rounds to 15 digits.
double DegreesPerUnit(double radiansPerUnit) {
    const double pi = 3.14159265358979323846;
    const auto near = [&](double size) { return std::fabs(radiansPerUnit - size) <= 1e-14 * size; };
    if (near(pi / 180)) return 1.0;
    if (near(pi / 200)) return 0.9;
    if (near(1.0)) return 180 / pi;
    return radiansPerUnit * (180 / pi);
}

// The size in degrees of a unit of the latitude axis of geographic `system`;
// 0 when it has none.
double LatitudeUnitDegrees(PJ_CONTEXT* context, const PJ* system) {
    Owned cs(Proj().proj_crs_get_coordinate_system(context, system));
    if (cs.object == nullptr) return 0.0;
    const int axes = Proj().proj_cs_get_axis_count(context, cs.object);
    for (int i = 0; i < axes; ++i) {
        const char* direction = nullptr;
        double radiansPerUnit = 0.0;
        if (Proj().proj_cs_get_axis_info(context, cs.object, i, nullptr, nullptr, &direction, &radiansPerUnit, nullptr,
                                         nullptr, nullptr) == 0)
            return 0.0;
        if (Text(direction) == "north" && radiansPerUnit > 0.0) return DegreesPerUnit(radiansPerUnit);
    }
    return 0.0;
}

// The EPSG code of a system stated without one (a WKT of ESRI's, a PROJ
// string) that PROJ finds to be that system itself, for its messages.
void IdentifiedCode(PJ_CONTEXT* context, const PJ* system, std::string& authority, std::string& code) {
    int* confidence = nullptr;
    PJ_OBJ_LIST* found = Proj().proj_identify(context, system, "EPSG", nullptr, &confidence);
    if (found != nullptr && Proj().proj_list_get_count(found) > 0 && confidence != nullptr && confidence[0] == 100) {
        Owned best(Proj().proj_list_get(context, found, 0));
        if (best.object != nullptr) {
            authority = Text(Proj().proj_get_id_auth_name(best.object, 0));
            code = Text(Proj().proj_get_id_code(best.object, 0));
        }
    }
    Proj().proj_int_list_destroy(confidence);
    Proj().proj_list_destroy(found);
}

// Whether the first axis of `system` is its latitude or northing.
bool LatitudeFirst(PJ_CONTEXT* context, const PJ* system) {
    Owned cs(Proj().proj_crs_get_coordinate_system(context, system));
    const char* direction = nullptr;
    if (cs.object == nullptr || Proj().proj_cs_get_axis_count(context, cs.object) < 2 ||
        Proj().proj_cs_get_axis_info(context, cs.object, 0, nullptr, nullptr, &direction, nullptr, nullptr, nullptr,
                                     nullptr) == 0)
        return false;
    return Text(direction) == "north" || Text(direction) == "south";
}

bool IsGeographic(PJ_TYPE type) { return type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS; }

// A place PROJ gave, its longitude and latitude in degrees, or NaNs for a
// place it could not take.
PJ_LP PlaceOf(PJ* toBase, double x, double y, double degreesPerUnit) {
    Proj().proj_errno_reset(toBase);
    const PJ_COORD place = Proj().proj_trans(toBase, PJ_FWD, Proj().proj_coord(x, y, 0, 0));
    const double longitude = place.lp.lam * degreesPerUnit, latitude = place.lp.phi * degreesPerUnit;
    if (Proj().proj_errno(toBase) != 0 || !std::isfinite(longitude) || !std::isfinite(latitude) ||
        std::fabs(latitude) > 90.0 + kLineDegrees)
        return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    return {longitude, latitude};
}

// Whether two longitudes are one meridian, whichever turn of the globe each
// was given in.
bool SameMeridian(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)) <= kLineDegrees; }
}  // namespace

ProjSystem::ProjSystem() = default;
ProjSystem::~ProjSystem() = default;
ProjSystem::ProjSystem(ProjSystem&&) noexcept = default;
ProjSystem& ProjSystem::operator=(ProjSystem&&) noexcept = default;

namespace {
thread_local const ProjReading* tInnermostReading = nullptr;

// A fresh silent context over this build's database; its PROJ context is
// null when PROJ could not be opened or could not make one.
std::shared_ptr<ProjReading::Context> FreshContext() {
    auto made = std::make_shared<ProjReading::Context>();
    if (LoadedProj(made->problem) == nullptr) return made;
    PrepareProjDatabase();
    made->context = Proj().proj_context_create();
    if (made->context != nullptr) Proj().proj_log_level(made->context, PJ_LOG_NONE);
    return made;
}

// The reading's context, or a fresh one outside any reading.
std::shared_ptr<ProjReading::Context> SilentContext() {
    std::shared_ptr<ProjReading::Context> current = ProjReading::Current();
    return current != nullptr ? current : FreshContext();
}
}  // namespace

ProjReading::ProjReading() : m_outer(tInnermostReading) { tInnermostReading = this; }

ProjReading::~ProjReading() { tInnermostReading = m_outer; }

const std::shared_ptr<ProjReading::Context>& ProjReading::Shared() const {
    if (m_outer != nullptr) return m_outer->Shared();
    if (m_context == nullptr) m_context = FreshContext();
    return m_context;
}

std::shared_ptr<ProjReading::Context> ProjReading::Current() {
    if (tInnermostReading == nullptr || tInnermostReading->Shared()->context == nullptr) return nullptr;
    return tInnermostReading->Shared();
}

std::string ProjReading::Problem() const {
    if (m_outer != nullptr) return m_outer->Problem();
    return m_context != nullptr ? m_context->problem : std::string();
}

ProjSystem::Objects& ProjSystem::Begun(ProjSystem& made) {
    made.m_objects = std::make_unique<Objects>();
    made.m_objects->owner = SilentContext();
    made.m_objects->context = made.m_objects->owner->context;
    return *made.m_objects;
}

ProjSystem ProjSystem::FromCode(const char* authority, int code) {
    ProjSystem made;
    Begun(made);
    if (made.m_objects->context == nullptr) return made;
    const std::string number = std::to_string(code);
    made.m_objects->system = Proj().proj_create_from_database(made.m_objects->context, authority, number.c_str(),
                                                              PJ_CATEGORY_CRS, 0, nullptr);
    return made;
}

ProjSystem ProjSystem::FromDefinition(const std::string& definition) {
    ProjSystem made;
    Begun(made);
    if (made.m_objects->context == nullptr) return made;
    PJ* system = Proj().proj_create(made.m_objects->context, definition.c_str());
    // A PROJ string may bring a datum shift along with it (+towgs84): the
    // system is the one it is bound to.
    if (system != nullptr && Proj().proj_get_type(system) == PJ_TYPE_BOUND_CRS) {
        PJ* source = Proj().proj_get_source_crs(made.m_objects->context, system);
        Proj().proj_destroy(system);
        system = source;
    }
    // A definition that is no coordinate system (a bare projection, an
    // ellipsoid) states no coordinates.
    if (system != nullptr && !Proj().proj_is_crs(system)) {
        Proj().proj_destroy(system);
        system = nullptr;
    }
    made.m_objects->system = system;
    return made;
}

ProjSystem ProjSystem::Geographic(const std::string& name, const std::string& unitName, double radiansPerUnit,
                                  int datum, double semiMajor, double inverseFlattening) {
    ProjSystem made;
    PJ_CONTEXT* context = Begun(made).context;
    if (context == nullptr) return made;
    Owned cs(
        Proj().proj_create_ellipsoidal_2D_cs(context, PJ_ELLPS2D_LONGITUDE_LATITUDE, unitName.c_str(), radiansPerUnit));
    if (cs.object == nullptr) return made;
    if (datum != 0) {
        const std::string number = std::to_string(datum);
        Owned known(Proj().proj_create_from_database(context, "EPSG", number.c_str(), PJ_CATEGORY_DATUM, 0, nullptr));
        if (known.object == nullptr) return made;
        made.m_objects->system =
            Proj().proj_create_geographic_crs_from_datum(context, name.c_str(), known.object, cs.object);
        return made;
    }
    made.m_objects->system =
        Proj().proj_create_geographic_crs(context, name.c_str(), "unknown", "unknown", semiMajor, inverseFlattening,
                                          "Greenwich", 0.0, "degree", 0.0174532925199433, cs.object);
    return made;
}

bool ProjSystem::AngularUnit(int code, std::string& name, double& radiansPerUnit) {
    const std::shared_ptr<ProjReading::Context> owner = SilentContext();
    PJ_CONTEXT* context = owner->context;
    if (context == nullptr) return false;
    const std::string number = std::to_string(code);
    const char* unitName = nullptr;
    const char* category = nullptr;
    const bool found = Proj().proj_uom_get_info_from_database(context, "EPSG", number.c_str(), &unitName,
                                                              &radiansPerUnit, &category) != 0 &&
                       Text(category) == "angular" && radiansPerUnit > 0.0;
    if (found) name = Text(unitName);
    return found;
}

bool ProjSystem::LinearUnit(int code, double& metresPerUnit) {
    const std::shared_ptr<ProjReading::Context> owner = SilentContext();
    PJ_CONTEXT* context = owner->context;
    if (context == nullptr) return false;
    const std::string number = std::to_string(code);
    const char* category = nullptr;
    const bool found = Proj().proj_uom_get_info_from_database(context, "EPSG", number.c_str(), nullptr, &metresPerUnit,
                                                              &category) != 0 &&
                       Text(category) == "linear" && metresPerUnit > 0.0;
    return found;
}

namespace {
bool EllipsoidParameters(PJ_CONTEXT* context, const PJ* ellipsoid, double& semiMajor, double& inverseFlattening) {
    double semiMinor = 0.0;
    int computed = 0;
    return ellipsoid != nullptr && Proj().proj_ellipsoid_get_parameters(context, ellipsoid, &semiMajor, &semiMinor,
                                                                        &computed, &inverseFlattening) != 0;
}
}  // namespace

bool ProjSystem::Ellipsoid(int code, double& semiMajor, double& inverseFlattening) {
    const std::shared_ptr<ProjReading::Context> owner = SilentContext();
    PJ_CONTEXT* context = owner->context;
    if (context == nullptr) return false;
    const std::string number = std::to_string(code);
    Owned ellipsoid(
        Proj().proj_create_from_database(context, "EPSG", number.c_str(), PJ_CATEGORY_ELLIPSOID, 0, nullptr));
    return EllipsoidParameters(context, ellipsoid.object, semiMajor, inverseFlattening);
}

bool ProjSystem::EllipsoidOf(double& semiMajor, double& inverseFlattening) const {
    if (Empty()) return false;
    Owned ellipsoid(Proj().proj_get_ellipsoid(m_objects->context, m_objects->system));
    return EllipsoidParameters(m_objects->context, ellipsoid.object, semiMajor, inverseFlattening);
}

bool ProjSystem::Empty() const { return m_objects == nullptr || m_objects->system == nullptr; }

bool ProjSystem::Projected() const {
    return !Empty() && Proj().proj_get_type(m_objects->system) == PJ_TYPE_PROJECTED_CRS;
}

namespace {
// `described`'s name and EPSG code from the authority's code `authority`:`code`
// (none when either is empty).
void Named(CoordinateSystem& described, const PJ* system, const std::string& authority, const std::string& code) {
    const std::string quoted = "\"" + PrintableText(Text(Proj().proj_get_name(system))) + "\"";
    described.name = authority.empty() || code.empty()
                         ? quoted
                         : PrintableText(authority) + ":" + PrintableText(code) + " " + quoted;
    // A code GeoKeys can hold (they are shorts, 32767 the user's own).
    described.epsgCode = 0;
    if (authority == "EPSG") {
        const long number = std::strtol(code.c_str(), nullptr, 10);
        if (number > 0 && number < 32767 && std::to_string(number) == code)
            described.epsgCode = static_cast<int>(number);
    }
}

bool HasOwnCode(const PJ* system) {
    return !Text(Proj().proj_get_id_auth_name(system, 0)).empty() && !Text(Proj().proj_get_id_code(system, 0)).empty();
}
}  // namespace

CoordinateSystem ProjSystem::DescribedBut(unsigned later) const {
    CoordinateSystem described;
    if (Empty()) return described;
    PJ_CONTEXT* context = m_objects->context;
    const PJ* system = m_objects->system;
    Named(described, system, Text(Proj().proj_get_id_auth_name(system, 0)), Text(Proj().proj_get_id_code(system, 0)));
    described.geographic = IsGeographic(Proj().proj_get_type(system));
    described.axisMapping = LatitudeFirst(context, system) ? "2,1" : "1,2";
    described.degreesWgs84 = false;
    DescribeParts(described, kWholeSystem & ~later);
    return described;
}

void ProjSystem::DescribeParts(CoordinateSystem& described, unsigned parts) const {
    if (Empty()) return;
    PJ_CONTEXT* context = m_objects->context;
    const PJ* system = m_objects->system;
    if ((parts & kIdentifiedCode) != 0 && !HasOwnCode(system)) {
        std::string authority, code;
        IdentifiedCode(context, system, authority, code);
        Named(described, system, authority, code);
    }
    if ((parts & kSystemWkt) != 0) described.wkt = Text(Proj().proj_as_wkt(context, system, PJ_WKT2_2019, nullptr));
    if ((parts & kSystemEsriWkt) != 0)
        described.esriWkt = Text(Proj().proj_as_wkt(context, system, PJ_WKT1_ESRI, nullptr));
    if ((parts & kDegreesWgs84) != 0 && IsGeographic(Proj().proj_get_type(system)) &&
        LatitudeUnitDegrees(context, system) == 1.0) {
        Owned wgs84(Proj().proj_create_from_database(context, "EPSG", "4326", PJ_CATEGORY_CRS, 0, nullptr));
        described.degreesWgs84 = wgs84.object != nullptr &&
                                 Proj().proj_is_equivalent_to_with_ctx(context, system, wgs84.object,
                                                                       PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS);
    }
}

CoordinateSystem ProjSystem::Described() const { return DescribedBut(0); }

std::string ProjSystem::Name() const { return DescribedBut(kWholeSystem & ~kIdentifiedCode).name; }

CoordinateSystem DescribedLater(ProjSystem system) {
    auto kept = std::make_shared<const ProjSystem>(std::move(system));
    CoordinateSystem described = kept->DescribedBut(kWholeSystem);
    if (kept->Empty()) return described;
    described.proj = std::move(kept);
    described.pendingParts = kWholeSystem;
    return described;
}

void DescribeParts(CoordinateSystem& described, unsigned parts) {
    const unsigned now = described.pendingParts & parts;
    if (now == 0 || described.proj == nullptr) return;
    described.proj->DescribeParts(described, now);
    described.pendingParts &= ~now;
    if (described.pendingParts == 0) described.proj.reset();
}

std::string ProjSystem::RowsInDegrees(const PixelPlacement& placement, RowLatitudes& rows) const {
    if (Empty()) return "a coordinate system PROJ cannot read";
    // Named for a refusal only: its identification takes time.
    const auto named = [this] { return Name(); };
    PJ_CONTEXT* context = m_objects->context;
    const PJ* system = m_objects->system;
    const PJ_TYPE type = Proj().proj_get_type(system);
    // A geographic system derived from another (a rotated pole) has its own
    // latitudes, not the Earth's: its rows are judged through its base, as a
    // projection's are.
    const bool derived = IsGeographic(type) && Proj().proj_is_derived_crs(context, system) != 0;
    if (IsGeographic(type) && !derived) {
        // GeoTIFF and world files give the northing second whatever the
        // system's own order of axes: it is the latitude, in the system's unit.
        const double degrees = LatitudeUnitDegrees(context, system);
        if (degrees == 0.0) return named() + ": it has no latitude axis";
        rows.top = placement.top * degrees;
        rows.rowDegrees = placement.pixelHeight * degrees;
        return "";
    }
    if (type != PJ_TYPE_PROJECTED_CRS && !derived) return named() + ": it is neither geographic nor projected";
    Owned base(derived ? Proj().proj_get_source_crs(context, system)
                       : Proj().proj_crs_get_geodetic_crs(context, system));
    if (base.object == nullptr || !IsGeographic(Proj().proj_get_type(base.object)))
        return named() + ": it has no geographic base";
    const double degrees = LatitudeUnitDegrees(context, base.object);
    Owned operation(Proj().proj_create_crs_to_crs_from_pj(context, system, base.object, nullptr, nullptr));
    if (operation.object == nullptr || degrees == 0.0) return named() + ": PROJ finds no way to its latitudes";
    // Easting first and longitude first, as the files give them.
    Owned toBase(Proj().proj_normalize_for_visualization(context, operation.object));
    if (toBase.object == nullptr) return named() + ": PROJ finds no way to its latitudes";

    const auto place = [&](double row, double column) {
        return PlaceOf(toBase.object, placement.west + column * placement.pixelWidth,
                       placement.top - row * placement.pixelHeight, degrees);
    };
    const auto latitude = [&](double row, double column) { return place(row, column).phi; };
    const double first = latitude(0, 0);
    if (!std::isfinite(first)) return named() + ": PROJ cannot place its first row";
    std::vector<std::pair<double, double>> samples;  // (row, latitude) of each row sampled
    for (int power = 0; power <= kSampledPowers; ++power) {
        const double row = std::ldexp(1.0, power), at = latitude(row, 0);
        if (!std::isfinite(at)) break;
        samples.emplace_back(row, at);
    }
    const auto unequal = [&] { return named() + ": rows are not equally spaced in latitude"; };
    if (samples.size() < 2) return unequal();
    const double lastRow = samples.back().first, slope = (samples.back().second - first) / lastRow;
    for (const auto& [row, at] : samples)
        if (std::fabs(at - (first + slope * row)) > kLineDegrees) return unequal();
    for (int power = 0; power <= kSampledPowers; ++power) {
        const double along = latitude(0, std::ldexp(1.0, power));
        if (!std::isfinite(along)) break;
        if (std::fabs(along - first) > kLineDegrees) return named() + ": rows do not run along parallels";
    }
    // A column is one meridian from top to bottom, as in a map of equal
    // spacing in longitude; a sinusoidal map's rows are parallels equally
    // spaced too, but each row spans the longitudes of its own width.
    for (int power = -1; power <= kSampledPowers; ++power) {
        const double column = power < 0 ? 0.0 : std::ldexp(1.0, power), top = place(0, column).lam;
        if (!std::isfinite(top)) break;
        for (const auto& [row, at] : samples) {
            const double down = place(row, column).lam;
            if (std::isfinite(down) && !SameMeridian(down, top))
                return named() + ": columns do not run along meridians";
        }
    }
    rows.top = first;
    rows.rowDegrees = -slope;
    return "";
}

std::string Wgs84EsriWkt() { return EpsgSystem(4326).esriWkt; }

CoordinateSystem EpsgSystem(int code) {
    const ProjSystem system = ProjSystem::FromCode("EPSG", code);
    return system.Empty() ? CoordinateSystem{} : system.Described();
}

}  // namespace orvane::codec
