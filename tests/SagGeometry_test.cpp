#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/CpcProfile.h"
#include "geometry/SagGeometry.h"
#include "lens/CODEVSurf.h"

namespace {

constexpr double kTol = 1e-9;
// Sag of a sphere of radius 50 at height 10: 50 - sqrt(2500 - 100).
const double kSphere50At10 = 50.0 - std::sqrt(2400.0);

CODEVSurf Surface(int kind, double radiusY, std::vector<double> coeffs = {})
{
    CODEVSurf s;
    s.m_shapeKind = kind;
    s.m_radiusY = radiusY;
    s.m_coeffs = std::move(coeffs);
    return s;
}

std::vector<double> SpsCoeffs()
{
    return std::vector<double>(85, 0.0);
}

TEST(SurfaceSag, SphereAndConic)
{
    struct Case {
        int kind;
        double radius, conic, x, y, sag;
    } cases[] = {
        {kShapeSphere, 50, 0, 0, 10, kSphere50At10},
        {kShapeSphere, 50, 0, 6, 8, kSphere50At10},
        {kShapeSphere, -50, 0, 0, 10, -kSphere50At10},
        {kShapeSphere, 0, 0, 3, 4, 0.0},
        {kShapeSphere, 50, 0, 0, 0, 0.0},
        // Parabola: c h^2 / 2 = 0.1 * 16 / 2.
        {kShapeConic, 10, -1, 0, 4, 0.8},
        // Radicand 1 - 0.01 * 400 < 0: no real sag.
        {kShapeConic, 10, 0, 0, 20, 0.0},
        // Radicand exactly 0 is allowed: the sag is the radius.
        {kShapeSphere, 4, 0, 0, 4, 4.0},
    };
    for (const Case& c : cases) {
        CODEVSurf s = Surface(c.kind, c.radius);
        s.m_conicY = c.conic;
        EXPECT_NEAR(SurfaceSag(s, c.x, c.y), c.sag, kTol) << "R " << c.radius << " at " << c.x << "," << c.y;
    }
}

TEST(SurfaceSag, PolynomialAspheresKeepTheirPolynomialBeyondTheConic)
{
    // R 10 at height 20 has a negative radicand; 1e-5 * 20^4 = 1.6, 1e-7 * 20^6 = 6.4.
    CODEVSurf asp = Surface(kShapeAsphere, 10, {1e-5, 1e-7, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_NEAR(SurfaceSag(asp, 0, 20), 8.0, 1e-9);
    // Within the conic: sphere 50 at 10 plus 1e-5 * 10^4 + 1e-7 * 10^6.
    asp.m_radiusY = 50;
    EXPECT_NEAR(SurfaceSag(asp, 6, 8), kSphere50At10 + 0.1 + 0.1, kTol);
    // The ninth term (J) is r^20.
    CODEVSurf j = Surface(kShapeAsphere, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_NEAR(SurfaceSag(j, 0, 2), 1048576.0, 1e-6);

    // A grating reads four terms only.
    CODEVSurf grt = Surface(kShapeGrating, 10, {1e-5, 0, 0, 0, 5, 5, 5, 5, 5});
    EXPECT_NEAR(SurfaceSag(grt, 20, 0), 1.6, 1e-9);
    // A coefficient array shorter than the terms reads as zeros.
    CODEVSurf shortGrt = Surface(kShapeGrating, 0, {1e-5});
    EXPECT_NEAR(SurfaceSag(shortGrt, 10, 0), 0.1, kTol);
}

TEST(SurfaceSag, CylinderAndAnamorphicAsphere)
{
    CODEVSurf cyl = Surface(kShapeCylinder, 0);
    cyl.m_radiusX = 50;
    // Curved in x only: 0.02 * 100 / (1 + sqrt(1 - 0.04)) whatever y is.
    EXPECT_NEAR(SurfaceSag(cyl, 10, 7), kSphere50At10, kTol);
    cyl.m_radiusY = 5;  // radicand 1 - 0.04 - 0.04 * 100 < 0
    EXPECT_EQ(SurfaceSag(cyl, 10, 10), 0.0);

    // AR 1e-4 with AP 0.5 at (2, 2): (0.5 * 4 + 1.5 * 4)^2 = 64; BR 1e-6 with BP 0: 8^3 = 512.
    CODEVSurf aas = Surface(kShapeAnamorphic, 0, {1e-4, 1e-6, 0, 0, 0.5, 0, 0, 0});
    EXPECT_NEAR(SurfaceSag(aas, 2, 2), 0.0064 + 0.000512, kTol);
    // CR, DR: powers 4 and 5 of (x^2 + y^2) with AP..DP 0: 1e-8 * 2^4 + 1e-9 * 2^5 at (1, 1).
    CODEVSurf high = Surface(kShapeAnamorphic, 0, {0, 0, 1e-8, 1e-9, 0, 0, 0, 0});
    EXPECT_NEAR(SurfaceSag(high, 1, 1), 1.6e-7 + 3.2e-8, 1e-15);
    // A negative biconic radicand drops the polynomial as well.
    aas.m_radiusY = 1;
    EXPECT_EQ(SurfaceSag(aas, 0, 2), 0.0);
}

TEST(SurfaceSag, Toroids)
{
    for (int kind : {kShapeXToroid, kShapeYToroid}) {
        CODEVSurf equal = Surface(kind, 50, {0, 0, 0, 0});
        equal.m_radiusX = 50;
        EXPECT_NEAR(SurfaceSag(equal, 6, 8), kSphere50At10, kTol) << kind;
        EXPECT_NEAR(SurfaceSag(equal, 10, 0), kSphere50At10, kTol) << kind;
        EXPECT_NEAR(SurfaceSag(equal, 0, -10), kSphere50At10, kTol) << kind;
        EXPECT_EQ(SurfaceSag(equal, 0, 0), 0.0) << kind;
    }

    // Without a rotation curvature the toroid is its profile, swept straight.
    CODEVSurf xto = Surface(kShapeXToroid, 0, {0, 0, 0, 0});
    xto.m_radiusX = 50;
    EXPECT_NEAR(SurfaceSag(xto, 10, 5), kSphere50At10, kTol);
    CODEVSurf yto = Surface(kShapeYToroid, 50, {0, 0, 0, 0});
    EXPECT_NEAR(SurfaceSag(yto, 5, 10), kSphere50At10, kTol);

    // Profile terms u^4 .. u^10 at u = 2: 1e-3 * 16 + 1e-4 * 64 + 1e-5 * 256 + 1e-6 * 1024.
    CODEVSurf poly = Surface(kShapeXToroid, 0, {1e-3, 1e-4, 1e-5, 1e-6});
    EXPECT_NEAR(SurfaceSag(poly, 2, 7), 0.016 + 0.0064 + 0.00256 + 0.001024, kTol);
    // The profile conic K_x: a parabola in x, 0.02 * 100 / 2.
    CODEVSurf conic = Surface(kShapeXToroid, 0, {0, 0, 0, 0});
    conic.m_radiusX = 50;
    conic.m_conicX = -1;
    EXPECT_NEAR(SurfaceSag(conic, 10, 0), 1.0, kTol);

    // Rotation radius 1 at v = 2: g = 4, w = 1 - 4 < 0.
    CODEVSurf tight = Surface(kShapeXToroid, 1, {0, 0, 0, 0});
    EXPECT_EQ(SurfaceSag(tight, 0, 2), 0.0);
    // Profile radicand negative: x = 20 on a profile radius 10.
    CODEVSurf profile = Surface(kShapeXToroid, 0, {1, 1, 1, 1});
    profile.m_radiusX = 10;
    EXPECT_EQ(SurfaceSag(profile, 20, 0), 0.0);
}

// Slopes c*h at knots 0..4 with curvature c trace the parabola z = c r^2 / 2.
TEST(SurfaceSag, SplineThroughAParabola)
{
    CODEVSurf spl = Surface(kShapeSpline, 10, {0, 0.1, 0.2, 0.3, 0.4, 0, 1, 2, 3, 4});
    CODEVSurf esp = Surface(kShapeSpsEsp, 10, SpsCoeffs());
    for (int k = 0; k < 5; ++k) esp.m_coeffs[1 + k] = 0.1 * k;
    for (int k = 1; k < 5; ++k) esp.m_coeffs[36 + k] = k;

    struct Case {
        double r, sag;
    } cases[] = {
        {0.0, 0.0}, {0.5, 0.0125}, {1.0, 0.05}, {2.5, 0.3125}, {3.9, 0.7605},
        {4.0, 0.0},  // at the last knot
        {5.0, 0.0},  // beyond it
    };
    for (const CODEVSurf* s : {&spl, &esp})
        for (const Case& c : cases) EXPECT_NEAR(SurfaceSag(*s, 0, c.r), c.sag, 1e-12) << s->m_shapeKind << " r " << c.r;
    EXPECT_NEAR(SurfaceSag(spl, 1.5, 2.0), 0.05 * 6.25, 1e-12);
}

TEST(SurfaceSag, SplineSegmentWithChangingCurvature)
{
    // Flat start, slope 1 at height 1: the curvature runs from 0 to 2 and the
    // profile is r^3 / 3.
    CODEVSurf spl = Surface(kShapeSpline, 0, {0, 1, 0, 0, 0, 0, 1, 2, 3, 4});
    EXPECT_NEAR(SurfaceSag(spl, 0, 0.5), 0.125 / 3.0, 1e-12);
    EXPECT_NEAR(SurfaceSag(spl, 0, 0.9), 0.729 / 3.0, 1e-12);
}

TEST(SurfaceSag, SplineKnotRepeatedAtTheSameHeightIsSkipped)
{
    // Knots 0, 1, 1, 2, 3 on the parabola 0.05 r^2.
    CODEVSurf spl = Surface(kShapeSpline, 10, {0, 0.1, 0.1, 0.2, 0.3, 0, 1, 1, 2, 3});
    EXPECT_NEAR(SurfaceSag(spl, 0, 0.5), 0.0125, 1e-12);
    EXPECT_NEAR(SurfaceSag(spl, 0, 1.0), 0.05, 1e-12);
    EXPECT_NEAR(SurfaceSag(spl, 0, 1.5), 0.1125, 1e-12);
    EXPECT_NEAR(SurfaceSag(spl, 0, 2.5), 0.3125, 1e-12);
    // Every knot at height 0: nothing divides by zero and no segment holds r.
    CODEVSurf flat = Surface(kShapeSpline, 10, {0, 1, 2, 3, 4, 0, 0, 0, 0, 0});
    EXPECT_EQ(SurfaceSag(flat, 0, 1), 0.0);
    // Falling knots hold no r either.
    CODEVSurf falling = Surface(kShapeSpline, 10, {0, 1, 2, 3, 4, 0, -1, -2, -3, -4});
    EXPECT_EQ(SurfaceSag(falling, 0, 1), 0.0);
}

TEST(SurfaceSag, EspKnotCountStopsAtTheFirstZeroHeight)
{
    CODEVSurf esp = Surface(kShapeSpsEsp, 10, SpsCoeffs());
    esp.m_coeffs[2] = 0.1;
    EXPECT_EQ(SurfaceSag(esp, 0, 0.5), 0.0);  // coef[37] is 0: one knot only
    esp.m_coeffs[37] = 1;
    esp.m_coeffs[39] = 3;  // unreachable behind the zero at 38
    EXPECT_NEAR(SurfaceSag(esp, 0, 0.5), 0.0125, 1e-12);
    EXPECT_EQ(SurfaceSag(esp, 0, 2), 0.0);
}

TEST(SurfaceSag, HologramSubstrates)
{
    struct Case {
        int substrate;
        double radiusY, radiusX, x, y, sag;
    } cases[] = {
        {1, 50, 0, 6, 8, kSphere50At10},
        // Toroids and asphere without phase coefficients: conic 0, no terms.
        {2, 50, 50, 6, 8, kSphere50At10},
        {3, 50, 50, 6, 8, kSphere50At10},
        {2, 0, 50, 10, 5, kSphere50At10},  // XTO profile in x
        {3, 50, 0, 5, 10, kSphere50At10},  // YTO profile in y
        {5, 50, 0, 6, 8, kSphere50At10},
        // Parabola c r^2 / 2 = 0.1 * 16 / 2.
        {4, 10, 0, 0, 4, 0.8},
        // Without a known substrate: the surface's own sphere.
        {0, 50, 50, 6, 8, kSphere50At10},
        {6, 50, 50, 6, 8, kSphere50At10},
        {-1, 50, 50, 6, 8, kSphere50At10},
    };
    for (const Case& c : cases) {
        CODEVSurf s = Surface(kShapeHologram, c.radiusY);
        s.m_radiusX = c.radiusX;
        s.m_hoeSubstrate = c.substrate;
        EXPECT_NEAR(SurfaceSag(s, c.x, c.y), c.sag, kTol) << "substrate " << c.substrate;
    }

    // ASP substrate: ph[66] is the conic, ph[67..75] the terms.
    CODEVSurf asp = Surface(kShapeHologram, 50);
    asp.m_hoeSubstrate = 5;
    asp.m_phaseCoeffs.assign(76, 0.0);
    asp.m_phaseCoeffs[66] = -1;    // parabola: 0.02 * 100 / 2 = 1
    asp.m_phaseCoeffs[67] = 1e-5;  // 1e-5 * 10^4
    asp.m_phaseCoeffs[75] = 1e-21; // 1e-21 * 10^20
    EXPECT_NEAR(SurfaceSag(asp, 0, 10), 1.0 + 0.1 + 0.1, kTol);
    asp.m_radiusY = 5;
    asp.m_phaseCoeffs[66] = 0;  // radicand 1 - 0.04 * 100 < 0 drops the terms too
    EXPECT_EQ(SurfaceSag(asp, 0, 10), 0.0);

    // Toroid substrate: ph[66] the profile conic, ph[67..70] the profile terms.
    CODEVSurf xto = Surface(kShapeHologram, 0);
    xto.m_hoeSubstrate = 2;
    xto.m_phaseCoeffs.assign(76, 0.0);
    xto.m_phaseCoeffs[67] = 1e-3;  // 1e-3 * 2^4
    xto.m_phaseCoeffs[70] = 1e-6;  // 1e-6 * 2^10
    EXPECT_NEAR(SurfaceSag(xto, 2, 9), 0.016 + 0.001024, kTol);
    xto.m_radiusX = 50;
    xto.m_phaseCoeffs.assign(76, 0.0);
    xto.m_phaseCoeffs[66] = -1;
    EXPECT_NEAR(SurfaceSag(xto, 10, 0), 1.0, kTol);
}

TEST(SurfaceSag, KindsWithoutSagAreFlat)
{
    const int kinds[] = {kShapeLensModule, kShapeIdealLens, kShapeSpsZrn, kShapeSpsXyp, kShapeSpsSeg, -1, kShapeKindEnd, 1000};
    for (int kind : kinds) {
        CODEVSurf s = Surface(kind, 50, std::vector<double>(85, 1.0));
        EXPECT_EQ(SurfaceSag(s, 3, 4), 0.0) << kind;
    }
}

TEST(SurfaceSag, ScnImplicitSurface)
{
    // All zero: F = 0 at z = 0 at once.
    CODEVSurf zero = Surface(kShapeSpsScn, 0, SpsCoeffs());
    EXPECT_EQ(SurfaceSag(zero, 3, 4), 0.0);
    // Only a radius: c z^2 - 2 z + c r^2 = 0 is the sphere.
    CODEVSurf sphere = Surface(kShapeSpsScn, 50, SpsCoeffs());
    EXPECT_NEAR(SurfaceSag(sphere, 6, 8), kSphere50At10, 1e-12);
    EXPECT_NEAR(SurfaceSag(Surface(kShapeSpsScn, -50, SpsCoeffs()), 0, 10), -kSphere50At10, 1e-12);
    // Conic parameter -1 cancels the z^2 terms: z = c r^2 / 2.
    CODEVSurf parabola = sphere;
    parabola.m_coeffs[1] = -1;
    EXPECT_NEAR(SurfaceSag(parabola, 0, 10), 1.0, 1e-12);

    // coef[12] multiplies S^2 in C: the root solves 2z = c12 (r^2 + z^2)^2.
    CODEVSurf quartic = Surface(kShapeSpsScn, 0, SpsCoeffs());
    quartic.m_coeffs[12] = 1e-4;
    const double z = SurfaceSag(quartic, 0, 3);
    EXPECT_NEAR(z, 0.00405, 1e-7);
    EXPECT_NEAR(2 * z, 1e-4 * std::pow(9 + z * z, 2), 1e-14);
    // coef[2] multiplies S in B: with c = 0.1, 2 (1 + b S) z = 0.1 S.
    CODEVSurf bTerm = Surface(kShapeSpsScn, 10, SpsCoeffs());
    bTerm.m_coeffs[1] = -1;  // A = -c cancels the c z^2 of C
    bTerm.m_coeffs[2] = 1e-3;
    const double zb = SurfaceSag(bTerm, 0, 2);
    const double sb = 4 + zb * zb;
    EXPECT_NEAR(2 * (1 + 1e-3 * sb) * zb, 0.1 * sb - 0.1 * zb * zb, 1e-14);
    EXPECT_NEAR(zb, 0.2 / (1 + 4e-3), 1e-5);

    // z^2 - 2z + 4 has no real root: no convergence in 16 steps gives 0.
    CODEVSurf noRoot = Surface(kShapeSpsScn, 1, SpsCoeffs());
    EXPECT_EQ(SurfaceSag(noRoot, 0, 2), 0.0);
}

TEST(SurfaceSag, OddPowerSeries)
{
    struct Case {
        double radius, coef1, coef2, coef3, coef32, coef33, r, sag;
    } cases[] = {
        {0, 0, 0.5, 0, 0, 0, 4, 2.0},      // 0.5 r
        {0, 0, 0.5, 0, 0, 2, 4, 1.0},      // normalised by 2: 0.5 (r/2)
        {0, 0, 0.5, 1, 0, 0, 4, 18.0},     // 0.5 r + r^2, powers up to 30
        {0, 0, 0.5, 1, 1, 0, 4, 2.0},      // highest power 1
        {0, 0, 0.5, 1, 1.9, 0, 4, 2.0},    // truncated towards zero
        {0, 0, 0.5, 1, -5, 0, 4, 0.0},     // no terms
        {0, 0, 0.5, 1, 0.5, 0, 4, 0.0},    // power 0 + 1 = 1: no terms
        {10, -1, 0, 0, 0, 0, 4, 0.8},      // coef[1] is the conic: parabola
        {10, 0, 1, 0, 0, 0, 20, 0.0},      // negative radicand drops the series
    };
    for (const Case& c : cases) {
        CODEVSurf s = Surface(kShapeSpsOdd, c.radius, SpsCoeffs());
        s.m_coeffs[1] = c.coef1;
        s.m_coeffs[2] = c.coef2;
        s.m_coeffs[3] = c.coef3;
        s.m_coeffs[32] = c.coef32;
        s.m_coeffs[33] = c.coef33;
        EXPECT_NEAR(SurfaceSag(s, 0, c.r), c.sag, kTol) << "coef32 " << c.coef32 << " r " << c.r;
    }
}

TEST(SurfaceSag, OddHighestPowerStopsAtTheLastCoefficient)
{
    // At r = 1 every read coefficient adds itself; coef[32] and coef[33]
    // are read as terms once the series reaches them.
    struct Case {
        double coef32, sag;
    } cases[] = {
        {82, 82 + 0.0},  // n = 83: coef[84] is not read
        {83, 83 + 1.0},  // n = 84 reads coef[84]
        {100, 100 + 1.0},
        {1e300, 1e300},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        CODEVSurf s = Surface(kShapeSpsOdd, 0, SpsCoeffs());
        s.m_coeffs[32] = c.coef32;
        s.m_coeffs[84] = 1;
        EXPECT_EQ(SurfaceSag(s, 0, 1), c.sag) << c.coef32;
    }
    CODEVSurf nan = Surface(kShapeSpsOdd, 0, SpsCoeffs());
    nan.m_coeffs[2] = 1;
    nan.m_coeffs[32] = std::nan("");  // truncates to 0: n = 1, no terms
    EXPECT_EQ(SurfaceSag(nan, 0, 1), 0.0);
}

CODEVSurf WithAperture(CODEVSurf s, int shape, double a, double b, double dx, double dy)
{
    s.m_apertureShape = shape;
    s.m_aperture = {a, b, dx, dy, 0};
    return s;
}

CODEVSurf Cpc(double a, double thetaDegrees, int points, double radiusY = 0)
{
    CODEVSurf s = Surface(kShapeSpsCpc, radiusY, SpsCoeffs());
    s.m_coeffs[1] = 1;
    s.m_coeffs[2] = thetaDegrees;
    s.m_coeffs[3] = a;
    s.m_cpcEdgePoints = points;
    return s;
}

TEST(CpcSag, ProfileSamples)
{
    EXPECT_EQ(SurfaceSag(Cpc(2, 0, 100), 0, 0), -2.0);
    EXPECT_EQ(SurfaceSag(Cpc(2, 10, 100), 0, 0), -2.0);
    EXPECT_EQ(SurfaceSag(Cpc(2, 0, 100, -5), 0, 0), 2.0);  // a reversed by a negative radius
    EXPECT_EQ(CpcSag(Cpc(2, 0, 0), 0, 0), 0.0);
    EXPECT_EQ(CpcSag(Cpc(2, 0, -3), 0, 1), 0.0);

    // Four samples of a = 1, theta = 0 at phi = k * 1.5 pi / 4:
    //   k 0: rho 0, z -1
    //   k 1: phi 67.5 deg, L = phi: rho 0.4730412350980269, z -1.4711033644173763
    //   k 2: phi 135 deg, L = (pi/2 + phi - cos phi)/(1 + sin phi):
    //        rho 2.626612855710716, z -1.2123992933376215
    //   k 3: phi 202.5 deg: rho 8.640304212628829, z 4.661323388192644
    const CODEVSurf four = Cpc(1, 0, 4);
    EXPECT_NEAR(CpcSag(four, 0, 0.2), -1.0 + (-0.4711033644173763) * 0.2 / 0.4730412350980269, 1e-12);
    EXPECT_NEAR(CpcSag(four, 0.6, 0.8), -1.4711033644173763 + (0.2587040710797548) * (1.0 - 0.4730412350980269) /
                                                                 (2.626612855710716 - 0.4730412350980269),
                1e-12);
    EXPECT_NEAR(CpcSag(four, 0, 0.4730412350980269), -1.4711033644173763, 1e-12);
    // Beyond the last sample: the last sample's z, never a zero-span division.
    EXPECT_NEAR(CpcSag(four, 0, 8.640304212628829), 4.661323388192644, 1e-12);
    EXPECT_NEAR(CpcSag(four, 0, 100), 4.661323388192644, 1e-12);
    EXPECT_NEAR(SurfaceSag(four, 100, 0), 4.661323388192644, 1e-12);
}

// The sampled profile must give exactly what the walk over the samples gives.
TEST(CpcProfile, SameSagAsCpcSag)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
        double a, theta;
        int points;
        double radiusY;
    } cases[] = {
        {1, 0, 4, 0},   {2, 10, 100, 0}, {2, 10, 100, -3}, {0.5, -30, 37, 0}, {3, 120, 50, 0},
        {1, -120, 50, 0}, {1, 0, 1, 0},  {1, 0, 0, 0},     {1, 0, -5, 0},     {nan, 0, 20, 0},
        {1, nan, 20, 0}, {inf, 5, 20, 0}, {-2, 15, 64, 0},
    };
    const double heights[] = {0, 1e-9, 0.1, 0.2, 0.4730412350980269, 0.5, 1, 2, 2.5, 3, 5, 8, 8.640304212628829,
                              9, 20, 1e6, inf, nan};
    for (const Case& c : cases) {
        const CODEVSurf s = Cpc(c.a, c.theta, c.points, c.radiusY);
        const CpcProfile profile(s);
        for (double r : heights) {
            const double walked = CpcSag(s, 0, r), searched = profile.Sag(r);
            if (std::isnan(walked))
                EXPECT_TRUE(std::isnan(searched)) << c.a << " " << c.theta << " " << c.points << " r " << r;
            else
                EXPECT_EQ(searched, walked) << c.a << " " << c.theta << " " << c.points << " r " << r;
        }
    }
}

TEST(ApertureExtremes, CpcSampledOnceGivesTheSameExtremes)
{
    CODEVSurf s = WithAperture(Cpc(1, 5, 300), kApertureCircular, 3, 3, 0.5, 0);
    ApertureBox expected;
    expected.zmin = 1e10;
    expected.zmax = -1e10;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const double x = i * 3.0 * 0.1 - 3.0, y = j * 3.0 * 0.1 - 3.0;
            if (x * x + y * y > 9.0) continue;
            const double h = CpcSag(s, x + 0.5, y);
            if (!(expected.zmin < h)) expected.zmin = h;
            if (expected.zmax < h) expected.zmax = h;
        }
    const ApertureBox box = ApertureExtremes(s, false);
    EXPECT_EQ(box.zmin, expected.zmin);
    EXPECT_EQ(box.zmax, expected.zmax);

    // A million samples (the most the CPC prompt accepts) stay quick.
    s.m_cpcEdgePoints = 1000000;
    const ApertureBox fine = ApertureExtremes(s, true);
    EXPECT_LT(fine.zmin, fine.zmax);
}

TEST(IsSweptProfile, SplinesAndCpcOnly)
{
    for (int kind = -1; kind <= kShapeKindEnd; ++kind) {
        CODEVSurf s = Surface(kind, 0);
        const bool swept = kind == kShapeSpline || kind == kShapeSpsEsp || kind == kShapeSpsCpc;
        EXPECT_EQ(IsSweptProfile(s), swept) << kind;
    }
}

TEST(ApertureExtremes, DecentredCircle)
{
    const CODEVSurf s = WithAperture(Surface(kShapeSphere, 50), kApertureCircular, 10, 10, 0, 2);
    const ApertureBox box = ApertureExtremes(s, false);
    EXPECT_EQ(box.xmin, -10.0);
    EXPECT_EQ(box.xmax, 10.0);
    EXPECT_EQ(box.ymin, -8.0);
    EXPECT_EQ(box.ymax, 12.0);
    // Grid point (0, -2) lands on the vertex, (0, 10) at height 12.
    EXPECT_NEAR(box.zmin, 0.0, 1e-12);
    EXPECT_NEAR(box.zmax, 50.0 - std::sqrt(2500.0 - 144.0), 1e-9);

    const ApertureBox centred = ApertureExtremes(WithAperture(s, kApertureCircular, 10, 10, 0, 0), false);
    EXPECT_NEAR(centred.zmax, kSphere50At10, 1e-9);
}

// Every grid point's sag, as the box is defined.
ApertureBox EveryGridPoint(const CODEVSurf& s)
{
    const double a = s.m_aperture[0], b = s.m_aperture[1], dx = s.m_aperture[2], dy = s.m_aperture[3];
    ApertureBox box;
    box.zmin = 1e10;
    box.zmax = -1e10;
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const double x = i * a * 0.1 - a, y = j * b * 0.1 - b;
            if (s.m_apertureShape == kApertureCircular && x * x + y * y > a * a) continue;
            if (s.m_apertureShape == kApertureElliptical && x * x / (a * a) + y * y / (b * b) > 1.0) continue;
            const double h = SurfaceSag(s, x + dx, y + dy);
            if (!(box.zmin < h)) box.zmin = h;
            if (box.zmax < h) box.zmax = h;
        }
    return box;
}

