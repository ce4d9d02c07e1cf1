/*
 * Checks how numeric material codes on a lens become model glasses, how their indices are computed
 * and written as MEDIA lines, and how catalog glasses are recognised, renamed and looked up. The
 * NameMaterials tests build a small lens, run the naming step and the writer through one helper,
 * then compare the text and the names left on the surfaces. Since naming changes the lens in
 * place, repeated calls on one lens stand for later files of the same run. The catalog tests write
 * small files into a temporary folder and query an index over it.
 */
#include "materials/GlassNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/Preamble.h"
#include "inrwrite/WriteOptions.h"
#include "lens/CODEVSurf.h"
#include "lens/Lens.h"
#include "lens/PRVCatGlass.h"

namespace {

// A lens whose surface i has materials[i] after it; every surface names the
// medium of the one before as its medium before.
Lens LensWithMaterials(const std::vector<std::string>& materials, const std::vector<double>& wavelengths)
{
    // Surface numbers start at 0, so materials[i] belongs to m_surfaces[i] and a model glass there
    // is named after i. The first surface has AIR before it. m_lastSurface is an index, not a
    // count, and would be -1 for an empty list.
    Lens lens;
    std::string before = "AIR";
    for (const std::string& material : materials) {
        auto s = std::make_unique<CODEVSurf>();
        s->m_prevMaterial = before;
        s->m_material = material;
        before = material;
        lens.m_surfaces.push_back(std::move(s));
    }
    lens.m_lastSurface = static_cast<int>(materials.size()) - 1;
    lens.m_wavelengths = wavelengths;
    lens.m_wavelengthCount = static_cast<int>(wavelengths.size());
    return lens;
}

// Names the materials as before an INR file and writes the model glasses'
// MEDIA lines as that file does.
std::string WriteMedia(Lens& lens)
{
    // Naming has to come before writing, because the MEDIA lines carry the new names. It works on
    // the caller's lens, so a test can inspect the renamed surfaces afterwards or call this helper
    // again on the same lens.
    NameMaterials(lens);
    InrStream file;
    const WriteOptions options;
    WriterState state;
    InrWriter w{lens, options, state, file};
    WriteModelGlassMedia(w);
    return file.Text();
}

// MEDIA indices follow the order of this list, so the middle number of each expected line is nd
// itself and the first, at the shortest wavelength, is the largest unless vd is 0.
const std::vector<double> kFCd = {486.13, 587.56, 656.27};


}  // namespace

TEST(DispersionCoefficients, TablePointsAndInterpolation)
{
    double c[4];
    DispersionCoefficients(486.13, c);
    // 486.13 is a table point, so the coefficients must come back as tabulated, without
    // interpolation error.
    EXPECT_DOUBLE_EQ(c[0], 0.738476);
    EXPECT_DOUBLE_EQ(c[1], -0.0013487);
    EXPECT_DOUBLE_EQ(c[2], 1.64495e-05);
    EXPECT_DOUBLE_EQ(c[3], -1.00892e-07);

    DispersionCoefficients(587.56, c);
    // All four coefficients vanish at 587.56, so the dispersion term drops out and the index there
    // is exactly nd.
    for (double v : c) EXPECT_EQ(v, 0.0);

    // Halfway between 546.07 and 486.13.
    DispersionCoefficients(516.1, c);
    // Both neighbours weigh one half: (546.07 + 486.13) / 2 = 516.1, so c[0] is about 0.484283.
    EXPECT_NEAR(c[0], (0.23009 + 0.738476) / 2, 1e-12);
    EXPECT_NEAR(c[1], (0.000320022 - 0.0013487) / 2, 1e-12);
}

