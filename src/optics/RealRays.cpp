#include "optics/RealRays.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/SagGeometry.h"
#include "lens/GlobalTransform.h"
#include "lens/Lens.h"
#include "lens/ShapeTraits.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInfiniteDistance = 1e8;  // as the placement walk treats the object distance

// Whether (x, y) lies where the shape's square root is real: beyond it the
// sag functions give 0, which is no surface.
bool OnShape(const CODEVSurf& s, double x, double y)
{
    const double cy = Curvature(s.m_radiusY), cx = Curvature(s.m_radiusX);
    switch (s.m_shapeKind) {
    case kShapeCylinder:
    case kShapeAnamorphic:
        return 1.0 - (1.0 + s.m_conicX) * cx * cx * x * x - (1.0 + s.m_conicY) * cy * cy * y * y >= 0.0;
    case kShapeXToroid: return 1.0 - (1.0 + s.m_conicX) * cx * cx * x * x >= 0.0;
    case kShapeYToroid: return 1.0 - (1.0 + s.m_conicY) * cy * cy * y * y >= 0.0;
    default: return 1.0 - (1.0 + s.m_conicY) * cy * cy * (x * x + y * y) >= 0.0;
    }
}

// Partial derivatives of the sag: in closed form for spheres, conics and
// even aspheres (d/dx of c r^2 / (1 + sqrt(R)) is c x / sqrt(R)), else by
// central differences, whose step keeps the rounding error of the
// difference far below that of the heights.
void SagSlopes(const CODEVSurf& s, double x, double y, double& sx, double& sy)
{
    if (s.m_shapeKind == kShapeSphere || s.m_shapeKind == kShapeConic || s.m_shapeKind == kShapeAsphere) {
        const double c = Curvature(s.m_radiusY), r2 = x * x + y * y;
        const double radicand = 1.0 - (1.0 + s.m_conicY) * c * c * r2;
        if (radicand > 0.0) {
            double g = c / std::sqrt(radicand);
            if (s.m_shapeKind == kShapeAsphere) {
                // d/dx of A_k r^(2k+4) is (2k+4) A_k r^(2k+2) x, the nine terms the sag has.
                double power = r2;
                for (std::size_t k = 0; k < 9; ++k, power *= r2) g += static_cast<double>(2 * k + 4) * s.Coeff(k) * power;
            }
            sx = g * x;
            sy = g * y;
            return;
        }
    }
    const double h = 1e-4 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)) * 1e-2);
    sx = (SurfaceSag(s, x + h, y) - SurfaceSag(s, x - h, y)) / (2.0 * h);
    sy = (SurfaceSag(s, x, y + h) - SurfaceSag(s, x, y - h)) / (2.0 * h);
}

// Sag and slopes of a sphere or conic from one square root, by the same
// arithmetic as SurfaceSag and SagSlopes: the trace is the same, faster.
bool IsConic(const CODEVSurf& s)
{
    return s.m_shapeKind == kShapeSphere || s.m_shapeKind == kShapeConic;
}

void ConicSagSlopes(const CODEVSurf& s, double x, double y, double& sag, double& sx, double& sy)
{
    const double c = Curvature(s.m_radiusY), r2 = x * x + y * y;
    const double radicand = 1.0 - (1.0 + s.m_conicY) * c * c * r2;
    if (radicand > 0.0) {
        const double root = std::sqrt(radicand);
        sag = c * r2 / (1.0 + root);
        const double g = c / root;
        sx = g * x;
        sy = g * y;
        return;
    }
    sag = SurfaceSag(s, x, y);
    SagSlopes(s, x, y, sx, sy);
}

// Where the ray p + t d (the surface's frame) meets a sphere or conic, the
// root of c r^2 - 2 z + c (1 + k) z^2 = 0 nearest the vertex; `otherwise`
// when there is none.
double ConicMeeting(const CODEVSurf& s, const Vec3& p, const Vec3& d, double otherwise)
{
    const double c = Curvature(s.m_radiusY), ck = c * (1.0 + s.m_conicY);
    const double a = c * (d[0] * d[0] + d[1] * d[1]) + ck * d[2] * d[2];
    const double b = c * (p[0] * d[0] + p[1] * d[1]) + ck * p[2] * d[2] - d[2];
    const double k = c * (p[0] * p[0] + p[1] * p[1]) + ck * p[2] * p[2] - 2.0 * p[2];
    const double discriminant = b * b - a * k;
    if (!(discriminant >= 0.0)) return otherwise;
    // The form without cancellation; it is -k / 2b for a plane (a = 0).
    const double q = b + (b >= 0.0 ? std::sqrt(discriminant) : -std::sqrt(discriminant));
    const double t = q != 0.0 ? -k / q : otherwise;
    return std::isfinite(t) ? t : otherwise;
}

