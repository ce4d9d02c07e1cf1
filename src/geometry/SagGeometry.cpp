#include "geometry/SagGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "geometry/CpcProfile.h"
#include "lens/CODEVSurf.h"
#include "lens/ShapeTraits.h"
#include "text/Scanners.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double ConicRadicand(double c, double k, double h2)
{
    return 1.0 - (1.0 + k) * c * c * h2;
}

// Conic term; its denominator is at least 1, so it never divides by zero.
double ConicTerm(double c, double h2, double radicand)
{
    return c * h2 / (1.0 + std::sqrt(radicand));
}

// Conic sag, 0 where the radicand is negative (a radicand of 0 is allowed).
double ConicOrZero(double c, double k, double h2)
{
    const double radicand = ConicRadicand(c, k, h2);
    return radicand < 0.0 ? 0.0 : ConicTerm(c, h2, radicand);
}

double PowInt(double base, int exponent)
{
    double result = 1.0;
    for (int e = 0; e < exponent; ++e) result *= base;
    return result;
}

// Sum over k of coef(first + k) * r^(2k+4), k = 0 .. count-1, added term by
// term from k = 0: at the vertex every term is a zero and the sum stays +0.
template <typename CoeffAt>
double EvenPolynomial(double r2, std::size_t first, std::size_t count, CoeffAt coeffAt)
{
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) sum += coeffAt(first + k) * PowInt(r2, static_cast<int>(k) + 2);
    return sum;
}

// Profile f(u) swept about an axis parallel to the profile direction at a
// distance 1/cr. coef holds the four profile terms of u^4 to u^10.
double ToroidSag(double cp, double kp, const double coef[4], double cr, double u, double v)
{
    const double u2 = u * u;
    const double radicand = ConicRadicand(cp, kp, u2);
    if (radicand < 0.0) return 0.0;
    const double u4 = u2 * u2;
    const double f = ConicTerm(cp, u2, radicand) + u4 * (coef[0] + coef[1] * u2 + coef[2] * u4 + coef[3] * (u4 * u2));
    const double g = 2.0 * f + cr * (v * v - f * f);
    const double w = 1.0 - cr * g;
    if (w < 0.0) return 0.0;
    return g / (1.0 + std::sqrt(w));
}

double Radius2(double x, double y)
{
    return x * x + y * y;
}

// --- Sag of each surface kind -------------------------------------------

double FlatSag(const CODEVSurf&, double, double)
{
    return 0.0;
}

double ConicSag(const CODEVSurf& s, double x, double y)
{
    return ConicOrZero(Curvature(s.m_radiusY), s.m_conicY, Radius2(x, y));
}

// ASP and GRT keep their polynomial even where the conic has no real sag.
template <std::size_t kTerms>
double PolynomialAsphereSag(const CODEVSurf& s, double x, double y)
{
    const double r2 = Radius2(x, y);
    return ConicOrZero(Curvature(s.m_radiusY), s.m_conicY, r2) +
           EvenPolynomial(r2, 0, kTerms, [&s](std::size_t k) { return s.Coeff(k); });
}

double BiconicRadicand(const CODEVSurf& s, double x, double y)
{
    const double cx = Curvature(s.m_radiusX), cy = Curvature(s.m_radiusY);
    return 1.0 - (1.0 + s.m_conicX) * cx * cx * x * x - (1.0 + s.m_conicY) * cy * cy * y * y;
}

double BiconicTerm(const CODEVSurf& s, double x, double y, double radicand)
{
    const double cx = Curvature(s.m_radiusX), cy = Curvature(s.m_radiusY);
    return (cx * x * x + cy * y * y) / (1.0 + std::sqrt(radicand));
}

double CylinderSag(const CODEVSurf& s, double x, double y)
{
    const double radicand = BiconicRadicand(s, x, y);
    return radicand < 0.0 ? 0.0 : BiconicTerm(s, x, y, radicand);
}

double AnamorphicSag(const CODEVSurf& s, double x, double y)
{
    const double radicand = BiconicRadicand(s, x, y);
    if (radicand < 0.0) return 0.0;
    double sum = BiconicTerm(s, x, y, radicand);
    for (int i = 0; i < 4; ++i) {
        const double p = s.Coeff(4 + i);
        sum += s.Coeff(i) * PowInt((1.0 - p) * x * x + (1.0 + p) * y * y, i + 2);
    }
    return sum;
}

double XToroidSag(const CODEVSurf& s, double x, double y)
{
    const double coef[4] = {s.Coeff(0), s.Coeff(1), s.Coeff(2), s.Coeff(3)};
    return ToroidSag(Curvature(s.m_radiusX), s.m_conicX, coef, Curvature(s.m_radiusY), x, y);
}

