/*
 * Checks, character for character, the entity text that WriteSurfaceShape produces for one lens
 * surface, chosen by the record's shape kind. Small builder functions fill a CODEVSurf, Write puts
 * it into a fresh TestWriter and returns the text, and the tests compare that text with literals
 * in a plain and an annotated form. Because whole strings are compared, the number of spaces, the
 * sign and the exponent format are part of what is pinned. The last test looks at the writer's
 * entity counter instead of the text, and one test reads the refusal message left when a number
 * can't be written.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "WriterSupport.h"
#include "inrwrite/SurfaceShapes.h"

namespace {

// Circular aperture of radius 5, the bounds most shapes end with.
const std::string kBounds = ",\n    ELLI   5.000000   5.000000";
// Both bounds strings open with a comma and a newline because they continue the entity line before
// them. They spell out the 5.0 semi-axes that Surface sets, so a change to one needs a change to
// the other.
const std::string kBoundsAnnotated = ",\n    ELLIPSE aperture with x semiwidth  5.000000, y semiheight  5.000000";

// Starting record for the other builders. Fields not set here keep the defaults of CODEVSurf, and
// several expected texts count on those being zero, such as the radius and conic of hologram
// substrate 7.
CODEVSurf Surface(int kind)
{
    CODEVSurf s;
    s.m_shapeKind = kind;
    s.m_apertureShape = kApertureCircular;
    s.m_aperture[0] = 5.0;
    s.m_aperture[1] = 5.0;
    return s;
}

// Builds a new TestWriter per call, so neither text nor state carries over from one call to the
// next. The record is taken by non-const reference, which is why callers holding a const case or a
// test parameter copy it first.
std::string Write(CODEVSurf& s, bool annotate, int direction = 1)
{
    TestWriter t(annotate);
    t.Place(s);
    // Set after Place and before the write, so this is the direction in force when the shape is
    // written. With -1 the lens tests expect the c term to change sign and a ROTATE line to
    // follow.
    t.state.m_direction = direction;
    WriteSurfaceShape(t.w, 1);
    return t.file.Text();
}

// One record with its two expected texts. The name also becomes the suffix of the generated test
// name, so it has to be unique and made of characters GoogleTest accepts there, without spaces or
// dashes.
struct ShapeCase {
    const char* name;
    CODEVSurf surface;
    std::string plain;
    std::string annotated;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShapeText : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeText, PlainAndAnnotated)
{
    // Two separate copies, so the annotated run starts from the record as given even if the plain
    // run altered its own.
    CODEVSurf plain = GetParam().surface;
    CODEVSurf annotated = GetParam().surface;
    EXPECT_EQ(Write(plain, false), GetParam().plain);
    EXPECT_EQ(Write(annotated, true), GetParam().annotated);
}

CODEVSurf Conic(int kind, double radiusY, double radiusX, double conicY)
{
    CODEVSurf s = Surface(kind);
    s.m_radiusY = radiusY;
    s.m_radiusX = radiusX;
    s.m_conicY = conicY;
    return s;
}

// Coefficient index 0 is term a, and indexes 4 to 8 are e, f, g, h and j. The conic constant is
// fixed at -1, which the expected headers repeat. An empty vector is allowed and reads as zeros,
// as the flat case shows.
CODEVSurf Asphere(int kind, double radiusY, std::vector<double> coeffs)
{
    CODEVSurf s = Surface(kind);
    s.m_radiusY = radiusY;
    s.m_conicY = -1.0;
    s.m_coeffs = std::move(coeffs);
    return s;
}

// Curvature is 1 / 50 = 0.02, followed by the first four terms. Four cases share this text, so
// their radius and first four coefficients must stay the same.
const std::string kAspPlain =
    "\n\nSURFACE\n  USERSAG  Z  0  2.000000E-02  -1.000000,\n"
    "  3@0.0  1.000000E-05  0.0  -2.000000E-07  0.0  0.000000E+00  0.0  3.500000E-12";
const std::string kAspAnnotated =
    "\n\nSURFACE\n  USERSAG surface at Z  0  curvature 2.000000E-02  conic constant -1.000000,\n"
    "  3@0.0 a  1.000000E-05  0.0  b  -2.000000E-07  0.0  c  0.000000E+00  0.0  d  3.500000E-12";

// The cases sit on the borders between output forms. PLANE needs both radii and the conic to be
// zero: a conic of -1 or an X radius of 30 alone already gives OPTICAL. For an asphere, one
// nonzero coefficient past d brings in the second line, and then all five further terms are
// written, zeros included. The h-only case guards against testing just e or j.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, ShapeText,
    ::testing::Values(
        ShapeCase{"Plane", Conic(kShapeSphere, 0, 0, 0), "\n\nSURFACE\n  PLANE  Z  0" + kBounds,
                  "\n\nSURFACE\n  PLANE surface at Z  0" + kBoundsAnnotated},
        ShapeCase{"FlatWithConic", Conic(kShapeSphere, 0, 0, -1.0),
                  "\n\nSURFACE\n  OPTICAL  Z  0  0.000000  -1.000000" + kBounds,
                  "\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  0.000000  and conic constant -1.000000" +
                      kBoundsAnnotated},
        ShapeCase{"FlatWithXRadiusOnly", Conic(kShapeSphere, 0, 30.0, 0),
                  "\n\nSURFACE\n  OPTICAL  Z  0  0.000000  0.000000" + kBounds,
                  "\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  0.000000  and conic constant 0.000000" +
                      kBoundsAnnotated},
        ShapeCase{"Sphere", Conic(kShapeSphere, 50.0, 0, 0),
                  "\n\nSURFACE\n  OPTICAL  Z  0  50.000000  0.000000" + kBounds,
                  "\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  50.000000  and conic constant 0.000000" +
                      kBoundsAnnotated},
        ShapeCase{"Conic", Conic(kShapeConic, -25.5, 0, -0.5),
                  "\n\nSURFACE\n  OPTICAL  Z  0  -25.500000  -0.500000" + kBounds,
                  "\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  -25.500000  and conic constant -0.500000" +
                      kBoundsAnnotated},
        ShapeCase{"CylinderYOnly", Conic(kShapeCylinder, 20.0, 0, 0),
                  "\n\nSURFACE\n  OPTICAL  Z  0  20.000000  0.000000" + kBounds + "\n    ASYM   0   1",
                  "\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  20.000000  and conic constant 0.000000" +
                      kBoundsAnnotated + "\n    ASYM   quadratic x scale 0  quadratic y scale 1"},
        ShapeCase{"CylinderBothRadii", Conic(kShapeCylinder, 20.0, 40.0, 0),
                  "\n\nSURFACE\n  OPTICAL  Z  0  20.000000  0.000000" + kBounds + "\n    ASYM   0.500000  1",
                  "\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  20.000000  and conic constant 0.000000" +
                      kBoundsAnnotated + "\n    ASYM   quadratic x scale 0.500000  quadratic y scale 1"},
        // Curved in X only: the OPTICAL line carries the X radius, ASYM keeps only x.
        ShapeCase{"CylinderXOnly", Conic(kShapeCylinder, 0, 40.0, 0),
                  "\n\nSURFACE\n  OPTICAL  Z  0  40.000000  0.000000" + kBounds + "\n    ASYM   1   0",
                  "\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  40.000000  and conic constant 0.000000" +
                      kBoundsAnnotated + "\n    ASYM   quadratic x scale 1  quadratic y scale 0"},
        ShapeCase{"AsphereAToD", Asphere(kShapeAsphere, 50.0, {1e-5, -2e-7, 0, 3.5e-12, 0, 0, 0, 0, 0}),
                  kAspPlain + kBounds, kAspAnnotated + kBoundsAnnotated},
        ShapeCase{"AsphereEAndJ", Asphere(kShapeAsphere, 50.0, {1e-5, -2e-7, 0, 3.5e-12, 1e-15, 0, 0, 0, 2e-20}),
                  kAspPlain +
                      ",\n  0.0    1.000000E-15  0.0  0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00  0.0  "
                      "2.000000E-20" +
                      kBounds,
                  kAspAnnotated +
                      ",\n   0.0  e  1.000000E-15  0.0  f  0.000000E+00  0.0  g  0.000000E+00  0.0  h  "
                      "0.000000E+00  0.0  j  2.000000E-20" +
                      kBoundsAnnotated},
        ShapeCase{"AsphereOnlyH", Asphere(kShapeAsphere, 50.0, {1e-5, -2e-7, 0, 3.5e-12, 0, 0, 0, -4e-18, 0}),
                  kAspPlain +
                      ",\n  0.0    0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00  0.0  -4.000000E-18  0.0  "
                      "0.000000E+00" +
                      kBounds,
                  kAspAnnotated +
                      ",\n   0.0  e  0.000000E+00  0.0  f  0.000000E+00  0.0  g  0.000000E+00  0.0  h  "
                      "-4.000000E-18  0.0  j  0.000000E+00" +
                      kBoundsAnnotated},
        // A grating substrate never continues, whatever lies past D.
        ShapeCase{"GratingIgnoresHighTerms",
                  Asphere(kShapeGrating, 50.0, {1e-5, -2e-7, 0, 3.5e-12, 1e-15, 1, 1, 1, 1}), kAspPlain + kBounds,
                  kAspAnnotated + kBoundsAnnotated},
        ShapeCase{"AsphereFlat", Asphere(kShapeAsphere, 0.0, {}),
                  "\n\nSURFACE\n  USERSAG  Z  0  0.000000E+00  -1.000000,\n"
                  "  3@0.0  0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00" +
                      kBounds,
                  "\n\nSURFACE\n  USERSAG surface at Z  0  curvature 0.000000E+00  conic constant -1.000000,\n"
                  "  3@0.0 a  0.000000E+00  0.0  b  0.000000E+00  0.0  c  0.000000E+00  0.0  d  0.000000E+00" +
                      kBoundsAnnotated}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// SPS ODD with coefficient 32 = highest power and 33 = normalisation radius.
CODEVSurf SpsOdd(double highestPower, double normRadius)
{
    // Coefficient 1 is the conic constant, and power n is kept at index n + 1, so power 1 is at
    // index 2 and power 83 at index 84.
    CODEVSurf s = Surface(kShapeSpsOdd);
    s.m_radiusY = 100.0;
    // Must come before the single entries are set, because assign replaces the whole contents. The
    // 85 zeros make indexes 0 to 84 valid for the tests that write to them.
    s.m_coeffs.assign(85, 0.0);
    s.m_coeffs[1] = -0.5;
    s.m_coeffs[32] = highestPower;
    s.m_coeffs[33] = normRadius;
    return s;
}

// Follows from the builder's values: curvature 1 / 100 and conic constant -0.5.
const std::string kOddHeader = "\n\nSURFACE\n  USERSAG  Z  0  1.000000E-02  -0.500000";

// Term n is its coefficient times q to the power n, with q = 1 / normalisation radius. Here 8 *
// 0.5 = 4, 8 * 0.25 = 2, 8 * 0.125 = 1 and -16 * 0.0625 = -1. The 99 at power 5 must not show up.
TEST(SpsOdd, FourTermsScaledOnOneLine)
{
    CODEVSurf s = SpsOdd(4.0, 2.0);  // q = 0.5
    s.m_coeffs[2] = 8.0;
    s.m_coeffs[3] = 8.0;
    s.m_coeffs[4] = 8.0;
    s.m_coeffs[5] = -16.0;
    s.m_coeffs[6] = 99.0;  // power 5, beyond the highest
    CODEVSurf annotated = s;
    EXPECT_EQ(Write(s, false),
              kOddHeader + ",\n   4.000000E+00   2.000000E+00   1.000000E+00   -1.000000E+00" + kBounds);
    EXPECT_EQ(Write(annotated, true),
              "\n\nSURFACE\n  USERSAG surface at Z  0  curvature 1.000000E-02  conic constant -0.500000"
              ",\n  <ar1>  4.000000E+00  <ar2>  2.000000E+00  <ar3>  1.000000E+00  <ar4>  -1.000000E+00" +
                  kBoundsAnnotated);
}

const std::string kZeroTerms4 = ",\n   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00";

// A highest power of exactly 0 stands for thirty terms, and a normalisation radius of 0 leaves the
// coefficients unscaled, so 1 and 3 appear unchanged.
TEST(SpsOdd, ZeroHighestPowerWritesThirtyTermsInEightLines)
{
    CODEVSurf s = SpsOdd(0.0, 0.0);
    s.m_coeffs[2] = 1.0;   // power 1
    s.m_coeffs[31] = 3.0;  // power 30
    std::string expected = kOddHeader + ",\n   1.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00";
    // Six full lines between the first and the last: 4 + 6 * 4 + 2 = 30 terms.
    for (int line = 2; line <= 7; ++line) expected += kZeroTerms4;
    expected += ",\n   0.000000E+00   3.000000E+00" + kBounds;
    EXPECT_EQ(Write(s, false), expected);
}

// Coefficients the array does not reach, coefficient 32 included, read as 0.
TEST(SpsOdd, ShortCoefficientArrayReadsZeros)
{
    CODEVSurf s = SpsOdd(0.0, 0.0);
    // Keeps indexes 0 to 2, so the conic constant and power 1 survive while coefficients 32 and 33
    // are gone. The missing highest power then counts as 0 and gives the thirty terms again.
    s.m_coeffs.resize(3);
    s.m_coeffs[2] = 1.0;
    std::string expected = kOddHeader + ",\n   1.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00";
    for (int line = 2; line <= 7; ++line) expected += kZeroTerms4;
    expected += ",\n   0.000000E+00   0.000000E+00" + kBounds;
    EXPECT_EQ(Write(s, false), expected);
}

// Only an exact 0 means thirty terms. A value of 0.9 truncates to 0 but must give no terms, so the
// test for zero has to look at the value before truncation. NaN and infinity have no defined
// conversion to an integer in C++, so they must be sorted out before a cast as well.
TEST(SpsOdd, TermCountFollowsHighestPower)
{
    struct Case {
        double highest;
        std::string terms;
    };
    const Case cases[] = {
        {1.0, ",\n   7.000000E+00"},                  // the single power 1
        {2.9, ",\n   7.000000E+00   6.000000E+00"},  // truncated toward zero
        {0.9, ""},                                   // no power at all
        {-3.0, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
        {-std::numeric_limits<double>::infinity(), ""},
    };
    for (const Case& c : cases) {
        CODEVSurf s = SpsOdd(c.highest, 0.0);
        // Powers 1 and 2 get different nonzero values, so a term that is missing, extra or out of
        // order changes the text.
        s.m_coeffs[2] = 7.0;
        s.m_coeffs[3] = 6.0;
        EXPECT_EQ(Write(s, false), kOddHeader + c.terms + kBounds) << "coefficient 32 = " << c.highest;
    }
}

// The array ends at coefficient 84, so no more than 83 powers are written.
TEST(SpsOdd, HugeHighestPowerStopsAtLastCoefficient)
{
    // One value just above the limit and one far beyond the range of any integer type. Powers 1 to
    // 83 occupy indexes 2 to 84, which is where the count of 83 comes from.
    for (double highest : {84.0, 1e300}) {
        CODEVSurf s = SpsOdd(highest, 0.0);
        s.m_coeffs[84] = 7.0;
        const std::string text = Write(s, false);
        // Terms are the words between header and bounds; coefficient 32 itself is the term of power 31.
        ASSERT_GT(text.size(), kOddHeader.size() + kBounds.size());
        // The length is an unsigned subtraction and would wrap around on a short text, so it
        // relies on the assertion just before it.
        std::istringstream words(text.substr(kOddHeader.size(), text.size() - kOddHeader.size() - kBounds.size()));
        std::size_t terms = 0;
        // Splitting at white space leaves the very first comma as a word of its own, which is
        // skipped. Later commas stay attached to the number before them and don't disturb the
        // count.
        for (std::string word; words >> word;)
            if (word != ",") ++terms;
        std::size_t lines = 0;
        // Counts lines by their opening zero term. This works because neither nonzero term starts
        // a line: power 31 is third on the line of powers 29 to 32, and power 83 is third on the
        // last line. The bounds line has four spaces after its newline and doesn't match. Twenty
        // lines of four and one of three make 83 terms in 21 lines.
        for (std::size_t at = text.find(",\n   0."); at != std::string::npos; at = text.find(",\n   0.", at + 1))
            ++lines;
        EXPECT_EQ(terms, 83u) << highest;
        EXPECT_EQ(lines, 21u) << highest;
        const std::string tail = ",\n   0.000000E+00   0.000000E+00   7.000000E+00" + kBounds;
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << highest;
    }
}

// Positive infinity is cut to the 83-power limit like any huge value, so power 31 is among the
// terms and the infinite number would be printed. Negative infinity gives no terms and therefore
// is not refused. The refusal leaves no partial entity in the text.
TEST(SpsOdd, InfiniteHighestPowerIsRefusedAsATerm)
{
    // Coefficient 32 is itself the term of power 31, and inf is no number LUMARA reads.
    CODEVSurf s = SpsOdd(std::numeric_limits<double>::infinity(), 0.0);
    s.m_coeffs[84] = 7.0;
    // Set up by hand instead of through Write, because the refusal message has to be read from the
    // writer's file after the call.
    TestWriter t(false);
    t.Place(s);
    t.file.SetPart(1);
    WriteSurfaceShape(t.w, 1);
    EXPECT_EQ(t.file.Text(), "");
    EXPECT_EQ(t.file.Refusal(), "Surface 1: the USERSAG line would hold INF, a number that is not finite");
}

CODEVSurf Hologram(int substrate)
{
    CODEVSurf s = Surface(kShapeHologram);
    s.m_hoeSubstrate = substrate;
    return s;
}

// Substrate 1 takes radius and conic from the record, while substrate 4 takes only the radius and
// writes a fixed -1.0, not the six-decimal form. Values 0 and 7 fall back to the record's own
// conic. With zero radius and conic that fallback still writes OPTICAL, where a plain sphere kind
// would become PLANE.
TEST(HologramSubstrate, SphereParabolaAndTheSurfacesOwnConic)
{
    CODEVSurf sph = Hologram(1);
    sph.m_radiusY = 30.0;
    sph.m_conicY = 0.25;
    CODEVSurf par = Hologram(4);
    par.m_radiusY = -60.0;
    par.m_conicY = 0.25;  // a paraboloid ignores the record's conic
    // Without a known substrate word the hologram lies on the surface's own
    // conic: an entity the object and its diffraction reference count on.
    CODEVSurf none = Hologram(0);
    none.m_radiusY = -20.0;
    none.m_conicY = -0.5;
    CODEVSurf other = Hologram(7);
    CODEVSurf parAnnotated = par;

    EXPECT_EQ(Write(sph, false), "\n\nSURFACE\n  OPTICAL  Z  0  30.000000  0.250000" + kBounds);
    EXPECT_EQ(Write(par, false), "\n\nSURFACE\n  OPTICAL  Z  0  -60.000000  -1.0" + kBounds);
    EXPECT_EQ(Write(parAnnotated, true),
              "\n\nSURFACE\n  OPTICAL surface at Z  0 with radius  -60.000000  and conic constant -1.0" +
                  kBoundsAnnotated);
    EXPECT_EQ(Write(none, false), "\n\nSURFACE\n  OPTICAL  Z  0  -20.000000  -0.500000" + kBounds);
    EXPECT_EQ(Write(other, false), "\n\nSURFACE\n  OPTICAL  Z  0  0.000000  0.000000" + kBounds);
}

// Entry 66 is the conic constant and entries 67 to 75 are the nine terms a to j, so 76 entries is
// the smallest array that holds them all. Curvature still comes from the surface radius: 1 / 40 =
// 0.025.
TEST(HologramSubstrate, AsphereFromPhaseCoefficients)
{
    CODEVSurf s = Hologram(5);
    s.m_radiusY = 40.0;
    s.m_conicY = 9.0;  // not used: the substrate conic is entry 66
    s.m_phaseCoeffs.assign(76, 0.0);
    // A neighbour just before the used range. An index that is off by one would bring 123 into the
    // text.
    s.m_phaseCoeffs[65] = 123.0;
    s.m_phaseCoeffs[66] = -1.5;
    s.m_phaseCoeffs[67] = 1e-4;
    s.m_phaseCoeffs[75] = 5e-9;
    CODEVSurf annotated = s;
    EXPECT_EQ(Write(s, false),
              "\n\nSURFACE\n  USERSAG  Z  0  2.500000E-02  -1.500000,\n"
              "  3@0.0  1.000000E-04  0.0  0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00,\n"
              "  0.0    0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00  0.0  5.000000E-09" +
                  kBounds);
    EXPECT_EQ(Write(annotated, true),
              "\n\nSURFACE\n  USERSAG surface at Z  0 with curvature 2.500000E-02  conic constant -1.500000  3@0.0,\n"
              "   a  1.000000E-04  0.0  b  0.000000E+00  0.0  c  0.000000E+00  0.0  d  0.000000E+00  0.0,\n"
              "   e  0.000000E+00  0.0  f  0.000000E+00  0.0  g  0.000000E+00  0.0  h  0.000000E+00  0.0  j  "
              "5.000000E-09" +
                  kBoundsAnnotated);
}

// With no phase entries the conic and the nine terms read as zero, and a zero radius gives zero
// curvature instead of a division by zero. The second line is written even though its terms are
// zero, unlike for the plain asphere kind.
TEST(HologramSubstrate, AsphereWithoutPhaseArrayIsZero)
{
    CODEVSurf s = Hologram(5);
    EXPECT_EQ(Write(s, false),
              "\n\nSURFACE\n  USERSAG  Z  0  0.000000E+00  0.000000,\n"
              "  3@0.0  0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00,\n"
              "  0.0    0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00  0.0  0.000000E+00" +
                  kBounds);
}

// Aperture and thickness are negative on purpose: the expected texts hold 12 and 5, so the writer
// must use magnitudes.
CODEVSurf LensModule(double focal, double magnification)
{
    CODEVSurf s = Surface(kShapeLensModule);  // the aperture shape gets no bounds
    s.m_isLensModule = 1;
    s.m_moduleFocalLength = focal;
    s.m_moduleMagnification = magnification;
    s.m_aperture[0] = -12.0;
    s.m_thickness = -5.0;
    return s;
}

// The c term is -1 / f, or +1 / f when the direction is -1, while the object distance keeps its
// sign. For f = 100 and m = -0.5, (m - 1) f / m is -150 / -0.5 = 300, negated to -300. A
// magnification of 0 writes distance 0 instead of dividing by it, and a focal length of 0 writes c
// as 0.000000 without a minus sign.
TEST(IdealLens, LensModule)
{
    struct Case {
        const char* name;
        CODEVSurf surface;
        int direction;
        bool annotate;
        std::string expected;
    };
    // o = -((m - 1) f / m): f 100, m -0.5 gives -300.
    const Case cases[] = {
        {"forward", LensModule(100.0, -0.5), 1, false,
         "\n\nLENS\n  IDEAL  Z  0  12.000000  5.000000  12.000000\n    1   0   -0.010000   1    -300.000000"},
        {"behind a mirror", LensModule(100.0, -0.5), -1, false,
         "\n\nLENS\n  IDEAL  Z  0  12.000000  5.000000  12.000000\n    1   0   0.010000   1    -300.000000"
         "\n   ROTATE Y 180 0 0"},
        {"behind a mirror annotated", LensModule(100.0, -0.5), -1, true,
         "\n\nLENS\n  IDEAL  element at Z  0  with input semiaperture 12.000000,\n"
         "    thickness 5.000000, and output semidiameter 12.000000\n"
         "   a 1  b 0  c 0.010000  d 1   object distance -300.000000"
         "\n   ROTATE about  Y  180 degrees around z 0 x 0"},
        {"magnification 0", LensModule(100.0, 0.0), 1, false,
         "\n\nLENS\n  IDEAL  Z  0  12.000000  5.000000  12.000000\n    1   0   -0.010000   1    0.000000"},
        {"no focal length", LensModule(0.0, 0.0), -1, false,
         "\n\nLENS\n  IDEAL  Z  0  12.000000  5.000000  12.000000\n    1   0   0.000000   1    0.000000"
         "\n   ROTATE Y 180 0 0"},
    };
    for (const Case& c : cases) {
        CODEVSurf s = c.surface;
        EXPECT_EQ(Write(s, c.annotate, c.direction), c.expected) << c.name;
    }
}

// This kind writes just the input semiaperture and the four matrix terms, with c = -1 / 50 =
// -0.02. There is no second semiaperture and no object distance, but direction -1 changes the sign
// of c and adds the ROTATE line as it does for a lens module.
TEST(IdealLens, Afi)
{
    CODEVSurf s = Surface(kShapeIdealLens);
    s.m_moduleFocalLength = 50.0;
    s.m_aperture[0] = 8.0;
    s.m_thickness = 3.0;  // an AFI lens has no thickness
    CODEVSurf annotated = s;
    CODEVSurf turned = s;
    CODEVSurf turnedAnnotated = s;
    EXPECT_EQ(Write(s, false), "\n\nLENS\n  IDEAL  Z  0  8.000000\n    1   0   -0.020000   1");
    EXPECT_EQ(Write(annotated, true),
              "\n\nLENS\n  IDEAL  element at Z  0  with input semiaperture 8.000000\n   a 1  b 0  c -0.020000  d 1");
    EXPECT_EQ(Write(turned, false, -1),
              "\n\nLENS\n  IDEAL  Z  0  8.000000\n    1   0   0.020000   1\n   ROTATE Y 180 0 0");
    EXPECT_EQ(Write(turnedAnnotated, true, -1),
              "\n\nLENS\n  IDEAL  element at Z  0  with input semiaperture 8.000000\n   a 1  b 0  c 0.020000  d 1"
              "\n   ROTATE about  Y  180 degrees around z 0 x 0");
}

TEST(Untranslated, SpsZrnXypSegAndUnknownKindsWriteNothing)
{
    // The last three values lie at the end marker, far above it and below zero, so a kind must be
    // checked at both ends before it is used to pick a writer.
    const int kinds[] = {kShapeSpsZrn, kShapeSpsXyp, kShapeSpsSeg, kShapeKindEnd, 1000, -1};
    for (int kind : kinds) {
        CODEVSurf s = Surface(kind);
        EXPECT_EQ(Write(s, false), "") << kind;
        EXPECT_EQ(Write(s, true), "") << kind;
    }
}

// Kinds with no LUMARA entity take no number: their blocks write nothing
// that a later ".n" could count.
TEST(EntityCount, EveryKindCountsOneIdealLensesTwoUntranslatedNone)
{
    struct Case {
        int kind;
        int substrate;
        int added;
    };
    // Columns are kind, hologram substrate and expected increase. Substrate matters only to the
    // hologram rows, where 0 to 5 each add one entity. A new kind needs a row here, because the
    // count has to agree with what its writer puts out.
    const Case cases[] = {
        {kShapeSphere, 0, 1},     {kShapeConic, 0, 1},      {kShapeAsphere, 0, 1},    {kShapeCylinder, 0, 1},
        {kShapeXToroid, 0, 1},    {kShapeYToroid, 0, 1},    {kShapeSpline, 0, 1},     {kShapeAnamorphic, 0, 1},
        {kShapeGrating, 0, 1},    {kShapeHologram, 0, 1},   {kShapeHologram, 1, 1},   {kShapeHologram, 2, 1},
        {kShapeHologram, 3, 1},   {kShapeHologram, 4, 1},   {kShapeHologram, 5, 1},   {kShapeLensModule, 0, 2},
        {kShapeSpsScn, 0, 1},     {kShapeSpsOdd, 0, 1},     {kShapeSpsZrn, 0, 0},     {kShapeSpsXyp, 0, 0},
        {kShapeSpsEsp, 0, 1},     {kShapeSpsCpc, 0, 1},     {kShapeSpsSeg, 0, 0},     {kShapeIdealLens, 0, 2},
        {kShapeKindEnd, 0, 0},    {-5, 0, 0},
    };
    for (const Case& c : cases) {
        CODEVSurf s = Surface(c.kind);
        s.m_hoeSubstrate = c.substrate;
        s.m_coeffs.assign(85, 0.0);
        s.m_cpcEdgePoints = 10;
        TestWriter t;
        t.Place(s);
        // Starts at 7, set after Place, so that a writer which resets or overwrites the counter
        // fails instead of passing by chance. With 7, a sphere must leave 8, a lens module 9 and
        // an untranslated kind 7.
        t.state.m_entityCount = 7;
        WriteSurfaceShape(t.w, 1);
        EXPECT_EQ(t.state.m_entityCount, 7 + c.added) << "kind " << c.kind << " substrate " << c.substrate;
    }
}

}  // namespace
