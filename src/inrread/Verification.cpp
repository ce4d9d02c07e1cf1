#include "inrread/Verification.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include "inrread/InrModel.h"
#include "inrread/LensSurfaces.h"
#include "inrread/NonSequentialTrace.h"
#include "geometry/SagGeometry.h"
#include "inrwrite/SurfaceBlock.h"
#include "lens/GlobalTransform.h"
#include "lens/Lens.h"
#include "optics/LensView.h"
#include "optics/MediumIndex.h"
#include "optics/ParaxialTrace.h"
#include "optics/RealRays.h"
#include "platform/Processors.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRing = 18;  // pupil points per ring; two rings and the chief ray make 37 rays a field

double At(const std::vector<double>& v, std::size_t i)
{
    return i < v.size() && std::isfinite(v[i]) ? v[i] : 0.0;
}

double Distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A value as "%f" prints it, and as "%E" does (to_chars gives printf's
// digits; from_chars reads them back as strtod would).
double Reprinted(double v, std::chars_format format)
{
    if (!std::isfinite(v)) return v;
    char text[400];
    const auto printed = std::to_chars(text, text + sizeof text, v, format, 6);
    double back = 0.0;
    std::from_chars(text, printed.ptr, back);
    return back;
}
double PrintedFixed(double v)
{
    return Reprinted(v, std::chars_format::fixed);
}
double PrintedExponent(double v)
{
    return Reprinted(v, std::chars_format::scientific);
}

TransformMatrix PrintedPlacement(const TransformMatrix& m)
{
    double tx, ty, tz, a, b, c;
    m.Decompose(tx, ty, tz, a, b, c);
    return TransformMatrix::Translation(PrintedFixed(tx), PrintedFixed(ty), PrintedFixed(tz))
        .Multiply(TransformMatrix::Rotation('X', PrintedFixed(a)))
        .Multiply(TransformMatrix::Rotation('Y', PrintedFixed(b)))
        .Multiply(TransformMatrix::Rotation('Z', PrintedFixed(c)));
}

// The surface as the templates print it: radius and conic to six decimals;
// the polynomial asphere's curvature and coefficients to seven digits.
CODEVSurf PrintedSurface(const CODEVSurf& s)
{
    CODEVSurf p = s;
    p.m_placement = PrintedPlacement(s.m_placement);
    p.m_conicY = PrintedFixed(s.m_conicY);
    p.m_conicX = PrintedFixed(s.m_conicX);
    // A radius the file gives as a curvature, with seven digits.
    auto viaCurvature = [](double radius) { return radius == 0.0 ? 0.0 : 1.0 / PrintedExponent(1.0 / radius); };
    switch (s.m_shapeKind) {
    case kShapeAsphere:
    case kShapeGrating:
    case kShapeSpsOdd:
    case kShapeSpsScn:
        p.m_radiusY = viaCurvature(s.m_radiusY);
        for (double& c : p.m_coeffs) c = PrintedExponent(c);
        break;
    case kShapeXToroid:
    case kShapeYToroid:
    case kShapeAnamorphic: {
        const bool y = s.m_shapeKind == kShapeYToroid;
        p.m_radiusX = y ? PrintedFixed(s.m_radiusX) : viaCurvature(s.m_radiusX);
        p.m_radiusY = y || s.m_shapeKind == kShapeAnamorphic ? viaCurvature(s.m_radiusY) : PrintedFixed(s.m_radiusY);
        p.m_conicX = PrintedExponent(s.m_conicX);
        p.m_conicY = PrintedExponent(s.m_conicY);
        for (double& c : p.m_coeffs) c = PrintedExponent(c);
        break;
    }
    case kShapeSpline:
    case kShapeSpsEsp:
        p.m_radiusY = s.m_radiusY == 0.0 ? 0.0 : 1.0 / PrintedFixed(1.0 / s.m_radiusY);
        for (double& c : p.m_coeffs) c = PrintedFixed(c);
        break;
    default:
        p.m_radiusY = PrintedFixed(s.m_radiusY);
        p.m_radiusX = PrintedFixed(s.m_radiusX);
        break;
    }
    if (s.m_hasFresnel && s.m_fresnelCurvature != 0.0) p.m_fresnelCurvature = 1.0 / viaCurvature(1.0 / s.m_fresnelCurvature);
    // An ideal lens's power to six decimals.
    if (s.m_moduleFocalLength != 0.0) {
        const double c = PrintedFixed(1.0 / s.m_moduleFocalLength);
        p.m_moduleFocalLength = c == 0.0 ? s.m_moduleFocalLength : 1.0 / c;
    }
    p.m_gratingSpacing = PrintedExponent(s.m_gratingSpacing);
    for (double& g : p.m_gratingDir) g = PrintedFixed(g);
    // An SPS surface's rulings as the grating template prints them.
    if (s.m_diffractType == kDiffractSpsGrating && p.m_coeffs.size() > 80) {
        p.m_coeffs[77] = PrintedExponent(s.m_coeffs[77]);
        for (std::size_t k = 78; k <= 80; ++k) p.m_coeffs[k] = PrintedFixed(s.m_coeffs[k]);
    }
    return p;
}

// How far outside the surface's aperture the point lies (0 inside), about.
double OutsideAperture(const CODEVSurf& s, const Vec3& local)
{
    if (s.m_apertureShape == kApertureNone) return 0.0;
    const double dx = std::fabs(local[0] - s.m_aperture[2]), dy = std::fabs(local[1] - s.m_aperture[3]);
    const double a = s.m_aperture[0], b = s.m_aperture[1];
    if (s.m_apertureShape == kApertureRectangular) return std::max({0.0, dx - a, dy - b});
    if (a <= 0.0 || b <= 0.0) return std::hypot(dx, dy);
    const double q = std::sqrt((dx / a) * (dx / a) + (dy / b) * (dy / b));
    return q <= 1.0 ? 0.0 : (q - 1.0) * std::min(a, b);
}

bool InsideAperture(const CODEVSurf& s, const Vec3& local, double slack)
{
    if (s.m_apertureShape == kApertureNone) return true;
    const double dx = std::fabs(local[0] - s.m_aperture[2]), dy = std::fabs(local[1] - s.m_aperture[3]);
    const double a = s.m_aperture[0] + slack, b = s.m_aperture[1] + slack;
    if (s.m_apertureShape == kApertureRectangular) return dx <= a && dy <= b;
    if (a <= 0.0 || b <= 0.0) return false;
    return (dx / a) * (dx / a) + (dy / b) * (dy / b) <= 1.0;
}

// One ray through the lens: the global meeting point at each surface, up to
// where it ends.
struct LensPath {
    std::vector<Vec3> m_points;  // by surface index; [0] the start
    int m_end = 0;               // the last surface it met (and passed, unless lost there)
    bool m_lost = false;         // stopped at m_end + 1: outside its aperture, missed, totally reflected
    std::string m_why;
    bool m_backwards = false;    // the sequence takes it backwards to surface m_end + 1
    double m_outside = 0.0;      // outside its aperture: by how much
};

struct SurfaceSet {
    std::vector<const CODEVSurf*> m_surfaces;
    std::vector<TransformMatrix> m_inverses;  // each placement's, computed once for every ray
    std::vector<double> m_index;
    std::vector<bool> m_inFile;  // the INR file has an object for it
    double m_wavelength = 0.0;   // lens units
};

// Rays through the lens, a block of them surface after surface, so that each
// surface is fetched from memory once for all of them: the global meeting
// point at each surface, up to where each ray ends.
std::vector<LensPath> TraceLens(const SurfaceSet& set, std::vector<RealRay> rays, double slack)
{
    const int last = static_cast<int>(set.m_surfaces.size()) - 1;
    std::vector<LensPath> paths(rays.size());
    // The last surface of the file each ray met, and its direction from there.
    std::vector<Vec3> from(rays.size()), before(rays.size());
    std::vector<bool> going(rays.size(), true);
    for (std::size_t i = 0; i < rays.size(); ++i) {
        paths[i].m_points.assign(last + 1, Vec3{});
        paths[i].m_points[0] = rays[i].m_point;
        from[i] = rays[i].m_point;
        before[i] = rays[i].m_direction;
    }
    for (int k = 1; k <= last; ++k) {
        const CODEVSurf& s = *set.m_surfaces[k];
        // A lens module has taken the ray to its far face already.
        const bool inModule = k < last && InsideLensModule(*set.m_surfaces[k - 1]);
        bool any = false;
        for (std::size_t i = 0; i < rays.size(); ++i) {
            if (!going[i]) continue;
            any = true;
            LensPath& path = paths[i];
            RealRay& ray = rays[i];
            if (inModule) {
                path.m_points[k] = ray.m_point;
                path.m_end = k;
                continue;
            }
            Vec3 local{};
            const RayStop stop = PassLensSurface(s, s.m_placement, set.m_inverses[k], std::fabs(set.m_index[k - 1]),
                                                 std::fabs(set.m_index[k]), k < last, set.m_wavelength, ray, local);
            if (stop == RayStop::kTotalReflection) {
                // Met, but not passed.
                path.m_points[k] = Apply(s.m_placement, local, 1.0);
                path.m_end = k;
                path.m_lost = true;
                path.m_why = "totally reflected";
                going[i] = false;
                continue;
            }
            if (stop != RayStop::kPassed || (set.m_inFile[k] && ApertureInFile(s) && !InsideAperture(s, local, slack))) {
                path.m_end = k - 1;
                path.m_lost = true;
                path.m_why = stop == RayStop::kPassed ? "outside its aperture" : "misses it";
                path.m_outside = OutsideAperture(s, local);
                going[i] = false;
                continue;
            }
            // A ray the sequence takes backwards to its next surface (a virtual
            // stretch) is one no model of real objects follows: compared up to here.
            const Vec3 step{ray.m_point[0] - from[i][0], ray.m_point[1] - from[i][1], ray.m_point[2] - from[i][2]};
            if (set.m_inFile[k] && step[0] * before[i][0] + step[1] * before[i][1] + step[2] * before[i][2] < -1e-9) {
                path.m_backwards = true;
                going[i] = false;
                continue;
            }
            if (set.m_inFile[k]) {
                before[i] = ray.m_direction;
                from[i] = ray.m_point;
            }
            // A lens module is met on its near face (the ray leaves from its far one).
            path.m_points[k] = s.m_isLensModule ? Apply(s.m_placement, local, 1.0) : ray.m_point;
            path.m_end = k;
        }
        if (!any) break;
    }
    return paths;
}

// The example grid aimed at the entrance pupil, which the stop images: the
// point of the grid plane whose ray from the example's source meets the stop
// at its aperture's centre (Newton's method on the lens's own trace), and
// half-widths that carry the stop's semi-axes back to the grid plane through
// the same derivatives (the box around the ellipse they map to).
bool GridAtStop(const SurfaceSet& set, int stop, const InrExampleTrace& x, double lead, std::array<double, 4>& grid)
{
    if (stop < 1 || stop >= static_cast<int>(set.m_surfaces.size())) return false;
    const CODEVSurf& s = *set.m_surfaces[stop];
    const double a = s.m_aperture[0], b = s.m_aperture[1];
    if (s.m_apertureShape == kApertureNone || !(a > 0.0) || !(b > 0.0)) return false;
    // Where the ray through grid point (gx, gy) meets the stop, in its frame.
    auto atStop = [&](double gx, double gy, double& sx, double& sy) {
        const Vec3 at{gx, gy, x.m_gridZ};
        RealRay ray;
        if (x.m_sourceIsDirection) {
            ray.m_direction = Normalized({x.m_source[0], x.m_source[1], x.m_source[2]});
            for (int i = 0; i < 3; ++i) ray.m_point[i] = at[i] - lead * ray.m_direction[i];
        } else {
            ray.m_point = {x.m_source[0], x.m_source[1], x.m_source[2]};
            ray.m_direction = Normalized({at[0] - ray.m_point[0], at[1] - ray.m_point[1], at[2] - ray.m_point[2]});
        }
        Vec3 local{};
        for (int k = 1; k <= stop; ++k)
            if (PassSurface(*set.m_surfaces[k], set.m_surfaces[k]->m_placement, set.m_inverses[k],
                            std::fabs(set.m_index[k - 1]), std::fabs(set.m_index[k]), true, ray, local) !=
                RayStop::kPassed)
                return false;
        sx = local[0];
        sy = local[1];
        return true;
    };
    const double h = 1e-6 * (1.0 + std::max(a, b));
    double j[2][2] = {};
    auto derivatives = [&](double gx, double gy) {
        double px, py, mx, my, qx, qy, nx, ny;
        if (!atStop(gx + h, gy, px, py) || !atStop(gx - h, gy, mx, my) || !atStop(gx, gy + h, qx, qy) ||
            !atStop(gx, gy - h, nx, ny))
            return false;
        j[0][0] = (px - mx) / (2 * h), j[1][0] = (py - my) / (2 * h);
        j[0][1] = (qx - nx) / (2 * h), j[1][1] = (qy - ny) / (2 * h);
        return std::fabs(j[0][0] * j[1][1] - j[0][1] * j[1][0]) > 1e-12;
    };
    double gx = 0.5 * (x.m_xMin + x.m_xMax), gy = 0.5 * (x.m_yMin + x.m_yMax);
    const double tolerance = 1e-10 * (1.0 + a + b + std::fabs(s.m_aperture[2]) + std::fabs(s.m_aperture[3]));
    bool found = false;
    for (int iteration = 0; iteration < 40 && !found; ++iteration) {
        double sx, sy;
        if (!atStop(gx, gy, sx, sy) || !derivatives(gx, gy)) return false;
        const double ex = sx - s.m_aperture[2], ey = sy - s.m_aperture[3];
        if (std::fabs(ex) <= tolerance && std::fabs(ey) <= tolerance) {
            found = true;
            break;
        }
        const double det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
        gx -= (j[1][1] * ex - j[0][1] * ey) / det;
        gy -= (-j[1][0] * ex + j[0][0] * ey) / det;
    }
    if (!found) return false;
    // The grid points that map to (a, 0) and (0, b) of the stop, and the box around their ellipse.
    const double det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
    const double i00 = j[1][1] / det, i01 = -j[0][1] / det, i10 = -j[1][0] / det, i11 = j[0][0] / det;
    const double hx = std::hypot(i00 * a, i01 * b), hy = std::hypot(i10 * a, i11 * b);
    grid = {gx - hx, gx + hx, gy - hy, gy + hy};
    return true;
}

// Runs work(first, end, worker) for blocks of the rays, on `workers` threads
// when more than one.
template <class Work>
void ForEachBlock(std::size_t rays, std::size_t workers, Work work)
{
    constexpr std::size_t kBlock = 8;
    if (workers <= 1) {
        for (std::size_t r = 0; r < rays; r += kBlock) work(r, std::min(rays, r + kBlock), 0);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            for (std::size_t r; (r = kBlock * next++) < rays;) work(r, std::min(rays, r + kBlock), w);
        });
    for (std::thread& t : threads) t.join();
}