// Conics take their extremes from the smallest and largest r^2 of the grid
// where the sag is monotone in it; the box is bit for bit the one every
// point gives, there and where it is not (hyperbola, past the hemisphere).
TEST(ApertureExtremes, ConicsGiveTheExtremesOfEveryGridPoint)
{
    struct Case {
        const char* what;
        double radius, conic;
        int shape;
        double a, b, dx, dy;
        bool monotone;  // to the largest r^2 of the grid
    };
    const Case cases[] = {
        {"sphere, decentred circle", 50, 0, kApertureCircular, 10, 10, 0.5, -2, true},
        {"concave sphere, decentred circle", -50, 0, kApertureCircular, 9, 9, 0, 0.5, true},
        {"paraboloid, ellipse", 30, -1, kApertureElliptical, 8, 5, 1, 0, true},
        {"oblate ellipsoid, rectangle", -40, 0.5, kApertureRectangular, 6, 4, 0, 3, true},
        {"prolate ellipsoid, circle", 25, -0.5, kApertureCircular, 7, 7, -1, 1, true},
        {"hyperboloid", 20, -2, kApertureCircular, 6, 6, 0, 1, false},
        {"past the hemisphere", 8, 0, kApertureCircular, 10, 10, 0, 0, false},
        {"flat", 0, 0, kApertureCircular, 5, 5, 1, 1, true},
    };
    for (const Case& c : cases) {
        CODEVSurf s = Surface(kShapeSphere, c.radius);
        s.m_conicY = c.conic;
        s = WithAperture(s, c.shape, c.a, c.b, c.dx, c.dy);
        const double far = std::hypot(c.a + std::fabs(c.dx), c.b + std::fabs(c.dy));
        EXPECT_EQ(ConicSagMonotoneTo(s, far * far), c.monotone) << c.what;
        const ApertureBox expected = EveryGridPoint(s);
        const ApertureBox box = ApertureExtremes(s, false);
        EXPECT_EQ(box.zmin, expected.zmin) << c.what;
        EXPECT_EQ(box.zmax, expected.zmax) << c.what;
        EXPECT_EQ(std::signbit(box.zmax), std::signbit(expected.zmax)) << c.what;
    }
    // Other kinds are never taken for a plain conic.
    EXPECT_FALSE(ConicSagMonotoneTo(Surface(kShapeSpsOdd, 50, SpsCoeffs()), 1.0));
    EXPECT_FALSE(ConicSagMonotoneTo(Surface(-1, 50), 1.0));
}

