#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "TestSupport.h"
#include "seqread/PrivateGlassReader.h"

namespace {

const PRVCatGlass& Glass(const ReadResult& r, std::size_t i)
{
    return *r.lens.m_privateGlasses.at(i);
}

TEST(PrivateGlasses, GlassLinesFlagsAndGradients)
{
    auto r = ReadLens(
        "PRV\n"
        "PWL 656.3 587.6 486.1\n"
        "'G1' G 1.6 1.61 1.62\n"
        "AXG 0.5\n"
        "AXG C1 0.1 0.2 0.3\n"
        "AXG C3 1 2\n"
        "'G2' MLT 3 1.5 1.51\n"
        "'G3' 1.7 1.71 1.72 1.73\n"
        "URN C10 0.1 0.1 0.1\n"
        "URN C17 9 9 9\n"
        "'G4' E 1.4\n"
        "URN C10 0.4\n"
        "'my glass' 1.2\n"
        "END\n"
        "SO\nS 0 1 G1\nS\n");
    ASSERT_EQ(r->lens.m_privateGlasses.size(), 5u);

    const PRVCatGlass& g1 = Glass(*r, 0);
    EXPECT_EQ(g1.m_name, "G1");
    EXPECT_EQ(g1.m_count, 3);
    EXPECT_EQ(g1.m_wavelengths[1], 587.6);
    EXPECT_EQ(g1.m_indices[2], 1.62);
    EXPECT_EQ(g1.m_gradientKind, 4);  // AXG after flag G
    EXPECT_EQ(g1.m_gradientStep, 0.5);
    EXPECT_EQ(g1.GradientValue(3, 1), 2.0);
    // The value count of the last coefficient line (two) holds for every row.
    EXPECT_EQ(g1.GradientValue(1, 1), 0.2);
    EXPECT_EQ(g1.GradientValue(1, 2), 0.0);

    const PRVCatGlass& g2 = Glass(*r, 1);
    EXPECT_EQ(g2.m_count, 2);
    EXPECT_EQ(g2.m_indices[0], 1.5);
    EXPECT_EQ(g2.m_gradientKind, 0);

    // More indices than wavelengths: the glass keeps the pairs that have both.
    const PRVCatGlass& g3 = Glass(*r, 2);
    EXPECT_EQ(g3.m_count, 3);
    EXPECT_EQ(g3.m_gradientKind, 3);
    EXPECT_EQ(g3.GradientValue(5, 0), 0.1);  // C10 is row 5 for URN

    const PRVCatGlass& g4 = Glass(*r, 3);
    EXPECT_EQ(g4.m_gradientKind, 5);
    EXPECT_EQ(g4.GradientValue(10, 0), 0.4);  // with flag E, C10 is row 10

    // A quoted name with a blank is cut at the blank; the rest is the flag token.
    EXPECT_EQ(Glass(*r, 4).m_name, "my");
    EXPECT_EQ(Glass(*r, 4).m_count, 1);
    EXPECT_EQ(Glass(*r, 4).m_indices[0], 1.2);

    EXPECT_EQ(r->lens.m_surfaces[1]->m_material, "G1");
}

// A glass given by a formula gets the formula's index at each wavelength of
// the block; a formula not known here gives no glass rather than indices
// made of its coefficients.
TEST(PrivateGlasses, FormulaGlasses)
{
    auto r = ReadLens(
        "PRV\n"
        "PWL 2000 1000 500\n"
        "'L1' LAU 2.25 0 0 0 0 0\n"
        "'L2' LAU 1 0.25 1 0 0 0\n"
        "'L3' lau 1 0 0 0.0625 0.015625 0.00390625\n"
        "'L4' LAU 2.25\n"
        "'X1' SCH 2.27 -0.01 0.01\n"
        "AXG C1 0.1\n"
        "'G1' GX 1.6\n"
        "AXG C1 0.1\n"
        "'M1' MLT 3 1.5\n"
        "'Q1' ABC\n"
        "PWL 550.0\n"
        "'NOA61' LAU 2.36390625 0.0 0.025493134 -0.000580235 -0.349933e-5 0.445404e-7\n"
        "END\nSO\nS 0 1 L1\nS\n");
    const struct {
        const char* name;
        std::vector<double> indices;
    } expected[] = {
        {"L1", {1.5, 1.5, 1.5}},
        // n^2 = 1 + 0.25 l^2 + 1 / l^2: 2.25 at 2 and 1 micrometres, 5.0625 at 0.5.
        {"L2", {1.5, 1.5, 2.25}},
        // 1 + 0.0625 / l^4 + 0.015625 / l^6 + 0.00390625 / l^8: 4 at 0.5 micrometres.
        {"L3", {std::sqrt(1.0 + (0.0625 + (0.015625 + 0.00390625 / 4.0) / 4.0) / 16.0), std::sqrt(1.08203125), 2.0}},
        // Missing coefficients are 0.
        {"L4", {1.5, 1.5, 1.5}},
        {"G1", {1.6}},
        {"M1", {1.5}},
        // A word without numbers after it is skipped as a flag, as before.
        {"Q1", {}},
        // The optical adhesive of a published file, n close to 1.56 at 550 nm.
        {"NOA61", {1.5626000900631317}},
    };
    ASSERT_EQ(r->lens.m_privateGlasses.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const PRVCatGlass& g = Glass(*r, i);
        EXPECT_EQ(g.m_name, expected[i].name);
        ASSERT_EQ(g.m_count, static_cast<int>(expected[i].indices.size())) << g.m_name;
        for (int k = 0; k < g.m_count; ++k) EXPECT_NEAR(g.m_indices[k], expected[i].indices[k], 1e-12) << g.m_name << k;
    }
    // The gradient line after the unknown formula has no glass to go to;
    // the flags keep their meaning.
    EXPECT_EQ(Glass(*r, 4).m_gradientKind, 4);
    EXPECT_EQ(r->ui.m_messages,
              std::vector<std::string>{"line 7: Private glass formula SCH not supported: X1 was left out of the INR file"});
}

TEST(PrivateGlasses, LaurentSeriesGivesNoIndexWhereItHasNone)
{
    const double a[6] = {-1, 0, 0, 0, 0, 0};
    const double b[6] = {2.25, 0, 0, 0, 0, 0};
    EXPECT_EQ(LaurentIndex(a, 0.5), 0.0);
    EXPECT_EQ(LaurentIndex(b, 0.0), 0.0);
    EXPECT_EQ(LaurentIndex(b, -1.0), 0.0);
    const double huge[6] = {1, 0, 0, 0, 0, 1e300};
    EXPECT_EQ(LaurentIndex(huge, 1e-100), 0.0);
}

TEST(PrivateGlasses, EndOfInputInsideTheBlockStoresNoGradient)
{
    auto r = ReadLens("PRV\nPWL 500\n'A' 1.5\nAXG C1 0.1\n");
    ASSERT_EQ(r->lens.m_privateGlasses.size(), 1u);
    EXPECT_EQ(Glass(*r, 0).m_gradientKind, 0);
}

TEST(PrivateGlasses, RemarkOnAGlassLineIsNoIndex)
{
    auto r = ReadLens("PRV\nPWL 656.3 587.6 486.1\n'G1' 1.5 1.6 ! two indices only\nEND\nSO\nS\n");
    ASSERT_EQ(r->lens.m_privateGlasses.size(), 1u);
    EXPECT_EQ(Glass(*r, 0).m_count, 2);
    EXPECT_EQ(Glass(*r, 0).m_indices[1], 1.6);
}

TEST(PrivateGlasses, BlankLineInsideTheBlockIsSkipped)
{
    // The gradient data after the blank line still belong to the glass, and
    // the surfaces after the block are read.
    auto r = ReadLens("SO 0 1E10\nS 10 5\nPRV\nPWL 500\n'A' 1.5\n\nAXG C1 0.1\nEND\nS 0 3\nS 0 0\n");
    ASSERT_EQ(r->lens.m_privateGlasses.size(), 1u);
    EXPECT_EQ(Glass(*r, 0).m_gradientKind, 1);
    EXPECT_EQ(r->lens.m_lastSurface, 3);
    EXPECT_EQ(r->ui.m_messages, std::vector<std::string>{"1 blank line was skipped (line 6)"});
}

TEST(PrivateGlasses, ValuesAtInterpolatesWithoutExtrapolating)
{
    const double wavelengths[] = {700, 600, 500};
    const double indices[] = {1.50, 1.52, 1.56};
    PRVCatGlass g("X", 3, wavelengths, indices);
    PRVCatGlass::Table table{};
    table[1] = {0.1, 0.2, 0.4};
    g.SetGradient(1, 0.5, table, 1, 3);

    EXPECT_DOUBLE_EQ(g.ValuesAt(800)[0], 1.50);
    EXPECT_DOUBLE_EQ(g.ValuesAt(400)[0], 1.56);
    EXPECT_DOUBLE_EQ(g.ValuesAt(600)[0], 1.52);
    EXPECT_DOUBLE_EQ(g.ValuesAt(650)[0], 1.51);
    EXPECT_DOUBLE_EQ(g.ValuesAt(550)[1], 0.3);

    PRVCatGlass empty("E", 0, wavelengths, indices);
    EXPECT_EQ(empty.ValuesAt(550)[0], 0.0);
}

// A file of many four-byte glass lines once took about a thousand times its
// size in memory, as every glass carried a whole gradient table. A glass now
// holds only the gradient values given, and its record is no larger than a
// surface record.
TEST(PrivateGlasses, ManyShortGlassLinesStaySmall)
{
    std::string text = "PRV\n";
    for (int i = 0; i < 20000; ++i) text += "'G'\n";
    text += "END\nSO\nS\nS\n";
    auto r = ReadLens(text);
    ASSERT_EQ(r->lens.m_privateGlasses.size(), 20000u);
    EXPECT_EQ(r->lens.m_lastSurface, 2);
    EXPECT_LE(sizeof(PRVCatGlass), sizeof(CODEVSurf));
    EXPECT_EQ(Glass(*r, 0).GradientValue(16, 20), 0.0);
}

TEST(PrivateGlasses, TooManyValuesAreCut)
{
    std::string pwl = "PWL";
    std::string glass = "'Z'";
    for (int k = 0; k < 30; ++k) {
        pwl += ' ';
        pwl += std::to_string(900 - k * 10);
        glass += " 1.5";
    }
    auto r = ReadLens("PRV\n" + pwl + "\n" + glass + "\nEND\nSO\nS\n");
    ASSERT_EQ(r->lens.m_privateGlasses.size(), 1u);
    EXPECT_EQ(Glass(*r, 0).m_count, 21);
}

}  // namespace