// The largest value of f on [a, b] by Brent's method (parabolic steps,
// golden sections where they fail), from x with f(x) = fx, the largest of
// the three known values, and the ends' values fa and fb. Stops when the
// parameter is known to 1e-6 of the interval's width: the height, a smooth
// maximum there, is then stable far below 1e-9 of itself.
template <typename F>
double MaximizeOnRim(F f, double a, double x, double b, double fx, double fa, double fb)
{
    constexpr double kGolden = 0.3819660112501051;
    const double tol = 1e-6 * (b - a);
    // Minimises -f; w and v the second and third best points so far.
    double w = fa > fb ? a : b, v = fa > fb ? b : a;
    double gx = -fx, gw = -std::max(fa, fb), gv = -std::min(fa, fb);
    double d = 0.0, e = b - a;  // the first step the parabola through the three
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double middle = 0.5 * (a + b);
        if (std::fabs(x - middle) <= 2.0 * tol - 0.5 * (b - a)) break;
        bool golden = true;
        if (std::fabs(e) > tol) {
            double r = (x - w) * (gx - gv), q = (x - v) * (gx - gw), p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0) p = -p;
            q = std::fabs(q);
            const double last = e;
            e = d;
            if (std::fabs(p) < std::fabs(0.5 * q * last) && p > q * (a - x) && p < q * (b - x)) {
                d = p / q;
                const double u = x + d;
                if (u - a < 2.0 * tol || b - u < 2.0 * tol) d = middle >= x ? tol : -tol;
                golden = false;
            }
        }
        if (golden) {
            e = x >= middle ? a - x : b - x;
            d = kGolden * e;
        }
        const double u = std::fabs(d) >= tol ? x + d : x + (d >= 0.0 ? tol : -tol);
        const double fu = f(u);
        const double gu = fu >= 0.0 ? -fu : 0.0;  // a ray that does not get there counts as height 0
        if (gu <= gx) {
            (u >= x ? a : b) = x;
            v = w, gv = gw;
            w = x, gw = gx;
            x = u, gx = gu;
        } else {
            (u < x ? a : b) = u;
            if (gu <= gw || w == x) {
                v = w, gv = gw;
                w = u, gw = gu;
            } else if (gu <= gv || v == x || v == w) {
                v = u, gv = gu;
            }
        }
    }
    return -gx;
}

// One quarter of a field's rim (from +x counter-clockwise) on one surface,
// whose largest height is wanted.
struct QuarterOfRim {
    int surface;
    int field;
    int quarter;
};

// The coefficients c_0..c_n of the polynomial sum c_j T_j(x) through the
// values g_i at the points x_i = cos(i pi / n).
std::vector<double> ChebyshevCoefficients(const std::vector<double>& g)
{
    const int n = static_cast<int>(g.size()) - 1;
    std::vector<double> cosines(2 * n);
    for (int m = 0; m < 2 * n; ++m) cosines[m] = std::cos(kPi * m / n);
    std::vector<double> c(n + 1, 0.0);
    for (int j = 0; j <= n; ++j) {
        double sum = 0.0;
        for (int i = 0; i <= n; ++i) sum += (i == 0 || i == n ? 0.5 : 1.0) * g[i] * cosines[(j * i) % (2 * n)];
        c[j] = (j == 0 || j == n ? 1.0 : 2.0) * sum / n;
    }
    return c;
}

double ChebyshevValue(const std::vector<double>& c, double x)
{
    double b1 = 0.0, b2 = 0.0;  // Clenshaw's recurrence
    for (std::size_t j = c.size() - 1; j > 0; --j) {
        const double b = 2.0 * x * b1 - b2 + c[j];
        b2 = b1;
        b1 = b;
    }
    return x * b1 - b2 + c[0];
}

