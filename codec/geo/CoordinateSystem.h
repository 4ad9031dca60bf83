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
    // What it is, whole (CoordinateSystem): its name as the system's own
    // developer reads it in its messages, its WKTs, its EPSG code and whether
    // it is WGS 84 in degrees.
    CoordinateSystem Described() const;
    // Its name alone, as Described() gives it.
    std::string Name() const;
    // What it is but for the parts `later` names (SystemPart), and those
    // parts of `described` worked out now.
    CoordinateSystem DescribedBut(unsigned later) const;
    void DescribeParts(CoordinateSystem& described, unsigned parts) const;
    // Why the rows `placement` places (in the system's own units, each row
    // `placement.pixelHeight` below the one above it) are not equally spaced
    // in latitude, or do not run along parallels; empty when they are, with
    // `rows` their latitudes in degrees.
    std::string RowsInDegrees(const PixelPlacement& placement, RowLatitudes& rows) const;

private:
    struct Objects;
    // `made`'s objects, about to be made in the reading's context.
    static Objects& Begun(ProjSystem& made);
    std::unique_ptr<Objects> m_objects;
};

// The parts of a description that only some outputs need, worked out when
// one asks for them: PROJ looks each up in its database (ESRI's names, the
// codes it identifies a system with, WGS 84 to compare with), and a TIFF
// that keeps its input's GeoKeys needs none of them.
enum SystemPart : unsigned {
    kIdentifiedCode = 1u << 0,  // the EPSG code of a system stated without one, in `name` and `epsgCode`
    kSystemWkt = 1u << 1,       // `wkt`
    kSystemEsriWkt = 1u << 2,   // `esriWkt`
    kDegreesWgs84 = 1u << 3,    // `degreesWgs84`
    kWholeSystem = kIdentifiedCode | kSystemWkt | kSystemEsriWkt | kDegreesWgs84,
};

// `system` described for a reader, which does not know what its output will
// need: all but the parts above, kept with the system for DescribeParts.
CoordinateSystem DescribedLater(ProjSystem system);
// Those of `parts` still to be worked out in `described`, worked out; the
// system is let go once none are left.
void DescribeParts(CoordinateSystem& described, unsigned parts);

// While one lives, the systems, units and ellipsoids made on its thread share
// one PROJ context, and so one opening of PROJ's database: one for each
// reading of a georeference. A context is never used on two threads at once.
// It is made when the first of them is: a picture without a georeference
// never opens PROJ.
class ProjReading {
public:
    ProjReading();
    ~ProjReading();
    ProjReading(const ProjReading&) = delete;
    ProjReading& operator=(const ProjReading&) = delete;

    // A PROJ context, destroyed with the last system made in it.
    struct Context;
    // The context of the innermost reading alive on this thread; null when
    // there is none, or PROJ could not make one.
    static std::shared_ptr<Context> Current();
    // Why PROJ could not be opened for this reading's systems; empty when it
    // was, or none was made.
    std::string Problem() const;

private:
    // The outermost reading's context, made on the first call.
    const std::shared_ptr<Context>& Shared() const;
    mutable std::shared_ptr<Context> m_context;
    const ProjReading* m_outer;
};

// WGS 84 in degrees as ESRI's WKT 1, for a ".prj" that replaces one of
// another system; empty when PROJ cannot make it.
std::string Wgs84EsriWkt();

// The system of EPSG code `code` as the registry defines it, for a sidecar
// that states a system PROJ identified with that code, so that readers
// identify it too; empty (no WKT) when PROJ cannot make it.
CoordinateSystem EpsgSystem(int code);

}  // namespace orvane::codec
