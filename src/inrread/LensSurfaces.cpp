/*
 * Decides which lens surfaces a ray trace can follow and carries a real ray through one surface at
 * a time. Surfaces without ideal lens, fresnel or diffraction data go straight to PassSurface; for
 * the others PassSurface only finds the meeting point, and the new direction is worked out here in
 * the surface's local frame. The check and the trace share the same tests for ideal lenses and
 * rulings, so they agree on what those are. VerifiableSurface belongs before PassLensSurface,
 * since it turns down the zero focal length that the trace would divide by.
 */
#include "inrread/LensSurfaces.h"

#include <cmath>

#include "geometry/SagGeometry.h"
#include "inrread/NonSequentialTrace.h"
#include "lens/CODEVSurf.h"
#include "lens/Kinds.h"
#include "lens/ShapeTraits.h"

namespace {

bool IdealLens(const CODEVSurf& s)
{
    return s.m_isLensModule != 0 || s.m_shapeKind == kShapeIdealLens;
}

// GRT, or the rulings an SPS surface gives in its coefficients.
bool Ruled(const CODEVSurf& s)
{
    if (s.m_diffractType != kDiffractLinearGrating && s.m_diffractType != kDiffractSpsGrating) return false;
    const LinearGrating g = LinearGratingOf(s);
    // A zero direction counts as no rulings, because the trace normalizes this vector.
    return g.spacing > 0.0 && g.direction[0] * g.direction[0] + g.direction[1] * g.direction[1] +
                                      g.direction[2] * g.direction[2] > 0.0;
}

// Slopes of the shape at (x, y): in closed form for spheres and conics, as
// the INR side takes those of an OPTICAL surface, else by central differences.
void Slopes(const CODEVSurf& s, double x, double y, double& sx, double& sy)
{
    if (s.m_shapeKind == kShapeSphere || s.m_shapeKind == kShapeConic) {
        const double c = Curvature(s.m_radiusY);
        const double radicand = 1.0 - (1.0 + s.m_conicY) * c * c * (x * x + y * y);
        // At or beyond the edge of the conic the root has no real value, so control falls through
        // to the differences. With c = 0.02, conic 0 and x = 30, y = 0 the radicand is 0.64 and sx
        // is 0.02 / 0.8 * 30 = 0.75.
        if (radicand > 0.0) {
            sx = c / std::sqrt(radicand) * x;
            sy = c / std::sqrt(radicand) * y;
            return;
        }
    }
    // The step is 1e-4 up to a coordinate of 100 and then grows with it, to 5e-4 at 500, so that x
    // + h and x - h stay distinct enough for the difference.
    const double h = 1e-4 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)) * 1e-2);
    sx = (SurfaceSag(s, x + h, y) - SurfaceSag(s, x - h, y)) / (2.0 * h);
    sy = (SurfaceSag(s, x, y + h) - SurfaceSag(s, x, y - h)) / (2.0 * h);
}

}  // namespace

// On false, why holds the reason; on an accepted ideal lens or listed shape it stays empty.
bool VerifiableSurface(const CODEVSurf& s, std::string& why)
{
    why.clear();
    if (IdealLens(s)) {
        if (s.m_moduleFocalLength == 0.0) why = "a lens module without focal length";
        else if (s.m_diffractType != kDiffractNone || s.m_hasFresnel) why = "a lens module with more on it";
        return why.empty();
    }
    // What no trace here follows, named as the sequence file gives it.
    if (s.m_diffractType != kDiffractNone && !Ruled(s)) {
        if (s.m_diffractType == kDiffractXyPhase) why = "a hologram (HOE) with an XY phase polynomial (HCT XY)";
        else if (s.m_diffractType == kDiffractRadialPhase) why = "a hologram (HOE) with a radial phase polynomial (HCT R)";
        else why = "a grating without spacing or ruling direction";
        return false;
    }
    // The size test must come first, as it guards the reads of elements 4 and 5.
    if (s.m_shapeKind == kShapeHologram && s.m_hoePoints.size() >= 6 && (s.m_hoePoints[4] != 0.0 || s.m_hoePoints[5] != 0.0)) {
        why = "a two-point hologram (HOE)";
        return false;
    }
    if (s.m_shapeKind == kShapeSpsCpc) {
        why = "an SPS CPC surface, a concentrator written as edge points";
        return false;
    }
    switch (s.m_shapeKind) {
    case kShapeSphere:
    case kShapeConic:
    case kShapeAsphere:
    case kShapeCylinder:
    case kShapeXToroid:
    case kShapeYToroid:
    case kShapeAnamorphic:
    case kShapeGrating:
    case kShapeSpline:
    case kShapeSpsScn:
    case kShapeSpsOdd:
    case kShapeSpsEsp:
        return true;
    default: {
        // RealTraceable judges the bare shape, since fresnel and rulings are dealt with in
        // PassLensSurface.
        CODEVSurf plain = s;
        plain.m_hasFresnel = 0;
        plain.m_diffractType = kDiffractNone;
        return RealTraceable(plain, why);
    }
    }
}