// The rim's largest height on the wanted quarters (sorted by surface). Its
// square, a smooth function of the rim parameter on each quarter (the
// vignetting factors bend the rim only at the quarter points), is
// interpolated at Chebyshev points by rays that pass all surfaces together,
// so the work grows with the surfaces, not with their square; more points
// (up to 64) where the last coefficients say the polynomial is near, but not
// yet exact to 1e-10 of the squared height; where it is off by more than a
// millionth, the points' largest height. makeRay(field, cos, sin) starts a rim ray;
// passAll(surface, rays, going, heights) takes every going ray through a
// surface, giving the heights there (-1 for rays that stop).
template <typename MakeRay, typename PassAll>
void RefineQuarters(std::vector<QuarterOfRim> wanted, MakeRay makeRay, PassAll passAll, std::vector<double>& semi)
{
    constexpr double kQuarterPoints[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int n = 16; !wanted.empty(); n *= 2) {
        const bool lastRound = n >= 64;
        // One set of rays for each field's quarter, as far as its last surface.
        std::vector<std::array<int, 2>> groups;
        std::vector<int> groupLast;  // the last surface that wants the group's rays
        std::vector<std::size_t> groupOf(wanted.size());
        int deepest = 0;
        for (std::size_t w = 0; w < wanted.size(); ++w) {
            const std::array<int, 2> key{wanted[w].field, wanted[w].quarter};
            const auto found = std::find(groups.begin(), groups.end(), key);
            groupOf[w] = static_cast<std::size_t>(found - groups.begin());
            if (found == groups.end()) groups.push_back(key), groupLast.push_back(0);
            groupLast[groupOf[w]] = std::max(groupLast[groupOf[w]], wanted[w].surface);
            deepest = std::max(deepest, wanted[w].surface);
        }
        std::vector<RealRay> rays;
        for (const auto& [field, quarter] : groups)
            for (int i = 0; i <= n; ++i) {
                const double theta = (quarter + 0.5 * (1.0 - std::cos(kPi * i / n))) * 0.5 * kPi;
                const double* end = i == 0 ? kQuarterPoints[quarter] : i == n ? kQuarterPoints[quarter + 1] : nullptr;
                rays.push_back(makeRay(static_cast<std::size_t>(field), end ? end[0] : std::cos(theta),
                                       end ? end[1] : std::sin(theta)));
            }
        std::vector<bool> going(rays.size(), true);
        std::vector<double> heights(rays.size(), -1.0);
        std::vector<QuarterOfRim> again;
        std::size_t w = 0;
        for (int k = 1; k <= deepest; ++k) {
            passAll(k, rays, going, heights);
            for (; w < wanted.size() && wanted[w].surface == k; ++w) {
                const double* h = &heights[groupOf[w] * static_cast<std::size_t>(n + 1)];
                std::vector<double> g(n + 1);
                int best = 0;
                bool complete = true;
                for (int i = 0; i <= n; ++i) {
                    complete = complete && h[i] >= 0.0;
                    g[i] = h[i] * h[i];
                    if (g[i] > g[best]) best = i;
                }
                if (!complete) continue;  // the quarter is cut off: its samples stand
                const std::vector<double> c = ChebyshevCoefficients(g);
                const double tail = std::fabs(c[n - 1]) + std::fabs(c[n]);
                // Near enough to take more points; a rim far from resolved (the
                // heights after very many surfaces) keeps its points' largest.
                if (tail > 1e-10 * g[best] && tail <= 1e-4 * g[best] && !lastRound) {
                    again.push_back(wanted[w]);
                    continue;
                }
                double largest = g[best];
                if (tail <= 1e-6 * g[best]) {
                    // Between the best point's neighbours (x_i falls as i grows).
                    const auto x = [n](int i) { return std::cos(kPi * std::clamp(i, 0, n) / n); };
                    const auto p = [&c](double at) { return ChebyshevValue(c, at); };
                    const int lo = std::min(best + 1, n), hi = std::max(best - 1, 0);
                    largest = std::max(largest, MaximizeOnRim(p, x(lo), x(best), x(hi), g[best], g[lo], g[hi]));
                }
                semi[k] = std::max(semi[k], std::sqrt(largest));
            }
            // Rays no later surface wants go no further.
            for (std::size_t g = 0; g < groups.size(); ++g)
                if (groupLast[g] == k)
                    std::fill_n(going.begin() + static_cast<std::ptrdiff_t>(g * static_cast<std::size_t>(n + 1)), n + 1, false);
        }
        wanted = std::move(again);
    }
}