std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

Verification VerifyInrText(const Lens& lens, const BeamSizing& sizing, int zoomPosition, const std::string& inrText,
                           bool dummiesTranslated)
{
    Verification v;
    const InrModel model = ReadInrText(inrText);
    v.m_unread = model.m_unread;
    const int last = lens.m_lastSurface;
    v.m_bySurface.assign(std::max(last + 1, 1), 0.0);

    const OpticalLens view = ViewOfLens(lens, sizing.Apertures(), zoomPosition);
    MediumIndex media(sizing.Catalog(), view.m_listedMedia);
    const ParaxialTrace trace = TraceParaxial(view, media);
    if (!trace.m_ok || last < 1 || static_cast<int>(trace.m_index.size()) != last + 1) {
        v.m_reason = trace.m_ok ? "the lens has no surfaces" : trace.m_reason;
        return v;
    }
    for (int k = 1; k < last; ++k) {
        const CODEVSurf* s = lens.Surface(k);
        std::string why;
        if (s == nullptr) why = "no surface record";
        else if (!VerifiableSurface(*s, why)) {}
        else if (!view.m_surfaces[k].m_ignoredPower.empty() && !PowerLeftOutIsTraced(*s))
            why = view.m_surfaces[k].m_ignoredPower;
        if (!why.empty()) {
            v.m_reason = "surface " + std::to_string(k) + " cannot be traced with real rays (" + why + ")";
            return v;
        }
    }
    const FirstOrderData& fo = trace.m_firstOrder;
    const double E = fo.m_entrancePupil, R = 0.5 * fo.m_entrancePupilDiameter;
    if (!std::isfinite(E) || !std::isfinite(R) || !(R > 0.0)) {
        v.m_reason = "the entrance pupil is at infinity";
        return v;
    }

    // Which object of the file stands for which surface.
    std::vector<int> objectOf(last + 1, -1);
    for (int o = 0; o < static_cast<int>(model.m_objects.size()); ++o) {
        const int k = model.m_objects[o].m_surface;
        if (k >= 1 && k <= last && objectOf[k] < 0) objectOf[k] = o;
    }
    SurfaceSet exact, printed;
    std::vector<std::unique_ptr<CODEVSurf>> printedSurfaces;
    for (int k = 0; k <= last; ++k) {
        const CODEVSurf* s = lens.Surface(k);
        exact.m_surfaces.push_back(s);
        printedSurfaces.push_back(std::make_unique<CODEVSurf>(PrintedSurface(*s)));
        printed.m_surfaces.push_back(printedSurfaces.back().get());
        exact.m_inverses.push_back(s->m_placement.Inverse());
        printed.m_inverses.push_back(printedSurfaces.back()->m_placement.Inverse());
        exact.m_index.push_back(trace.m_index[k]);
        printed.m_index.push_back(PrintedFixed(trace.m_index[k]));
        const bool dummy = k > 0 && k < last &&
                           ((IsDummySurface(*s) && !dummiesTranslated) || InsideLensModule(*lens.Surface(k - 1)));
        if (k > 0 && objectOf[k] < 0 && !dummy)
            v.m_partings.push_back("surface " + std::to_string(k) + " has no object in the INR file");
        exact.m_inFile.push_back(k > 0 && !dummy);
    }
    printed.m_inFile = exact.m_inFile;
    exact.m_wavelength = printed.m_wavelength =
        lens.m_refWavelength * (lens.m_nmToLensUnits > 0.0 ? lens.m_nmToLensUnits : 1e-6);
    if (!v.m_partings.empty()) {
        v.m_traced = true;
        return v;
    }

    // Rays start where the aperture estimate starts them, in the frame the
    // file is written in (the origin surface's, when one is chosen).
    const std::vector<TransformMatrix> placements = PlaceSurfaces(lens);
    const TransformMatrix toFile = lens.Surface(1)->m_placement.Multiply(placements[1].Inverse());
    const double t0 = view.m_surfaces[0].m_thickness;
    const bool infinite = fo.m_objectAtInfinity;
    TransformMatrix objectFrame = placements[0];
    if (std::fabs(t0) < 1e8) objectFrame = objectFrame.Multiply(TransformMatrix::Translation(0, 0, t0));
    double toObject = 1.0;
    if (view.m_fieldKind == kFieldParaxialImage || view.m_fieldKind == kFieldRealImage) {
        const double side = infinite ? At(trace.m_uChief, 0) : At(trace.m_yChief, 0);
        toObject = fo.m_field > 0.0 ? side / fo.m_field : 0.0;
    }
    // A collimated ray starts just in front of surface 1 (its vertex plane
    // less the sag at its rim): from farther away it could meet, in the INR
    // file, a mirror that the sequence passes it by.
    const CODEVSurf& first = *lens.Surface(1);
    const double rim = std::max(first.m_aperture[0], first.m_aperture[1]);
    const double lead = std::max(std::fabs(SurfaceSag(first, 0.0, rim)), std::fabs(SurfaceSag(first, rim, 0.0))) + 1e-3;

    // Apertures printed to six decimals; the lens's own check is the tighter.
    const double slack = 1e-6;
    double printedLargest = 0.0, scale = 1.0;
    struct RayCase {
        RealRay m_ray;
        LensPath m_want;
    };
    std::vector<RayCase> cases;

    const std::size_t fields = std::max<std::size_t>(1, std::max(lens.m_fieldX.size(), lens.m_fieldY.size()));
    for (std::size_t f = 0; f < fields; ++f) {
        double fx = At(lens.m_fieldX, f), fy = At(lens.m_fieldY, f);
        Vec3 direction{}, objectPoint{};
        if (view.m_fieldKind == kFieldAngle) {
            if (std::fabs(fx) >= 90.0 || std::fabs(fy) >= 90.0) continue;
            direction = Normalized({std::tan(fx * kPi / 180.0), std::tan(fy * kPi / 180.0), 1.0});
        } else {
            if (view.m_fieldKind != kFieldObject) fx *= toObject, fy *= toObject;
            if (infinite && view.m_fieldKind == kFieldObject) continue;
            if (infinite) direction = Normalized({fx, fy, 1.0});
            else objectPoint = {fx, fy, 0.0};
        }
        ++v.m_fields;
        const double vux = At(lens.m_vignetUpX, f), vlx = At(lens.m_vignetLowX, f);
        const double vuy = At(lens.m_vignetUpY, f), vly = At(lens.m_vignetLowY, f);
        std::vector<std::array<double, 2>> pupil = PupilPoints(vux, vlx, vuy, vly, kRing);
        for (int j = 1; j <= kRing; ++j) pupil.push_back({0.5 * pupil[j][0], 0.5 * pupil[j][1]});
        for (const auto& p : pupil) {
            const Vec3 aim = Apply(objectFrame, {p[0] * R, p[1] * R, E}, 1.0);
            RealRay ray;
            if (infinite) {
                ray.m_direction = Normalized(Apply(objectFrame, direction, 0.0));
                // Back from the pupil point to the plane lead in front of surface 1's vertex.
                const Vec3 axis = Normalized(Apply(placements[1], {0.0, 0.0, 1.0}, 0.0));
                const Vec3 vertex = Apply(placements[1], {0.0, 0.0, -lead}, 1.0);
                const double along = ((aim[0] - vertex[0]) * axis[0] + (aim[1] - vertex[1]) * axis[1] +
                                      (aim[2] - vertex[2]) * axis[2]) /
                                     (ray.m_direction[0] * axis[0] + ray.m_direction[1] * axis[1] +
                                      ray.m_direction[2] * axis[2]);
                for (int i = 0; i < 3; ++i) ray.m_point[i] = aim[i] - along * ray.m_direction[i];
            } else {
                ray.m_point = Apply(placements[0], objectPoint, 1.0);
                ray.m_direction = Normalized({aim[0] - ray.m_point[0], aim[1] - ray.m_point[1], aim[2] - ray.m_point[2]});
            }
            ray.m_point = Apply(toFile, ray.m_point, 1.0);
            ray.m_direction = Normalized(Apply(toFile, ray.m_direction, 0.0));
            ++v.m_rays;
            cases.push_back({ray, {}});
        }
    }
    // Rays are independent: a large lens shares them among the processors.
    const std::size_t workers =
        static_cast<double>(cases.size()) * last >= 5e4 ? std::min<std::size_t>({UsableProcessorCount(), 8, cases.size()}) : 1;
    struct LensResult {
        double m_printed = 0.0, m_scale = 1.0;
    };
    std::vector<LensResult> lensResults(cases.size());
    ForEachBlock(cases.size(), workers, [&](std::size_t first, std::size_t end, std::size_t) {
        std::vector<RealRay> rays;
        for (std::size_t r = first; r < end; ++r) rays.push_back(cases[r].m_ray);
        std::vector<LensPath> wants = TraceLens(exact, rays, slack);
        const std::vector<LensPath> twins = TraceLens(printed, rays, slack);
        for (std::size_t r = first; r < end; ++r) {
            RayCase& c = cases[r];
            c.m_want = std::move(wants[r - first]);
            const LensPath& want = c.m_want;
            const LensPath& twin = twins[r - first];
            LensResult& out = lensResults[r];
            for (int k = 1; k <= std::min(want.m_end, twin.m_end); ++k)
                if (exact.m_inFile[k])
                    out.m_printed = std::max(out.m_printed, Distance(want.m_points[k], twin.m_points[k]));
            for (int k = 1; k <= want.m_end; ++k)
                if (exact.m_inFile[k])
                    out.m_scale = std::max(out.m_scale, std::fabs(want.m_points[k][0]) + std::fabs(want.m_points[k][1]) +
                                                            std::fabs(want.m_points[k][2]));
        }
    });
    for (std::size_t r = 0; r < cases.size(); ++r) {
        if (cases[r].m_want.m_backwards) ++v.m_backwards;
        if (!cases[r].m_want.m_lost && !cases[r].m_want.m_backwards && cases[r].m_want.m_end == last) ++v.m_atImage;
        printedLargest = std::max(printedLargest, lensResults[r].m_printed);
        scale = std::max(scale, lensResults[r].m_scale);
    }
    // Twice what the printed digits alone make of the same rays, and never
    // below the trace's own rounding.
    v.m_tolerance = std::max(2.0 * printedLargest, 1e-9 * scale);

    // Bounds as wide as the printed digits may move a rim ray.
    InrTracer tracer(model, media, lens.m_refWavelength, std::max(2.0 * slack, v.m_tolerance));
    const std::string startMedium = tracer.StartMedium();
    {
        std::vector<int> sequence;
        for (int k = 1; k <= last; ++k)
            if (exact.m_inFile[k]) sequence.push_back(objectOf[k]);
        tracer.PrepareSequence(sequence);
    }
    // What each ray found, put together in the rays' order below so that
    // the verdict does not depend on how they were shared.
    struct InrResult {
        std::string m_parting;
        int m_partingSurface = 0;
        int m_obscuredBy = -1;
    };
    std::vector<InrResult> results(cases.size());
    std::vector<std::vector<double>> bySurface(workers, std::vector<double>(v.m_bySurface.size(), 0.0));
    // A block of rays goes through the file surface after surface, so that
    // each object is fetched from memory once for all of them, not once a ray.
    struct InrRay {
        Point3 m_at{}, m_heading{};
        int m_medium = -1;  // by the tracer's number
        InrRayEnd m_lastEnd = InrRayEnd::kEscaped;
        int m_standsOn = -1;  // the object the ray left last
        bool m_done = false;
    };
    ForEachBlock(cases.size(), workers, [&](std::size_t first, std::size_t end, std::size_t worker) {
        std::vector<double>& largestAt = bySurface[worker];
        std::vector<InrRay> rays(end - first);
        for (std::size_t i = 0; i < rays.size(); ++i) {
            rays[i].m_at = cases[first + i].m_ray.m_point;
            rays[i].m_heading = cases[first + i].m_ray.m_direction;
            rays[i].m_medium = tracer.MediumId(startMedium);
        }
        // The file's model, surface after surface in the lens's order.
        for (int k = 1; k <= last; ++k) {
            if (!exact.m_inFile[k]) continue;
            bool going = false;
            for (std::size_t i = 0; i < rays.size(); ++i) {
                InrRay& ray = rays[i];
                const std::size_t r = first + i;
                if (ray.m_done || k > cases[r].m_want.m_end) {
                    ray.m_done = true;
                    continue;
                }
                going = true;
                const LensPath& want = cases[r].m_want;
                InrResult& result = results[r];
                Point3& at = ray.m_at;
                Point3& heading = ray.m_heading;
                double t = 0.0;
                Point3 normal{};
                // Mostly the nearest object is the next surface; else something
                // the sequence passes by may stand in the way.
                double tNear = 0.0;
                const int nearest = tracer.NearestFrom(ray.m_standsOn, objectOf[k], at, heading, 1e-7, tNear, normal);
                if (nearest == objectOf[k]) {
                    t = tNear;
                } else if (!tracer.MeetObject(objectOf[k], at, heading, t, normal)) {
                    result.m_partingSurface = k;
                    result.m_parting = "the INR file loses a ray that the lens takes to surface " + std::to_string(k);
                    ray.m_done = true;
                    continue;
                }
                if (result.m_obscuredBy < 0 && nearest >= 0 && nearest != objectOf[k] && tNear < t - 1e-7 &&
                    !tracer.Transparent(nearest))
                    result.m_obscuredBy = nearest;
                for (int j = 0; j < 3; ++j) at[j] += t * heading[j];
                largestAt[k] = std::max(largestAt[k], Distance(want.m_points[k], at));
                if (k == last) {
                    ray.m_done = true;
                    continue;
                }
                ray.m_standsOn = objectOf[k];
                const int before = ray.m_medium;
                const InrRayEnd rayEnd = tracer.Interact(objectOf[k], at, normal, heading, ray.m_medium);
                ray.m_lastEnd = rayEnd;
                if (rayEnd == InrRayEnd::kWrongMedium) {
                    result.m_partingSurface = k;
                    result.m_parting = "in the INR file the ray in " + tracer.MediumName(before) + " meets surface " +
                                       std::to_string(k) +
                                       ", an interface between " + model.m_objects[objectOf[k]].m_mediumBefore +
                                       " and " + model.m_objects[objectOf[k]].m_mediumAfter;
                } else if (rayEnd == InrRayEnd::kStopped) {
                    result.m_partingSurface = k;
                    result.m_parting = "the INR file stops at surface " + std::to_string(k) + " a ray the lens passes";
                } else if (rayEnd == InrRayEnd::kTotalReflection && !(want.m_lost && want.m_end == k)) {
                    result.m_partingSurface = k;
                    result.m_parting =
                        "the INR file reflects totally at surface " + std::to_string(k) + " a ray the lens passes";
                }
                ray.m_done = !result.m_parting.empty();
            }
            if (!going) break;
        }
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const InrRay& ray = rays[i];
            const LensPath& want = cases[first + i].m_want;
            InrResult& result = results[first + i];
            if (!result.m_parting.empty() || !want.m_lost || want.m_end >= last) continue;
            int next = want.m_end + 1;
            while (next < last && !exact.m_inFile[next]) ++next;
            double t = 0.0;
            Point3 normal{};
            if (want.m_why == "totally reflected") {
                if (ray.m_lastEnd != InrRayEnd::kTotalReflection) {
                    result.m_partingSurface = want.m_end;
                    result.m_parting = "the lens reflects totally at surface " + std::to_string(want.m_end) +
                                       " a ray the INR file passes";
                }
            } else if (want.m_why == "outside its aperture" && want.m_outside > tracer.Slack() &&
                       tracer.MeetObject(objectOf[next], ray.m_at, ray.m_heading, t, normal)) {
                result.m_partingSurface = next;
                result.m_parting = "the INR file takes a ray to surface " + std::to_string(next) +
                                   " that is outside its aperture in the lens";
            }
        }
    });
    for (const std::vector<double>& largestAt : bySurface)
        for (std::size_t k = 0; k < largestAt.size(); ++k) {
            v.m_bySurface[k] = std::max(v.m_bySurface[k], largestAt[k]);
            v.m_largest = std::max(v.m_largest, largestAt[k]);
        }
    for (const InrResult& result : results) {
        if (result.m_obscuredBy >= 0) {
            ++v.m_obscured;
            if (v.m_obscuredBy.empty()) v.m_obscuredBy = model.m_objects[result.m_obscuredBy].m_name;
        }
        const std::string& parting = result.m_parting;
        if (!parting.empty() && (v.m_firstPartingSurface == 0 || result.m_partingSurface < v.m_firstPartingSurface)) {
            v.m_firstPartingSurface = result.m_partingSurface;
            v.m_partings.insert(v.m_partings.begin(), parting);
        } else if (!parting.empty() && v.m_partings.size() < 20) {
            v.m_partings.push_back(parting);
        }
    }
    v.m_traced = true;

    // Whether the file's own example grid reaches the image: its centre ray.
    const InrExampleTrace& x = model.m_example;
    if (x.m_given && x.m_hasSource) {
        const Vec3 centre{0.5 * (x.m_xMin + x.m_xMax), 0.5 * (x.m_yMin + x.m_yMax), x.m_gridZ};
        bool reached = false;
        for (double gx : {0.0, -0.5, 0.5})
            for (double gy : {0.0, -0.5, 0.5}) {
                const Vec3 at{centre[0] + gx * (x.m_xMax - x.m_xMin), centre[1] + gy * (x.m_yMax - x.m_yMin), x.m_gridZ};
                Vec3 d = x.m_sourceIsDirection ? Vec3{x.m_source[0], x.m_source[1], x.m_source[2]}
                                               : Vec3{at[0] - x.m_source[0], at[1] - x.m_source[1], at[2] - x.m_source[2]};
                d = Normalized(d);
                // From the plane the file moves them to, as its program starts them.
                const double back = d[2] != 0.0 ? (at[2] - x.m_moveZ) / d[2] : lead;
                Vec3 start{at[0] - back * d[0], at[1] - back * d[1], at[2] - back * d[2]};
                if (!x.m_sourceIsDirection) start = {x.m_source[0], x.m_source[1], x.m_source[2]};
                const InrRayPath path = tracer.Trace(start, d, startMedium);
                // Through the system: a ray that meets the image before anything else does not count.
                reached = reached || (path.m_end == InrRayEnd::kStopped && path.m_hits.size() > 1 &&
                                      model.m_objects[path.m_hits.back().m_object].m_surface == last);
            }
        v.m_exampleReachesImage = reached;
        if (!reached && GridAtStop(exact, lens.m_stopSurface, x, lead, v.m_pupilGrid)) {
            // Vignetted as the grid from surface 1 is, by the first field's factors.
            const double cx = 0.5 * (v.m_pupilGrid[0] + v.m_pupilGrid[1]), hx = 0.5 * (v.m_pupilGrid[1] - v.m_pupilGrid[0]);
            const double cy = 0.5 * (v.m_pupilGrid[2] + v.m_pupilGrid[3]), hy = 0.5 * (v.m_pupilGrid[3] - v.m_pupilGrid[2]);
            v.m_pupilGrid = {cx - hx * (1.0 - At(lens.m_vignetLowX, 0)), cx + hx * (1.0 - At(lens.m_vignetUpX, 0)),
                             cy - hy * (1.0 - At(lens.m_vignetLowY, 0)), cy + hy * (1.0 - At(lens.m_vignetUpY, 0))};
            // A grid that prints as the file's own is no other aim.
            bool same = true;
            const double own[4] = {x.m_xMin, x.m_xMax, x.m_yMin, x.m_yMax};
            for (int i = 0; i < 4; ++i) same = same && PrintedFixed(v.m_pupilGrid[i]) == own[i];
            v.m_pupilGridFound = !same;
        }
    }
    return v;
}