TEST(DispersionCoefficients, EndIntervalsExtrapolate)
{
    double c[4];
    DispersionCoefficients(1000.0, c);
    // Beyond the last table point the line through the last two points is continued, not clamped.
    // The factor is 293.48 / -50.25, about -5.84, which takes c[0] to about -1.158.
    const double above = (1000.0 - 706.52) / (656.27 - 706.52);
    EXPECT_NEAR(c[0], -0.392574 + above * (-0.261524 + 0.392574), 1e-12);
    // The tolerance shrinks with the coefficient: c[3] is of the order of 1e-7, so the 1e-12 used
    // for c[0] would be a much weaker check here.
    EXPECT_NEAR(c[3], -2.15735e-07 + above * (-1.00892e-07 + 2.15735e-07), 1e-18);

    DispersionCoefficients(400.0, c);
    // The short end works the same way: -35.83 / -31.17 is about 1.15, a little past the point at
    // 404.66, and c[0] becomes about 2.322.
    const double below = (400.0 - 435.83) / (404.66 - 435.83);
    EXPECT_NEAR(c[0], 1.4708 + below * (2.21116 - 1.4708), 1e-12);
    EXPECT_NEAR(c[2], 9.67823e-05 + below * (0.000228355 - 9.67823e-05), 1e-15);
}

TEST(ModelGlassIndex, AbbeNumberAndNdAreReproduced)
{
    const double nd = 1.5168, vd = 64.17;
    // Exact equality is intended, as the zero coefficients at 587.56 must leave nd untouched.
    EXPECT_EQ(ModelGlassIndex(nd, vd, 587.56), nd);
    const double nF = ModelGlassIndex(nd, vd, 486.13);
    const double nC = ModelGlassIndex(nd, vd, 656.27);
    EXPECT_GT(nF, nC);
    // This is the definition of the Abbe number. It holds because c[0] at the two outer
    // wavelengths differs by 0.738476 + 0.261524 = 1, which leaves nF - nC = (nd - 1) / vd =
    // 0.5168 / 64.17, about 0.008054.
    EXPECT_NEAR((nd - 1.0) / (nF - nC), vd, 1e-9);
}

TEST(ModelGlassIndex, NonPositiveInputsGiveZero)
{
    // Each of the three arguments is tried at zero or below. A vd of 0 is no mere theory: a code
    // without a fraction decodes to it, and the result must then be 0 and not a division by zero.
    EXPECT_EQ(ModelGlassIndex(0.0, 50.0, 587.56), 0.0);
    EXPECT_EQ(ModelGlassIndex(1.5, 0.0, 587.56), 0.0);
    EXPECT_EQ(ModelGlassIndex(1.5, -3.0, 587.56), 0.0);
    EXPECT_EQ(ModelGlassIndex(1.5, 50.0, 0.0), 0.0);
    EXPECT_EQ(ModelGlassIndex(-1.5, 50.0, 587.56), 0.0);
}

TEST(NameMaterials, ModelGlassGetsItsNameAndMediaLine)
{
    Lens lens = LensWithMaterials({"AIR", "AIR", "517.642", "AIR"}, kFCd);
    // The number in the name is the surface index, 2 here, not a running count of glasses. The
    // surface after it must take the new name as its medium before, or the two sides of the same
    // space would disagree.
    EXPECT_EQ(WriteMedia(lens), "\nMEDIA\n    1.522581    1.517000    1.514528  'MODEL2'\n");
    EXPECT_EQ(lens.m_surfaces[2]->m_material, "MODEL2");
    EXPECT_EQ(lens.m_surfaces[3]->m_prevMaterial, "MODEL2");
    EXPECT_EQ(lens.m_surfaces[2]->m_prevMaterial, "AIR");
}

