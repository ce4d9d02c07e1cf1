/*
 * Writes the limits of a surface entity as text, and the fresnel surface that uses them. The
 * traits of the shape kind choose between an aperture clause, a LOCAL box and nothing. Both forms
 * continue the entity written last, so that entity must go out first, as WriteFresnelSurface does.
 * The written base radius and the sphere from FresnelBaseSphere share one helper, which keeps the
 * two in agreement.
 */
#include "inrwrite/ApertureBounds.h"

#include "geometry/SagGeometry.h"
#include "inrwrite/InrWriter.h"
#include "lens/CODEVSurf.h"
#include "lens/ShapeTraits.h"

namespace {

BoundsKind BoundsFor(int shapeKind)
{
    const ShapeTraits* traits = TraitsOf(shapeKind);
    // A shape kind that has no traits gets no bounds.
    return traits ? traits->bounds : BoundsKind::kNone;
}

// A circle is written as an ellipse: the record holds its radius twice.
const char* ApertureWord(int apertureShape, bool annotate)
{
    switch (apertureShape) {
    case kApertureRectangular:
        return annotate ? "RECTANGLE" : "RECT";
    case kApertureCircular:
    case kApertureElliptical:
        return annotate ? "ELLIPSE" : "ELLI";
    default:
        return "";
    }
}

void WriteApertureClause(InrWriter& w, const CODEVSurf& s)
{
    const bool annotate = w.Annotated();
    w.Line(",\n    %s aperture with x semiwidth  %f, y semiheight  %f", ",\n    %s   %f   %f",
           ApertureWord(s.m_apertureShape, annotate), s.m_aperture[0], s.m_aperture[1]);
    // The obscuration ratio is a placeholder that keeps the decentres in their positions:
    // decentres 0 and 2 write 0.0, 0 and 2, while a centred aperture leaves out all three.
    if (s.m_aperture[2] != 0.0 || s.m_aperture[3] != 0.0) {
        w.Line(", obscuration ratio  0.0, x decenter  %f, y decenter  %f", "   0.0   %f   %f", s.m_aperture[2],
               s.m_aperture[3]);
    }
}

void WriteLocalBox(InrWriter& w, const CODEVSurf& s)
{
    const ApertureBox box = ApertureExtremes(s, true);
    w.Line("\n    LOCAL box min max x %f  %f, min max y %f  %f,\n              min max z %f  %f",
           "\n    LOCAL  %f  %f  %f  %f  %f  %f", box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax);
    // A round or elliptical aperture also cuts the box to a cylinder.
    if (s.m_apertureShape != kApertureRectangular) w.Line(", cylinder around Z axis", ", Z");
}

}  // namespace

void WriteApertureBounds(InrWriter& w, const CODEVSurf& s)
{
    switch (BoundsFor(s.m_shapeKind)) {
    case BoundsKind::kApertureClause:
        WriteApertureClause(w, s);
        break;
    case BoundsKind::kLocalBox:
        WriteLocalBox(w, s);
        break;
    case BoundsKind::kNone:
        break;
    }
}

namespace {

double FresnelBaseRadius(const CODEVSurf& s)
{
    // Curvature 0 is passed on as radius 0 rather than dividing by zero; curvature 0.02 gives
    // radius 50.
    return s.m_fresnelCurvature == 0.0 ? 0.0 : 1.0 / s.m_fresnelCurvature;
}

}  // namespace

bool WriteFresnelSurface(InrWriter& w, int i)
{
    const CODEVSurf* surface = w.Surface(i);
    // This test comes before the first write, so a false return leaves the output and the entity
    // count untouched.
    if (surface == nullptr || !surface->m_hasFresnel) return false;
    const CODEVSurf& s = *surface;
    w.Entity("\nSURFACE\n  OPTICAL fresnel surface at Z  0  with base radius %E", "\nSURFACE\n  OPTICAL  Z  0  %E",
           FresnelBaseRadius(s));
    // Bounded as the facet shape.
    WriteApertureBounds(w, s);
    return true;
}

CODEVSurf FresnelBaseSphere(const CODEVSurf& s)
{
    CODEVSurf base = s;
    base.m_radiusY = FresnelBaseRadius(s);
    base.m_radiusX = 0.0;
    base.m_conicY = 0.0;
    base.m_conicX = 0.0;
    base.m_shapeKind = kShapeSphere;
    return base;
}