double YToroidSag(const CODEVSurf& s, double x, double y)
{
    const double coef[4] = {s.Coeff(0), s.Coeff(1), s.Coeff(2), s.Coeff(3)};
    return ToroidSag(Curvature(s.m_radiusY), s.m_conicY, coef, Curvature(s.m_radiusX), y, x);
}

// Cubic spline through knots (h_k, s_k) whose second derivative starts at c_y.
struct SplineKnots {
    int count = 0;
    double height[36] = {};
    double slope[36] = {};
};

double SplineSag(const SplineKnots& knots, double cy, double r)
{
    if (r == 0.0 || knots.count < 2) return 0.0;
    double m = cy;    // second derivative at the start of the segment
    double a = 0.0;   // sag at the start of the segment
    for (int j = 1; j < knots.count; ++j) {
        const double h0 = knots.height[j - 1], h1 = knots.height[j];
        const double d = h1 - h0;
        // A knot repeated at the same height spans nothing; sag and curvature
        // carry on unchanged rather than divide by zero.
        if (d == 0.0) continue;
        const double mNext = 2.0 * (knots.slope[j] - knots.slope[j - 1]) / d - m;
        if (h0 <= r && r < h1) {
            const double t0 = r - h0, t1 = h1 - r;
            return mNext * t0 * t0 * t0 / (6.0 * d) + m * t1 * t1 * t1 / (6.0 * d) +
                   (knots.slope[j] - mNext * d / 2.0) * t0 + a - m * d * d / 6.0;
        }
        a += d * (knots.slope[j] - d * (2.0 * mNext + m) / 6.0);
        m = mNext;
    }
    return 0.0;
}

double SplSag(const CODEVSurf& s, double x, double y)
{
    SplineKnots knots;
    knots.count = 5;
    for (int k = 0; k < 5; ++k) {
        knots.slope[k] = s.Coeff(k);
        knots.height[k] = s.Coeff(5 + k);
    }
    return SplineSag(knots, Curvature(s.m_radiusY), std::sqrt(Radius2(x, y)));
}

double EspSag(const CODEVSurf& s, double x, double y)
{
    SplineKnots knots;
    knots.count = 1;
    while (knots.count < 36 && s.Coeff(36 + knots.count) != 0.0) ++knots.count;
    for (int k = 0; k < knots.count; ++k) {
        knots.slope[k] = s.Coeff(1 + k);
        knots.height[k] = k == 0 ? 0.0 : s.Coeff(36 + k);
    }
    return SplineSag(knots, Curvature(s.m_radiusY), std::sqrt(Radius2(x, y)));
}

// --- Holographic substrates ----------------------------------------------

double HoeSphereSag(const CODEVSurf& s, double x, double y)
{
    return ConicSag(s, x, y);
}

double HoeXToroidSag(const CODEVSurf& s, double x, double y)
{
    const double coef[4] = {s.PhaseCoeff(67), s.PhaseCoeff(68), s.PhaseCoeff(69), s.PhaseCoeff(70)};
    return ToroidSag(Curvature(s.m_radiusX), s.PhaseCoeff(66), coef, Curvature(s.m_radiusY), x, y);
}

double HoeYToroidSag(const CODEVSurf& s, double x, double y)
{
    const double coef[4] = {s.PhaseCoeff(67), s.PhaseCoeff(68), s.PhaseCoeff(69), s.PhaseCoeff(70)};
    return ToroidSag(Curvature(s.m_radiusY), s.PhaseCoeff(66), coef, Curvature(s.m_radiusX), y, x);
}

double HoeParabolaSag(const CODEVSurf& s, double x, double y)
{
    return Curvature(s.m_radiusY) * Radius2(x, y) / 2.0;
}

double HoeAsphereSag(const CODEVSurf& s, double x, double y)
{
    const double c = Curvature(s.m_radiusY), k = s.PhaseCoeff(66), r2 = Radius2(x, y);
    const double radicand = ConicRadicand(c, k, r2);
    if (radicand < 0.0) return 0.0;
    return ConicTerm(c, r2, radicand) +
           EvenPolynomial(r2, 67, 9, [&s](std::size_t n) { return s.PhaseCoeff(n); });
}

using SagFunction = double (*)(const CODEVSurf&, double x, double y);