TEST(NameMaterials, DecodingOfNumericNames)
{
    struct Case {
        const char* name;
        double nd;
        double vd;
        const char* media;
    };
    // The whole part is scaled below 1 and added to 1, and the fraction times 100 gives vd:
    // 517.642 yields 1 + 0.517 and 64.2. The indices fit nd + (nd - 1) / vd * (c0 + c1*vd +
    // c2*vd^2 + c3*vd^3). For 1.5, with nd 2 and vd 50, the sum at 486.13 is about 0.69955, and
    // divided by 50 it adds 0.013991.
    const Case cases[] = {
        {"517.642", 1.517, 64.2, "\nMEDIA\n    1.522581    1.517000    1.514528  'MODEL1'\n"},
        // A whole part of exactly 1 is not scaled.
        {"1.5", 2.0, 50.0, "\nMEDIA\n    2.013991    2.000000    1.993991  'MODEL1'\n"},
        {"620.36", 1.62, 36.0, "\nMEDIA\n    1.632168    1.620000    1.614946  'MODEL1'\n"},
        // No fraction: vd 0, so every index is 0.
        {"517642", 1.517642, 0.0, "\nMEDIA\n    0.000000    0.000000    0.000000  'MODEL1'\n"},
        // Index and Abbe number written out, as they stand.
        {"1.5168:64.17", 1.5168, 64.17, "\nMEDIA\n    1.522381    1.516800    1.514328  'MODEL1'\n"},
        {"1.7:30", 1.7, 30.0, "\nMEDIA\n    1.716569    1.700000    1.693236  'MODEL1'\n"},
        // Not two numbers: the code rule reads 1.5168 (nd 2.0, vd 51.68).
        {"1.5168:x", 2.0, 51.68, "\nMEDIA\n    2.013521    2.000000    1.994171  'MODEL1'\n"},
    };
    for (const Case& c : cases) {
        Lens lens = LensWithMaterials({"AIR", c.name, "AIR"}, kFCd);
        EXPECT_EQ(WriteMedia(lens), c.media) << c.name;
        // m_modelGlasses is indexed by surface number, so entry 1 belongs to the middle surface.
        // ASSERT ends the test here if the vector is too short, before the next lines index into
        // it.
        ASSERT_GE(lens.m_modelGlasses.size(), 2u);
        EXPECT_NEAR(lens.m_modelGlasses[1].m_nd, c.nd, 1e-12) << c.name;
        EXPECT_NEAR(lens.m_modelGlasses[1].m_vd, c.vd, 1e-9) << c.name;
    }
}

TEST(NameMaterials, NamesThatAreNoModelGlass)
{
    // Catalog glasses with numeric names, zero, text and overflowing numbers pass unchanged.
    for (const char* name : {"517.642_SCHOTT", "517.642_schott", "0.0", "BK7", "GLASSX", "1e999"}) {
        Lens lens = LensWithMaterials({"AIR", name, "AIR"}, kFCd);
        EXPECT_EQ(WriteMedia(lens), "") << name;
        EXPECT_EQ(lens.m_surfaces[1]->m_material, name);
        EXPECT_EQ(lens.m_surfaces[2]->m_prevMaterial, name);
    }
}

TEST(NameMaterials, SkippedSurfaces)
{
    Lens lens = LensWithMaterials({"AIR", "1.5", "1.6", "1.7", "GRIN1", "AIR"}, kFCd);
    // Surfaces 1 to 4 each have their own reason to be passed over: a lens module, a mirror, and
    // two private glasses with a gradient. The first three have numeric names that would otherwise
    // decode as model glasses.
    lens.m_surfaces[1]->m_isLensModule = 1;
    lens.m_surfaces[2]->m_isMirror = 1;
    lens.m_surfaces[3]->m_material = "1.7";
    const double w[] = {587.56};
    const double n[] = {1.5};
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("1.7", 1, w, n));
    // Any of the nonzero kinds used in these tests marks a gradient glass. A private glass whose
    // kind is left alone counts as an ordinary one.
    lens.m_privateGlasses.back()->m_gradientKind = 2;
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("GRIN1", 1, w, n));
    lens.m_privateGlasses.back()->m_gradientKind = 1;
    EXPECT_EQ(WriteMedia(lens), "");
    EXPECT_EQ(lens.m_surfaces[1]->m_material, "1.5");
    EXPECT_EQ(lens.m_surfaces[2]->m_material, "1.6");
    EXPECT_EQ(lens.m_surfaces[3]->m_material, "1.7");
}

TEST(NameMaterials, OrdinaryPrivateGlassWithNumericNameIsAModelGlass)
{
    Lens lens = LensWithMaterials({"AIR", "1.5", "AIR"}, {587.56});
    const double w[] = {587.56};
    const double n[] = {1.45};
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("1.5", 1, w, n));
    // The private glass's own index of 1.45 is not used: the name 1.5 is decoded as a code, giving
    // nd 2.0, which is also the index at 587.56.
    EXPECT_EQ(WriteMedia(lens), "\nMEDIA\n    2.000000  'MODEL1'\n");
}