TEST(ApertureExtremes, ShapeDecidesWhichGridPointsCount)
{
    struct Case {
        int shape;
        double r2max;  // largest x^2 + y^2 sampled over a 10 by 5 box
    } cases[] = {
        {kApertureNone, 125},
        {kApertureRectangular, 125},
        {kApertureElliptical, 100},  // (10, 0); the corner is outside
        {kApertureCircular, 100},    // x^2 + y^2 <= 100
        {7, 125},                    // unknown shapes take every point
    };
    for (const Case& c : cases) {
        const CODEVSurf s = WithAperture(Surface(kShapeSphere, 50), c.shape, 10, 5, 0, 0);
        const ApertureBox box = ApertureExtremes(s, false);
        EXPECT_NEAR(box.zmax, 50.0 - std::sqrt(2500.0 - c.r2max), 1e-9) << c.shape;
        EXPECT_NEAR(box.zmin, 0.0, 1e-12) << c.shape;
    }
}

TEST(ApertureExtremes, Widening)
{
    // A flat surface: the widened range is forced out to +-0.1.
    const ApertureBox flat = ApertureExtremes(WithAperture(Surface(kShapeSphere, 0), kApertureNone, 5, 5, 0, 0), true);
    EXPECT_EQ(flat.zmin, -0.1);
    EXPECT_EQ(flat.zmax, 0.1);
    EXPECT_EQ(ApertureExtremes(WithAperture(Surface(kShapeSphere, 0), kApertureNone, 5, 5, 0, 0), false).zmax, 0.0);

    // Sag = r over x = 0, y from 1 to 3: widened by 20 % about 2.
    CODEVSurf ramp = Surface(kShapeSpsOdd, 0, SpsCoeffs());
    ramp.m_coeffs[2] = 1;
    ramp.m_coeffs[32] = 1;
    ramp = WithAperture(ramp, kApertureRectangular, 0, 1, 0, 2);
    const ApertureBox plain = ApertureExtremes(ramp, false);
    EXPECT_NEAR(plain.zmin, 1.0, 1e-12);
    EXPECT_NEAR(plain.zmax, 3.0, 1e-12);
    const ApertureBox wide = ApertureExtremes(ramp, true);
    EXPECT_NEAR(wide.zmin, 0.8, 1e-12);
    EXPECT_NEAR(wide.zmax, 3.2, 1e-12);

    // A shallow sag range within +-0.1 is replaced on both sides.
    const ApertureBox shallow =
        ApertureExtremes(WithAperture(Surface(kShapeSphere, 5000), kApertureCircular, 10, 10, 0, 0), true);
    EXPECT_EQ(shallow.zmin, -0.1);
    EXPECT_EQ(shallow.zmax, 0.1);
}

