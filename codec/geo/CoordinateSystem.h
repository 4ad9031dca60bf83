// The coordinate system a georeference states, as PROJ reads it: an EPSG or
// IAU code, a WKT or PROJ definition from a sidecar, or a geographic system
// the GeoKeys put together. Its rows' latitudes come from PROJ, in degrees
// whatever the system's unit, for systems whose rows are equally spaced in
// latitude; any other is refused, named.
#pragma once

#include "codec/geo/GeoReference.h"

#include <memory>
#include <string>

namespace orvane::codec {

// A PROJ coordinate system with the context it was made in; moved, never
// copied. Empty when PROJ could not make it.
class ProjSystem {
public:
    ProjSystem();
    ~ProjSystem();
    ProjSystem(ProjSystem&&) noexcept;
    ProjSystem& operator=(ProjSystem&&) noexcept;

    // From an authority's code ("EPSG", 4326), or from a text PROJ reads: a
    // WKT of any version, "AUTHORITY:CODE" or a PROJ string.
    static ProjSystem FromCode(const char* authority, int code);
    static ProjSystem FromDefinition(const std::string& definition);
    // A geographic system measured in the unit of `radiansPerUnit` radians:
    // on the datum of EPSG code `datum` when it is not 0, otherwise on the
    // ellipsoid of semi-major axis `semiMajor` metres and inverse flattening
    // `inverseFlattening` (0: a sphere).
    static ProjSystem Geographic(const std::string& name, const std::string& unitName, double radiansPerUnit, int datum,
                                 double semiMajor, double inverseFlattening);
    // The EPSG unit of angle `code`'s name and size in radians; false when
    // PROJ knows no such unit of angle.
    static bool AngularUnit(int code, std::string& name, double& radiansPerUnit);
    // The EPSG unit of length `code`'s size in metres.
    static bool LinearUnit(int code, double& metresPerUnit);
    // The EPSG ellipsoid `code`'s semi-major axis and inverse flattening
    // (0 for a sphere).
    static bool Ellipsoid(int code, double& semiMajor, double& inverseFlattening);
    // The same of this system's own ellipsoid.
    bool EllipsoidOf(double& semiMajor, double& inverseFlattening) const;

    bool Empty() const;
    // A projected system, whose rows PROJ takes to their latitudes.
    bool Projected() const;
    // What it is, as the system's own developer reads it in its messages.
    CoordinateSystem Described() const;
    // Why the rows `placement` places (in the system's own units, each row
    // `placement.pixelHeight` below the one above it) are not equally spaced
    // in latitude, or do not run along parallels; empty when they are, with
    // `rows` their latitudes in degrees.
    std::string RowsInDegrees(const PixelPlacement& placement, RowLatitudes& rows) const;

private:
    struct Objects;
    std::unique_ptr<Objects> m_objects;
};

// WGS 84 in degrees as ESRI's WKT 1, for a ".prj" that replaces one of
// another system; empty when PROJ cannot make it.
std::string Wgs84EsriWkt();

}  // namespace orvane::codec