TEST(NameMaterials, TwoSurfacesOfTheSameGlassShareOneHeader)
{
    Lens lens = LensWithMaterials({"AIR", "AIR", "1.5", "AIR", "AIR", "1.5", "AIR"}, {587.56});
    // Equal glasses are not merged. Each surface gets its own entry under its own number, while
    // the MEDIA header is written once.
    EXPECT_EQ(WriteMedia(lens), "\nMEDIA\n    2.000000  'MODEL2'\n    2.000000  'MODEL5'\n");
    EXPECT_EQ(lens.m_surfaces[3]->m_prevMaterial, "MODEL2");
    EXPECT_EQ(lens.m_surfaces[6]->m_prevMaterial, "MODEL5");
}

TEST(NameMaterials, MediaLineBreaksOnlyBetweenGroupsOfFive)
{
    struct Case {
        std::vector<double> wavelengths;
        const char* media;
    };
    // The comma and line break come only when a sixth index follows, so exactly five stay on one
    // line with the name. With no wavelengths the name still gets its line.
    const Case cases[] = {
        {{}, "\nMEDIA\n  'MODEL1'\n"},
        {{587.56, 587.56, 587.56, 587.56, 587.56},
         "\nMEDIA\n    2.000000    2.000000    2.000000    2.000000    2.000000  'MODEL1'\n"},
        {{587.56, 587.56, 587.56, 587.56, 587.56, 587.56},
         "\nMEDIA\n    2.000000    2.000000    2.000000    2.000000    2.000000,\n    2.000000  'MODEL1'\n"},
    };
    for (const Case& c : cases) {
        Lens lens = LensWithMaterials({"AIR", "1.5", "AIR"}, c.wavelengths);
        EXPECT_EQ(WriteMedia(lens), c.media) << c.wavelengths.size() << " wavelengths";
    }
}

TEST(NameMaterials, LaterFilesOfTheRunRestateTheSameMedium)
{
    Lens lens = LensWithMaterials({"AIR", "517.642", "AIR", "1.5", "AIR"}, kFCd);
    const std::string first = WriteMedia(lens);
    EXPECT_EQ(first,
              "\nMEDIA\n    1.522581    1.517000    1.514528  'MODEL1'\n"
              "    2.013991    2.000000    1.993991  'MODEL3'\n");
    // By now the surfaces hold MODEL1 and MODEL3, which can't be decoded as numbers. The same text
    // comes out only because the decoded values are kept with the lens between calls.
    EXPECT_EQ(WriteMedia(lens), first);
    EXPECT_EQ(lens.m_surfaces[1]->m_material, "MODEL1");
    EXPECT_EQ(lens.m_surfaces[2]->m_prevMaterial, "MODEL1");

    // A zoom position that gives surface 3 another glass decodes it afresh.
    lens.m_surfaces[3]->m_material = "620.36";
    // Only surface 3 is decoded again, to nd 1.62 and vd 36. Surface 1 still bears its model name
    // and keeps its earlier values.
    EXPECT_EQ(WriteMedia(lens),
              "\nMEDIA\n    1.522581    1.517000    1.514528  'MODEL1'\n"
              "    1.632168    1.620000    1.614946  'MODEL3'\n");
    EXPECT_EQ(lens.m_surfaces[3]->m_material, "MODEL3");
}