double At(const std::vector<double>& v, std::size_t i)
{
    return i < v.size() && std::isfinite(v[i]) ? v[i] : 0.0;
}

}  // namespace

bool RealTraceable(const CODEVSurf& s, std::string& why)
{
    const ShapeTraits* traits = TraitsOf(s.m_shapeKind);
    why = traits ? traits->realTraceRefusal : kUserDefined;
    if (!why.empty()) return false;
    if (s.m_hasFresnel) why = "a fresnel surface";
    else if (s.m_diffractType != kDiffractNone) why = "a diffractive surface";
    else if (s.m_isLensModule) why = "a lens module";
    return why.empty();
}

RayStop PassSurface(const CODEVSurf& s, const TransformMatrix& placement, double n1, double n2, bool refract,
                    RealRay& ray, Vec3& local)
{
    return PassSurface(s, placement, placement.Inverse(), n1, n2, refract, ray, local);
}

RayStop PassSurface(const CODEVSurf& s, const TransformMatrix& placement, const TransformMatrix& inverse, double n1,
                    double n2, bool refract, RealRay& ray, Vec3& local)
{
    const Vec3 p = Apply(inverse, ray.m_point, 1.0);
    const Vec3 d = Apply(inverse, ray.m_direction, 0.0);
    // A ray running along the vertex plane meets the surface nowhere definite.
    if (std::fabs(d[2]) < 1e-6) return RayStop::kMissed;

    const bool conic = IsConic(s);
    double sx = 0.0, sy = 0.0;  // the slopes at the meeting point, of a conic
    // Newton's method on f(t) = z(t) - sag(x(t), y(t)) from t; false when it
    // finds no point of the surface.
    auto meet = [&](double t) {
        bool converged = false;
        for (int iteration = 0; iteration < 60 && std::isfinite(t); ++iteration) {
            const double x = p[0] + t * d[0], y = p[1] + t * d[1], z = p[2] + t * d[2];
            double gx = 0.0, gy = 0.0, sag = 0.0;
            if (conic) {
                ConicSagSlopes(s, x, y, sag, gx, gy);
            } else {
                SagSlopes(s, x, y, gx, gy);
                sag = SurfaceSag(s, x, y);
            }
            const double f = z - sag;
            const double slope = d[2] - gx * d[0] - gy * d[1];
            if (std::fabs(slope) < 1e-14) break;
            const double step = f / slope;
            t -= step;
            if (std::fabs(step) <= 1e-13 * (1.0 + std::fabs(t))) {
                converged = true;
                break;
            }
        }
        if (!converged || !std::isfinite(t)) return false;
        local = {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]};
        if (!OnShape(s, local[0], local[1])) return false;
        double sag = 0.0;
        if (conic) ConicSagSlopes(s, local[0], local[1], sag, sx, sy);
        else sag = SurfaceSag(s, local[0], local[1]);
        return !(std::fabs(local[2] - sag) > 1e-9 * (1.0 + std::fabs(local[2])));
    };
    // A conic's meeting in closed form leaves Newton one step to confirm it;
    // from the vertex plane where that start finds nothing.
    const double plane = -p[2] / d[2];
    const double start = conic ? ConicMeeting(s, p, d, plane) : plane;
    if (!meet(start) && (start == plane || !meet(plane))) return RayStop::kMissed;

    Vec3 out = d;
    if (refract || s.m_isMirror) {
        if (!conic) SagSlopes(s, local[0], local[1], sx, sy);
        Vec3 normal = Normalized({-sx, -sy, 1.0});
        double cosI = Dot(normal, d);
        if (cosI < 0.0) {
            normal = {-normal[0], -normal[1], -normal[2]};
            cosI = -cosI;
        }
        if (s.m_isMirror) {
            for (int i = 0; i < 3; ++i) out[i] = d[i] - 2.0 * cosI * normal[i];
        } else if (n1 != n2) {
            const double mu = n1 / n2;
            const double k = 1.0 - mu * mu * (1.0 - cosI * cosI);
            if (k < 0.0) return RayStop::kTotalReflection;
            const double g = std::sqrt(k) - mu * cosI;
            for (int i = 0; i < 3; ++i) out[i] = mu * d[i] + g * normal[i];
        }
    }
    ray.m_point = Apply(placement, local, 1.0);
    ray.m_direction = Normalized(Apply(placement, out, 0.0));
    return RayStop::kPassed;
}