// By HologramSubstrate.
struct SubstrateRow {
    int substrate;
    SagFunction sag;
};
constexpr SubstrateRow kSubstrateTable[] = {
    {kHoeSubstrateSphere, HoeSphereSag},
    {kHoeSubstrateXToroid, HoeXToroidSag},
    {kHoeSubstrateYToroid, HoeYToroidSag},
    {kHoeSubstrateParabola, HoeParabolaSag},
    {kHoeSubstrateAsphere, HoeAsphereSag},
};

double HologramSag(const CODEVSurf& s, double x, double y)
{
    const int substrate = HologramSubstrate(s);
    for (const SubstrateRow& row : kSubstrateTable)
        if (row.substrate == substrate) return row.sag(s, x, y);
    return 0.0;
}

// --- Surfaces of the SPS family ------------------------------------------

// Zero set of F(z) = A z^2 - 2 B z + C with S = r^2 + z^2, by Newton's method.
double ScnSag(const CODEVSurf& s, double x, double y)
{
    constexpr double kEpsilon = 2.220446049250313e-15;
    const double cy = Curvature(s.m_radiusY);
    const double a = cy * s.Coeff(1);
    const double r2 = Radius2(x, y);
    double z = 0.0;
    for (int step = 0; step < 16; ++step) {
        const double sv = r2 + z * z;
        // B = 1 + S*(c2 + S*(c3 + ... + S*c11)), Horner with derivative.
        double pb = s.Coeff(11), dpb = 0.0;
        for (std::size_t k = 10; k >= 2; --k) {
            dpb = dpb * sv + pb;
            pb = pb * sv + s.Coeff(k);
        }
        const double b = 1.0 + sv * pb, db = pb + sv * dpb;
        // C = S*(cy + S*(c12 + S*(c13 + ... + S*c21))).
        double pc = s.Coeff(21), dpc = 0.0;
        for (std::size_t k = 20; k >= 12; --k) {
            dpc = dpc * sv + pc;
            pc = pc * sv + s.Coeff(k);
        }
        dpc = dpc * sv + pc;
        pc = pc * sv + cy;
        const double c = sv * pc, dc = pc + sv * dpc;

        const double f = a * z * z - 2.0 * b * z + c;
        if (std::fabs(f) <= kEpsilon) return z;
        const double df = 2.0 * a * z - 2.0 * b - 4.0 * z * z * db + 2.0 * z * dc;
        if (df == 0.0) return 0.0;
        const double delta = -f / df;
        z += delta;
        if (std::fabs(delta) <= kEpsilon) return z;
    }
    return 0.0;
}

// Conic with the conic constant in coef[1], plus a series in odd and even
// powers of the normalised height.
double OddSag(const CODEVSurf& s, double x, double y)
{
    // The SPS array ends at index 84, so no power reads past it; this also
    // keeps a huge or non-numeric highest power from running for ages.
    constexpr int kLastCoefficient = 84;
    const double c = Curvature(s.m_radiusY), k = s.Coeff(1), r2 = Radius2(x, y);
    const double radicand = ConicRadicand(c, k, r2);
    if (radicand < 0.0) return 0.0;

    int highest = 31;
    if (s.Coeff(32) != 0.0) {
        const int power = TruncToInt(s.Coeff(32));
        highest = power >= kLastCoefficient ? kLastCoefficient : power + 1;
    }
    const double q = s.Coeff(33) == 0.0 ? 1.0 : 1.0 / s.Coeff(33);
    const double t = q * std::sqrt(r2);
    double series = 0.0;
    for (int n = highest; n >= 2; --n) series = series * t + s.Coeff(static_cast<std::size_t>(n));
    return ConicTerm(c, r2, radicand) + series * t;
}

double CpcSurfaceSag(const CODEVSurf& s, double x, double y)
{
    return CpcSag(s, x, y);
}

// One row per m_shapeKind, in kind order; kinds without a sag formula (SPS
// ZRN, XYP, SEG) count as flat, like the lens module and the ideal lens.
struct SagRow {
    ShapeKind kind;
    SagFunction sag;
};
constexpr SagRow kSagTable[] = {
    {kShapeSphere, ConicSag},
    {kShapeConic, ConicSag},
    {kShapeAsphere, PolynomialAsphereSag<9>},
    {kShapeCylinder, CylinderSag},
    {kShapeXToroid, XToroidSag},
    {kShapeYToroid, YToroidSag},
    {kShapeSpline, SplSag},
    {kShapeAnamorphic, AnamorphicSag},
    {kShapeGrating, PolynomialAsphereSag<4>},
    {kShapeHologram, HologramSag},
    {kShapeLensModule, FlatSag},
    {kShapeSpsScn, ScnSag},
    {kShapeSpsOdd, OddSag},
    {kShapeSpsZrn, FlatSag},
    {kShapeSpsXyp, FlatSag},
    {kShapeSpsEsp, EspSag},
    {kShapeSpsCpc, CpcSurfaceSag},
    {kShapeSpsSeg, FlatSag},
    {kShapeIdealLens, FlatSag},
};
constexpr int kKindCount = static_cast<int>(sizeof kSagTable / sizeof kSagTable[0]);