TEST(NameMaterials, SpecialMaterialsAreRenamedWithoutMedia)
{
    struct Case {
        const char* name;
        const char* renamed;
    };
    // The suffix is matched in any case. Five names have fixed replacements, and the others just
    // lose the suffix and keep their own spelling. H20 with a digit zero is in the fixed set,
    // while H2O with a letter O takes the general rule.
    const Case cases[] = {
        {"CAF2_SPECIAL", "UNUSUAL_CAFL"},
        {"caf2_special", "UNUSUAL_CAFL"},
        {"Silicon_Special", "UNUSUAL_SILICON"},
        {"H20_SPECIAL", "UNUSUAL_WATER"},
        {"SCGERMLW_SPECIAL", "UNUSUAL_GE"},
        {"ZNSE_SPECIAL", "UNUSUAL_ZNSE"},
        {"XYZ_SPECIAL", "XYZ"},
        {"H2O_SPECIAL", "H2O"},
        {"Foo_special", "Foo"},
    };
    for (const Case& c : cases) {
        Lens lens = LensWithMaterials({"AIR", c.name, "AIR"}, kFCd);
        EXPECT_EQ(WriteMedia(lens), "") << c.name;
        EXPECT_EQ(lens.m_surfaces[1]->m_material, c.renamed) << c.name;
        EXPECT_EQ(lens.m_surfaces[2]->m_prevMaterial, c.renamed) << c.name;
    }
}

TEST(GradientGlassIndex, ExactNameOfAGradientPrivateGlass)
{
    const double w[] = {587.56};
    const double n[] = {1.5};
    Lens lens;
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("PLAIN", 1, w, n));
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("GRIN", 1, w, n));
    lens.m_privateGlasses.back()->m_gradientKind = 5;
    CODEVSurf s;
    struct Case {
        const char* material;
        int expected;
    };
    // The match is case-sensitive, unlike the catalog suffix, so grin does not find GRIN. PLAIN is
    // a private glass but has no gradient, so it is not found either.
    for (const Case& c : {Case{"GRIN", 1}, Case{"grin", 0}, Case{"PLAIN", 0}, Case{"AIR", 0}}) {
        s.m_material = c.material;
        EXPECT_EQ(GradientGlassIndex(lens).Find(s.m_material) != nullptr, c.expected != 0) << c.material;
    }
}

TEST(HasCatalogSuffix, EveryMakerNamesACatalogGlass)
{
    struct Case {
        const char* name;
        bool expected;
    };
    // A maker suffix is what keeps a numeric name from being read as a model glass code. _SPECIAL
    // is no maker and has its own renaming rule.
    for (const Case& c : {Case{"517642_SCHOTT", true}, Case{"517642_schott", true}, Case{"1.5_CORNFR", true},
                          Case{"1.5_CHANCE", true}, Case{"1.5_NSG", true}, Case{"517.642", false},
                          Case{"1.5_SPECIAL", false}})
        EXPECT_EQ(HasCatalogSuffix(c.name), c.expected) << c.name;
}