bool PowerLeftOutIsTraced(const CODEVSurf& s)
{
    return Ruled(s);
}

bool ApertureInFile(const CODEVSurf& s)
{
    return !IsSweptProfile(s);
}

bool InsideLensModule(const CODEVSurf& previous)
{
    return previous.m_isLensModule != 0;
}

// A failure to meet the surface leaves ray unchanged. Later failures return with its point already
// moved onto the surface but its direction as before.
RayStop PassLensSurface(const CODEVSurf& s, const TransformMatrix& placement, const TransformMatrix& inverse,
                        double n1, double n2, bool refract, double wavelength, RealRay& ray, Vec3& local)
{
    const bool ideal = IdealLens(s);
    if (!ideal && !s.m_hasFresnel && s.m_diffractType == kDiffractNone)
        return PassSurface(s, placement, inverse, n1, n2, refract, ray, local);
    // Met where the plain trace meets the surface (a fresnel lens: its base).
    CODEVSurf met = s;
    met.m_isMirror = 0;
    met.m_diffractType = kDiffractNone;
    met.m_hasFresnel = 0;
    if (s.m_hasFresnel) {
        met.m_shapeKind = kShapeSphere;
        // The field wants a radius, so the base curvature is converted back here.
        met.m_radiusY = Curvature(s.m_fresnelCurvature);
        met.m_radiusX = met.m_conicY = met.m_conicX = 0.0;
    }
    if (ideal) met.m_shapeKind = kShapeIdealLens;
    RealRay moved = ray;
    const RayStop stop = PassSurface(met, placement, inverse, 1.0, 1.0, false, moved, local);
    if (stop != RayStop::kPassed) return stop;
    ray.m_point = moved.m_point;
    // Without refraction only a mirror turns the ray; an ideal lens then doesn't carry it to the
    // far face either.
    if (!refract && !s.m_isMirror) return RayStop::kPassed;
    Vec3 d = Apply(inverse, ray.m_direction, 0.0);
    if (ideal) {
        if (d[2] == 0.0) return RayStop::kMissed;
        // Heights and slopes along the way the ray goes: converging for a
        // positive focal length from either side.
        const double along = d[2] > 0.0 ? 1.0 : -1.0;
        // A module's far face is its thickness away (negative behind a mirror).
        const double thickness = s.m_isLensModule ? s.m_thickness : 0.0;
        // The far face would lie behind the ray's direction of travel.
        if (thickness * along < 0.0) return RayStop::kMissed;
        // Slopes are per unit of axial travel. A ray parallel to the axis at local x = 10 with f =
        // 100 leaves with slope -0.1 and crosses the axis 100 further on.
        const double ux = d[0] / std::fabs(d[2]), uy = d[1] / std::fabs(d[2]), f = s.m_moduleFocalLength;
        const Vec3 heading = Normalized({ux - local[0] / f, uy - local[1] / f, along});
        ray.m_point = Apply(placement, {local[0], local[1], thickness}, 1.0);
        ray.m_direction = Normalized(Apply(placement, heading, 0.0));
        return RayStop::kPassed;
    }
    CODEVSurf shape = s;
    // The slopes come from the surface's own shape, not from the fresnel base on which the point
    // was found.
    shape.m_hasFresnel = 0;
    double sx = 0.0, sy = 0.0;
    Slopes(shape, local[0], local[1], sx, sy);
    const Vec3 normal = Normalized({-sx, -sy, 1.0});
    Vec3 g{0.0, 0.0, 0.0};
    double push = 0.0;
    if (Ruled(s)) {
        const LinearGrating rulings = LinearGratingOf(s);
        g = Normalized({rulings.direction[0], rulings.direction[1], rulings.direction[2]});
        // Wavelength and spacing must share one unit: order 1, 0.0005 and 0.002 give a push of
        // 0.25. Without rulings the push stays zero.
        push = rulings.order * wavelength / rulings.spacing;
    }
    if (!Diffract(normal, g, push, n1, n2, s.m_isMirror != 0, d)) return RayStop::kTotalReflection;
    ray.m_direction = Normalized(Apply(placement, d, 0.0));
    return RayStop::kPassed;
}
