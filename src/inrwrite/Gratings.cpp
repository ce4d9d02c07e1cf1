#include "inrwrite/Gratings.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "inrwrite/InrWriter.h"
#include "inrwrite/InterfaceCoating.h"
#include "inrwrite/SurfaceBlock.h"
#include "inrwrite/SurfaceShapes.h"
#include "lens/CODEVSurf.h"
#include "lens/ShapeTraits.h"
#include "text/Scanners.h"

namespace {


// Positions in m_hoePoints.
enum HoePoint : std::size_t { kHx1 = 0, kHx2 = 1, kHy1 = 2, kHy2 = 3, kHz1 = 4, kHz2 = 5 };

// SPS coefficients of a type-4 grating.

// Distance in lens units between the two-point object and the phase object.
constexpr double kTwoPointGap = 0.001;

double At(const std::vector<double>& values, std::size_t i)
{
    return i < values.size() ? values[i] : 0.0;
}

// Ruled-plane templates. The axis rows take only the spacing; the tilted row
// also takes gx, gy, gz (printf ignores surplus arguments, so one call fits all).
struct GratingTemplates {
    double gx, gy, gz;
    const char* plain;
    const char* annotatedGrt;
    const char* annotatedSps;
};

constexpr GratingTemplates kAxisGratings[] = {
    {1.0, 0.0, 0.0, "\n\nSURFACE\n  PLANE X 0\n    MULTIPLE 1 %E",
     "\n\n!!simple linear grating\nSURFACE\n  PLANE X at 0\n    MULTIPLE 1 grating spacing %E",
     "\n!!simple linear grating\nSURFACE\n  PLANE X at 0\n   MULTIPLE 1 grating spacing %E"},
    {0.0, 1.0, 0.0, "\n\nSURFACE\n  PLANE Y 0\n    MULTIPLE 1 %E",
     "\n\n!!simple linear grating\nSURFACE\n  PLANE Y at 0\n    MULTIPLE 1 grating spacing %E",
     "\n!!simple linear grating\nSURFACE\n  PLANE Y at 0\n   MULTIPLE 1 grating spacing %E"},
    {0.0, 0.0, 1.0, "\n\nSURFACE\n  PLANE Z 0\n    MULTIPLE 1 %E",
     "\n\n!!simple linear grating\nSURFACE\n  PLANE Z at 0\n    MULTIPLE 1 grating spacing %E",
     "\n!!simple linear grating\nSURFACE\n  PLANE Z at 0\n   MULTIPLE 1 grating spacing %E"},
};

constexpr GratingTemplates kTiltedGrating = {
    0.0, 0.0, 0.0,
    "\n\nSURFACE\n  PLANE Z 0\n    MULTIPLE 1 %E\n    ALIGN 0 0 1, %f  %f  %f, 0 0 0",
    "\n\n!!simple linear grating\nSURFACE\n  PLANE Z at 0\n    MULTIPLE 1 grating spacing %E\n    ALIGN "
    "direction 0 0 1, to grx  %f   gry  %f   grz  %f, around 0 0 0",
    "\n!!simple linear grating\nSURFACE\n  PLANE Z at 0\n    MULTIPLE 1 gratng spacing %E  0  0  0\n    ALIGN "
    "direction 0 0 1, to grx  %f   gry  %f   grz  %f, around 0 0 0"};

int WriteLinearGrating(InrWriter& w, const CODEVSurf& s)
{
    const bool sps = s.m_diffractType == kDiffractSpsGrating;
    const LinearGrating grating = LinearGratingOf(s);
    const double spacing = grating.spacing;
    const double gx = grating.direction[0], gy = grating.direction[1], gz = grating.direction[2];

    const GratingTemplates* row = &kTiltedGrating;
    for (const GratingTemplates& axis : kAxisGratings)
        if (gx == axis.gx && gy == axis.gy && gz == axis.gz) row = &axis;

    return w.Entity(sps ? row->annotatedSps : row->annotatedGrt, row->plain, spacing, gx, gy, gz);
}

// Name of XY phase term k (1-based) in the order X, Y, X2, XY, Y2, X3, ...
std::string XyTermName(int k)
{
    const int m = TruncToInt(std::floor((std::sqrt(8.0 * k + 1.0) - 1.0) / 2.0));
    const int b = k - m * (m + 1) / 2;
    const int a = m - b;
    std::string name;
    if (a >= 1) {
        name += 'X';
        if (a > 1) name += std::to_string(a);
    }
    if (b >= 1) {
        name += 'Y';
        if (b > 1) name += std::to_string(b);
    }
    return name;
}

// Construction function of a two-point hologram: the phase is the difference
// of the distances to the two construction points.
int WriteTwoPointFunction(InrWriter& w, const CODEVSurf& s, int i, double wavelength)
{
    w.file.Printf(
        "\n\n!!NOTE: It may be necessary to flip of the signs of HR1 and/or HR2 in\n!!      the $FCN "
        "definition in order to get agreement with CODE V's\n!!      raytrace due to differences in the sign "
        "convention.");
    w.file.Printf("\n$FCN HOE%d,\n   HX1=_1.-_4. HY1=_2.-_5. HZ1=_3.-_6.,\n   HX2=_1.-_7. HY2=_2.-_8. HZ2=_3.-_9.,", i);
    // A real construction point counts its distance negative, a virtual one positive.
    w.file.Printf(s.m_hoeVirtual1 ? "\n   HR1=1.0*SQRT(HX1.^2+HY1.^2+HZ1.^2),"
                                  : "\n   HR1=-1.0*SQRT(HX1.^2+HY1.^2+HZ1.^2),");
    w.file.Printf(s.m_hoeVirtual2 ? "\n   HR2=1.0*SQRT(HX2.^2+HY2.^2+HZ2.^2),"
                                  : "\n   HR2=-1.0*SQRT(HX2.^2+HY2.^2+HZ2.^2),");
    w.file.Printf("\n   HR1.-HR2.,\n   HX1./HR1.-(HX2./HR2.),\n   HY1./HR1.-(HY2./HR2.),\n   HZ1./HR1.-(HZ2./HR2.)\n");
    const int entity = w.Entity(
        "\nFUNCTION\n    USERFUNC at coordinates 0 0 0 using function HOE%d,\n  <hx1>   %E   "
        "<hy1>   %E   <hz1>   %E,\n  <hx2>   %E   <hy2>   %E   <hz2>   %E",
        "\nFUNCTION\n    USERFUNC 0 0 0  HOE%d,\n    %E     %E     %E,\n    %E     %E     %E", i,
        At(s.m_hoePoints, kHx1), At(s.m_hoePoints, kHy1), At(s.m_hoePoints, kHz1), At(s.m_hoePoints, kHx2),
        At(s.m_hoePoints, kHy2), At(s.m_hoePoints, kHz2));
    w.Line("\n    MULTIPLE  1  <hwl>  %E", "\n    MULTIPLE  1  %E", wavelength);
    return entity;
}

// LUMARA has no single object for a two-point hologram with aspheric phase:
// the two-point part becomes its own object just before the surface.
void WriteTwoPointObject(InrWriter& w, const CODEVSurf& s, int i)
{
    WriterState& state = w.state;
    w.file.Printf(
        "\n\n!!NOTE: This surface is a two point HOE with aspheric phase terms.\n!!      Since LUMARA has no "
        "equivalent diffractive model, it is necessary\n!!      to break the single CODE V surface into 2 (or "
        "3) LUMARA objects a\n!!      small distance apart. The first LUMARA object is the 2 point HOE;\n!!  "
        "    the second is the aspheric phase HOE.  If the CODE V surface were\n!!      reflective, a dummy "
        "reflecting object would also be created to restore\n!!      the propagation direction.\n\n!!      IT "
        "IS UP TO THE USER TO SET THE SEARCH COMMAND SUCH THAT THE RAYS\n!!      FOLLOW THE DESIRED "
        "TRAJECTORY.");
    // The shape call counts its own entity; no further step, so references
    // built from the counter and the surface's entity number stay exact.
    WriteSurfaceShape(w, i);
    SurfaceEntry& entry = state.Entry(i);
    entry.m_entity = state.m_entityCount;

    CODEVSurf named = s;
    named.m_label = "HOE_2PT";
    WriteObjectLine(w, named, i);
    w.Colour();

    entry.m_hologramRole = HologramRole::kTwoPoint;
    WriteInterfaceCoating(w, s, i, 0);
    w.Line("\n    SHIFT   Z by  %f", "\n    SHIFT   Z  %f", -state.m_direction * kTwoPointGap);
    WritePlacement(w, s);
    entry.m_hologramRole = HologramRole::kPhase;
}

// The phase surface; c(k) = coefficient k / w, or the bare coefficient when
// w is 0 (no HWL, or no units to convert it), which a note line explains.
int WritePhaseSurface(InrWriter& w, const CODEVSurf& s, double wavelength)
{
    const int n = s.m_phaseCoeffCount;
    auto c = [&](int k) {
        const double coefficient = s.PhaseCoeff(static_cast<std::size_t>(k));
        return wavelength != 0.0 ? coefficient / wavelength : coefficient;
    };
    const bool annotate = w.Annotated();
    if (wavelength == 0.0)
        w.file.Printf(
            "\n\n!!NOTE: The hologram wavelength in lens units is 0 (no HWL, or no DIM),\n!!      so the phase "
            "coefficients below are not divided by it.");

    int entity = 0;
    if (s.m_diffractType == kDiffractXyPhase) {
        entity = w.Entity(
            "\n!!hologram whose phase is defined by general polynominal in x,y\nSURFACE\n  GENERAL "
            "EXPLICIT function at coordinates 0 0 0",
            "\n\nSURFACE\n  GENERAL EXPLICIT 0 0 0");
        for (int k = 1; k <= n; ++k)
            if (c(k) != 0.0) w.file.Printf("\n   %s   %E", XyTermName(k).c_str(), c(k));
    } else {
        entity = w.Entity(
            "\n!!hologram whose phase is defined by rotationally symmetric polynomial\nSURFACE\n  "
            "USERSAG at Z 0 with curvature 0 and conic constant 0",
            "\n\nSURFACE\n  USERSAG Z 0 0 0");
        for (int k = 1; k <= n; ++k) {
            char tag[24] = " ";
            if (annotate) std::snprintf(tag, sizeof tag, " <r%d>", 2 * k);
            w.file.Printf(",\n    0.0 %s  %E", tag, c(k));
        }
    }
    w.file.Printf("\n    MULTIPLE  1  1");
    return entity;
}

// Without HOE there are no construction points: read them as 0.
bool TwoPoint(const CODEVSurf& s)
{
    return At(s.m_hoePoints, kHz1) != 0.0 || At(s.m_hoePoints, kHz2) != 0.0;
}

void WriteHologram(InrWriter& w, const CODEVSurf& s, int i)
{
    const double wavelength = s.m_hoeWavelength * w.lens.m_nmToLensUnits;
    const bool twoPoint = TwoPoint(s);

    w.Comment("\n\n!!holographic optical element");
    int& diffracts = w.state.Entry(i).m_diffractEntity;
    if (twoPoint) diffracts = WriteTwoPointFunction(w, s, i, wavelength);

    // Without HCT (or after an HCT of another word) there is no phase polynomial.
    if (s.m_diffractType == kDiffractNone) return;
    bool hasPhase = false;
    for (int k = 1; k <= s.m_phaseCoeffCount; ++k)
        if (s.PhaseCoeff(static_cast<std::size_t>(k)) != 0.0) hasPhase = true;
    if (!hasPhase) return;

    if (twoPoint) WriteTwoPointObject(w, s, i);
    diffracts = WritePhaseSurface(w, s, wavelength);
}

}  // namespace

void WriteGratingOrHologram(InrWriter& w, int i)
{
    const CODEVSurf* surface = w.Surface(i);
    if (surface == nullptr || surface->m_isLensModule) return;
    const CODEVSurf& s = *surface;
    switch (s.m_diffractType) {
    case kDiffractLinearGrating:
    case kDiffractSpsGrating:
        w.state.Entry(i).m_diffractEntity = WriteLinearGrating(w, s);
        break;
    case kDiffractXyPhase:
    case kDiffractRadialPhase:
        WriteHologram(w, s, i);
        break;
    case kDiffractNone:
        // HOE with construction points and no HCT: a two-point hologram all the same.
        if (s.m_shapeKind == kShapeHologram && TwoPoint(s)) WriteHologram(w, s, i);
        break;
    default:
        break;
    }
}