TEST(CatalogMediumName, MakerComesFirst)
{
    struct Case {
        const char* name;
        const char* medium;
    };
    // A name with a maker token is split at its last underscore and the two parts swap places, so
    // BK7_SCHOTT_X becomes X_BK7_SCHOTT, even though X is not the maker. Letter case is kept.
    // Names without a maker token stay as they are, underscores included, except that enclosing
    // quotes are removed.
    const Case cases[] = {
        {"BK7_SCHOTT", "SCHOTT_BK7"},
        {"N-BK7_SCHOTT", "SCHOTT_N-BK7"},
        {"BK7_SCHOTT_X", "X_BK7_SCHOTT"},
        {"nbk7_schott", "schott_nbk7"},
        {"E-FD1_HOYA", "HOYA_E-FD1"},
        {"S-LAH66_OHARA", "OHARA_S-LAH66"},
        {"ABC123_CORNFR", "CORNFR_ABC123"},
        {"G1_CORNING", "CORNING_G1"},
        {"G2_NSG", "NSG_G2"},
        {"'BK7'", "BK7"},
        {"'MY GLASS'", "MY GLASS"},
        {"AIR", "AIR"},
        {"MODEL2", "MODEL2"},
        {"UNUSUAL_CAFL", "UNUSUAL_CAFL"},
        {"PRIV_1", "PRIV_1"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CatalogMediumName(c.name), c.medium) << c.name;
}

TEST(HasCatalogSuffix, AnyOfTheNineMakersInAnyCase)
{
    // The maker must be a whole token after an underscore, but it may stand at any depth, be
    // followed by more tokens or have nothing before it.
    for (const char* name : {"X_SCHOTT", "X_HOYA", "X_OHARA", "X_CHANCE", "X_KODAK", "X_CORNING", "X_BAUSCH",
                             "X_NSG", "X_CORNFR", "x_Schott", "BK7_SCHOTT_2", "_SCHOTT", "X__HOYA",
                             "A_B_C_D_E_F_G_H_I_J_OHARA", "A_B_C_D_E_F_G_H_I_J_K_L_M_N_OHARA_P"})
        EXPECT_TRUE(HasCatalogSuffix(name)) << name;
    // These fail for want of an underscore before the maker, or because the token is only part of
    // a maker's name, as in X_CORN.
    for (const char* name : {"SCHOTT", "BK7-SCHOTT", "X_CORN", "AIR", "1.5", "", "X_SCH", "_", "A_B_C_D_E_F_G_H_I_J"})
        EXPECT_FALSE(HasCatalogSuffix(name)) << name;
}

TEST(CatalogGlassIndex, LooksUpTheFirstTokenOfEachLine)
{
    TempDir dir;
    // The lines cover the separators and edges a reader must handle: a tab, leading blanks, an
    // empty line, one of over 300 characters that must not upset the lines after it, and a last
    // line without a newline.
    WriteFile(dir.Path("Schott.cat"),
              "N-BK7 1.5168 64.17\n"
              "F2\t1.620 36.37\n"
              "   SF6  1.805 25.43\n"
              "\n" +
                  std::string(300, 'Q') + " long line\n" + "N-SK16 1.62 60.3");
    // This catalog is matched differently: ABC123 finds the entry ABC-123, but ABC-123 finds
    // nothing, and DEF456 does not find the DEF456 written here.
    WriteFile(dir.Path("French.cat"), "ABC-123 1.5 60\nDEF456 1.6 40\n");
    // With Windows line ends the first line is a bare name followed by a carriage return, which
    // must not become part of the token.
    WriteFile(dir.Path("Hoya.cat"), "E-FD1\r\nFCD1 1.497 81.6\r\n");
    WriteFile(dir.Path("Ohara.cat"), "");

    struct Case {
        const char* token;
        int found;
    };
    const Case cases[] = {
        {"N-BK7_SCHOTT", 1},
        {"n-bk7_schott", 1},
        {"F2_SCHOTT", 1},
        {"SF6_SCHOTT", 1},
        {"N-SK16_SCHOTT", 1},
        {"BK7_SCHOTT", 0},
        {"1.5168_SCHOTT", 0},
        {"ABC123_CORNFR", 1},
        {"ABC-123_CORNFR", 0},
        {"DEF456_CORNFR", 0},
        {"E-FD1_HOYA", 1},
        {"FCD1_HOYA", 1},
        {"S-LAH66_OHARA", 0},
        {"N-BK7_NSG", 0},
        {"N-BK7_CORNING", 0},
        {"N-BK7", 0},
        {"_SCHOTT", 0},
    };
    // This index lives through both passes, so the second pass asks again for catalogs already
    // looked up. The temporary indexes in the loop start afresh each time, and both kinds must
    // agree.
    CatalogGlassIndex index(dir.m_path);
    for (int pass = 0; pass < 2; ++pass)
        for (const Case& c : cases) {
            EXPECT_EQ(CatalogGlassIndex(dir.m_path).Find(c.token), c.found) << c.token;
            EXPECT_EQ(CatalogGlassIndex(dir.m_path + "/").Find(c.token), c.found) << c.token << " (trailing slash)";
            EXPECT_EQ(index.Find(c.token), c.found) << c.token << " (one index, pass " << pass << ")";
        }
}

// The index reads each catalog file once: what it read stays, even when the
// file goes away, and a catalog it could not read stays empty.
TEST(CatalogGlassIndex, ReadsEachCatalogOnce)
{
    TempDir dir;
    WriteFile(dir.Path("Schott.cat"), "N-BK7 1.5168 64.17\n");
    CatalogGlassIndex index(dir.m_path);
    EXPECT_EQ(index.Find("N-BK7_SCHOTT"), 1);
    // This miss has to come before Hoya.cat is created. It fixes that catalog as empty for this
    // index, so the same question below still gives 0.
    EXPECT_EQ(index.Find("E-FD1_HOYA"), 0);
    std::filesystem::remove(dir.Path("Schott.cat"));
    WriteFile(dir.Path("Hoya.cat"), "E-FD1\n");
    EXPECT_EQ(index.Find("n-bk7_schott"), 1);
    EXPECT_EQ(index.Find("E-FD1_HOYA"), 0);
    // A new index sees the folder as it is now, with the first catalog gone and the second
    // present, so both answers are the reverse of the old index's.
    EXPECT_EQ(CatalogGlassIndex(dir.m_path).Find("N-BK7_SCHOTT"), 0);
    EXPECT_EQ(CatalogGlassIndex(dir.m_path).Find("E-FD1_HOYA"), 1);
}

TEST(CatalogGlassIndex, MissingCatalogOrFolderFindsNothing)
{
    TempDir dir;
    // An existing folder without catalogs, a folder that does not exist and an empty path all give
    // a plain 0, so callers need not check the folder first.
    EXPECT_EQ(CatalogGlassIndex(dir.m_path).Find("N-BK7_SCHOTT"), 0);
    EXPECT_EQ(CatalogGlassIndex(dir.Path("absent")).Find("N-BK7_SCHOTT"), 0);
    EXPECT_EQ(CatalogGlassIndex("").Find("N-BK7_SCHOTT"), 0);
}

TEST(DefaultCatalogDir, DocBelowTheInstallation)
{
    struct Case {
        const char* installation;
        const char* dir;
    };
    // One separator of the platform is put before doc, and none is added if the path already ends
    // in one. On Windows a trailing forward slash becomes a backslash, while the slashes inside
    // the path stay. An empty or unset variable gives an empty result, not a bare doc folder.
    const Case cases[] = {
#ifdef _WIN32
        {"C:\\LUMARA", "C:\\LUMARA\\doc"},
        {"C:\\LUMARA\\", "C:\\LUMARA\\doc"},
        {"C:/LUMARA/", "C:/LUMARA\\doc"},
        {"\\\\server\\share\\LUMARA", "\\\\server\\share\\LUMARA\\doc"},
#else
        {"/opt/lumara", "/opt/lumara/doc"},
        {"/opt/lumara/", "/opt/lumara/doc"},
#endif
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv env("LUMARA_INSTALLATION_DIR", c.installation);
        EXPECT_EQ(DefaultCatalogDir(), c.dir) << (c.installation ? c.installation : "(unset)");
    }
}

TEST(NameMaterials, MirrorCarriesTheNewNameToTheNextSurface)
{
    // A Mangin-like element: glass, mirror inside the glass, back out to air.
    Lens lens = LensWithMaterials({"AIR", "517.642", "517.642", "AIR"}, kFCd);
    // The mirror gets no MEDIA entry of its own, though its material is the same numeric code. It
    // takes over MODEL1 from the surface before it, and surface 3 must get that name too, since
    // the light is still in the glass after the reflection.
    lens.m_surfaces[2]->m_isMirror = 1;
    const std::string first = WriteMedia(lens);
    EXPECT_EQ(first, "\nMEDIA\n    1.522581    1.517000    1.514528  'MODEL1'\n");
    EXPECT_EQ(lens.m_surfaces[2]->m_prevMaterial, "MODEL1");
    EXPECT_EQ(lens.m_surfaces[2]->m_material, "MODEL1");
    EXPECT_EQ(lens.m_surfaces[3]->m_prevMaterial, "MODEL1");
    // The next INR file of the run writes the same.
    EXPECT_EQ(WriteMedia(lens), first);
    // In the second run no numeric code is left to decode, so the name must survive on the far
    // side of the mirror as well.
    EXPECT_EQ(lens.m_surfaces[3]->m_prevMaterial, "MODEL1");
}