std::vector<std::array<double, 2>> PupilPoints(double vux, double vlx, double vuy, double vly, int ring)
{
    std::vector<std::array<double, 2>> points{{0.0, 0.0}};
    for (int j = 0; j < ring; ++j) {
        const double angle = 2.0 * kPi * j / ring;
        // Exact zeros at the quarter points, so the rims are the factors' own.
        const double c = j * 4 == ring || j * 4 == 3 * ring ? 0.0 : std::cos(angle);
        const double s = j * 2 == ring || j == 0 ? 0.0 : std::sin(angle);
        points.push_back({c * (c >= 0.0 ? 1.0 - vux : 1.0 - vlx), s * (s >= 0.0 ? 1.0 - vuy : 1.0 - vly)});
    }
    return points;
}

std::vector<TransformMatrix> PlaceSurfaces(const Lens& lens)
{
    PlacementWalk walk;
    std::vector<TransformMatrix> placements;
    placements.reserve(lens.m_surfaces.size());
    for (std::size_t i = 0; i < lens.m_surfaces.size(); ++i) {
        const CODEVSurf* s = lens.m_surfaces[i].get();
        const int index = static_cast<int>(i);
        placements.push_back(s && index <= lens.m_lastSurface
                                 ? walk.Place(lens, *s, index, index == lens.m_lastSurface, &placements)
                                 : s ? s->m_placement : TransformMatrix());
    }
    return placements;
}

RealTraceView RealTraceViewOf(const OpticalLens& view)
{
    RealTraceView out;
    out.m_last = static_cast<int>(view.m_surfaces.size()) - 1;
    out.m_fieldKind = view.m_fieldKind;
    if (!view.m_surfaces.empty()) out.m_objectDistance = view.m_surfaces[0].m_thickness;
    for (int k = 1; k < out.m_last; ++k)
        if (!view.m_surfaces[k].m_ignoredPower.empty()) {
            out.m_ignoredPowerAt = k;
            out.m_ignoredPower = view.m_surfaces[k].m_ignoredPower;
            break;
        }
    return out;
}

RealApertures TraceRealApertures(const Lens& lens, const OpticalLens& view, const ParaxialTrace& trace,
                                 const std::vector<bool>& refine)
{
    return TraceRealApertures(lens, RealTraceViewOf(view), trace, refine);
}

