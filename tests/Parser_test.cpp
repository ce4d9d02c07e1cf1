/*
 * Reads short lens sequence texts and compares the surfaces and lens-wide values that come out
 * with literal numbers. Apart from the first test, which queries the command table directly, the
 * tests pass text to ReadLens, then look at the lens in its result through Surf, where index 0 is
 * the object surface made by SO. Statements act on the lens as built so far, so the order of lines
 * within a text is part of what is tested. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TestSupport.h"
#include "seqread/CommandParser.h"

namespace {

// The reference points into the lens owned by the result, so the result must outlive it. Index 0
// is the object surface, and the first S after SO is 1.
const CODEVSurf& Surf(const ReadResult& r, int i)
{
    // at() throws when the parser made fewer surfaces than the test expects, so the test fails
    // instead of reading past the end. A negative index turns into a huge one in the cast and
    // throws as well.
    return *r.lens.m_surfaces.at(static_cast<std::size_t>(i));
}

TEST(CommandTable, HasTheHundredTwentyWordsInMatchingOrder)
{
    // The size is asserted first because front() and back() below have no meaning on an empty
    // table. The set then has to reach the same 120, which it can't if two rows share a word.
    const auto& table = CommandParser::Table();
    ASSERT_EQ(table.size(), 120u);
    std::set<std::string> words;
    for (const auto& c : table) words.insert(c.m_word);
    EXPECT_EQ(words.size(), 120u);
    EXPECT_STREQ(table.front().m_word, "A");
    EXPECT_STREQ(table.back().m_word, "ZDE");

    // Matching ignores letter case and lets a longer word fall back on its three-letter beginning:
    // CIRCLE finds CIR. Two-letter words don't stretch that way, so WLX does not find WL. H1 must
    // find its own row rather than H, and SP finds nothing although SP0 is in the table.
    const struct {
        const char* word;
        const char* matched;  // nullptr: no table word
    } cases[] = {
        {"CIRCLE", "CIR"}, {"THICK", "THI"}, {"TITLE", "TIT"}, {"cir", "CIR"}, {"SP", nullptr},
        {"SP0", "SP0"},    {"H", "H"},       {"H1", "H1"},     {"SOL", nullptr}, {"WLX", nullptr},
        {"kx", "KX"},      {"GO", nullptr},  {"DIMENSION", "DIM"},
    };
    for (const auto& c : cases) {
        const auto* row = CommandParser::Match(c.word);
        if (c.matched == nullptr) {
            EXPECT_EQ(row, nullptr) << c.word;
        } else {
            // ASSERT rather than EXPECT, since the next line dereferences the row. A miss here
            // ends the whole test, so later cases are not tried.
            ASSERT_NE(row, nullptr) << c.word;
            EXPECT_STREQ(row->m_word, c.matched) << c.word;
        }
    }
}

TEST(CommandParser, SurfaceCreation)
{
    // Surfaces are numbered by their order in the text, not by the number written: S3 is the
    // second statement after SO and becomes surface 2. REFL makes surface 3 a mirror, and SI
    // closes the lens as surface 5.
    auto r = ReadLens(
        "SO 0 1e10\n"
        "S 50 5 BK7\n"
        "S3 -50 2 'F2'\n"
        "S 10 5 REFL\n"
        "s 0 3 air\n"
        "SI\n");
    ASSERT_EQ(r->lens.m_lastSurface, 5);
    EXPECT_EQ(Surf(*r, 1).m_radiusY, 50.0);
    EXPECT_EQ(Surf(*r, 1).m_thickness, 5.0);
    EXPECT_EQ(Surf(*r, 1).m_material, "BK7");
    // The medium in front is carried over from the surface before. Surface 1 follows an object
    // surface with no material given, which counts as AIR, and surface 2 then gets BK7 from
    // surface 1.
    EXPECT_EQ(Surf(*r, 1).m_prevMaterial, "AIR");
    EXPECT_EQ(Surf(*r, 2).m_material, "F2");
    EXPECT_EQ(Surf(*r, 2).m_prevMaterial, "BK7");
    // A mirror keeps the medium in front of it on both sides.
    EXPECT_EQ(Surf(*r, 3).m_isMirror, 1);
    EXPECT_EQ(Surf(*r, 3).m_material, "F2");
    EXPECT_EQ(Surf(*r, 3).m_prevMaterial, "F2");
    EXPECT_EQ(Surf(*r, 4).m_material, "AIR");
    // SI without values gives zero radius and thickness. A radius of 0 also stands for zero
    // curvature, as the next test shows.
    EXPECT_EQ(Surf(*r, 5).m_radiusY, 0.0);
    EXPECT_EQ(Surf(*r, 5).m_thickness, 0.0);
}

TEST(CommandParser, CurvatureModeAndLensWideData)
{
    // RDM N makes the first number of S a curvature, so 0.02 must come out as the radius 1 / 0.02
    // = 50. The statement has to precede the surfaces it is meant to affect.
    auto r = ReadLens(
        "RDM N\n"
        "DIM I\n"
        "LEN \"my lens\"\n"
        "TIT 'Triplet'\n"
        "INI 'AB'\n"
        "EPD 20\n"
        "NAO 0.1\n"
        "WL 656.3 587.6 486.1 435.8\n"
        "REF 1\n"
        "YAN 0 5 10\n"
        "VUY 0 0.2 0.3\n"
        "SO 0 100\n"
        "S 0.02 5\n"
        "STO\n"
        "S 0 0\n");
    const Lens& lens = r->lens;
    EXPECT_EQ(Surf(*r, 1).m_radiusY, 50.0);
    // Curvature 0 is stored as radius 0 rather than divided into infinity, so code that uses
    // m_radiusY must treat 0 as flat.
    EXPECT_EQ(Surf(*r, 2).m_radiusY, 0.0);
    EXPECT_EQ(lens.m_unitLetter, 'I');
    // One nanometre in inches, rounded to four digits. The comparison is exact, so computing 1e-6
    // / 25.4 instead would fail here.
    EXPECT_EQ(lens.m_nmToLensUnits, 3.937e-08);
    // The title, the lens name and the initials keep their quotes, unlike glass names and surface
    // labels, which lose them.
    EXPECT_EQ(lens.m_lensTitle, "\"my lens\"");
    EXPECT_EQ(lens.m_title, "'Triplet'");
    EXPECT_EQ(lens.m_designerInitials, "'AB'");
    // EPD gives the full diameter and the lens stores half of it: 20 becomes 10.
    EXPECT_EQ(lens.m_epdSemi, 10.0);
    EXPECT_EQ(lens.m_objectNA, 0.1);
    EXPECT_EQ(lens.m_wavelengths, (std::vector<double>{656.3, 587.6, 486.1, 435.8}));
    // Four wavelengths would make the second, 587.6, the reference by default, so 656.3 shows that
    // REF 1 took effect and counts from one.
    EXPECT_EQ(lens.m_refWavelength, 656.3);
    EXPECT_EQ(lens.m_fieldType, 0);
    EXPECT_EQ(lens.m_fieldY, (std::vector<double>{0, 5, 10}));
    // Giving Y fields alone still fills the X fields with zeros to the same length, so the two
    // lists can be walked together.
    EXPECT_EQ(lens.m_fieldX, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(lens.m_vignetUpY, (std::vector<double>{0, 0.2, 0.3}));
    // STO marks the surface current when it is read. It stands after the first S, so the stop is 1
    // although another surface follows.
    EXPECT_EQ(lens.m_stopSurface, 1);
}

TEST(CommandParser, ReferenceWavelengthIsTheMiddleOne)
{
    // The default is number (n + 1) / 2 of the list in whole-number division, counted from one:
    // four wavelengths give 2, five give 3 and one gives 1.
    const struct {
        const char* wl;
        double reference;
    } cases[] = {{"WL 1 2 3", 2}, {"WL 1 2 3 4", 2}, {"WL 1 2 3 4 5", 3}, {"WL 7", 7}};
    for (const auto& c : cases) {
        auto r = ReadLens(std::string(c.wl) + "\nSO 0 1\nS 0 0\n");
        EXPECT_EQ(r->lens.m_refWavelength, c.reference) << c.wl;
    }
    // REF outside the list changes nothing.
    auto r = ReadLens("WL 500 600\nREF 3\nREF 0\nSO\nS\n");
    // Two wavelengths make the first the default, (2 + 1) / 2 = 1. REF 3 and REF 0 lie just past
    // the ends of the list 1 to 2, and neither moves the reference from 500.
    EXPECT_EQ(r->lens.m_refWavelength, 500.0);
}

TEST(CommandParser, SurfaceValueCommands)
{
    // Several statements here write the same value twice to show which one holds. THI ET 2 leaves
    // the 7 of THI 7, and CUY UMY leaves the 40 of RDY: a word where a number is expected does not
    // overwrite.
    auto r = ReadLens(
        "SO\nS 10 5\n"
        "THI 7\nTHI ET 2\n"
        "RDY 40\nRDX 30\nCUY UMY\nCUX 0.5\n"
        "K -1\nKX 0.5\n"
        "GLA 'N-BK7'\n"
        "SLB \"rear face\"\n"
        "GSS 0.1\nCUF 0.02\nCUM 0.01\nTHM -3\n"
        "POP LIN 45\n"
        "S 0 0\nCUY 0\nCUF 0\nPOP CIRC 2\nMFL 100\nMRD -2\nMOD\n"
        "S 0 0\n");
    const CODEVSurf& s = Surf(*r, 1);
    EXPECT_EQ(s.m_thickness, 7.0);
    EXPECT_EQ(s.m_radiusY, 40.0);
    // CUX comes after RDX and replaces it, giving 1 / 0.5 = 2 instead of 30.
    EXPECT_EQ(s.m_radiusX, 2.0);
    EXPECT_EQ(s.m_conicY, -1.0);
    EXPECT_EQ(s.m_conicX, 0.5);
    EXPECT_EQ(s.m_material, "N-BK7");
    EXPECT_EQ(s.m_label, "rear face");
    EXPECT_EQ(s.m_grinStep, 0.1);
    EXPECT_EQ(s.m_hasFresnel, 1);
    EXPECT_EQ(s.m_fresnelCurvature, 0.02);
    EXPECT_EQ(s.m_mirrorCurvature, 0.01);
    // THM -3 is stored as 3, so the sign in the text does not reach the field.
    EXPECT_EQ(s.m_mirrorThickness, 3.0);
    EXPECT_EQ(s.m_polarizerMode, 1);
    EXPECT_EQ(s.m_polarizerValue, 45.0);
    const CODEVSurf& t = Surf(*r, 2);
    EXPECT_EQ(t.m_radiusY, 0.0);
    // CUF 0 leaves the Fresnel flag off, whereas CUF 0.02 on surface 1 sets it.
    EXPECT_EQ(t.m_hasFresnel, 0);
    EXPECT_EQ(t.m_polarizerMode, 2);
    EXPECT_EQ(t.m_moduleFocalLength, 100.0);
    EXPECT_EQ(t.m_moduleMagnification, -2.0);
    EXPECT_EQ(t.m_isLensModule, 1);
    EXPECT_EQ(t.m_shapeKind, kShapeLensModule);
}

TEST(CommandParser, IdealLensGoesToTheSurfaceBeforeTheLast)
{
    // When AFI 50 is read the last surface is 1, so the one before it is the object surface. Two
    // more S statements make 3 the last, and AFI 80 lands on 2.
    auto r = ReadLens("SO\nS\nAFI 50\nS\nS\nAFI 80\n");
    EXPECT_EQ(Surf(*r, 1).m_shapeKind, kShapeSphere);  // AFI on surface 1 does nothing
    EXPECT_EQ(Surf(*r, 2).m_shapeKind, kShapeIdealLens);
    EXPECT_EQ(Surf(*r, 2).m_moduleFocalLength, 80.0);
}

TEST(CommandParser, Apertures)
{
    auto r = ReadLens(
        "SO\n"
        "S\nCIRC 10\nCIR OBS 2\n"                  // 1: obscuration ignored
        "S\nREX 4\nCIR L'B' 3\n"                   // 2: another label ignored
        "S\nREG 3 4 0.5 -0.5 10\nADY 1\n"          // 3
        "S\nCIR EDG 6\nCIR 7\n"                    // 4: edge aperture kept, plain one ignored
        "S\nELX 5\nELY 2\n"                        // 5
        "S\nCIG 2 0.1 0.2 30\n"                    // 6
        "S\nREY 3\n");                             // 7
    EXPECT_EQ(Surf(*r, 1).m_apertureShape, kApertureCircular);
    // Slots 0 and 1 are the X and Y sizes, slots 2 and 3 the offsets, and slot 4 takes the last
    // number of REG or CIG. A circle fills both sizes, so CIR 10 gives 10, 10.
    EXPECT_EQ(Surf(*r, 1).m_aperture, (std::array<double, 5>{10, 10, 0, 0, 0}));
    EXPECT_EQ(Surf(*r, 2).m_apertureShape, kApertureRectangular);
    EXPECT_EQ(Surf(*r, 2).m_aperture, (std::array<double, 5>{4, 0, 0, 0, 0}));
    // REG first puts -0.5 in slot 3, then ADY 1 overwrites that slot alone, leaving the rest of
    // the rectangle as it was.
    EXPECT_EQ(Surf(*r, 3).m_aperture, (std::array<double, 5>{3, 4, 0.5, 1, 10}));
    // The edge aperture of 6 stands although CIR 7 is read later: the kind decides here, not the
    // order.
    EXPECT_EQ(Surf(*r, 4).m_aperture[0], 6.0);
    EXPECT_EQ(Surf(*r, 4).m_apertureKind, 1);
    EXPECT_EQ(Surf(*r, 5).m_apertureShape, kApertureElliptical);
    EXPECT_EQ(Surf(*r, 5).m_aperture, (std::array<double, 5>{5, 2, 0, 0, 0}));
    EXPECT_EQ(Surf(*r, 6).m_aperture, (std::array<double, 5>{2, 2, 0.1, 0.2, 30}));
    // Y size set while the X size is still 0: the label and kind stay open.
    EXPECT_EQ(Surf(*r, 7).m_aperture, (std::array<double, 5>{0, 3, 0, 0, 0}));
}

TEST(CommandParser, DecentersAndReturns)
{
    auto r = ReadLens(
        "SO\n"
        "S\nADE 5\nBDE 6\nCDE 7\nXDE 1\nYDE 2\nZDE 3\n"  // 1 plain
        "S\nADE 60\nBEN\nXDE 1\n"                        // 2 bend keeps ADE given before it
        "S\nYDE 2\nDAR\n"                                // 3
        "S\nRET S1\nXDE 4\n"                             // 4 RET, no array: XDE ignored
        "S\nREV\n"                                       // 5
        "S\nRET SO\n"                                    // 6
        "S\nRET X2\n"                                    // 7 not a surface qualifier
        "S\n");
    EXPECT_EQ(Surf(*r, 1).m_decenterMode, kDecenterPlain);
    // The array runs XDE, YDE, ZDE, ADE, BDE, CDE whatever the order in the text. ADE and BDE are
    // stored with the opposite sign and CDE is not, so 5, 6, 7 become -5, -6, 7.
    EXPECT_EQ(Surf(*r, 1).m_decenter, (std::vector<double>{1, 2, 3, -5, -6, 7}));
    EXPECT_EQ(Surf(*r, 2).m_decenterMode, kDecenterBend);
    EXPECT_EQ(Surf(*r, 2).m_decenter, (std::vector<double>{1, 0, 0, -60, 0, 0}));
    EXPECT_EQ(Surf(*r, 3).m_decenterMode, kDecenterAndReturn);
    EXPECT_EQ(Surf(*r, 3).m_decenter[1], 2.0);
    EXPECT_EQ(Surf(*r, 3).m_hasReturn, 1);
    // DAR returns to the surface it is written on, so the target is 3 itself.
    EXPECT_EQ(Surf(*r, 3).m_returnSurface, 3);
    EXPECT_EQ(Surf(*r, 4).m_decenterMode, kDecenterReturn);
    EXPECT_EQ(Surf(*r, 4).m_returnSurface, 1);
    // RET makes no decenter array, so the XDE after it has nowhere to go. Code reading m_decenter
    // must check for an empty array before indexing.
    EXPECT_TRUE(Surf(*r, 4).m_decenter.empty());
    EXPECT_EQ(Surf(*r, 5).m_decenterMode, kDecenterReverse);
    // REV does make the array, six zeros, even when no decenter value follows.
    EXPECT_EQ(Surf(*r, 5).m_decenter, std::vector<double>(6, 0.0));
    EXPECT_EQ(Surf(*r, 6).m_returnSurface, 0);
    // Surface 0 is a real target, reached by RET SO, so m_hasReturn and not the number has to say
    // whether there is a return.
    EXPECT_EQ(Surf(*r, 6).m_hasReturn, 1);
    EXPECT_EQ(Surf(*r, 7).m_decenterMode, kDecenterNone);
}

TEST(CommandParser, ShapesAndCoefficients)
{
    ScriptedUi ui;
    // One answer for two CPC prompts: surface 7 uses the 250, and surface 8 finds the list empty,
    // which counts as cancelling and leaves 0 edge points.
    ui.m_cpcAnswers = {250};
    auto r = ReadLens(
        "SO\n"
        "S\nASP\nA 1e-5\nJ 2e-9\nASP\nB 3\n"   // 1 second ASP clears A
        "S\nXTO\nA 1\nE 5\n"                   // 2 E beyond a 4-term array
        "S\nSPL\nSP4 4\nH1 1\nH4 9\n"           // 3
        "S\nAAS\nAR 1\nDP 8\n"                  // 4
        "S\nSPS ODD\nSCO C32 4\nSCO C81 0\nSCO C90 1\n"  // 5
        "S\nSPS USR\n"                          // 6 unknown kind keeps the sphere
        "S\nSPS CPC\nSCO C81 2\n"               // 7
        "S\nSPS CPC\n"                          // 8 prompt cancelled
        "S\nCON\nCYL\nA 1\n"                    // 9 no array: A ignored
        "S\n",
        ui);
    EXPECT_EQ(Surf(*r, 1).m_coeffs, (std::vector<double>{0, 3, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Surf(*r, 2).m_shapeKind, kShapeXToroid);
    // A to D fill slots 0 to 3. E would be slot 4, one past the end, and is dropped without
    // enlarging the array.
    EXPECT_EQ(Surf(*r, 2).m_coeffs, (std::vector<double>{1, 0, 0, 0}));
    // SPn goes to slot n and Hn to slot n + 5: SP4 is slot 4, H1 slot 6 and H4 slot 9, the last of
    // ten.
    EXPECT_EQ(Surf(*r, 3).m_coeffs, (std::vector<double>{0, 0, 0, 0, 4, 0, 1, 0, 0, 9}));
    EXPECT_EQ(Surf(*r, 4).m_coeffs, (std::vector<double>{1, 0, 0, 0, 0, 0, 0, 8}));
    EXPECT_EQ(Surf(*r, 5).m_shapeKind, kShapeSpsOdd);
    // Cn goes to slot n, so 85 slots take C0 to C84 and C90 is dropped.
    EXPECT_EQ(Surf(*r, 5).m_coeffs.size(), 85u);
    EXPECT_EQ(Surf(*r, 5).m_coeffs[32], 4.0);
    // C81 0 leaves the diffraction type at 0, while C81 2 on surface 7 sets it to 4, so it is the
    // value that matters and not the mere presence of the term.
    EXPECT_EQ(Surf(*r, 5).m_diffractType, 0);
    EXPECT_EQ(Surf(*r, 6).m_shapeKind, kShapeSphere);
    // The coefficient array is made even for an unknown SPS kind, so its size says nothing about
    // the shape.
    EXPECT_EQ(Surf(*r, 6).m_coeffs.size(), 85u);
    EXPECT_EQ(Surf(*r, 7).m_shapeKind, kShapeSpsCpc);
    EXPECT_EQ(Surf(*r, 7).m_cpcEdgePoints, 250);
    EXPECT_EQ(Surf(*r, 7).m_diffractType, 4);
    EXPECT_EQ(Surf(*r, 8).m_cpcEdgePoints, 0);
    // The prompt receives the surface number, in file order, and the answer given for 7 is not
    // reused for 8.
    EXPECT_EQ(r->ui.m_cpcQuestions, (std::vector<int>{7, 8}));
    EXPECT_EQ(Surf(*r, 9).m_shapeKind, kShapeCylinder);
    EXPECT_TRUE(Surf(*r, 9).m_coeffs.empty());
}

// Each kind from the statement that makes it, on surface 1; every kind has
// its row here.
TEST(CommandParser, EveryShapeKindFromItsStatement)
{
    // The closing S keeps surface 1 from being the last one. AFI acts on the surface before the
    // last and so needs a text of its own.
    const auto onSurface1 = [](const std::string& statement) { return "SO\nS\n" + statement + "\nS\n"; };
    const struct {
        const char* name;
        std::string lens;
        int kind;
    } cases[] = {
        {"sphere", onSurface1(""), kShapeSphere},
        {"CON", onSurface1("CON"), kShapeConic},
        {"ASP", onSurface1("ASP"), kShapeAsphere},
        {"CYL", onSurface1("CYL"), kShapeCylinder},
        {"XTO", onSurface1("XTO"), kShapeXToroid},
        {"YTO", onSurface1("YTO"), kShapeYToroid},
        {"SPL", onSurface1("SPL"), kShapeSpline},
        {"AAS", onSurface1("AAS"), kShapeAnamorphic},
        {"GRT", onSurface1("GRT"), kShapeGrating},
        {"HOE", onSurface1("HOE"), kShapeHologram},
        {"MOD", onSurface1("MOD"), kShapeLensModule},
        {"SPS SCN", onSurface1("SPS SCN"), kShapeSpsScn},
        {"SPS ODD", onSurface1("SPS odd"), kShapeSpsOdd},
        {"SPS ZRN", onSurface1("SPS ZRN"), kShapeSpsZrn},
        {"SPS XYP", onSurface1("SPS XYP"), kShapeSpsXyp},
        {"SPS ESP", onSurface1("SPS ESP"), kShapeSpsEsp},
        {"SPS CPC", onSurface1("SPS CPC"), kShapeSpsCpc},
        {"SPS SEG", onSurface1("SPS SEG"), kShapeSpsSeg},
        {"AFI", "SO\nS\nS\nAFI 50\n", kShapeIdealLens},  // the surface before the last
    };
    std::set<int> kinds;
    for (const auto& c : cases) {
        kinds.insert(c.kind);
        auto r = ReadLens(c.lens);
        EXPECT_EQ(Surf(*r, 1).m_shapeKind, c.kind) << c.name;
    }
    // Fails when a kind is added to the enumeration without a row above. It relies on the kinds
    // running from 0 to kShapeKindEnd without gaps.
    for (int kind = 0; kind < kShapeKindEnd; ++kind)
        EXPECT_EQ(kinds.count(kind), 1u) << "no statement for kind " << kind;
}

TEST(CommandParser, HologramSubstrateWords)
{
    // Letter case is ignored, but the word must match whole: PARA gives no substrate, although
    // CIRCLE is accepted for CIR in the command table.
    const struct {
        const char* word;
        int substrate;
    } cases[] = {
        {"SPH", kHoeSubstrateSphere},   {"xto", kHoeSubstrateXToroid},  {"YTO", kHoeSubstrateYToroid},
        {"PAR", kHoeSubstrateParabola}, {"ASP", kHoeSubstrateAsphere},  {"PARA", kHoeSubstrateNone},
        {"SP", kHoeSubstrateNone},
    };
    for (const auto& c : cases) {
        auto r = ReadLens("SO\nS\nHOE\nHTO " + std::string(c.word) + "\nS\n");
        EXPECT_EQ(Surf(*r, 1).m_hoeSubstrate, c.substrate) << c.word;
    }
}

TEST(CommandParser, GratingsAndHolograms)
{
    auto r = ReadLens(
        "SO\n"
        "S\nGRT\nGRO -1\nGRS 0.001\nGRZ 0.8\n"
        "S\nHOE\nHOR 2\nHWL 632.8\nHTO par\nHV1 REAL\nHV2 REA\nHX1 1\nHZ2 6\n"
        "HCT XY\nHCO C65 3\nHCO C76 9\nHCT Q\n"
        "S\nHX1 5\nHCO C1 1\n"
        "S\n");
    const CODEVSurf& g = Surf(*r, 1);
    EXPECT_EQ(g.m_shapeKind, kShapeGrating);
    EXPECT_EQ(g.m_diffractType, 1);
    EXPECT_EQ(g.m_diffractOrder, -1);
    EXPECT_EQ(g.m_gratingSpacing, 0.001);
    // GRZ sets the third component alone; the 0 and 1 before it are what GRT starts the direction
    // with.
    EXPECT_EQ(g.m_gratingDir, (std::vector<double>{0, 1, 0.8}));
    EXPECT_EQ(g.m_coeffs.size(), 4u);
    const CODEVSurf& h = Surf(*r, 2);
    EXPECT_EQ(h.m_shapeKind, kShapeHologram);
    EXPECT_EQ(h.m_diffractOrder, 2);
    EXPECT_EQ(h.m_hoeWavelength, 632.8);
    EXPECT_EQ(h.m_hoeSubstrate, 4);
    // Just the exact word REA clears the flag. REAL is a different word here and leaves point 1
    // virtual.
    EXPECT_EQ(h.m_hoeVirtual1, 1);
    EXPECT_EQ(h.m_hoeVirtual2, 0);
    // Three coordinates of point 1, then three of point 2: HX1 is slot 0 and HZ2 slot 5.
    EXPECT_EQ(h.m_hoePoints, (std::vector<double>{1, 0, 0, 0, 0, 6}));
    EXPECT_EQ(h.m_diffractType, 0);  // HCT Q after HCT XY
    // The count is the highest coefficient stored, not how many were given. C65 makes it 65, and
    // C76 falls outside slots 0 to 75 and does not raise it.
    EXPECT_EQ(h.m_phaseCoeffCount, 65);
    ASSERT_EQ(h.m_phaseCoeffs.size(), 76u);
    EXPECT_EQ(h.m_phaseCoeffs[65], 3.0);
    // No construction points or phase array on surface 3: nothing stored.
    EXPECT_TRUE(Surf(*r, 3).m_hoePoints.empty());
    EXPECT_TRUE(Surf(*r, 3).m_phaseCoeffs.empty());
}

TEST(CommandParser, LowerCaseFileReadsAsItsUpperCaseTwin)
{
    const std::string upper =
        "RDM N\nDIM M\nWL 550\nYAN 0 3\nSO 0 1E10\nS 0.01 5 NBK7_SCHOTT\nSTO\nCIR EDG 5\nSLB \"Front\"\n"
        "S -0.01 40\nXDE 1\nADE 3\nREX 2\nREY 3\nS 0 0 AIR\nASP\nA 1E-5\nSI\nGO\n";
    std::string lower;
    // Changes A to Z by arithmetic, so the result does not depend on the locale, and digits and
    // quotes stay as they are.
    for (char c : upper) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    auto u = ReadLens(upper);
    auto l = ReadLens(lower);
    // Both lengths are asserted before the loop so that Surf finds 0 to 4 in each lens.
    ASSERT_EQ(u->lens.m_lastSurface, 4);
    ASSERT_EQ(l->lens.m_lastSurface, 4);
    for (int i = 0; i <= 4; ++i) {
        const CODEVSurf& a = Surf(*u, i);
        const CODEVSurf& b = Surf(*l, i);
        EXPECT_EQ(a.m_radiusY, b.m_radiusY);
        EXPECT_EQ(a.m_thickness, b.m_thickness);
        EXPECT_EQ(a.m_apertureShape, b.m_apertureShape);
        EXPECT_EQ(a.m_aperture, b.m_aperture);
        EXPECT_EQ(a.m_apertureKind, b.m_apertureKind);
        EXPECT_EQ(a.m_decenter, b.m_decenter);
        EXPECT_EQ(a.m_shapeKind, b.m_shapeKind);
        EXPECT_EQ(a.m_coeffs, b.m_coeffs);
    }
    // Commands and keywords ignore case, but glass names and labels keep the letters of the file,
    // so a glass lookup has to ignore case itself. AIR is the exception, being stored in capitals.
    EXPECT_EQ(Surf(*l, 1).m_material, "nbk7_schott");
    EXPECT_EQ(Surf(*l, 1).m_label, "front");
    EXPECT_EQ(Surf(*l, 3).m_material, "AIR");
    EXPECT_EQ(l->lens.m_unitLetter, 'M');
    EXPECT_EQ(l->lens.m_radiusMode, 0);
    EXPECT_EQ(l->lens.m_stopSurface, 1);
}

TEST(CommandParser, InputOutsideTheAcceptedIsIgnored)
{
    // Statements before any surface, missing arguments, WL without a count.
    auto r = ReadLens("THI 5\nCIR 3\nADE 4\nSCO C5 1\nSTO\nRDM\nSO\nS\nTHI\nCUY\nPOP\nRET\nS\n");
    // The ignored statements make no surfaces: SO, S and S alone give 0, 1 and 2.
    EXPECT_EQ(r->lens.m_lastSurface, 2);
    EXPECT_EQ(r->lens.m_stopSurface, 1);
    EXPECT_EQ(Surf(*r, 1).m_thickness, 0.0);
    // POP and RET without an argument leave their modes unset rather than picking a default.
    EXPECT_EQ(Surf(*r, 1).m_polarizerMode, 0);
    EXPECT_EQ(Surf(*r, 1).m_decenterMode, kDecenterNone);
    EXPECT_TRUE(r->lens.m_wavelengths.empty());
}

}  // namespace