// Kinds without a sag formula and kinds outside the table are flat whatever
// their values (a hologram always lies on a substrate with one).
bool HasNoSagFormula(int kind, int)
{
    switch (kind) {
    case kShapeLensModule:
    case kShapeSpsZrn:
    case kShapeSpsXyp:
    case kShapeSpsSeg:
    case kShapeIdealLens: return true;
    default: return kind < 0 || kind >= kShapeKindEnd;
    }
}

// Nothing may crash, trap or hang on values that are not finite; a surface
// without a sag formula stays flat, and a box keeps its lateral bounds from
// the aperture (semi-width 3 about a decentre).
TEST(SagGeometry, NonFiniteInputsAreSafe)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf, 1e308, -1e308, 1e-320}) {
        for (int kind = -1; kind <= kShapeKindEnd; ++kind) {
            for (int substrate = 0; substrate <= 6; ++substrate) {
                CODEVSurf s = Surface(kind, bad, std::vector<double>(85, bad));
                s.m_radiusX = bad;
                s.m_conicX = s.m_conicY = bad;
                s.m_hoeSubstrate = substrate;
                s.m_phaseCoeffs.assign(76, bad);
                s.m_cpcEdgePoints = 50;
                const bool flat = HasNoSagFormula(kind, substrate);
                for (double v : {0.0, 1.0, bad}) {
                    const double onDiagonal = SurfaceSag(s, v, v), onLine = SurfaceSag(s, 1.0, v);
                    if (flat) {
                        EXPECT_EQ(onDiagonal, 0.0) << "kind " << kind << " substrate " << substrate << " at " << v;
                        EXPECT_EQ(onLine, 0.0) << "kind " << kind << " substrate " << substrate << " at " << v;
                    }
                }
                s.m_apertureShape = substrate % 4;
                s.m_aperture = {bad, bad, bad, bad, bad};
                (void)ApertureExtremes(s, true);
                s.m_aperture = {3, 3, bad, 0, 0};
                const ApertureBox box = ApertureExtremes(s, false);
                EXPECT_EQ(box.ymin, -3.0);
                EXPECT_EQ(box.ymax, 3.0);
                if (std::isfinite(bad)) {
                    EXPECT_EQ(box.xmin, bad - 3.0);
                    EXPECT_EQ(box.xmax, bad + 3.0);
                }
                if (flat) {
                    // Every point of the grid is on the flat surface.
                    EXPECT_EQ(box.zmin, 0.0) << "kind " << kind << " substrate " << substrate;
                    EXPECT_EQ(box.zmax, 0.0) << "kind " << kind << " substrate " << substrate;
                }
            }
        }
    }
}