RealApertures TraceRealApertures(const Lens& lens, const RealTraceView& view, const ParaxialTrace& trace,
                                 const std::vector<bool>& refine)
{
    RealApertures out;
    const int last = view.m_last;
    out.m_semi.assign(std::max(last + 1, 0), 0.0);
    out.m_fromRays.assign(std::max(last + 1, 0), false);
    if (!trace.m_ok || last < 2 || static_cast<int>(trace.m_index.size()) != last + 1) {
        out.m_reason = "the paraxial trace failed";
        return out;
    }
    const FirstOrderData& fo = trace.m_firstOrder;
    const double E = fo.m_entrancePupil, R = 0.5 * fo.m_entrancePupilDiameter;
    if (!std::isfinite(E) || !std::isfinite(R)) {
        out.m_reason = "the entrance pupil is at infinity";
        return out;
    }

    // Where rays stop being traceable at all.
    int reachable = last;
    std::string untraceable;
    for (int k = 1; k <= last; ++k) {
        const CODEVSurf* s = lens.Surface(k);
        std::string why;
        if (s == nullptr) why = "no surface record";
        else if (k < last && !RealTraceable(*s, why)) {}
        else if (k == view.m_ignoredPowerAt) why = view.m_ignoredPower;
        if (!why.empty()) {
            reachable = k - 1;
            untraceable = "surface " + std::to_string(k) + " cannot be traced with real rays (" + why + ")";
            break;
        }
    }

    const std::vector<TransformMatrix> placements = PlaceSurfaces(lens);
    const double t0 = view.m_objectDistance;
    const bool infinite = fo.m_objectAtInfinity;
    TransformMatrix objectFrame = placements[0];
    if (std::fabs(t0) < kInfiniteDistance) objectFrame = objectFrame.Multiply(TransformMatrix::Translation(0, 0, t0));

    // Each field as a direction (object at infinity) or an object point.
    const std::size_t fields = std::max<std::size_t>(1, std::max(lens.m_fieldX.size(), lens.m_fieldY.size()));
    double toObject = 1.0;  // image heights to object-side tangents or heights
    if (view.m_fieldKind == kFieldParaxialImage || view.m_fieldKind == kFieldRealImage) {
        const double side = infinite ? At(trace.m_uChief, 0) : At(trace.m_yChief, 0);
        toObject = fo.m_field > 0.0 ? side / fo.m_field : 0.0;
    }
    struct Field {
        Vec3 direction{}, objectPoint{};
        double vux = 0.0, vlx = 0.0, vuy = 0.0, vly = 0.0;
    };
    std::vector<Field> traced;
    for (std::size_t f = 0; f < fields; ++f) {
        double fx = At(lens.m_fieldX, f), fy = At(lens.m_fieldY, f);
        Field field;
        if (view.m_fieldKind == kFieldAngle) {
            if (std::fabs(fx) >= 90.0 || std::fabs(fy) >= 90.0) continue;
            field.direction = Normalized({std::tan(fx * kPi / 180.0), std::tan(fy * kPi / 180.0), 1.0});
        } else {
            if (view.m_fieldKind != kFieldObject) fx *= toObject, fy *= toObject;
            if (infinite && view.m_fieldKind == kFieldObject) continue;
            if (infinite) field.direction = Normalized({fx, fy, 1.0});
            else field.objectPoint = {fx, fy, 0.0};
        }
        field.vux = At(lens.m_vignetUpX, f), field.vlx = At(lens.m_vignetLowX, f);
        field.vuy = At(lens.m_vignetUpY, f), field.vly = At(lens.m_vignetLowY, f);
        traced.push_back(field);
    }
    // The ray of a field through a point of the entrance pupil (in units of its radius).
    auto startRay = [&](const Field& field, double px, double py) {
        const Vec3 aim = Apply(objectFrame, {px * R, py * R, E}, 1.0);
        RealRay ray;
        if (infinite) {
            ray.m_point = aim;
            ray.m_direction = Normalized(Apply(objectFrame, field.direction, 0.0));
        } else {
            ray.m_point = Apply(placements[0], field.objectPoint, 1.0);
            const Vec3 to{aim[0] - ray.m_point[0], aim[1] - ray.m_point[1], aim[2] - ray.m_point[2]};
            ray.m_direction = Normalized(to);
        }
        return ray;
    };
    auto heightAt = [&](int k, const Vec3& local) {
        const CODEVSurf& s = *lens.Surface(k);
        return std::hypot(local[0] - s.m_aperture[2], local[1] - s.m_aperture[3]);
    };
    // The height at surface k of the rim ray at parameter theta (radians
    // counter-clockwise from +x), traced from the object; -1 when it does not get there.
    auto rimHeight = [&](const Field& field, int k, double theta) {
        const double c = std::cos(theta), sn = std::sin(theta);
        RealRay ray = startRay(field, c * (c >= 0.0 ? 1.0 - field.vux : 1.0 - field.vlx),
                               sn * (sn >= 0.0 ? 1.0 - field.vuy : 1.0 - field.vly));
        Vec3 local{};
        for (int i = 1; i <= k; ++i)
            if (PassSurface(*lens.Surface(i), placements[i], std::fabs(trace.m_index[i - 1]), std::fabs(trace.m_index[i]),
                            i < last, ray, local) != RayStop::kPassed)
                return -1.0;
        return heightAt(k, local);
    };
    constexpr int kRim = 16;
    const std::size_t perField = kRim + 1;
    // Every ray goes through the surfaces together, so that each placement
    // is inverted once; each field's chief ray first, then its rim.
    std::vector<RealRay> rays;
    std::vector<bool> alive;
    for (const Field& field : traced)
        for (const auto& pupil : PupilPoints(field.vux, field.vlx, field.vuy, field.vly, kRim)) {
            rays.push_back(startRay(field, pupil[0], pupil[1]));
            alive.push_back(true);
        }
    std::vector<double> heights(rays.size(), -1.0);  // at the surface being passed
    std::vector<RayStop> failed(last + 1, RayStop::kPassed);
    std::vector<bool> reached(last + 1, false);
    struct RimCandidate {
        int surface;
        std::size_t field;
        int best;                     // the largest sample
        double height, before, after;  // its height and its neighbours'
        // Samples that bend by more than a fifth of the height (rays after
        // very many surfaces): no smooth rim that shared points resolve.
        bool rough;
        bool balanced;  // its neighbours' heights are equal
    };
    std::vector<RimCandidate> candidatesBySurface;  // where the rim's maximum is refined
    for (int k = 1; k <= reachable; ++k) {
        const CODEVSurf& s = *lens.Surface(k);
        const TransformMatrix inverse = placements[k].Inverse();
        const double n1 = std::fabs(trace.m_index[k - 1]), n2 = std::fabs(trace.m_index[k]);
        for (std::size_t r = 0; r < rays.size(); ++r) {
            heights[r] = -1.0;
            if (!alive[r]) continue;
            Vec3 local{};
            const RayStop stop = PassSurface(s, placements[k], inverse, n1, n2, k < last, rays[r], local);
            if (stop != RayStop::kPassed) {
                // The ray ends here; later surfaces go by the rays that pass.
                if (failed[k] == RayStop::kPassed) failed[k] = stop;
                alive[r] = false;
                continue;
            }
            reached[k] = true;
            heights[r] = heightAt(k, local);
            out.m_semi[k] = std::max(out.m_semi[k], heights[r]);
        }
        if (!refine.empty() && (static_cast<std::size_t>(k) >= refine.size() || !refine[k])) continue;
        // The rim's largest height lies between samples in general: the
        // quarters of the rim about each field's largest sample are refined
        // below, by rays all surfaces share.
        struct Candidate {
            std::size_t field;
            int best;
            double height, gain;  // the largest sample's, and what the parabola adds to it
            bool rough;
            bool balanced;
        };
        std::vector<Candidate> candidates;
        double highest = 0.0;
        for (std::size_t f = 0; f < traced.size(); ++f) {
            const double* h = &heights[f * perField + 1];
            int best = -1;
            for (int j = 0; j < kRim; ++j)
                if (h[j] >= 0.0 && (best < 0 || h[j] > h[best])) best = j;
            if (best < 0) continue;
            const double before = h[(best + kRim - 1) % kRim], after = h[(best + 1) % kRim];
            if (before < 0.0 || after < 0.0) continue;  // at the rim's vignetted or missed end
            const double curve = 2.0 * h[best] - before - after;
            double gain = curve > 0.0 ? (after - before) * (after - before) / (8.0 * curve) : INFINITY;
            highest = std::max(highest, h[best]);
            // Neighbours that balance about the largest sample (a rim mirrored
            // about it) leave open whether the sample is the maximum or a dip
            // between two: what such a dip hides is taken to be of the order of
            // the fall to the neighbours.
            const bool balanced = gain <= 1e-13 * h[best];
            if (balanced) gain = h[best] - std::max(before, after);
            candidates.push_back({f, best, h[best], gain, curve > 0.2 * h[best], balanced});
        }
        // A field whose samples, with ten times what the parabola adds, stay
        // below another field's cannot hold the maximum.
        for (const Candidate& c : candidates) {
            if (c.height + 10.0 * c.gain < highest) continue;
            const double* h = &heights[c.field * perField + 1];
            candidatesBySurface.push_back(
                {k, c.field, c.best, h[c.best], h[(c.best + kRim - 1) % kRim], h[(c.best + 1) % kRim], c.rough,
                 c.balanced});
        }
    }
    // A field wanted on one or two surfaces is refined there by Brent's
    // method, each probe a ray from the object; on more, its rays are shared
    // by all surfaces (RefineQuarters). Either way the work grows with the surfaces.
    std::vector<int> wantedOn(traced.size(), 0);
    for (const RimCandidate& c : candidatesBySurface) ++wantedOn[c.field];
    std::vector<QuarterOfRim> wanted;
    for (const RimCandidate& c : candidatesBySurface) {
        if (wantedOn[c.field] <= 2) {
            const double step = 2.0 * kPi / kRim, theta = step * c.best;
            const auto height = [&](double t) { return rimHeight(traced[c.field], c.surface, t); };
            double found = c.height;
            if (!c.balanced) {
                found = MaximizeOnRim(height, theta - step, theta, theta + step, c.height, c.before, c.after);
            } else {
                // A dip at the sample shows at a quarter or half of the way to
                // either neighbour; the maximum is then sought on that side.
                for (const double side : {1.0, -1.0})
                    for (const double part : {0.5, 0.25}) {
                        const double at = theta + side * part * step, probe = height(at);
                        if (probe <= c.height) continue;
                        const double end = theta + side * step, endHeight = side > 0.0 ? c.after : c.before;
                        found = std::max(found, side > 0.0 ? MaximizeOnRim(height, theta, at, end, probe, c.height, endHeight)
                                                           : MaximizeOnRim(height, end, at, theta, probe, endHeight, c.height));
                        break;
                    }
            }
            out.m_semi[c.surface] = std::max(out.m_semi[c.surface], found);
            continue;
        }
        if (c.rough) continue;
        constexpr int kPerQuarter = kRim / 4;
        const int quarter = c.best / kPerQuarter, field = static_cast<int>(c.field);
        // At a quarter point balanced neighbours mean a rim mirrored there: the
        // quarter before it holds the same heights as the one after.
        if (c.best % kPerQuarter == 0 && !c.balanced) wanted.push_back({c.surface, field, (quarter + 3) % 4});
        wanted.push_back({c.surface, field, quarter});
    }
    RefineQuarters(
        std::move(wanted),
        [&](std::size_t f, double c, double sn) {
            const Field& field = traced[f];
            return startRay(field, c * (c >= 0.0 ? 1.0 - field.vux : 1.0 - field.vlx),
                            sn * (sn >= 0.0 ? 1.0 - field.vuy : 1.0 - field.vly));
        },
        [&](int k, std::vector<RealRay>& bundle, std::vector<bool>& going, std::vector<double>& at) {
            const CODEVSurf& s = *lens.Surface(k);
            const TransformMatrix inverse = placements[k].Inverse();
            const double n1 = std::fabs(trace.m_index[k - 1]), n2 = std::fabs(trace.m_index[k]);
            for (std::size_t r = 0; r < bundle.size(); ++r) {
                at[r] = -1.0;
                if (!going[r]) continue;
                Vec3 local{};
                if (PassSurface(s, placements[k], inverse, n1, n2, k < last, bundle[r], local) != RayStop::kPassed)
                    going[r] = false;
                else
                    at[r] = heightAt(k, local);
            }
        },
        out.m_semi);
    std::vector<int> missed, reflected;
    for (int k = 1; k <= last; ++k) {
        out.m_fromRays[k] = k <= reachable && reached[k] && failed[k] == RayStop::kPassed;
        if (failed[k] == RayStop::kMissed) missed.push_back(k);
        if (failed[k] == RayStop::kTotalReflection) reflected.push_back(k);
    }
    auto list = [](const std::vector<int>& v) {
        std::string text;
        for (std::size_t i = 0; i < v.size(); ++i) text += (i ? ", " : "") + std::to_string(v[i]);
        return text;
    };
    std::vector<std::string> reasons;
    if (!missed.empty())
        reasons.push_back(missed.size() == 1 ? "a real ray misses surface " + list(missed)
                                             : "real rays miss surfaces " + list(missed));
    if (!reflected.empty())
        reasons.push_back(std::string(reflected.size() == 1 ? "a real ray is totally reflected at surface "
                                                            : "real rays are totally reflected at surfaces ") +
                          list(reflected));
    if (!untraceable.empty()) reasons.push_back(untraceable);
    for (const std::string& r : reasons) out.m_reason += (out.m_reason.empty() ? "" : "; ") + r;
    return out;
}