constexpr bool TableInKindOrder()
{
    for (int k = 0; k < kKindCount; ++k)
        if (kSagTable[k].kind != k) return false;
    return true;
}
static_assert(TableInKindOrder(), "the sag table is indexed by shape kind");
static_assert(static_cast<std::size_t>(kKindCount) == kShapeKindCount, "every shape kind has a sag row");

}  // namespace

bool ConicSagMonotoneTo(const CODEVSurf& s, double h2)
{
    if (s.m_shapeKind < 0 || s.m_shapeKind >= kKindCount || kSagTable[s.m_shapeKind].sag != ConicSag) return false;
    // With (1 + k) >= 0 each step of the conic sag is monotone in r^2, and
    // correctly rounded steps stay monotone, while the radicand is >= 0.
    const double c = Curvature(s.m_radiusY), k = s.m_conicY;
    return std::isfinite(c) && std::isfinite(k) && 1.0 + k >= 0.0 && std::isfinite(h2) && h2 >= 0.0 &&
           ConicRadicand(c, k, h2) >= 0.0;
}

double SurfaceSag(const CODEVSurf& s, double x, double y)
{
    if (s.m_shapeKind < 0 || s.m_shapeKind >= kKindCount) return 0.0;
    return kSagTable[s.m_shapeKind].sag(s, x, y);
}

bool IsSweptProfile(const CODEVSurf& s)
{
    const ShapeTraits* traits = TraitsOf(s.m_shapeKind);
    return traits && traits->sweptProfile;
}

namespace {

// Visits the CPC profile samples, k = 0 .. n-1, in order, with the points
// that have no profile left out, until visit returns true.
template <typename Visit>
void VisitCpcSamples(const CODEVSurf& s, Visit visit)
{
    const double theta = s.Coeff(2) * kPi / 180.0;
    const double a = s.m_radiusY < 0.0 ? -s.Coeff(3) : s.Coeff(3);
    const double phiMax = 1.5 * kPi - theta;
    const double phi1 = kPi / 2.0 + theta;
    const int n = s.m_cpcEdgePoints;
    for (int k = 0; k < n; ++k) {
        const double phi = (static_cast<double>(k) / n) * phiMax;
        if (phi < 0.0) continue;
        double length;
        if (phi <= phi1) {
            length = a * phi;
        } else if (phi > phiMax) {
            continue;
        } else {
            length = a * (phi1 + phi - std::cos(phi - theta)) / (1.0 + std::sin(phi - theta));
        }
        const double psi = kPi / 2.0 + phi;
        const double z = length * std::cos(psi) - a * std::cos(phi);
        const double rho = std::fabs(a * std::sin(phi) - length * std::sin(psi));
        if (visit(rho, z)) return;
    }
}

// Linear interpolation between the sample before height r and the first one
// that reaches it. On the axis, and beyond the last sample (where the two
// points coincide), the sag is that of the last point.
double InterpolateCpc(double r, double rhoPrev, double zPrev, double rho, double z)
{
    if (rho == 0.0 || rho == rhoPrev) return z;
    return zPrev + (z - zPrev) * (r - rhoPrev) / (rho - rhoPrev);
}

}  // namespace

double CpcSag(const CODEVSurf& s, double x, double y)
{
    const double r = std::sqrt(Radius2(x, y));
    double rhoPrev = 0.0, zPrev = 0.0;
    double rho = 0.0, z = 0.0;  // last point computed
    VisitCpcSamples(s, [&](double sampleRho, double sampleZ) {
        rho = sampleRho;
        z = sampleZ;
        if (rho >= r) return true;
        rhoPrev = rho;
        zPrev = z;
        return false;
    });
    return InterpolateCpc(r, rhoPrev, zPrev, rho, z);
}

CpcProfile::CpcProfile(const CODEVSurf& s)
{
    double reach = -std::numeric_limits<double>::infinity();
    VisitCpcSamples(s, [&](double rho, double z) {
        if (rho > reach) reach = rho;
        m_samples.push_back({rho, z, reach});
        return false;
    });
}