std::string VerdictLine(const Verification& v, char unitLetter)
{
    const char* unit = unitLetter == 'C' ? "cm" : unitLetter == 'I' ? "in" : "mm";
    if (!v.m_traced) return "Not verified: " + v.m_reason;
    if (!v.m_unread.empty())
        return "Not verified: the INR file holds what the reader cannot read (" + v.m_unread.front() + ")";
    // The first surface where the rays differ by more than the digits allow.
    int differs = 0;
    for (std::size_t k = 1; k < v.m_bySurface.size() && differs == 0; ++k)
        if (v.m_bySurface[k] > v.m_tolerance) differs = static_cast<int>(k);
    if (!v.m_partings.empty() && (differs == 0 || v.m_firstPartingSurface <= differs))
        return "Not verified: the models part at surface " + std::to_string(v.m_firstPartingSurface) + ": " +
               v.m_partings.front();
    if (differs != 0)
        return "Not verified: the models part at surface " + std::to_string(differs) + ": rays differ by " +
               Format("%.1e", v.m_bySurface[differs]) + " " + unit + ", more than the " +
               Format("%.1e", v.m_tolerance) + " " + unit + " the printed digits allow";
    std::string line = "Verified: " + std::to_string(v.m_rays) + " rays at " + std::to_string(v.m_fields) +
                       (v.m_fields == 1 ? " field" : " fields");
    line += ", the INR file agrees with the lens to " + Format("%.1e", v.m_tolerance) + " " + unit;
    // Agreeing on where every ray is lost is all that was compared then.
    if (v.m_atImage == 0 && v.m_rays > 0)
        line += "\nnone of them reaches the image, in the lens or in the INR file: compared up to where each is lost";
    // Appended piece by piece: "literal" + std::string trips a false
    // -Wrestrict of GCC 12 in optimised builds.
    if (v.m_obscured > 0) {
        line += '\n';
        line += std::to_string(v.m_obscured);
        line += " of them meet '";
        line += v.m_obscuredBy;
        line += "' first in the INR file, which the sequence passes them by";
    }
    if (v.m_backwards > 0) {
        line += '\n';
        line += std::to_string(v.m_backwards);
        line += " of them the sequence takes backwards to a surface, compared as far as that";
    }
    return line;
}