// A sphere of radius 50 at values that are not finite, each worked out from
// z = c h^2 / (1 + sqrt(1 - c^2 h^2)), 0 where the root has no real value: a
// value that is not a number stays one, so the writer refuses it instead of
// writing a made-up number.
TEST(SagGeometry, SphereAtValuesThatAreNotFinite)
{
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double radius, x, y;
        double sag;  // nan: not a number
    } cases[] = {
        {"infinite height: no real root", 50, 0, inf, 0.0},
        {"height 1e200: h^2 overflows, no real root", 50, 1e200, 0, 0.0},
        {"height not a number", 50, nan, 0, nan},
        {"infinite radius: flat", inf, 3, 4, 0.0},
        {"radius 1e308: c^2 underflows, the sag is c h^2 / 2", 1e308, 0, 10, 5e-307},
        {"radius not a number", nan, 0, 10, nan},
        {"radius 1e-320: infinite curvature, no real root off the axis", 1e-320, 0, 1, 0.0},
        {"radius 1e-320 on the axis: inf times 0", 1e-320, 0, 0, nan},
    };
    for (const Case& c : cases) {
        const double sag = SurfaceSag(Surface(kShapeSphere, c.radius), c.x, c.y);
        if (std::isnan(c.sag)) {
            EXPECT_TRUE(std::isnan(sag)) << c.what << ": " << sag;
        } else {
            EXPECT_NEAR(sag, c.sag, 1e-12 * std::fabs(c.sag)) << c.what;
        }
    }
}

}  // namespace
