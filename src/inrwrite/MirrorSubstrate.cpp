#include <cmath>
#include <string>

#include "geometry/SagGeometry.h"
#include "inrwrite/ElementEdges.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/SurfaceBlock.h"
#include "lens/CODEVSurf.h"
#include "lens/ShapeTraits.h"

namespace {

double LargerMagnitude(double u, double v)
{
    const double au = std::fabs(u), av = std::fabs(v);
    return au < av ? av : au;
}

// Where the wall ends behind the mirror: beyond a convex back by a margin of
// 20 %, at the back vertex when the back is concave or too strongly curved.
double WallEnd(double thickness, double backCurvature, const ApertureBox& box)
{
    const double hx = LargerMagnitude(box.xmin, box.xmax);
    const double hy = LargerMagnitude(box.ymin, box.ymax);
    const double r2 = hx * hx + hy * hy;
    const double radicand = 1.0 - backCurvature * backCurvature * r2;
    if (radicand < 0.0) return thickness;
    const double backSag = backCurvature * r2 / (1.0 + std::sqrt(radicand));
    return backSag >= 0.0 ? 1.2 * (thickness + backSag) : thickness;
}

}  // namespace

void WriteMirrorSubstrate(InrWriter& w, int i)
{
    const WriterState& state = w.state;
    const CODEVSurf* mirror = w.Surface(i);
    if (mirror == nullptr || !mirror->m_isMirror) return;
    const CODEVSurf& s = *mirror;
    const double thickness = s.m_mirrorThickness;
    if (thickness == 0.0) return;
    if (HasRepeatedEdges(s)) return;

    const double a = s.m_aperture[0], b = s.m_aperture[1];
    const double dx = s.m_aperture[2], dy = s.m_aperture[3];
    const bool decentred = dx != 0.0 || dy != 0.0;
    const bool rectangular = s.m_apertureShape == kApertureRectangular;
    const char* shapeWord = rectangular ? "RECT" : "ELLI";
    const double cb = s.m_mirrorCurvature;
    const double backRadius = cb == 0.0 ? 0.0 : 1.0 / cb;
    const ApertureBox box = ApertureExtremes(s, true);
    const double wallEnd = WallEnd(thickness, cb, box);

    // Back surface, on the side away from the arriving light.
    w.Entity("\n\nSURFACE\n  OPTICAL surface at Z %c%f  with radius %f,", "\n\nSURFACE\n  OPTICAL Z  %c%f  %f",
           state.m_signChar2, thickness, backRadius);
    w.Line("\n  and %s aperture with x semiwidth %f  y semiwidth %f", "  %s  %f  %f", shapeWord, a, b);
    if (decentred) w.Line(",\n  obs 0.0 shift x %f shift y %f", "  0.0  %f  %f", dx, dy);
    const std::string backName = BuildObjectName(w, s, i, "MIRROR_BACK");
    w.Line("\n  making new OBJECT  named '%s'", "\n  OBJECT  '%s'", backName.c_str());
    w.Colour();
    WritePlacement(w, s);

    // Wall from just in front of the mirror to beyond the back surface.
    w.Entity(
        "\n\nSURFACE\n  TUBE surface at Z %f  x semiwidth %f  y semiwidth %f,"
        "\n      ending at z %c%f  x semiwidth %f  y semiwidth %f",
        "\n\nSURFACE\n  TUBE Z  %f  %f  %f, %c%f  %f  %f", box.zmin, a, b, state.m_signChar2, wallEnd, a, b);
    if (rectangular) w.Line(",  qfactors 1  1", ",  1  1");
    if (decentred) w.Line("\n  SHIFT  X  by %f\n  SHIFT Y  by %f", "\n  SHIFT  X   %f\n  SHIFT Y   %f", dx, dy);
    const std::string wallName = BuildObjectName(w, s, i, "MIRROR_EDGE");
    w.Line("\n  making new OBJECT  named '%s'", "\n  OBJECT  '%s'", wallName.c_str());
    w.Colour();
    WritePlacement(w, s);

    // Fixed references back from the wall: .2 the back surface, .3 the entity
    // before it (the mirror, or its dummy reflector).
    if (!IsSweptProfile(s))
        w.Line("\n  BOUNDS  with surfaces %c.3  and %c.2", "\n  BOUNDS  %c.3  %c.2", state.m_signChar2,
               state.m_signChar1);
    else
        w.Line("\n  BOUNDS  with surface %c.2", "\n  BOUNDS  %c.2", state.m_signChar1);
}
