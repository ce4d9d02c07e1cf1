#include <gtest/gtest.h>

#include "TestSupport.h"
#include "prepare/ZoomPreparation.h"
#include "seqread/CommandParser.h"

namespace {

const std::string kZoomLens =
    "EPD 10\nWL 500 600\nYAN 0 5\n"
    "SO 0 1E10\n"
    "S 50 5 BK7\nCIR 10\n"
    "S -50 10\nCIR 10\n"
    "S 0 7\n"
    "S 0 4 SF5\n"
    "SI 0 0\n"
    "ZOO 3\n"
    "ZOO THI S2 1 2 3\n"
    "ZOO GLA S4 'BK7' 'F2' 'SF5'\n"
    "ZOO CIR S1 11 12 13\n"
    "ZOO YAN F2 5 6 7\n"
    "ZOO WL W1 510 520 530\n"
    "ZOO THICK S1 8 8 8\n"   // abbreviations are not zoom commands
    "ZOO XYZ S1 1 2 3\n"
    "ZOO THI S3\n1\n2\n3\n"  // values as statements of their own
    "S 0 0\n";              // ends the block and is still read

// Each line with the line of the file its ZOO statement starts on (the
// values of the last follow on lines 21 to 23).
TEST(ZoomBlock, StoresLinesAndKeepsTheStatementAfterIt)
{
    auto r = ReadLens(kZoomLens);
    EXPECT_EQ(r->counts.m_zoomCount, 3);
    std::vector<std::pair<std::string, int>> lines;
    for (const ZoomLine& line : r->lens.m_zoomLines) lines.emplace_back(line.m_text, line.m_line);
    EXPECT_EQ(lines, (std::vector<std::pair<std::string, int>>{{"THI S2 1 2 3", 13},
                                                               {"GLA S4 'BK7' 'F2' 'SF5'", 14},
                                                               {"CIR S1 11 12 13", 15},
                                                               {"YAN F2 5 6 7", 16},
                                                               {"WL W1 510 520 530", 17},
                                                               {"THI S3 1 2 3", 20}}));
    EXPECT_EQ(r->lens.m_lastSurface, 6);
}

// A zoom line applied to its position names the line it came from: the
// opening statement of a later block (line 7), and a line whose values
// follow as statements of their own (line 6, values on 7 and 8).
TEST(ZoomBlock, MessagesOfAZoomLineNameItsLine)
{
    struct Case {
        const char* what;
        const char* text;
        std::vector<std::string> messages;
    } cases[] = {
        {"opening a later block", "EPD 2\nSO 0 100\nS 10 5\nZOO 2\nZOO THI S1 5 6\nS 0 0\nZOO NAO 0.1 1.5\nGO\n",
         {"line 7: NAO 1.5 was ignored: a numerical aperture of 1 or more has no angle"}},
        {"values on lines of their own", "EPD 2\nSO 0 100\nS 10 5\nS 0 0\nZOO 2\nZOO NAO\n0.1\n1.5\nGO\n",
         {"line 6: NAO 1.5 was ignored: a numerical aperture of 1 or more has no angle"}},
    };
    for (const Case& c : cases) {
        auto r = ReadLens(c.text);
        r->options.m_promptApertures = 0;
        CommandParser parser(r->lens, r->counts, r->ui);
        r->ui.m_messages.clear();
        PrepareZoomPosition(r->lens, parser, r->options, r->ui, 2, 0);
        EXPECT_EQ(r->ui.m_messages, c.messages) << c.what;
    }
}

TEST(ZoomBlock, PositionsOverwriteBaseValues)
{
    auto r = ReadLens(kZoomLens);
    Lens& lens = r->lens;
    r->options.m_promptApertures = 0;
    CommandParser parser(lens, r->counts, r->ui);

    PrepareZoomPosition(lens, parser, r->options, r->ui, 0, 0);
    EXPECT_EQ(lens.m_surfaces[2]->m_thickness, 10.0);
    EXPECT_EQ(lens.m_surfaces[4]->m_material, "SF5");

    PrepareZoomPosition(lens, parser, r->options, r->ui, 2, 0);
    EXPECT_EQ(lens.m_surfaces[2]->m_thickness, 2.0);
    EXPECT_EQ(lens.m_surfaces[3]->m_thickness, 2.0);
    EXPECT_EQ(lens.m_surfaces[4]->m_material, "F2");
    EXPECT_EQ(lens.m_surfaces[1]->m_aperture[0], 12.0);
    EXPECT_EQ(lens.m_surfaces[1]->m_aperture[1], 12.0);
    EXPECT_EQ(lens.m_fieldY[1], 6.0);
    EXPECT_EQ(lens.m_wavelengths[0], 520.0);
    EXPECT_EQ(lens.m_refWavelength, 500.0);  // the reference is not changed by zoom lines
    // Surface 5 lies 5 + 2 + 2 + 4 behind surface 1.
    EXPECT_DOUBLE_EQ(lens.m_surfaces[5]->m_placement.Element(2, 3), 13.0);
    EXPECT_EQ(lens.m_lastSurface, 6);  // zoom lines never add surfaces
}

TEST(ZoomBlock, OriginSurfaceBecomesIdentity)
{
    auto r = ReadLens(kZoomLens);
    Lens& lens = r->lens;
    r->options.m_promptApertures = 0;
    CommandParser parser(lens, r->counts, r->ui);
    PrepareZoomPosition(lens, parser, r->options, r->ui, 1, 3);
    EXPECT_TRUE(lens.m_surfaces[3]->m_placement.IsIdentity());
    EXPECT_DOUBLE_EQ(lens.m_surfaces[3]->m_placement.Element(2, 3), 0.0);
    EXPECT_DOUBLE_EQ(lens.m_surfaces[1]->m_placement.Element(2, 3), -6.0);
    EXPECT_DOUBLE_EQ(lens.m_surfaces[4]->m_placement.Element(2, 3), 1.0);
    EXPECT_DOUBLE_EQ(lens.m_surfaces[0]->m_placement.Element(2, 3), 0.0);  // the object keeps its own
}

TEST(ZoomBlock, ShortOrBrokenBlocksAreDropped)
{
    // The block ends while values are still expected: the line is dropped.
    auto r = ReadLens("SO\nS\nS\nZOO 3\nZOO THI S1\n1\n2\n");
    EXPECT_TRUE(r->lens.m_zoomLines.empty());
    // A zoom line for a surface the lens lacks changes nothing.
    auto s = ReadLens("SO\nS 0 1\nS\nZOO 2\nZOO THI S9 1 2\nZOO THI S1 3 4\nGO\n");
    s->options.m_promptApertures = 0;
    CommandParser parser(s->lens, s->counts, s->ui);
    PrepareZoomPosition(s->lens, parser, s->options, s->ui, 2, 0);
    EXPECT_EQ(s->lens.m_surfaces[1]->m_thickness, 4.0);
    EXPECT_EQ(s->lens.m_lastSurface, 2);
}

TEST(ZoomBlock, BlankLineWhileValuesAreExpectedIsSkipped)
{
    auto r = ReadLens("SO\nS 0 1\nS\nZOO 2\nZOO THI S1\n5\n\n6\nS\nS\n");
    EXPECT_EQ(r->lens.m_zoomLines.size(), 1u);
    EXPECT_EQ(r->lens.m_lastSurface, 4);
    EXPECT_EQ(r->ui.m_messages, std::vector<std::string>{"1 blank line was skipped (line 7)"});
}

TEST(ApertureCompletion, DefaultsAndPrompts)
{
    const std::string lens = "EPD 10\nSO\nS\nS\nREX 3\nS\nSLB \"TELESCOPE\"\nS\n";
    {
        auto r = ReadLens(lens);
        r->options.m_promptApertures = 0;
        r->options.m_defaultSemiDiameter = 2.0;
        CommandParser parser(r->lens, r->counts, r->ui);
        PrepareZoomPosition(r->lens, parser, r->options, r->ui, 0, 0);
        EXPECT_EQ(r->lens.m_surfaces[1]->m_aperture, (std::array<double, 5>{5, 5, 0, 0, 0}));
        EXPECT_EQ(r->lens.m_surfaces[1]->m_apertureShape, kApertureCircular);
        // A rectangle with only its x half-width gets a y half-width of 1.
        EXPECT_EQ(r->lens.m_surfaces[2]->m_aperture, (std::array<double, 5>{3, 1, 0, 0, 0}));
        EXPECT_EQ(r->lens.m_surfaces[3]->m_aperture[0], 2.0);
    }
    {
        auto r = ReadLens(lens);
        r->options.m_promptApertures = 0;
        r->options.m_defaultSemiDiameter = 6.0;
        CommandParser parser(r->lens, r->counts, r->ui);
        PrepareZoomPosition(r->lens, parser, r->options, r->ui, 0, 0);
        EXPECT_EQ(r->lens.m_surfaces[1]->m_aperture[0], 6.0);
    }
    {
        ScriptedUi ui;
        ApertureRequest square;
        square.m_apertureType = 2;
        square.m_xSemi = 3;
        square.m_ySemi = 7;
        square.m_yDecenter = 0.5;
        ApertureRequest ellipse;
        ellipse.m_apertureType = 1;
        ellipse.m_xSemi = 4;
        ellipse.m_ySemi = 2;
        ui.m_apertureAnswers = {square, ellipse};
        auto r = ReadLens(lens, ui);
        r->options.m_promptApertures = 1;
        CommandParser parser(r->lens, r->counts, r->ui);
        PrepareZoomPosition(r->lens, parser, r->options, r->ui, 0, 0);
        const auto& q = r->ui.m_apertureQuestions;
        ASSERT_EQ(q.size(), 3u);  // surfaces 1, 3 and 4; the third is cancelled
        EXPECT_EQ(q[1].m_surfaceNumber, 3);
        EXPECT_EQ(q[1].m_label, "TELESCOPE");
        EXPECT_EQ(r->lens.m_surfaces[1]->m_apertureShape, kApertureRectangular);
        EXPECT_EQ(r->lens.m_surfaces[1]->m_aperture, (std::array<double, 5>{3, 3, 0, 0.5, 0}));
        EXPECT_EQ(r->lens.m_surfaces[3]->m_apertureShape, kApertureElliptical);
        EXPECT_EQ(r->lens.m_surfaces[3]->m_aperture, (std::array<double, 5>{4, 2, 0, 0, 0}));
        // Cancelled: the default.
        EXPECT_EQ(r->lens.m_surfaces[4]->m_aperture[0], 1.0);
        // A second position asks nothing again.
        PrepareZoomPosition(r->lens, parser, r->options, r->ui, 0, 0);
        EXPECT_EQ(r->ui.m_apertureQuestions.size(), 3u);
    }
    EXPECT_EQ(ApertureDialogTitle(4, "TELESCOPE"), "Setting Aperture for CODE V Surface 4 (TELESCOPE)");
    EXPECT_EQ(CpcDialogTitle(3), "CPC Sampling for CODE V Surface 3");
    EXPECT_FALSE(IsValidCpcEdgePoints(5));
    EXPECT_TRUE(IsValidCpcEdgePoints(10));
    EXPECT_TRUE(IsValidCpcEdgePoints(1000000));
}

}  // namespace
