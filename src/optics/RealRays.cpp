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

Vec3 Apply(const TransformMatrix& m, const Vec3& v, double w)
{
    Vec3 r{};
    for (int i = 0; i < 3; ++i) r[i] = m.Element(i, 0) * v[0] + m.Element(i, 1) * v[1] + m.Element(i, 2) * v[2] + m.Element(i, 3) * w;
    return r;
}

double Dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

Vec3 Normalized(const Vec3& v)
{
    const double n = std::sqrt(Dot(v, v));
    return {v[0] / n, v[1] / n, v[2] / n};
}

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

// Partial derivatives of the sag by central differences; the step keeps the
// rounding error of the difference far below that of the heights.
void SagSlopes(const CODEVSurf& s, double x, double y, double& sx, double& sy)
{
    const double h = 1e-4 * std::max(1.0, std::max(std::fabs(x), std::fabs(y)) * 1e-2);
    sx = (SurfaceSag(s, x + h, y) - SurfaceSag(s, x - h, y)) / (2.0 * h);
    sy = (SurfaceSag(s, x, y + h) - SurfaceSag(s, x, y - h)) / (2.0 * h);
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
    const TransformMatrix inverse = placement.Inverse();
    const Vec3 p = Apply(inverse, ray.m_point, 1.0);
    const Vec3 d = Apply(inverse, ray.m_direction, 0.0);
    // A ray running along the vertex plane meets the surface nowhere definite.
    if (std::fabs(d[2]) < 1e-6) return RayStop::kMissed;

    // Newton's method on f(t) = z(t) - sag(x(t), y(t)), from the vertex plane.
    double t = -p[2] / d[2];
    bool converged = false;
    for (int iteration = 0; iteration < 60 && std::isfinite(t); ++iteration) {
        const double x = p[0] + t * d[0], y = p[1] + t * d[1], z = p[2] + t * d[2];
        double sx = 0.0, sy = 0.0;
        SagSlopes(s, x, y, sx, sy);
        const double f = z - SurfaceSag(s, x, y);
        const double slope = d[2] - sx * d[0] - sy * d[1];
        if (std::fabs(slope) < 1e-14) break;
        const double step = f / slope;
        t -= step;
        if (std::fabs(step) <= 1e-13 * (1.0 + std::fabs(t))) {
            converged = true;
            break;
        }
    }
    if (!converged || !std::isfinite(t)) return RayStop::kMissed;
    local = {p[0] + t * d[0], p[1] + t * d[1], p[2] + t * d[2]};
    if (!OnShape(s, local[0], local[1])) return RayStop::kMissed;
    if (std::fabs(local[2] - SurfaceSag(s, local[0], local[1])) > 1e-9 * (1.0 + std::fabs(local[2])))
        return RayStop::kMissed;

    Vec3 out = d;
    if (refract || s.m_isMirror) {
        double sx = 0.0, sy = 0.0;
        SagSlopes(s, local[0], local[1], sx, sy);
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
    Lens copy;
    copy.m_lastSurface = lens.m_lastSurface;
    for (const auto& s : lens.m_surfaces) copy.m_surfaces.push_back(s ? std::make_unique<CODEVSurf>(*s) : nullptr);
    ComputeAllPlacements(copy);
    std::vector<TransformMatrix> placements;
    for (const auto& s : copy.m_surfaces) placements.push_back(s ? s->m_placement : TransformMatrix());
    return placements;
}

RealApertures TraceRealApertures(const Lens& lens, const OpticalLens& view, const ParaxialTrace& trace)
{
    RealApertures out;
    const int last = static_cast<int>(view.m_surfaces.size()) - 1;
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
        else if (k < last && !view.m_surfaces[k].m_ignoredPower.empty()) why = view.m_surfaces[k].m_ignoredPower;
        if (!why.empty()) {
            reachable = k - 1;
            untraceable = "surface " + std::to_string(k) + " cannot be traced with real rays (" + why + ")";
            break;
        }
    }

    const std::vector<TransformMatrix> placements = PlaceSurfaces(lens);
    const double t0 = view.m_surfaces[0].m_thickness;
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
    std::vector<RayStop> failed(last + 1, RayStop::kPassed);
    std::vector<bool> reached(last + 1, false);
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
        const double vux = At(lens.m_vignetUpX, f), vlx = At(lens.m_vignetLowX, f);
        const double vuy = At(lens.m_vignetUpY, f), vly = At(lens.m_vignetLowY, f);
        for (const auto& pupil : PupilPoints(vux, vlx, vuy, vly, 16)) {
            const Vec3 aim = Apply(objectFrame, {pupil[0] * R, pupil[1] * R, E}, 1.0);
            RealRay ray;
            if (infinite) {
                ray.m_point = aim;
                ray.m_direction = Normalized(Apply(objectFrame, direction, 0.0));
            } else {
                ray.m_point = Apply(placements[0], objectPoint, 1.0);
                const Vec3 to{aim[0] - ray.m_point[0], aim[1] - ray.m_point[1], aim[2] - ray.m_point[2]};
                ray.m_direction = Normalized(to);
            }
            for (int k = 1; k <= reachable; ++k) {
                const CODEVSurf& s = *lens.Surface(k);
                Vec3 local{};
                const RayStop stop = PassSurface(s, placements[k], std::fabs(trace.m_index[k - 1]),
                                                 std::fabs(trace.m_index[k]), k < last, ray, local);
                if (stop != RayStop::kPassed) {
                    // The ray ends here; later surfaces go by the rays that pass.
                    if (failed[k] == RayStop::kPassed) failed[k] = stop;
                    break;
                }
                reached[k] = true;
                const double h = std::hypot(local[0] - s.m_aperture[2], local[1] - s.m_aperture[3]);
                out.m_semi[k] = std::max(out.m_semi[k], h);
            }
        }
    }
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
