#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "lens/GlobalTransform.h"
#include "lens/TransformMatrix.h"

namespace {

constexpr double kTol = 1e-9;

void ExpectPlacement(const TransformMatrix& m, double tx, double ty, double tz, double a, double b, double c,
                     const char* what)
{
    double x, y, z, ra, rb, rc;
    m.Decompose(x, y, z, ra, rb, rc);
    EXPECT_NEAR(x, tx, kTol) << what;
    EXPECT_NEAR(y, ty, kTol) << what;
    EXPECT_NEAR(z, tz, kTol) << what;
    EXPECT_NEAR(ra, a, kTol) << what;
    EXPECT_NEAR(rb, b, kTol) << what;
    EXPECT_NEAR(rc, c, kTol) << what;
}

// Every angle is taken to within 45 degrees of a multiple of 90 before the
// library's sine and cosine see it: right angles are exact, and larger
// angles are those of their remainder of 360 (worked out in integers).
TEST(TransformMatrix, SineAndCosineOfDegrees)
{
    const double k = TransformMatrix::kDegToRad;
    const struct {
        double degrees;
        double sine, cosine;
    } cases[] = {
        {0, 0, 1},
        {90, 1, 0},
        {180, 0, -1},
        {270, -1, 0},
        {360, 0, 1},
        {-90, -1, 0},
        {-270, 1, 0},
        {450, 1, 0},
        // Up to 45 degrees the library's own values.
        {45, std::sin(45 * k), std::cos(45 * k)},
        {-45, std::sin(-45 * k), std::cos(-45 * k)},
        {12.5, std::sin(12.5 * k), std::cos(12.5 * k)},
        // 100 = 90 + 10; -100 = -90 - 10; 200 = 180 + 20.
        {100, std::cos(10 * k), -std::sin(10 * k)},
        {-100, -std::cos(10 * k), -std::sin(10 * k)},
        {200, -std::sin(20 * k), -std::cos(20 * k)},
        // 1e6 = 2777 * 360 + 280, and 280 = 270 + 10.
        {1e6, -std::cos(10 * k), std::sin(10 * k)},
        // 3e14 = 833333333333 * 360 + 120, and 120 = 90 + 30.
        {3e14, std::cos(30 * k), -std::sin(30 * k)},
        // The double 1e308 leaves 296 = 270 + 26.
        {1e308, -std::cos(26 * k), std::sin(26 * k)},
    };
    for (const auto& c : cases) {
        const SineCosine angle = SinCosDegrees(c.degrees);
        EXPECT_EQ(angle.m_sine, c.sine) << c.degrees;
        EXPECT_EQ(angle.m_cosine, c.cosine) << c.degrees;
        EXPECT_FALSE(std::signbit(angle.m_sine) && angle.m_sine == 0.0) << c.degrees;
        EXPECT_FALSE(std::signbit(angle.m_cosine) && angle.m_cosine == 0.0) << c.degrees;
    }
    EXPECT_TRUE(std::isnan(SinCosDegrees(INFINITY).m_sine));
    EXPECT_TRUE(std::isnan(SinCosDegrees(NAN).m_cosine));
}

TEST(TransformMatrix, OperationsAndDecompose)
{
    TransformMatrix m;
    m.RotateX(30);
    m.Translate(1, 2, 3);
    ExpectPlacement(m, 1, 2, 3, 30, 0, 0, "RotateX then Translate");
    ExpectPlacement(TransformMatrix::Rotation('Y', 30), 0, 0, 0, 0, 30, 0, "RotateY");

    // T * Rx * Ry * Rz composes back to the same angles.
    const TransformMatrix composed = TransformMatrix::Translation(4, 5, 6)
                                         .Multiply(TransformMatrix::Rotation('X', 10))
                                         .Multiply(TransformMatrix::Rotation('Y', 20))
                                         .Multiply(TransformMatrix::Rotation('Z', 30));
    ExpectPlacement(composed, 4, 5, 6, 10, 20, 30, "composed");

    const TransformMatrix identity = composed.Multiply(composed.Inverse());
    EXPECT_TRUE(identity.IsIdentity());
    EXPECT_NEAR(identity.Element(2, 3), 0.0, kTol);

    // Y at -90 degrees with m02 rounded just past -1: the degenerate branch
    // keeps the X turn (m21 = sin a, m11 = cos a), with c = 0.
    TransformMatrix locked = TransformMatrix::Rotation('X', 30).Multiply(TransformMatrix::Rotation('Y', -90));
    locked.At(0, 2) = -1.0000000000000002;
    ExpectPlacement(locked, 0, 0, 0, 30, -90, 0, "Y at -90, m02 past -1");
    locked = TransformMatrix::Rotation('X', -20).Multiply(TransformMatrix::Rotation('Y', 90));
    locked.At(0, 2) = 1.0000000000000002;
    ExpectPlacement(locked, 0, 0, 0, -20, 90, 0, "Y at +90, m02 past 1");
    // Rounding noise in m00 and m22 of opposite signs would turn X by 180
    // degrees; those angles do not rebuild the rotation, so c = 0 takes over.
    locked = TransformMatrix::Rotation('Y', 90);
    locked.At(2, 2) = -1e-17;
    ExpectPlacement(locked, 0, 0, 0, 0, 90, 0, "Y at 90 with noise");

    EXPECT_TRUE(TransformMatrix::Translation(0, 0, 7).IsIdentity());
    EXPECT_TRUE(TransformMatrix::Translation(0.5e-6, 0, 0).IsIdentity());
    EXPECT_FALSE(TransformMatrix::Translation(2e-6, 0, 0).IsIdentity());
    EXPECT_TRUE(TransformMatrix::Translation(0, 2e-6, 0).HasLateralOffset());
    EXPECT_FALSE(TransformMatrix::Translation(0, 0, 5).HasLateralOffset());
}

struct Placed {
    std::unique_ptr<ReadResult> r;
    explicit Placed(const std::string& text) : r(ReadLens(text)) { ComputeAllPlacements(r->lens); }
    const TransformMatrix& At(int i) const { return r->lens.m_surfaces.at(i)->m_placement; }
};

TEST(GlobalTransform, AxialLensAndDistanceLimits)
{
    Placed lens("SO 0 1E10\nS 0 5\nS 0 2E8\nS 0 -2\nS 0 3\nSI 0 4\n");
    ExpectPlacement(lens.At(0), 0, 0, 0, 0, 0, 0, "object");
    ExpectPlacement(lens.At(1), 0, 0, 0, 0, 0, 0, "object distance 1e10 counts as 0");
    ExpectPlacement(lens.At(2), 0, 0, 5, 0, 0, 0, "surface 2");
    ExpectPlacement(lens.At(3), 0, 0, 5 + 2e8, 0, 0, 0, "a long space inside the lens is kept");
    ExpectPlacement(lens.At(4), 0, 0, 3 + 2e8, 0, 0, 0, "negative thickness");
    ExpectPlacement(lens.At(5), 0, 0, 10 + 2e8, 0, 0, 0, "image adds its own thickness");
    ExpectPlacement(Placed("SO 0 1E8\nS 0 5\nSI 0 0\n").At(1), 0, 0, 0, 0, 0, 0, "object distance 1e8 counts as 0");
}

TEST(GlobalTransform, DecenterModes)
{
    // Plain decenter moves its surface and all that follow.
    Placed plain("SO\nS 0 10\nYDE 2\nS 0 5\nS\n");
    ExpectPlacement(plain.At(1), 0, 2, 0, 0, 0, 0, "plain decenter");
    ExpectPlacement(plain.At(2), 0, 2, 10, 0, 0, 0, "after plain decenter");

    // DAR moves and tilts only its own surface.
    Placed dar("SO\nS 0 10\nYDE 2\nADE 10\nDAR\nS 0 5\nS\n");
    ExpectPlacement(dar.At(1), 0, 2, 0, -10, 0, 0, "DAR surface");
    ExpectPlacement(dar.At(2), 0, 0, 10, 0, 0, 0, "after DAR");

    // BEN with ADE only: the surface tilts by the stored angle, the axis by twice it.
    Placed ben("SO\nS 0 10\nADE 45\nBEN\nS 0 5\nS\n");
    ExpectPlacement(ben.At(1), 0, 0, 0, -45, 0, 0, "BEN surface");
    ExpectPlacement(ben.At(2), 0, 10, 0, -90, 0, 0, "after BEN");

    // RET places the following surfaces from an earlier surface, decenter included.
    Placed ret("SO\nS 0 10\nXDE 1\nS 0 20\nS 0 5\nRET S1\nS 0 0\nS\n");
    ExpectPlacement(ret.At(3), 1, 0, 30, 0, 0, 0, "RET surface stays at its vertex");
    ExpectPlacement(ret.At(4), 1, 0, 5, 0, 0, 0, "after RET S1: surface 3's thickness from surface 1");

    // REV: the surface is not moved; the following continue undoing the decenter.
    Placed rev("SO\nS 0 10\nYDE 3\nREV\nS 0 5\nS\n");
    ExpectPlacement(rev.At(1), 0, 0, 0, 0, 0, 0, "REV surface");
    ExpectPlacement(rev.At(2), 0, -3, 10, 0, 0, 0, "after REV");

    // RET to a surface the lens does not have is not followed.
    Placed missing("SO\nS 0 10\nRET S40\nS 0 5\nS\n");
    ExpectPlacement(missing.At(2), 0, 0, 10, 0, 0, 0, "RET out of range");
}

TEST(GlobalTransform, BendWithTwoTiltsUsesComputedRoll)
{
    Placed ben("SO\nS 0 10\nADE 30\nBDE 40\nCDE 5\nBEN\nS\n");
    const double a = -30 * TransformMatrix::kDegToRad, b = -40 * TransformMatrix::kDegToRad;
    const double c = std::acos((std::cos(a) + std::cos(b)) / (1 + std::cos(a) * std::cos(b))) *
                     TransformMatrix::kRadToDeg;
    const TransformMatrix expected = TransformMatrix::Rotation('X', -30)
                                         .Multiply(TransformMatrix::Rotation('Y', -40))
                                         .Multiply(TransformMatrix::Rotation('Z', c));
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(ben.At(1).Element(k, j), expected.Element(k, j), kTol);
    EXPECT_EQ(ben.r->lens.m_surfaces[1]->m_decenter[5], 5.0);  // the record keeps its CDE
}

TEST(GlobalTransform, BendWithAnAngleThatIsNotANumber)
{
    // An angle that is not a number counts as zero: its rotation is skipped
    // and, with only one real tilt, the given CDE is used as it stands.
    Lens lens;
    lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
    lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
    lens.m_lastSurface = 1;
    CODEVSurf& s = *lens.m_surfaces[0];
    s.m_decenterMode = kDecenterBend;
    s.m_decenter = {0, 0, 0, std::nan(""), 30, 10};
    ComputeAllPlacements(lens);
    ExpectPlacement(s.m_placement, 0, 0, 0, 0, 30, 10, "BEN with NaN A");
}

}  // namespace