// The first sample whose running maximum reaches r is the first sample that
// reaches r, so a binary search finds the point the sampling loop stops at.
double CpcProfile::Sag(double r) const
{
    if (m_samples.empty()) return 0.0;
    const auto reached = std::partition_point(m_samples.begin(), m_samples.end(),
                                              [r](const Sample& p) { return !(p.reach >= r); });
    if (reached == m_samples.end()) {
        const Sample& last = m_samples.back();
        return InterpolateCpc(r, last.rho, last.z, last.rho, last.z);
    }
    const Sample before = reached == m_samples.begin() ? Sample{0.0, 0.0, 0.0} : *(reached - 1);
    return InterpolateCpc(r, before.rho, before.z, reached->rho, reached->z);
}

ApertureBox ApertureExtremes(const CODEVSurf& s, bool widen)
{
    const double a = s.m_aperture[0], b = s.m_aperture[1];
    const double dx = s.m_aperture[2], dy = s.m_aperture[3];
    // A CPC surface is sampled once for the whole grid instead of once per
    // point (441 walks over a million samples take half a minute); past a
    // few million samples the stored profile would take too much memory.
    constexpr int kLargestStoredProfile = 1 << 21;
    std::optional<CpcProfile> cpc;
    if (s.m_shapeKind == kShapeSpsCpc && s.m_cpcEdgePoints <= kLargestStoredProfile) cpc.emplace(s);
    // A surface whose sag is the plain conic, the common case, has its
    // curvature worked out once.
    const bool conic =
        !cpc && s.m_shapeKind >= 0 && s.m_shapeKind < kKindCount && kSagTable[s.m_shapeKind].sag == ConicSag;
    const double curvature = Curvature(s.m_radiusY);
    auto sag = [&](double x, double y) {
        if (conic) return ConicOrZero(curvature, s.m_conicY, Radius2(x, y));
        return cpc ? cpc->Sag(std::sqrt(Radius2(x, y))) : SurfaceSag(s, x, y);
    };

    ApertureBox box;
    box.zmin = 1e10;
    box.zmax = -1e10;
    // The grid's extremes are the sags at its smallest and largest r^2 when
    // the sag is monotone in r^2: bit for bit what every point gives.
    const bool monotone = conic && std::isfinite(a) && std::isfinite(b) && std::isfinite(dx) && std::isfinite(dy);
    double r2min = std::numeric_limits<double>::infinity(), r2max = -1.0;
    if (monotone) {
        // The same products as below, each worked out once per row and column.
        double xx[21], yy[21], xe[21], ye[21], xr[21], yr[21];
        for (int k = 0; k <= 20; ++k) {
            const double x = k * a * 0.1 - a, y = k * b * 0.1 - b;
            xx[k] = x * x;
            yy[k] = y * y;
            xe[k] = x * x / (a * a);
            ye[k] = y * y / (b * b);
            xr[k] = (x + dx) * (x + dx);
            yr[k] = (y + dy) * (y + dy);
        }
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                if (s.m_apertureShape == kApertureCircular && xx[i] + yy[j] > a * a) continue;
                if (s.m_apertureShape == kApertureElliptical && xe[i] + ye[j] > 1.0) continue;
                const double r2 = xr[i] + yr[j];
                r2min = std::min(r2min, r2);
                r2max = std::max(r2max, r2);
            }
        }
    }
    const bool shortcut = monotone && r2max >= 0.0 && ConicSagMonotoneTo(s, r2max);
    if (shortcut) {
        const double low = ConicOrZero(curvature, s.m_conicY, r2min);
        const double high = ConicOrZero(curvature, s.m_conicY, r2max);
        box.zmin = std::min(low, high);
        box.zmax = std::max(low, high);
    }
    for (int i = 0; i <= 20 && !shortcut; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const double x = i * a * 0.1 - a;
            const double y = j * b * 0.1 - b;
            if (s.m_apertureShape == kApertureCircular && x * x + y * y > a * a) continue;
            if (s.m_apertureShape == kApertureElliptical && x * x / (a * a) + y * y / (b * b) > 1.0) continue;
            const double h = sag(x + dx, y + dy);
            if (!(box.zmin < h)) box.zmin = h;
            if (box.zmax < h) box.zmax = h;
        }
    }
    box.xmin = dx - a;
    box.xmax = dx + a;
    box.ymin = dy - b;
    box.ymax = dy + b;
    if (widen) {
        const double m = (box.zmin + box.zmax) * 0.5;
        box.zmin = (box.zmin - m) * 1.2 + m;
        box.zmax = (box.zmax - m) * 1.2 + m;
        if (std::fabs(box.zmin) < 0.1) box.zmin = -0.1;
        if (std::fabs(box.zmax) < 0.1) box.zmax = 0.1;
    }
    return box;
}
