#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "TestSupport.h"
#include "lens/ShapeTraits.h"
#include "materials/GlassNames.h"
#include "optics/MediumIndex.h"
#include "prescan/PreScan.h"
#include "seqread/CommandParser.h"

namespace {

const CODEVSurf& Surf(const Lens& lens, int i)
{
    return *lens.m_surfaces.at(static_cast<std::size_t>(i));
}

// One statement given to surface 1 of a small lens, as the pre-scan reports
// it and as the parser stores it. The lens: WL 550, YAN 0 5, an object,
// surface 1 (radius 50, thickness 5, air) where the statement goes, and an
// image with an aperture.
struct StatementCase {
    const char* statement;
    const char* message;      // the pre-scan's row for the statement; "" when none
    const char* explanation;
    bool apertureSeen;        // the pre-scan counts surface 1 as having an aperture
    const char* field;        // what the parser sets, for the failure message
    std::function<bool(const Lens&)> check;
};

TEST(Grammar, EachStatementAsThePreScanAndTheParserSeeIt)
{
    const StatementCase cases[] = {
        {"THI 7", "", "", false, "thickness 7", [](const Lens& l) { return Surf(l, 1).m_thickness == 7.0; }},
        {"THI ET 2",
         "line 5: THI ET on surface 1 was not honoured (thickness solve); the surface keeps the values the file "
         "gives it",
         "Thickness solve", false, "a solve word leaves the thickness",
         [](const Lens& l) { return Surf(l, 1).m_thickness == 5.0; }},
        {"CUY UMY 3",
         "line 5: CUY UMY on surface 1 was not honoured (curvature solve); the surface keeps the values the file "
         "gives it",
         "Curvature solve", false, "a solve word leaves the radius",
         [](const Lens& l) { return Surf(l, 1).m_radiusY == 50.0; }},
        // A surface named by its qualifier; the current surface stays.
        {"THI SO 7; THI 8", "", "", false, "object thickness 7, surface 1 still current",
         [](const Lens& l) { return Surf(l, 0).m_thickness == 7.0 && Surf(l, 1).m_thickness == 8.0; }},
        {"THI S3 7", "line 5: THI S3 names surface 3, which does not exist yet; the statement was not applied", "",
         false, "nothing", [](const Lens& l) { return Surf(l, 1).m_thickness == 5.0; }},
        {"CIR S3 4", "line 5: CIR S3 names surface 3, which does not exist yet; the statement was not applied", "",
         false, "no aperture", [](const Lens& l) { return Surf(l, 1).m_apertureShape == kApertureNone; }},
        // A glass whose name starts as a qualifier would is a glass.
        {"GLA SIO2_SPECIAL", "", "", false, "the glass", [](const Lens& l) {
             return Surf(l, 1).m_material == "SIO2_SPECIAL";
         }},
        // A number that is not wholly one reads as its leading number, and is named.
        {"THI 7,5", "line 5: '7,5' was read as 7", "", false, "thickness 7",
         [](const Lens& l) { return Surf(l, 1).m_thickness == 7.0; }},
        {"YDE inf", "line 5: 'inf' is not a number and was read as 0", "", false, "no decenter",
         [](const Lens& l) { return Surf(l, 1).m_decenter.at(1) == 0.0; }},
        {"CIR 4", "", "", true, "circle of 4",
         [](const Lens& l) {
             return Surf(l, 1).m_apertureShape == kApertureCircular && Surf(l, 1).m_aperture[0] == 4.0;
         }},
        // The two readers differ here, on purpose kept: an obscuration counts
        // as an aperture for the report but is not translated ...
        {"CIR OBS 2", "", "", true, "no aperture",
         [](const Lens& l) { return Surf(l, 1).m_apertureShape == kApertureNone; }},
        // ... and the report counts REY and ELY, not REX and ELX alone.
        {"REX 4", "", "", false, "rectangle X 4",
         [](const Lens& l) {
             return Surf(l, 1).m_apertureShape == kApertureRectangular && Surf(l, 1).m_aperture[0] == 4.0;
         }},
        {"REY 3", "", "", true, "rectangle Y 3", [](const Lens& l) { return Surf(l, 1).m_aperture[1] == 3.0; }},
        {"CIG 4 1 2 0", "", "", true, "circle with decenters",
         [](const Lens& l) { return Surf(l, 1).m_aperture[2] == 1.0 && Surf(l, 1).m_aperture[3] == 2.0; }},
        {"MOD", "Lens module", "", false, "lens module",
         [](const Lens& l) { return Surf(l, 1).m_shapeKind == kShapeLensModule && Surf(l, 1).m_isLensModule; }},
        {"HOE", "Holographic surface", "", false, "hologram",
         [](const Lens& l) { return Surf(l, 1).m_shapeKind == kShapeHologram; }},
        {"SPS ZRN", "Zernike surfaces not supported", "", false, "Zernike kind",
         [](const Lens& l) { return Surf(l, 1).m_shapeKind == kShapeSpsZrn; }},
        {"SPS ODD", "", "", false, "odd asphere kind",
         [](const Lens& l) { return Surf(l, 1).m_shapeKind == kShapeSpsOdd; }},
        {"HCT USR", "User defined holographic phase terms not supported", "", false, "no phase",
         [](const Lens& l) { return Surf(l, 1).m_diffractType == kDiffractNone; }},
        {"HCT R", "", "", false, "radial phase",
         [](const Lens& l) { return Surf(l, 1).m_diffractType == kDiffractRadialPhase; }},
        {"FNO 4", "Unsupported CODE V command", "Image space f/number", false, "f-number 4 for the beam sizing",
         [](const Lens& l) { return l.m_fNumber == 4.0; }},
        {"NA 0.2", "Unsupported CODE V command", "Image space numerical aperture", false, "image NA 0.2",
         [](const Lens& l) { return l.m_imageNA == 0.2; }},
        {"PIK THI S1 S2",
         "line 5: PIK on surface 1 was not honoured (parameter pickup); the surface keeps the values the file gives "
         "it",
         "Parameter pickup", false, "nothing",
         [](const Lens& l) { return Surf(l, 1).m_thickness == 5.0; }},
        {"MCO", "Lens module aberrations not supported", "", false, "nothing",
         [](const Lens& l) { return Surf(l, 1).m_shapeKind == kShapeSphere; }},
        {"XIM 1 2", "", "", false, "paraxial image heights of both fields",
         [](const Lens& l) {
             return l.m_fieldType == kFieldParaxialImage && l.m_fieldX == std::vector<double>{1.0, 2.0};
         }},
        {"VLY 0.1 0.2", "", "", false, "vignetting of both fields",
         [](const Lens& l) { return l.m_vignetLowY == std::vector<double>{0.1, 0.2}; }},
        {"GLA 'N-BK7'", "", "", false, "glass without quotes",
         [](const Lens& l) { return Surf(l, 1).m_material == "N-BK7"; }},
        // A surface statement: the report's glass finding and the medium the
        // translation gives the new surface 2.
        {"S 10 5 517.642", "Model (fictitious) glass found", "", false, "model glass nd 1.517",
         [](const Lens& l) {
             double nd = 0, vd = 0;
             return DecodeModelGlass(Surf(l, 2).m_material, nd, vd) && std::abs(nd - 1.517) < 1e-12;
         }},
        {"S 10 5 517642_NSG", "GLASS NOT FOUND", "", false, "catalog glass NSG_517642",
         [](const Lens& l) {
             double nd = 0, vd = 0;
             return !DecodeModelGlass(Surf(l, 2).m_material, nd, vd) &&
                    CatalogMediumName(Surf(l, 2).m_material) == "NSG_517642";
         }},
    };
    for (const StatementCase& c : cases) {
        const std::string text =
            std::string("WL 550\nYAN 0 5\nSO 0 1E10\nS 50 5\n") + c.statement + "\nS 0 0\nCIR 1\nGO\n";
        ScriptedUi scanUi;
        const PreScanReport report = PreScanText(text, "", scanUi);
        std::string message, explanation;
        bool missing = false;
        for (const PreScanRow& row : report.m_rows) {
            if (row.m_command == c.statement) {
                message = row.m_message;
                explanation = row.m_explanation;
            }
            missing = missing || (row.m_surface == 1 && row.m_message == "No apertures found");
        }
        EXPECT_EQ(message, c.message) << c.statement;
        EXPECT_EQ(explanation, c.explanation) << c.statement;
        EXPECT_EQ(!missing, c.apertureSeen) << c.statement;

        auto r = ReadLens(text);
        ASSERT_GE(r->lens.m_lastSurface, 2) << c.statement;
        EXPECT_TRUE(c.check(r->lens)) << c.statement << ": " << c.field;
    }
}

// The pre-scan's lists, written out here, are what the command table says.
TEST(Grammar, ThePreScansListsAreTheTablesRows)
{
    const std::map<std::string, std::string> unsupported = {
        {"ACM", "Accommodation"},
        {"AFO", "Afocal lens at non-infinity conjugate"},
        {"ARO", "Rotate X, Y definition for designated aperture"},
        {"ARR", "Array elements"},
        {"CA", "Aperture flag"},
        {"CCR", "Corner cube module"},
        {"CRA", "Chief ray aiming"},
        {"CWL", "1-layer coating defining wavelength"},
        {"FNO", "Image space f/number"},
        {"FRW", "Fringe measurement wavelength"},
        {"GCH", "Glass characteristics"},
        {"GDP", "Glass dispersion model"},
        {"IC", "Alternate surface intersection"},
        {"INT", "Interferogram file"},
        {"MLT", "Multilayer coating from coating library"},
        {"N", "Nonsequential surface"},
        {"NA", "Image space numerical aperture"},
        {"NSS", "Designates range of nonsequential surfaces"},
        {"ORA", "Logical OR between apertures"},
        {"PRE", "System pressure"},
        {"RMD", "refractive/reflective mode change"},
        {"ROO", "Roof prism module"},
        {"SET", "Set apertures, vignetting, or pupil"},
        {"SGP", "Surface grouping"},
        {"TEL", "Telecentric entrance pupil"},
        {"TEM", "System temperature"},
        {"THG", "Thermal gradient surface"},
        {"UDS", "User defined surface"},
        {"WID", "Wide angle mode"},
        {"XZF", "First order properties in xz plane"},
    };
    // Solves and references the translation does not work out.
    const std::map<std::string, std::string> notHonoured = {
        {"GLB", "Surface coordinates relative to global surface"},
        {"PIK", "Parameter pickup"},
        {"RED", "Reduction ratio solve"},
    };
    const std::set<std::string> fields = {"XAN", "XOB", "YAN", "YOB", "XIM", "XRI", "YIM", "YRI"};
    const std::set<std::string> apertures = {"CIR", "REY", "ELY", "CIG", "REG", "ELG"};

    std::map<std::string, std::string> tableUnsupported, tableNotHonoured;
    std::set<std::string> tableFields, tableApertures, words;
    for (const CommandRow& row : CommandParser::Grammar()) {
        EXPECT_TRUE(words.insert(row.m_word).second) << row.m_word << " has two rows";
        if (row.m_finding == Finding::kUnsupported) tableUnsupported[row.m_word] = row.m_report;
        if (row.m_finding == Finding::kNotHonoured) tableNotHonoured[row.m_word] = row.m_report;
        if (row.m_role == ScanRole::kField) tableFields.insert(row.m_word);
        if (row.m_role == ScanRole::kAperture) tableApertures.insert(row.m_word);
        // Every row the translation reads is found by its own word.
        if (row.m_handler != nullptr) {
            EXPECT_EQ(CommandParser::Match(row.m_word), &row) << row.m_word;
        }
    }
    EXPECT_EQ(tableUnsupported, unsupported);
    EXPECT_EQ(tableNotHonoured, notHonoured);
    EXPECT_EQ(tableFields, fields);
    EXPECT_EQ(tableApertures, apertures);

    // And the pre-scan reports each of them so, in any letter case.
    for (const auto& [word, explanation] : unsupported) {
        std::string lower;
        for (char ch : word) lower += static_cast<char>(ch - 'A' + 'a');
        ScriptedUi ui;
        const PreScanReport report = PreScanText("SO\nS\nCIR 1\n" + lower + " 1\nGO\n", "", ui);
        ASSERT_EQ(report.m_rows.size(), 1u) << word;
        EXPECT_EQ(report.m_rows[0].m_message, "Unsupported CODE V command") << word;
        EXPECT_EQ(report.m_rows[0].m_explanation, explanation) << word;
    }
    for (const auto& [word, explanation] : notHonoured) {
        ScriptedUi ui;
        const PreScanReport report = PreScanText("SO\nS\nCIR 1\n" + word + " 1\nGO\n", "", ui);
        ASSERT_EQ(report.m_rows.size(), 1u) << word;
        EXPECT_EQ(report.m_rows[0].m_surface, 1) << word;
        EXPECT_EQ(report.m_rows[0].m_message, "line 4: " + word + " on surface 1 was not honoured (" +
                                                  static_cast<char>(explanation[0] - 'A' + 'a') + explanation.substr(1) +
                                                  "); the surface keeps the values the file gives it")
            << word;
        EXPECT_EQ(report.m_rows[0].m_explanation, explanation) << word;
    }
    for (const std::string& word : fields) {
        ScriptedUi ui;
        EXPECT_EQ(PreScanText(word + " 1 2 3\nSO\n", "", ui).m_fieldCount, 3) << word;
    }
    for (const std::string& word : apertures) {
        ScriptedUi ui;
        EXPECT_TRUE(PreScanText("SO\nS\n" + word + " 1\nGO\n", "", ui).m_rows.empty()) << word;
    }
}

TEST(Grammar, ArgumentReaderCutsAsTheRowDeclares)
{
    const QualifierContext context{1, 3};
    const CommandRow* cir = CommandParser::Match("CIR");
    ASSERT_NE(cir, nullptr);
    const std::vector<std::string> tokens = {"CIR", "EDG", "L'A'", "5"};
    const Statement s = CommandParser::ReadArguments(*cir, tokens, "CIR EDG L'A' 5", 0, 12, context);
    ASSERT_EQ(s.m_qualifiers.size(), 2u);
    EXPECT_EQ(s.m_qualifiers[0].m_letter, 'a');
    EXPECT_EQ(s.m_qualifiers[1].m_text, "'A'");
    EXPECT_EQ(s.m_values, std::vector<std::string>{"5"});
    EXPECT_EQ(s.m_line, 12);

    // A surface command may name its surface first; it is none of the
    // row's own qualifiers.
    const CommandRow* thi = CommandParser::Match("THICK");
    const Statement named = CommandParser::ReadArguments(*thi, {"THI", "S2", "4"}, "THI S2 4", 0, 1, context);
    EXPECT_TRUE(named.m_qualifiers.empty());
    EXPECT_TRUE(named.m_namesSurface);
    EXPECT_EQ(named.m_surface, 2);
    EXPECT_EQ(named.Word(0), "4");
    const Statement cirNamed =
        CommandParser::ReadArguments(*cir, {"CIR", "si", "EDG", "5"}, "CIR si EDG 5", 0, 1, context);
    EXPECT_EQ(cirNamed.m_surface, 3);
    ASSERT_EQ(cirNamed.m_qualifiers.size(), 1u);
    EXPECT_EQ(cirNamed.m_values, std::vector<std::string>{"5"});
    // Neither a word that only starts like a qualifier, nor the surface RET
    // returns to, nor a lens-wide command's value.
    const struct {
        std::vector<std::string> tokens;
        const char* value;
    } unnamed[] = {
        {{"GLA", "SSK2_SCHOTT"}, "SSK2_SCHOTT"},
        {{"GLA", "SOLGEL"}, "SOLGEL"},
        {{"THI", "S2..4", "1"}, "S2..4"},
        {{"EPD", "S2"}, "S2"},
    };
    for (const auto& u : unnamed) {
        const Statement s = CommandParser::ReadArguments(*CommandParser::Match(u.tokens[0]), u.tokens, "", 0, 1, context);
        EXPECT_FALSE(s.m_namesSurface) << u.value;
        EXPECT_EQ(s.Word(0), u.value);
    }
    const Statement ret = CommandParser::ReadArguments(*CommandParser::Match("RET"), {"RET", "S2"}, "RET S2", 0, 1, context);
    EXPECT_FALSE(ret.m_namesSurface);
    ASSERT_EQ(ret.m_qualifiers.size(), 1u);
    EXPECT_EQ(ret.m_qualifiers[0].m_number, 2);

    // A zoom line: the qualifiers, then the value of the position applied.
    const Statement zoom = CommandParser::ReadArguments(*thi, {"THI", "S2", "1", "2", "3"}, "THI S2 1 2 3", 3, 0, context);
    ASSERT_EQ(zoom.m_qualifiers.size(), 1u);
    EXPECT_EQ(zoom.m_values, std::vector<std::string>{"3"});
}

TEST(Grammar, ReaderMessagesNameTheirLine)
{
    // The line a statement starts on: after a comment, a continued
    // statement and a line of two statements.
    ScriptedUi ui;
    auto r = ReadLens("! a comment\nSO 0 &\n1E10\nEPD 2; NAO 1.5\nS 10 5\nS 0 0\nPRV\nPWL 550\n'X' SCH 1 2\nEND\n", ui);
    EXPECT_EQ(r->ui.m_messages,
              (std::vector<std::string>{"line 4: NAO 1.5 was ignored: a numerical aperture of 1 or more has no angle",
                                        "line 9: Private glass formula SCH not supported: X was left out of the INR file"}));
}

// The trace reads a model glass as the writer does: the index at the d line
// is the writer's nd, for a code with a fraction and without one.
TEST(Grammar, ModelGlassIsReadAlikeByWriterAndTrace)
{
    const std::vector<ListedMedium> none;
    for (const char* name : {"517.642", "620.36", "1.5", "517642"}) {
        double nd = 0, vd = 0;
        ASSERT_TRUE(DecodeModelGlass(name, nd, vd)) << name;
        double traceNd = 0, traceVd = 0;
        ASSERT_TRUE(DecodeGlassCode(name, traceNd, traceVd)) << name;
        EXPECT_EQ(traceNd, nd) << name;
        EXPECT_EQ(traceVd, vd) << name;
        MediumIndex media(nullptr, none);
        EXPECT_NEAR(media.Index(name, 587.56), nd, 1e-12) << name;
        // Without an Abbe number there is nothing to disperse with, and the trace says so.
        EXPECT_EQ(media.Warnings().empty(), vd > 0.0) << name;
        if (vd == 0.0) {
            EXPECT_EQ(media.Index(name, 486.13), nd) << name;
        }
    }
    double nd = 0, vd = 0;
    EXPECT_FALSE(DecodeModelGlass("517642_NSG", nd, vd));
    EXPECT_FALSE(DecodeGlassCode("517642_NSG", nd, vd));
}

}  // namespace
