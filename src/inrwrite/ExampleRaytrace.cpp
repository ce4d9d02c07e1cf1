#include "inrwrite/ExampleRaytrace.h"

#include <cmath>
#include <vector>

#include "inrwrite/InrWriter.h"
#include "lens/CODEVSurf.h"
#include "lens/Lens.h"
#include "lens/TransformMatrix.h"

namespace {

// First entry of a per-field array, 0 when the sequence file gave none.
double FirstOf(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : values.front();
}

// Ray grid and source of the example, computed once and written twice.
struct ExampleRays {
    double m_gridZ = 0.0;
    double m_xMin = 0.0, m_xMax = 0.0, m_yMin = 0.0, m_yMax = 0.0;
    double m_startZ = 0.0;
    int m_fieldType = 0;
    double m_fieldX = 0.0, m_fieldY = 0.0;
    double m_objectDistance = 0.0;
};

ExampleRays ComputeExampleRays(const Lens& lens)
{
    // A lens without an object or first surface still gets a well-formed block.
    static const CODEVSurf kEmptySurface;
    const CODEVSurf* object = lens.Surface(0) ? lens.Surface(0) : &kEmptySurface;
    const CODEVSurf* first = lens.Surface(1) ? lens.Surface(1) : &kEmptySurface;

    ExampleRays r;
    r.m_gridZ = first->m_placement.Element(2, 3);
    // Thickness 0 on the object surface stands for an object at infinity.
    r.m_objectDistance = object->m_thickness == 0.0 ? 1e10 : object->m_thickness;

    double h = 0.0;
    if (lens.m_objectNA == 0.0 && lens.m_epdSemi == 0.0)
        h = first->m_aperture[0];
    else if (lens.m_objectNA == 0.0)
        h = lens.m_epdSemi;
    else
        h = std::tan(std::asin(lens.m_objectNA)) * r.m_objectDistance;

    r.m_xMax = h * (1.0 - FirstOf(lens.m_vignetUpX));
    r.m_xMin = -h * (1.0 - FirstOf(lens.m_vignetLowX));
    r.m_yMax = h * (1.0 - FirstOf(lens.m_vignetUpY));
    r.m_yMin = -h * (1.0 - FirstOf(lens.m_vignetLowY));
    r.m_startZ = first->m_thickness >= 0.0 ? -2.0 * h : first->m_thickness - 2.0 * h;

    r.m_fieldType = lens.m_fieldType;
    r.m_fieldX = FirstOf(lens.m_fieldX);
    r.m_fieldY = FirstOf(lens.m_fieldY);
    return r;
}

void WriteSource(const ExampleRays& r, InrStream& file)
{
    const double d = r.m_objectDistance;
    switch (r.m_fieldType) {
    case 1:
    case 2:
    case 3:
        file.Printf("\nSOURCE POSITION %f %f %f", r.m_fieldX, r.m_fieldY, r.m_gridZ - d);
        break;
    case 0: {
        const double tx = std::tan(r.m_fieldX * TransformMatrix::kDegToRad);
        const double ty = std::tan(r.m_fieldY * TransformMatrix::kDegToRad);
        if (std::fabs(d) < 1e8) {
            // The object point lies opposite the field angle, so that its
            // rays rise as the collimated ones of a distant object do.
            file.Printf("\nSOURCE POSITION %f %f %f", 0.0 - d * tx, 0.0 - d * ty, r.m_gridZ - d);
        } else {
            // A distant object: collimated light along the field angle.
            const double n = 1.0 / std::sqrt(tx * tx + ty * ty + 1.0);
            file.Printf("\nSOURCE DIRECTION %f %f %f", n * tx, n * ty, n);
        }
        break;
    }
    default: break;
    }
}

}  // namespace

void WriteExampleRaytrace(InrWriter& w)
{
    const Lens& lens = w.lens;
    InrStream& file = w.file;
    ExampleRays rays = ComputeExampleRays(lens);
    if (w.options.m_exampleGridGiven) {
        rays.m_xMin = w.options.m_exampleGrid[0];
        rays.m_xMax = w.options.m_exampleGrid[1];
        rays.m_yMin = w.options.m_exampleGrid[2];
        rays.m_yMax = w.options.m_exampleGrid[3];
    }

    w.Comment("\n!!Setup example profile and raytrace at reference wavelength");
    file.Printf("\n\nWAVELENGTH  %f", lens.m_refWavelength);
    file.Printf("\nGRID ELLIPTIC Z %f %f %f %f %f 2@11", rays.m_gridZ, rays.m_xMin, rays.m_xMax, rays.m_yMin,
                rays.m_yMax);
    WriteSource(rays, file);
    file.Printf("\nMOVE TO Z %f", rays.m_startZ);
    file.Printf("\nWINDOW Y Z\nPIXEL 362\nPROFILE OVERLAY\nTRACE PLOT\n");

    w.Comment("\n\n!!Setup example rendering and raytrace at reference wavelength");
    file.Printf("\n$IO VECTOR REWIND\nRAYS 0\n\nGRID ELLIPTIC Z %f %f %f %f %f 2@11", rays.m_gridZ, rays.m_xMin,
                rays.m_xMax, rays.m_yMin, rays.m_yMax);
    WriteSource(rays, file);
    file.Printf("\nMOVE TO Z %f", rays.m_startZ);
    file.Printf("\nWINDOW Y Z\nPIXEL 362\nPLOT FACETS 3 3 OVERLAY\nTRACE PLOT\n$VIEW");
}
