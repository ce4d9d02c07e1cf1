/*
 * Checks the INR text that WriteGradientMedium produces for the medium behind a surface, comparing
 * it character by character in nearly all cases. A test builds a small lens whose surface names a
 * private glass by its material string, attaches gradient glasses made by GradientGlass, and calls
 * Write, which returns the text of one call. The kind number of the glass selects the form: 1
 * gives AXG, 2 SPH, 4 LPT, 3 a polynomial SURFACE entity, and 5 just a note. WriterState is passed
 * in by reference and outlives a call, so it carries the entity count and the record of functions
 * already defined from one surface to the next.
 */
#include "inrwrite/GradientMedia.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "inrwrite/InrStream.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/WriteOptions.h"
#include "inrwrite/WriterState.h"
#include "lens/CODEVSurf.h"
#include "lens/Lens.h"
#include "lens/PRVCatGlass.h"

namespace {

// Serves both as the single wavelength of the test glasses and as the reference wavelength of the
// lens, so the base index in the expected texts is exactly the 1.6 stored in the glass, with no
// dispersion involved.
constexpr double kReference = 587.6;

// A one-wavelength private glass of index 1.6 with the given gradient rows.
std::unique_ptr<PRVCatGlass> GradientGlass(const std::string& name, int kind, double step,
                                           const std::map<int, double>& rows)
{
    const double wavelengths[] = {kReference};
    const double indices[] = {1.6};
    auto glass = std::make_unique<PRVCatGlass>(name, 1, wavelengths, indices);
    // Value-initialised, so rows missing from the map read as 0. The tests rely on this for the
    // zero coefficients in the expected texts.
    PRVCatGlass::Table table{};
    // Highest row in use, handed to SetGradient. Rows {1, 2, 12} give 12, and an empty map leaves
    // it at 0.
    int last = 0;
    for (const auto& [row, value] : rows) {
        table[row][0] = value;
        if (row > last) last = row;
    }
    glass->SetGradient(kind, step, table, last, 1);
    return glass;
}

// Object surface, then surfaces 1 and 2 in the named media.
Lens LensIn(const std::string& medium1, const std::string& medium2 = "AIR")
{
    Lens lens;
    for (int i = 0; i < 3; ++i) lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
    lens.m_surfaces[1]->m_material = medium1;
    // The medium between surfaces 1 and 2 is recorded twice, as the material of surface 1 and as
    // the previous material of surface 2. Keep the two equal when changing one.
    lens.m_surfaces[2]->m_prevMaterial = medium1;
    lens.m_surfaces[2]->m_material = medium2;
    lens.m_lastSurface = 2;
    lens.m_refWavelength = kReference;
    return lens;
}

// Every call starts with an empty stream, so the result holds the text of surface i alone. To
// imitate several surfaces in one file, pass the same state again and join the results.
std::string Write(const Lens& lens, const WriteOptions& options, WriterState& state, int i = 1)
{
    InrStream file;
    InrWriter w{lens, options, state, file};
    WriteGradientMedium(w, i);
    return file.Text();
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search resumes one character after the last match, so overlapping matches would count
    // too. The parts searched for here cannot overlap themselves.
    for (auto p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

// Expected AXG body: the index, two zeros for the x and y slopes, then the z slope. Parameters _4
// to _15 are n0 to n11 and _16 is the z offset, matching the thirteen values of the FUNCTION
// entity in order. The last line is the derivative of the first, which is why the factors 2 to 11
// appear; for example _6*T^2 contributes 2*_6*T.
const std::string kAxgDefinition =
    "\n\n$FCN AXG,\n   T=_3-_16 _4+T*(_5+T*(_6+T*(_7+T*(_8+T*(_9+T*(_10+T*(_11+T*(_12+T*(_13+T*(_14+T*_15)))))))))),\n   "
    "0,\n   0,\n   _5+T*(2*_6+T*(3*_7+T*(4*_8+T*(5*_9+T*(6*_10+T*(7*_11+T*(8*_12+T*(9*_13+T*(10*_14+T*11*_15)))))))))";
// Same polynomial as AXG, but T is shifted by adding _16 and then divided by the blank length _17.
// The slope is therefore divided by _17 as well, by the chain rule; without that it would be a
// derivative with respect to T instead of z.
const std::string kLptDefinition =
    "\n\n$FCN LPT,\n   T=(_3+_16)/_17 _4+T*(_5+T*(_6+T*(_7+T*(_8+T*(_9+T*(_10+T*(_11+T*(_12+T*(_13+T*(_14+T*_15)))))))))),"
    "\n   0,\n   0,\n   "
    "(_5+T*(2*_6+T*(3*_7+T*(4*_8+T*(5*_9+T*(6*_10+T*(7*_11+T*(8*_12+T*(9*_13+T*(10*_14+T*11*_15))))))))))/_17";
// Here the index depends on the distance R from a point on the z axis at _9. All three slopes are
// nonzero in general: dn/dR times _1/R, _2/R and T/R. Parameters _4 to _8 are n0 to n4, so the
// FUNCTION entity has six values.
const std::string kSphDefinition =
    "\n\n$FCN SPH,\n   T=_3-_9 R=SQRT(_1^2+_2^2+T^2),\n   _4+R*(_5+R*(_6+R*(_7+R*_8))),\n   "
    "(_1/R)*(_5+R*(2*_6+R*(3*_7+4*_8*R))),\n   (_2/R)*(_5+R*(2*_6+R*(3*_7+4*_8*R))),\n    "
    "(T/R)*(_5+R*(2*_6+R*(3*_7+4*_8*R)))";
// Two such groups fill n4 to n11 when those rows are unused. The signs are positive, so this text
// fits just the cases in which the coefficients are not multiplied by a direction of -1.
const std::string kZeros4 = "0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00";

}  // namespace

TEST(WriteGradientMedium, AxialGradientPlainAndAnnotated)
{
    struct Case {
        int annotate;
        std::string text;
    };
    // The same glass written twice. Annotation adds a heading and labels such as <n1>, and alters
    // the spacing between values, but the numbers and their order stay the same. Row 12 supplies
    // the offset and does not become a coefficient.
    const Case cases[] = {
        {0, kAxgDefinition +
                "\n\nFUNCTION\n  USERFUNC 0 0 0  AXG,\n  1.600000E+00   1.000000E-02   -2.000000E-03   0.000000E+00,\n  " +
                kZeros4 + ",\n  " + kZeros4 + ",\n  3.000000E+00" + "\n\nMEDIA\n   1   GRIN  .1  2  0.500000  'G1'"},
        {1, "\n\n!!axial gradient model" + kAxgDefinition +
                "\n\nFUNCTION\n  USERFUNC at coordinates 0 0 0  using function AXG,\n  <n0>  1.600000E+00   <n1>  "
                "1.000000E-02   <n2>   -2.000000E-03   <n3>   0.000000E+00,\n  <n4>  0.000000E+00   <n5>  "
                "0.000000E+00   <n6>   0.000000E+00   <n7>   0.000000E+00,\n  <n8>  0.000000E+00   <n9>  "
                "0.000000E+00   <n10>  0.000000E+00   <n11>  0.000000E+00,\n        <zoffset>  3.000000E+00"
                "\n\nMEDIA\n   1   GRIN function .1 exponent 2 stepsize 0.500000  'G1'"},
    };
    for (const Case& c : cases) {
        Lens lens = LensIn("G1");
        WriteOptions options;
        options.m_annotate = c.annotate;
        // Unit 'M' leaves the rows unscaled, so 0.01 in the table is 1.000000E-02 in the text.
        lens.m_unitLetter = 'M';
        lens.m_privateGlasses.push_back(GradientGlass("G1", 1, 0.5, {{1, 0.01}, {2, -0.002}, {12, 3.0}}));
        WriterState state;
        // A start value other than 0 shows that the count is advanced by one and not set. The $FCN
        // definition and the MEDIA block add nothing to it.
        state.m_entityCount = 4;
        EXPECT_EQ(Write(lens, options, state), c.text) << "annotate " << c.annotate;
        EXPECT_EQ(state.m_entityCount, 5);
        EXPECT_TRUE(state.m_gradientDefined.m_axg);
        EXPECT_FALSE(state.m_gradientDefined.m_lpt);
        EXPECT_FALSE(state.m_gradientDefined.m_sph);
    }
}

// Rows 1, 2 and 3 are 0.01, 0.001 and 1e-5, the offset on row 12 is 2.
TEST(WriteGradientMedium, AxialGradientScalesByUnitsAndDirection)
{
    struct Case {
        char unit;
        int direction;
        const char* values;  // first line of the FUNCTION entity, then the offset
        const char* offset;
    };
    // The coefficient of row k is multiplied by the unit factor to the power k, and the offset by
    // the factor itself. With inches, 0.001 * 25.4^2 = 0.64516 and 2 * 25.4 = 50.8; with
    // centimetres, 1e-5 * 10^3 = 0.01. Direction -1 negates all the coefficients, even powers
    // included, and the offset, while the base index keeps its sign. A unit of '\0' means a factor
    // of 1.
    const Case cases[] = {
        {'I', 1, "1.600000E+00   2.540000E-01   6.451600E-01   1.638706E-01", "5.080000E+01"},
        {'I', -1, "1.600000E+00   -2.540000E-01   -6.451600E-01   -1.638706E-01", "-5.080000E+01"},
        {'C', 1, "1.600000E+00   1.000000E-01   1.000000E-01   1.000000E-02", "2.000000E+01"},
        {'\0', -1, "1.600000E+00   -1.000000E-02   -1.000000E-03   -1.000000E-05", "-2.000000E+00"},
    };
    for (const Case& c : cases) {
        Lens lens = LensIn("G1");
        WriteOptions options;
        lens.m_unitLetter = c.unit;
        lens.m_privateGlasses.push_back(GradientGlass("G1", 1, 0.5, {{1, 0.01}, {2, 0.001}, {3, 1e-5}, {12, 2.0}}));
        WriterState state;
        state.m_direction = c.direction;
        // Unused rows keep the sign of the direction: 0 x -1 is -0.
        const std::string zeros = c.direction > 0 ? kZeros4 : "-0.000000E+00   -0.000000E+00   -0.000000E+00   -0.000000E+00";
        const std::string expected = kAxgDefinition + "\n\nFUNCTION\n  USERFUNC 0 0 0  AXG,\n  " + c.values + ",\n  " +
                                     zeros + ",\n  " + zeros + ",\n  " + c.offset +
                                     "\n\nMEDIA\n   1   GRIN  .1  2  0.500000  'G1'";
        EXPECT_EQ(Write(lens, options, state), expected) << "unit " << c.unit << " direction " << c.direction;
    }
}

TEST(WriteGradientMedium, GradiumScalesCoefficientsButTurnsOnlyOffsetAndBlank)
{
    struct Case {
        char unit;
        int direction;
        int annotate;
        std::string text;
    };
    // Direction -1 reaches the offset and the blank length but not the coefficients, unlike AXG:
    // in inches row 1 becomes +0.254, while the offset is -2 * 25.4 = -50.8 and the blank -10 *
    // 25.4 = -254. Since both terms of T=(_3+_16)/_17 change sign along with z, T itself is
    // unchanged and the coefficients must keep theirs.
    const Case cases[] = {
        {'I', -1, 0,
         kLptDefinition + "\n\nFUNCTION\n  USERFUNC 0 0 0  LPT,\n  1.600000E+00   2.540000E-01   6.451600E-01   "
                          "0.000000E+00,\n  " +
             kZeros4 + ",\n  " + kZeros4 + ",\n  -5.080000E+01   -2.540000E+02" +
             "\n\nMEDIA\n   1   GRIN  .1  2  0.250000  'GRAD'"},
        {'M', -1, 1,
         "\n\n!!LightPath GRADIUM(tm) axial gradient model" + kLptDefinition +
             "\n\nFUNCTION\n  USERFUNC at coordinates 0 0 0  using function LPT,\n  <n0>  1.600000E+00   <n1>  "
             "1.000000E-02   <n2>   1.000000E-03   <n3>   0.000000E+00,\n  <n4>  0.000000E+00   <n5>  0.000000E+00   "
             "<n6>   0.000000E+00   <n7>   0.000000E+00,\n  <n8>  0.000000E+00   <n9>  0.000000E+00   <n10>  "
             "0.000000E+00   <n11>  0.000000E+00,\n        <zoffset>  -2.000000E+00         <max blank>  -1.000000E+01"
             "\n\nMEDIA\n   1   GRIN function .1 exponent 2 stepsize 0.250000  'GRAD'"},
    };
    for (const Case& c : cases) {
        Lens lens = LensIn("GRAD");
        WriteOptions options;
        lens.m_unitLetter = c.unit;
        options.m_annotate = c.annotate;
        // Row 12 holds the offset and row 15 the blank length, which become the two values on the
        // last line of the entity.
        lens.m_privateGlasses.push_back(GradientGlass("GRAD", 4, 0.25, {{1, 0.01}, {2, 0.001}, {12, 2.0}, {15, 10.0}}));
        WriterState state;
        state.m_direction = c.direction;
        EXPECT_EQ(Write(lens, options, state), c.text) << "unit " << c.unit;
        EXPECT_EQ(state.m_entityCount, 1);
        EXPECT_TRUE(state.m_gradientDefined.m_lpt);
        EXPECT_FALSE(state.m_gradientDefined.m_axg);
    }
}

TEST(WriteGradientMedium, AxialRadialWritesOnlyNonZeroRows)
{
    struct Case {
        const char* what;
        char unit;
        int direction;
        int annotate;
        std::map<int, double> rows;
        std::string text;
    };
    // Rows 1 to 4 are powers of z, and rows 5 to 8 are the powers 2, 4, 6 and 8 of the radius,
    // expanded in x and y with binomial factors. Row 7 gives 1, 3, 3, 1 for X6, X4Y2, X2Y4, Y6.
    // Scaling follows the power of the length: row 6 in inches is 1e-6 * 25.4^4 = 0.4162314. In
    // the mirror case the Z term changes sign and the radial term does not.
    const Case cases[] = {
        {"rows 1 and 5 behind a mirror", 'M', -1, 0, {{1, 0.01}, {5, -0.002}},
         "\n\nSURFACE\n  GENERAL  0  0  0\n    C   1.600000"
         "\n    Z   -1.000000E-02"
         "\n    X2   -2.000000E-03;    Y2   -2.000000E-03"
         "\n\nMEDIA\n   1   GRIN  .1  2  0.100000  'URN1'"},
        {"all rows in centimetres",
         'C',
         1,
         1,
         {{1, 0.01}, {2, 0.001}, {3, 1e-4}, {4, 1e-5}, {5, 0.002}, {6, 1e-5}, {7, 1e-7}, {8, 1e-9}},
         "\n\n!!University of Rochester axial-radial gradient model\nSURFACE\n  GENERAL function coordinates 0  0  0\n"
         "    C  base index  1.600000"
         "\n    Z   1.000000E-01"
         "\n    Z2   1.000000E-01"
         "\n    Z3   1.000000E-01"
         "\n    Z4   1.000000E-01"
         "\n    X2   2.000000E-01;    Y2   2.000000E-01"
         "\n    X4   1.000000E-01;    X2Y2   2.000000E-01;    Y4   1.000000E-01"
         "\n    X6   1.000000E-01;    X4Y2   3.000000E-01;    X2Y4   3.000000E-01;    Y6   1.000000E-01"
         "\n    X8   1.000000E-01;    X6Y2   4.000000E-01;    X4Y4   6.000000E-01;    X2Y6   4.000000E-01;    Y8   "
         "1.000000E-01"
         "\n\nMEDIA\n   1   GRIN function .1 exponent 2 stepsize 0.100000  'URN1'"},
        {"radial row 6 only, inches", 'I', -1, 0, {{6, 1e-6}},
         "\n\nSURFACE\n  GENERAL  0  0  0\n    C   1.600000"
         "\n    X4   4.162314E-01;    X2Y2   8.324629E-01;    Y4   4.162314E-01"
         "\n\nMEDIA\n   1   GRIN  .1  2  0.100000  'URN1'"},
    };
    for (const Case& c : cases) {
        Lens lens = LensIn("URN1");
        WriteOptions options;
        lens.m_unitLetter = c.unit;
        options.m_annotate = c.annotate;
        lens.m_privateGlasses.push_back(GradientGlass("URN1", 3, 0.1, c.rows));
        WriterState state;
        state.m_direction = c.direction;
        state.m_entityCount = 9;
        EXPECT_EQ(Write(lens, options, state), c.text) << c.what;
        EXPECT_EQ(state.m_entityCount, 10) << c.what;
        // This kind writes its polynomial directly as a SURFACE entity, so no $FCN is needed and
        // none of the definition flags may be set.
        EXPECT_FALSE(state.m_gradientDefined.m_axg || state.m_gradientDefined.m_lpt || state.m_gradientDefined.m_sph);
    }
}

TEST(WriteGradientMedium, SphericalGradientUsesReciprocalCentreDistance)
{
    struct Case {
        const char* what;
        double row5;
        int direction;
        int annotate;
        std::string text;
    };
    // Row 5 is a reciprocal distance: 0.05 becomes 1 / 0.05 = 20, and direction -1 makes it -20. A
    // row of 0 is written as 0 and not divided. Neither the unit nor the direction changes the
    // coefficients here, so 0.01 stays 0.01 although the lens is in inches.
    const Case cases[] = {
        {"centre at 0.05, inches, behind a mirror", 0.05, -1, 0,
         kSphDefinition + "\n\nFUNCTION\n  USERFUNC 0 0 0  SPH,\n  1.600000E+00   1.000000E-02   0.000000E+00   "
                          "3.000000E-04,\n  0.000000E+00   -2.000000E+01" +
             "\n\nMEDIA\n   1   GRIN  .1  2  2.000000  'SPG1'"},
        {"row 5 is 0", 0.0, 1, 1,
         "\n\n!!spherical gradient model" + kSphDefinition +
             "\n\nFUNCTION\n  USERFUNC at coordinates 0 0 0  using function SPH,\n  <n0>  1.600000E+00   <n1>  "
             "1.000000E-02   <n2>  0.000000E+00   <n3>  3.000000E-04,\n  <n4>  0.000000E+00   <r>   0.000000E+00" +
             "\n\nMEDIA\n   1   GRIN function .1 exponent 2 stepsize 2.000000  'SPG1'"},
    };
    for (const Case& c : cases) {
        Lens lens = LensIn("SPG1");
        WriteOptions options;
        lens.m_unitLetter = 'I';
        options.m_annotate = c.annotate;
        lens.m_privateGlasses.push_back(GradientGlass("SPG1", 2, 2.0, {{1, 0.01}, {3, 3e-4}, {5, c.row5}}));
        WriterState state;
        state.m_direction = c.direction;
        EXPECT_EQ(Write(lens, options, state), c.text) << c.what;
        EXPECT_EQ(state.m_entityCount, 1);
        EXPECT_TRUE(state.m_gradientDefined.m_sph);
    }
}

TEST(WriteGradientMedium, EachFunctionIsDefinedOncePerFile)
{
    Lens lens = LensIn("G1", "G2");
    WriteOptions options;
    // Surfaces 3 and 4 extend the lens so that four gradient media can be written in turn: two
    // axial ones, which share a definition, then a spherical and a GRADIUM one.
    lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
    lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
    lens.m_surfaces[3]->m_material = "S1";
    lens.m_surfaces[4]->m_material = "L1";
    lens.m_privateGlasses.push_back(GradientGlass("G1", 1, 0.5, {{1, 0.01}}));
    lens.m_privateGlasses.push_back(GradientGlass("G2", 1, 0.5, {{2, 0.01}}));
    lens.m_privateGlasses.push_back(GradientGlass("S1", 2, 0.5, {{1, 0.01}}));
    lens.m_privateGlasses.push_back(GradientGlass("L1", 4, 0.5, {{15, 5.0}}));

    // Two files, as with all zoom positions: each carries its own definitions.
    for (int file = 0; file < 2; ++file) {
        // Created anew inside the loop so that the definition flags start out clear. Moved
        // outside, the second file would use functions it never defines.
        WriterState state;
        std::string text;
        // One state across the four calls is what suppresses the second AXG definition: G1 writes
        // it, and G2 writes just its FUNCTION entity.
        for (int i = 1; i <= 4; ++i) text += Write(lens, options, state, i);
        EXPECT_EQ(Count(text, "$FCN AXG,"), 1);
        EXPECT_EQ(Count(text, "$FCN SPH,"), 1);
        EXPECT_EQ(Count(text, "$FCN LPT,"), 1);
        EXPECT_EQ(Count(text, "USERFUNC 0 0 0  AXG,"), 2);
        EXPECT_EQ(Count(text, "\n\nMEDIA\n"), 4);
        EXPECT_EQ(state.m_entityCount, 4);
        // The definition stands before the first FUNCTION that uses it.
        EXPECT_LT(text.find("$FCN AXG,"), text.find("USERFUNC 0 0 0  AXG,"));
        EXPECT_LT(text.find("$FCN LPT,"), text.find("USERFUNC 0 0 0  LPT,"));
    }
}

TEST(WriteGradientMedium, SurfaceStepSizeOverridesGlassStep)
{
    Lens lens = LensIn("G1", "G1");
    WriteOptions options;
    // Surface 1 keeps its default step and so falls back to the 0.5 of the glass. Surface 2 uses
    // the same glass with its own 0.05, which must win.
    lens.m_surfaces[2]->m_grinStep = 0.05;
    lens.m_privateGlasses.push_back(GradientGlass("G1", 3, 0.5, {}));
    WriterState state;
    // Shared start of both results, up to the step size. With no gradient rows the SURFACE entity
    // consists of the constant index term alone. It is written again for surface 2, even though
    // the glass is the same.
    const std::string media = "\n\nSURFACE\n  GENERAL  0  0  0\n    C   1.600000\n\nMEDIA\n   1   GRIN  .1  2  ";
    EXPECT_EQ(Write(lens, options, state, 1), media + "0.500000  'G1'");
    EXPECT_EQ(Write(lens, options, state, 2), media + "0.050000  'G1'");
}

TEST(WriteGradientMedium, OnlyGradientGlassesAreWritten)
{
    struct Case {
        const char* what;
        const char* material;
        int kind;
        std::string text;
        int entities;
    };
    // The first four cases must leave the file untouched: a material that matches no glass, or a
    // kind that is 0 or not known. Kind 5 writes a note naming the glass, which is a comment in
    // the file and so does not raise the entity count.
    const Case cases[] = {
        {"air", "AIR", 1, "", 0},
        {"ordinary private glass", "G1", 0, "", 0},
        {"other name", "G9", 1, "", 0},
        {"unknown kind", "G1", 6, "", 0},
        {"URN with flag E", "G1", 5,
         "\n\n!!NOTE: The gradient-index glass 'G1' (URN with flag E) has no LUMARA\n!!      equivalent; its medium is "
         "not defined in this file.",
         0},
    };
    for (const Case& c : cases) {
        Lens lens = LensIn(c.material);
        WriteOptions options;
        lens.m_privateGlasses.push_back(GradientGlass("G1", c.kind, 0.5, {{1, 0.01}}));
        WriterState state;
        EXPECT_EQ(Write(lens, options, state), c.text) << c.what;
        EXPECT_EQ(state.m_entityCount, c.entities) << c.what;
    }
}

TEST(WriteGradientMedium, FirstGradientGlassOfTheNameIsUsed)
{
    // All three glasses share one name, so the distinct step sizes reveal which was taken. The
    // result 0.7 shows that the search passes over kind 0 and stops at the first gradient glass,
    // before reaching 0.9.
    Lens lens = LensIn("G1");
    WriteOptions options;
    lens.m_privateGlasses.push_back(GradientGlass("G1", 0, 0.5, {}));  // ordinary: skipped
    lens.m_privateGlasses.push_back(GradientGlass("G1", 3, 0.7, {}));
    lens.m_privateGlasses.push_back(GradientGlass("G1", 3, 0.9, {}));
    WriterState state;
    EXPECT_EQ(Write(lens, options, state),
              "\n\nSURFACE\n  GENERAL  0  0  0\n    C   1.600000\n\nMEDIA\n   1   GRIN  .1  2  0.700000  'G1'");
}
