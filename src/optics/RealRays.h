#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lens/TransformMatrix.h"
#include "optics/OpticalLens.h"
#include "optics/ParaxialTrace.h"

struct CODEVSurf;
struct Lens;

using Vec3 = std::array<double, 3>;

// The transform applied to a point (w 1) or a direction (w 0).
inline Vec3 Apply(const TransformMatrix& m, const Vec3& v, double w)
{
    Vec3 r{};
    for (int i = 0; i < 3; ++i) r[i] = m.Element(i, 0) * v[0] + m.Element(i, 1) * v[1] + m.Element(i, 2) * v[2] + m.Element(i, 3) * w;
    return r;
}

inline double Dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline Vec3 Normalized(const Vec3& v)
{
    const double n = std::sqrt(Dot(v, v));
    return {v[0] / n, v[1] / n, v[2] / n};
}

// A real ray: a point on it and its unit direction, in global coordinates.
struct RealRay {
    Vec3 m_point{};
    Vec3 m_direction{0.0, 0.0, 1.0};
};

// What happened to a ray at one surface.
enum class RayStop { kPassed, kMissed, kTotalReflection, kUntraceable };

// Meets the surface (placed by `placement`, local frame to global) with the
// ray by Newton's method on its sag, then refracts from index n1 into n2 (the
// magnitudes) or reflects. `local` gets the meeting point in the surface's
// own frame. The image surface is met with refract false.
RayStop PassSurface(const CODEVSurf& surface, const TransformMatrix& placement, double n1, double n2, bool refract,
                    RealRay& ray, Vec3& local);
// The same with the placement's inverse computed once for many rays.
RayStop PassSurface(const CODEVSurf& surface, const TransformMatrix& placement, const TransformMatrix& inverse,
                    double n1, double n2, bool refract, RealRay& ray, Vec3& local);

// Whether the real-ray trace knows the shape and the surface bends rays
// only by refraction or reflection; otherwise `why` names the kind.
bool RealTraceable(const CODEVSurf& surface, std::string& why);

// The real-ray clear apertures of one zoom position: the largest radial
// height (from the aperture decenter) of the rim, ring and chief rays of
// every field at the reference wavelength. A surface that a ray misses or
// cannot pass, or that no ray reaches (after a surface the trace cannot
// follow), is not from the rays: it gets the paraxial beam instead.
struct RealApertures {
    std::vector<double> m_semi;     // by surface index; [0] unused
    std::vector<bool> m_fromRays;   // by surface index
    std::string m_reason;           // why some are not
};

// The pupil points the trace uses: the chief ray first, then the rim as the
// vignetting factors shape it (upper and lower y, x rims), `ring` points
// around counter-clockwise from +x.
std::vector<std::array<double, 2>> PupilPoints(double vux, double vlx, double vuy, double vly, int ring);

// Needs the paraxial trace of the same position (pupil position and size,
// indices) and the lens with every surface placed. On the surfaces marked
// in `refine` (empty: all) the rim's largest height is found between the
// sampled rim points, to 1e-9 of itself; elsewhere it is the samples'.
RealApertures TraceRealApertures(const Lens& lens, const OpticalLens& view, const ParaxialTrace& trace,
                                 const std::vector<bool>& refine = {});
// What the real-ray trace reads of the view, so that a long lens's view
// can go before the rays are traced.
struct RealTraceView {
    int m_last = -1;  // the image surface's index
    int m_fieldKind = kFieldAngle;
    double m_objectDistance = 0.0;  // thickness after the object surface
    int m_ignoredPowerAt = -1;      // the first surface before the image whose power the trace would ignore
    std::string m_ignoredPower;     // what of it
};
RealTraceView RealTraceViewOf(const OpticalLens& view);
RealApertures TraceRealApertures(const Lens& lens, const RealTraceView& view, const ParaxialTrace& trace,
                                 const std::vector<bool>& refine = {});

// Placements of every surface of the lens as it stands; the lens is not touched.
std::vector<TransformMatrix> PlaceSurfaces(const Lens& lens);
