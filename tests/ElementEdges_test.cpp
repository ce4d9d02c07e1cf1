#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "inrwrite/ElementEdges.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/WriteOptions.h"
#include "inrwrite/WriterState.h"
#include "lens/CODEVSurf.h"
#include "lens/Lens.h"
#include "lens/TransformMatrix.h"

// Sags used below (sphere of radius 50): at height 10 1.010205, at 12
// 1.461356, at 8 0.644149, at the corner (10, 10) 2.041685, at 11 1.225006.
// Singlet in air: front R 50 at z 20, back R -50 at z 25, entities 1 and 2.

namespace {

::testing::AssertionResult StartsWith(const std::string& text, const std::string& head)
{
    if (text.compare(0, head.size(), head) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "text:" << text;
}

::testing::AssertionResult EndsWith(const std::string& text, const std::string& tail)
{
    if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "text:" << text;
}

// A value as the C library prints it with %f.
std::string Fixed(double v)
{
    char text[512];
    std::snprintf(text, sizeof text, "%f", v);
    return text;
}

void SetAperture(CODEVSurf& s, int shape, double a, double b, double dx = 0, double dy = 0)
{
    s.m_apertureShape = shape;
    s.m_aperture = {a, b, dx, dy, 0};
}

class ElementEdgesTest : public ::testing::Test {
public:
    void SetUp() override
    {
        options.m_namePrefix = "LENS";
        options.m_consistentColour = 1;
        lens.m_lastSurface = 3;
        state.m_elementCount = 1;
        state.m_colourIndex = 1;
        state.m_entityCount = 2;

        Add();  // object surface
        CODEVSurf& f = Add();
        f.m_radiusY = 50;
        f.m_material = "GLASS";
        state.Entry(1).m_entity = 1;
        f.m_placement = TransformMatrix::Translation(0, 0, 20);
        SetAperture(f, kApertureCircular, 10, 10);
        CODEVSurf& b = Add();
        b.m_radiusY = -50;
        b.m_prevMaterial = "GLASS";
        state.Entry(2).m_entity = 2;
        b.m_placement = TransformMatrix::Translation(0, 0, 25);
        SetAperture(b, kApertureCircular, 10, 10);
    }

    CODEVSurf& Add()
    {
        lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
        return *lens.m_surfaces.back();
    }
    void Reset()
    {
        lens.m_surfaces.clear();
        state = WriterState();
        SetUp();
    }
    CODEVSurf& Front() { return *lens.m_surfaces[1]; }
    CODEVSurf& Back() { return *lens.m_surfaces[2]; }
    // Back face turned by 10 degrees about X at its vertex, no lateral offset.
    void Tilt()
    {
        Back().m_placement = TransformMatrix::Translation(0, 0, 25).Multiply(TransformMatrix::Rotation('X', 10));
    }

    std::string Write(int i = 2)
    {
        file.Clear();
        InrWriter w{lens, options, state, file};
        WriteElementEdges(w, i);
        return file.Text();
    }

    Lens lens;
    WriteOptions options;
    WriterState state;
    InrStream file;
};

// How much of a text a case gives.
enum class Part { kWhole, kEnd, kContains };

// One element's edge from the fixture's singlet, changed by `arrange`:
// the plain text, the entity count after it, and the annotated text (or the
// parts of it given), each written from a fresh fixture.
struct EdgeCase {
    const char* name;
    void (*arrange)(ElementEdgesTest& t);
    std::string plain;
    std::optional<int> entities;
    std::vector<std::pair<Part, std::string>> annotated;
    int surface = 2;  // the surface the edge is written for
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EdgeText : public ElementEdgesTest, public ::testing::WithParamInterface<EdgeCase> {};

::testing::AssertionResult HasPart(const std::string& text, Part part, const std::string& expected)
{
    switch (part) {
    case Part::kWhole:
        if (text == expected) return ::testing::AssertionSuccess();
        break;
    case Part::kEnd: return EndsWith(text, expected);
    case Part::kContains:
        if (text.find(expected) != std::string::npos) return ::testing::AssertionSuccess();
        break;
    }
    return ::testing::AssertionFailure() << "text:" << text << "\nexpected:" << expected;
}

TEST_P(EdgeText, PlainAndAnnotated)
{
    const EdgeCase& c = GetParam();
    if (c.arrange) c.arrange(*this);
    EXPECT_EQ(Write(c.surface), c.plain);
    if (c.entities) {
        EXPECT_EQ(state.m_entityCount, *c.entities);
    }

    Reset();
    if (c.arrange) c.arrange(*this);
    options.m_annotate = 1;
    const std::string text = Write(c.surface);
    for (const auto& [part, expected] : c.annotated) EXPECT_TRUE(HasPart(text, part, expected));
    if (c.entities) {
        EXPECT_EQ(state.m_entityCount, *c.entities);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Singlet, EdgeText,
    ::testing::Values(
        EdgeCase{
            "CoaxialEqualFaces",
            nullptr,
            "\n\nSURFACE\n  TUBE Z 1.010205  10.000000  10.000000, 3.989795  10.000000  10.000000, 0  0 "
            "\n  OBJECT 'LENS.ELEMENT_1.EDGE'"
            "\n  REDEFINE COLOR 1"
            "\n    SHIFT   Z  20.000000"
            "\n  BOUNDS   .3  -.2",
            3,
            {{Part::kWhole,
              "\n\nSURFACE\n  making TUBE edge starting at Z 1.010205 with x semiwidth 10.000000 y semiwidth 10.000000,"
              "\n                     ending at z 3.989795 with x semiwidth 10.000000 y semiwidth 10.000000"
              ",\n                     with q factors 0  0 "
              "\n  making new OBJECT named 'LENS.ELEMENT_1.EDGE'"
              "\n  REDEFINE COLOR 1"
              "\n    SHIFT   Z by 20.000000"
              "\n  BOUNDS  with surfaces  .3  and -.2"}}},
        EdgeCase{
            "CoaxialFrontLarger",
            [](ElementEdgesTest& t) { SetAperture(t.Front(), kApertureCircular, 12, 12); },
            "\n\nEDGES\n  OVAL  Z  3.989795  10.000000  10.000000  0  16; SMOOTH"
            "\nEDGES\n  OVAL  Z  3.989795  12.000000  12.000000  0  16; SMOOTH"
            "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.BEVEL'"
            "\n  REDEFINE COLOR 1"
            "\n    SHIFT   Z  20.000000"
            "\n\nSURFACE\n  TUBE Z 1.461356  12.000000  12.000000, 3.989795  12.000000  12.000000, 0  0 "
            "\n  OBJECT 'LENS.ELEMENT_1.EDGE'"
            "\n  REDEFINE COLOR 1"
            "\n    SHIFT   Z  20.000000"
            "\n  BOUNDS  .5",
            5,
            {{Part::kWhole,
              "\n\nEDGES\n  making OVAL inner bevel at Z 3.989795  with x semiwidth 10.000000  y semiwidth 10.000000  "
              "type 0  with 16 points; SMOOTH"
              "\nEDGES\n  making OVAL outer bevel at Z 3.989795  with x semiwidth 12.000000  y semiwidth 12.000000  "
              "type 0  with 16 points; SMOOTH"
              "\n  making new OBJECT; using edges .1 and .2  named 'LENS.ELEMENT_1.BEVEL'"
              "\n  REDEFINE COLOR 1"
              "\n    SHIFT   Z by 20.000000"
              "\n\nSURFACE\n  making TUBE edge starting at Z 1.461356 with x semiwidth 12.000000  "
              "y semiwidth 12.000000,"
              "\n                     ending at z 3.989795 with x semiwidth 12.000000  y semiwidth 12.000000"
              ",\n                     with q factors 0  0 "
              "\n  making new OBJECT named 'LENS.ELEMENT_1.EDGE'"
              "\n  REDEFINE COLOR 1"
              "\n    SHIFT   Z by 20.000000"
              "\n  BOUNDS with surface  .5"}}},
        EdgeCase{"CoaxialBackLarger",
                 [](ElementEdgesTest& t) { SetAperture(t.Back(), kApertureCircular, 12, 12); },
                 "\n\nEDGES\n  OVAL  Z  1.010205  10.000000  10.000000  0  16; SMOOTH"
                 "\nEDGES\n  OVAL  Z  1.010205  12.000000  12.000000  0  16; SMOOTH"
                 "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.BEVEL'"
                 "\n  REDEFINE COLOR 1"
                 "\n    SHIFT   Z  20.000000"
                 "\n\nSURFACE\n  TUBE Z 1.010205  12.000000  12.000000, 3.538644  12.000000  12.000000, 0  0 "
                 "\n  OBJECT 'LENS.ELEMENT_1.EDGE'"
                 "\n  REDEFINE COLOR 1"
                 "\n    SHIFT   Z  20.000000"
                 "\n  BOUNDS  -.4",
                 std::nullopt,
                 {{Part::kEnd, "\n  BOUNDS with surface -.4"}}},
        EdgeCase{"CoaxialMixedSizes",
                 [](ElementEdgesTest& t) {
                     SetAperture(t.Front(), kApertureElliptical, 12, 8);
                     SetAperture(t.Back(), kApertureRectangular, 10, 10);
                 },
                 "\n\nEDGES\n  OVAL  Z  0.644149  12.000000  8.000000  0  16; SMOOTH"
                 "\nEDGES\n  OVAL  Z  0.644149  12.000000  10.000000  1  16; SMOOTH"
                 "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.BEVEL'"
                 "\n  REDEFINE COLOR 1"
                 "\n    SHIFT   Z  20.000000"
                 "\n\nEDGES\n  OVAL  Z  3.989795  10.000000  10.000000  1  16; SMOOTH"
                 "\nEDGES\n  OVAL  Z  3.989795  12.000000  10.000000  1  16; SMOOTH"
                 "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.BEVEL_A'"
                 "\n  REDEFINE COLOR 1"
                 "\n    SHIFT   Z  20.000000"
                 "\n\nSURFACE\n  TUBE Z 0.644149  12.000000  10.000000, 3.989795  12.000000  10.000000, 1  1 "
                 "\n  OBJECT 'LENS.ELEMENT_1.EDGE'"
                 "\n  REDEFINE COLOR 1"
                 "\n    SHIFT   Z  20.000000",
                 7,
                 {{Part::kContains,
                   "\n\nSURFACE\n  making TUBE edge starting at Z 0.644149 with x semiwidth 12.000000  y semiwidth "
                   "10.000000,"
                   "\n                     ending at z 3.989795 with x semiwidth 12.000000  y semiwidth 10.000000, "
                   "types 1  1 "
                   "\n  making new OBJECT named 'LENS.ELEMENT_1.EDGE'"}}},
        EdgeCase{
            "TiltedEqualFaces",
            [](ElementEdgesTest& t) { t.Tilt(); },
            "\n\nEDGES\n  OVAL  Z  1.010205  10.000000  10.000000  0  16; SMOOTH"
            "\n    SHIFT   Z  20.000000"
            "\nEDGES\n  OVAL  Z  -1.010205  10.000000  10.000000  0  16; SMOOTH"
            "\n    ROTATE  X  10.000000  0  0"
            "\n    SHIFT   Z  25.000000"
            "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.EDGE'"
            "\n  REDEFINE COLOR 1",
            4,
            {{Part::kWhole,
              "\n\nEDGES\n  making OVAL edge at Z 1.010205 with x semiwidth 10.000000  y semiwidth 10.000000  type 0  "
              "with 16 points; SMOOTH"
              "\n    SHIFT   Z by 20.000000"
              "\nEDGES\n  making OVAL edge at Z -1.010205  with x semiwidth 10.000000  y semiwidth 10.000000  type 0  "
              "with 16 points; SMOOTH"
              "\n    ROTATE about  X  10.000000 degrees around y 0 z 0"
              "\n    SHIFT   Z by 25.000000"
              "\n  making new OBJECT; using edges .1 and .2  named 'LENS.ELEMENT_1.EDGE'"
              "\n  REDEFINE COLOR 1"}}},
        EdgeCase{
            "TiltedFrontLargerUsesTheAlternativeBevelTexts",
            [](ElementEdgesTest& t) {
                t.Tilt();
                SetAperture(t.Front(), kApertureCircular, 12, 12);
            },
            "\n\nEDGES\n  OVAL  Z  -1.010205  10.000000  10.000000  0  16; SMOOTH"
            "\nEDGES\n  OVAL  Z  -1.010205  12.000000  12.000000  0  16; SMOOTH"
            "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.BEVEL'"
            "\n  REDEFINE COLOR 1"
            "\n    ROTATE  X  10.000000  0  0"
            "\n    SHIFT   Z  25.000000"
            "\n\nEDGES\n  OVAL  Z  1.461356  12.000000  12.000000  0  16; SMOOTH"
            "\n    SHIFT   Z  20.000000"
            "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.EDGE'"
            "\n  REDEFINE COLOR 1"
            "\n  BOUNDS   .5",
            std::nullopt,
            {{Part::kWhole,
              "\n\nEDGES\n  making OVAL inner bevel at Z -1.010205  with x semiwidth 10.000000  y semiwidth 10.000000  "
              "type 0  using 16 points; SMOOTH"
              "\nEDGES\n  mkaing OVAL outer bevel at Z -1.010205  with x semiwidth 12.000000  y semiwidth 12.000000  "
              "type 0  using 16 points; SMOOTH"
              "\n  making new OBJECT; using edges .1 and .2  named 'LENS.ELEMENT_1.BEVEL'"
              "\n  REDEFINE COLOR 1"
              "\n    ROTATE about  X  10.000000 degrees around y 0 z 0"
              "\n    SHIFT   Z by 25.000000"
              "\n\nEDGES\n  making OVAL edge at Z 1.461356  with x semiwidth 12.000000  y semiwidth 12.000000  type 0  "
              "with 16 points; SMOOTH"
              "\n    SHIFT   Z by 20.000000"
              "\n  making new OBJECT; using edges .1 and .2  named 'LENS.ELEMENT_1.EDGE'"
              "\n  REDEFINE COLOR 1"
              "\n  BOUNDS  surface  .5"}}},
        EdgeCase{"TiltedBackLarger",
                 [](ElementEdgesTest& t) {
                     t.Tilt();
                     SetAperture(t.Back(), kApertureCircular, 12, 12);
                 },
                 "\n\nEDGES\n  OVAL  Z  1.010205  10.000000  10.000000  0  16; SMOOTH"
                 "\nEDGES\n  OVAL  Z  1.010205  12.000000  12.000000  0  16; SMOOTH"
                 "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.BEVEL'"
                 "\n  REDEFINE COLOR 1"
                 "\n    SHIFT   Z  20.000000"
                 "\nEDGES\n  OVAL  Z  -1.461356  12.000000  12.000000  0  16; SMOOTH"
                 "\n    ROTATE  X  10.000000  0  0"
                 "\n    SHIFT   Z  25.000000"
                 "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.EDGE'"
                 "\n  REDEFINE COLOR 1"
                 "\n  BOUNDS  -.4",
                 std::nullopt,
                 {{Part::kContains,
                   "making OVAL inner bevel at Z 1.010205  with x semiwidth 10.000000  y semiwidth 10.000000  "
                   "type 0  with 16 points; SMOOTH"},
                  {Part::kEnd, "\n  BOUNDS surface -.4"}}},
        EdgeCase{"TiltedMixedSizes",
                 [](ElementEdgesTest& t) {
                     t.Tilt();
                     SetAperture(t.Front(), kApertureElliptical, 12, 8);
                     SetAperture(t.Back(), kApertureRectangular, 10, 10);
                 },
                 "\n\nEDGES\n  OVAL  Z  0.644149  12.000000  8.000000  0  16; SMOOTH"
                 "\nEDGES\n  OVAL  Z  0.644149  12.000000  10.000000  1  16; SMOOTH"
                 "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.BEVEL'"
                 "\n  REDEFINE COLOR 1"
                 "\n    SHIFT   Z  20.000000"
                 "\n\nEDGES\n  OVAL  Z  -1.010205  10.000000  10.000000  1  16; SMOOTH"
                 "\nEDGES\n  OVAL  Z  -1.010205  12.000000  10.000000  1  16; SMOOTH"
                 "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.BEVEL_A'"
                 "\n  REDEFINE COLOR 1"
                 "\n    ROTATE  X  10.000000  0  0"
                 "\n    SHIFT   Z  25.000000"
                 "\n  OBJECT; .1 .3  'LENS.ELEMENT_1.EDGE'"
                 "\n  REDEFINE COLOR 1",
                 6,
                 {{Part::kEnd,
                   "\n  making new OBJECT; using edges .1 and .3  named 'LENS.ELEMENT_1.EDGE'"
                   "\n  REDEFINE COLOR 1"}}},
        // Front sags over its aperture run 0 .. 1.010205; the back's, shifted by
        // 1 in y, run -1.225006 .. 0. Light travelling backwards: highest front
        // sag, lowest back sag.
        EdgeCase{
            "DecentredAfterOneMirrorTakesTheOtherExtremes",
            [](ElementEdgesTest& t) {
                t.state.m_signChar1 = '-';
                t.state.m_signChar2 = ' ';
                t.state.m_direction = -1;
                SetAperture(t.Back(), kApertureCircular, 10, 10, 0, 1);
            },
            "\n\nEDGES\n  OVAL  Z  1.010205  10.000000  10.000000  0  16; SMOOTH"
            "\n    SHIFT   Z  20.000000"
            "\nEDGES\n  OVAL  Z  -1.225006  10.000000  10.000000  0  16; SMOOTH"
            "\n    SHIFT   X  0.000000"
            "\n    SHIFT   Y  1.000000"
            "\n    SHIFT   Z  25.000000"
            "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.EDGE'"
            "\n  REDEFINE COLOR 1"
            "\n  BOUNDS  -.4   .3",
            std::nullopt,
            {{Part::kWhole,
              "\n\nEDGES\n  making OVAL edge at Z 1.010205  with x semiwidth 10.000000  y semiwidth 10.000000  type 0  "
              "with 16 points; SMOOTH"
              "\n    SHIFT   Z by 20.000000"
              "\nEDGES\n  making OVAL edge at Z -1.225006  with x semiwidth 10.000000  y semiwidth 10.000000  type 0  "
              "with 16 points; SMOOTH"
              "\n    SHIFT   X  by 0.000000"
              "\n    SHIFT   Y  by 1.000000"
              "\n    SHIFT   Z by 25.000000"
              "\n  making new OBJECT; using edges .1 and .2  named 'LENS.ELEMENT_1.EDGE'"
              "\n  REDEFINE COLOR 1"
              "\n  BOUNDS  with surfaces -.4  and  .3"}}},
        EdgeCase{"LensModuleTube",
                 [](ElementEdgesTest& t) {
                     CODEVSurf& module = t.Front();
                     module.m_isLensModule = 1;
                     module.m_shapeKind = kShapeLensModule;
                     module.m_thickness = 3;
                     SetAperture(module, kApertureRectangular, 7, 4);  // the y size is not used
                 },
                 "\n\nSURFACE\n  TUBE  Z  0.0  7.000000  7.000000,  3.000000  7.000000  7.000000"
                 "\n  OBJECT 'LENS.ELEMENT_1.EDGE'"
                 "\n  REDEFINE COLOR 1"
                 "\n    SHIFT   Z  20.000000",
                 3,
                 {{Part::kWhole,
                   "\n\nSURFACE\n  making TUBE edge starting at Z 0.0 with x semiwidth 7.000000 y semiwidth 7.000000,"
                   "\n                     ending at z 3.000000 with x semiwidth 7.000000 y semiwidth 7.000000"
                   "\n  making new OBJECT named 'LENS.ELEMENT_1.EDGE'"
                   "\n  REDEFINE COLOR 1"
                   "\n    SHIFT   Z by 20.000000"}},
                 1}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(ElementEdgesTest, CoaxialRectangularFacesSampleTheCorner)
{
    // Concave front: its lowest rim point is the corner.
    Front().m_radiusY = -50;
    SetAperture(Front(), kApertureRectangular, 10, 10);
    EXPECT_TRUE(StartsWith(Write(),
              "\n\nSURFACE\n  TUBE Z -2.041685  10.000000  10.000000, 3.989795  10.000000  10.000000, 1  0 "));
    // Convex back: its highest rim point is on the axes, not the corner.
    SetAperture(Back(), kApertureRectangular, 10, 10);
    state.m_entityCount = 2;
    EXPECT_TRUE(StartsWith(Write(),
              "\n\nSURFACE\n  TUBE Z -2.041685  10.000000  10.000000, 3.989795  10.000000  10.000000, 1  1 "));
}

TEST_F(ElementEdgesTest, CoaxialLargerInOneDirectionOnlyIsMixed)
{
    SetAperture(Front(), kApertureElliptical, 12, 10);  // equal in y
    const std::string text = Write();
    EXPECT_NE(text.find("'LENS.ELEMENT_1.BEVEL_A'"), std::string::npos);
    EXPECT_NE(text.find("\n\nSURFACE\n  TUBE Z 1.010205  12.000000  10.000000, 3.989795  12.000000  10.000000, 0  0 "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("BOUNDS"), std::string::npos);
}

TEST_F(ElementEdgesTest, DecentredByApertureShiftsOnlyTheDecentredRing)
{
    Back().m_radiusY = 0;
    SetAperture(Back(), kApertureCircular, 10, 10, 0, 1);
    EXPECT_EQ(Write(),
              "\n\nEDGES\n  OVAL  Z  0.000000  10.000000  10.000000  0  16; SMOOTH"
              "\n    SHIFT   Z  20.000000"
              "\nEDGES\n  OVAL  Z  0.000000  10.000000  10.000000  0  16; SMOOTH"
              "\n    SHIFT   X  0.000000"
              "\n    SHIFT   Y  1.000000"
              "\n    SHIFT   Z  25.000000"
              "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.EDGE'"
              "\n  REDEFINE COLOR 1"
              "\n  BOUNDS   .4  -.3");
    EXPECT_EQ(state.m_entityCount, 4);
}

TEST_F(ElementEdgesTest, DecentredByPlacementAndFrontShift)
{
    Back().m_radiusY = 0;
    Back().m_placement = TransformMatrix::Translation(0, 2, 25);
    SetAperture(Front(), kApertureRectangular, 10, 6, -1, 0);
    EXPECT_EQ(Write(),
              "\n\nEDGES\n  OVAL  Z  0.000000  10.000000  6.000000  1  16; SMOOTH"
              "\n    SHIFT   X  -1.000000"
              "\n    SHIFT   Y  0.000000"
              "\n    SHIFT   Z  20.000000"
              "\nEDGES\n  OVAL  Z  0.000000  10.000000  10.000000  0  16; SMOOTH"
              "\n    SHIFT   Y  2.000000"
              "\n    SHIFT   Z  25.000000"
              "\n  OBJECT; .1 .2  'LENS.ELEMENT_1.EDGE'"
              "\n  REDEFINE COLOR 1"
              "\n  BOUNDS   .4  -.3");
}

TEST_F(ElementEdgesTest, ColourLineOnlyWhenConsistentColour)
{
    options.m_consistentColour = 0;
    SetAperture(Front(), kApertureCircular, 12, 12);
    const std::string text = Write();
    EXPECT_EQ(text.find("REDEFINE"), std::string::npos);
    EXPECT_NE(text.find("\n  OBJECT; .1 .2  'LENS.ELEMENT_1.BEVEL'\n    SHIFT   Z  20.000000"), std::string::npos);
}

TEST_F(ElementEdgesTest, RecognitionLeavesNonElementsAlone)
{
    struct Case {
        const char* what;
        void (*change)(CODEVSurf& front, CODEVSurf& back);
        int index;
    } cases[] = {
        {"surface 1", [](CODEVSurf&, CODEVSurf&) {}, 1},
        {"object index", [](CODEVSurf&, CODEVSurf&) {}, 0},
        {"past the end", [](CODEVSurf&, CODEVSurf&) {}, 3},
        {"negative", [](CODEVSurf&, CODEVSurf&) {}, -1},
        {"air before", [](CODEVSurf&, CODEVSurf& b) { b.m_prevMaterial = "AIR"; }, 2},
        {"ideal lens", [](CODEVSurf&, CODEVSurf& b) { b.m_shapeKind = kShapeIdealLens; }, 2},
        {"front mirror", [](CODEVSurf& f, CODEVSurf&) { f.m_isMirror = 1; }, 2},
        {"back mirror", [](CODEVSurf&, CODEVSurf& b) { b.m_isMirror = 1; }, 2},
        {"module after mirror",
         [](CODEVSurf& f, CODEVSurf& b) {
             f.m_isMirror = 1;
             b.m_isLensModule = 1;
         },
         2},
        {"front CPC type 2",
         [](CODEVSurf& f, CODEVSurf&) {
             f.m_shapeKind = kShapeSpsCpc;
             f.m_coeffs.assign(85, 0.0);
             f.m_coeffs[1] = 2;
         },
         2},
        {"back CPC type 3",
         [](CODEVSurf&, CODEVSurf& b) {
             b.m_shapeKind = kShapeSpsCpc;
             b.m_coeffs.assign(85, 0.0);
             b.m_coeffs[1] = 3;
         },
         2},
        {"CPC without coefficients",
         [](CODEVSurf&, CODEVSurf& b) { b.m_shapeKind = kShapeSpsCpc; }, 2},
    };
    for (const Case& c : cases) {
        Reset();
        c.change(Front(), Back());
        EXPECT_EQ(Write(c.index), "") << c.what;
        EXPECT_EQ(state.m_entityCount, 2) << c.what;
    }
}

TEST_F(ElementEdgesTest, MaterialNamesAreComparedExactly)
{
    Back().m_prevMaterial = "air";
    EXPECT_NE(Write(), "");
}

// The faces named in BOUNDS: swept profiles and faces without an entity of
// their own in this file are left out.
TEST_F(ElementEdgesTest, BoundsLeaveOutFacesThatCannotBound)
{
    struct Case {
        const char* what;
        int frontKind, backKind;
        int frontObject, backObject;
        double frontSemi, backSemi;
        const char* tail;  // text after the last placement line
    } cases[] = {
        {"both spheres", kShapeSphere, kShapeSphere, 1, 2, 10, 10, "\n  BOUNDS   .3  -.2"},
        {"both splines", kShapeSpline, kShapeSpline, 1, 2, 10, 10, ""},
        {"front spline", kShapeSpline, kShapeSphere, 1, 2, 10, 10, "\n  BOUNDS  -.2"},
        {"back spline", kShapeSphere, kShapeSpline, 1, 2, 10, 10, "\n  BOUNDS   .3"},
        {"back ESP", kShapeSphere, kShapeSpsEsp, 1, 2, 10, 10, "\n  BOUNDS   .3"},
        {"front CPC type 1", kShapeSpsCpc, kShapeSphere, 1, 2, 10, 10, "\n  BOUNDS  -.2"},
        {"front never written", kShapeSphere, kShapeSphere, 0, 2, 10, 10, "\n  BOUNDS  -.2"},
        {"front number ahead", kShapeSphere, kShapeSphere, 4, 2, 10, 10, "\n  BOUNDS  -.2"},
        {"neither written", kShapeSphere, kShapeSphere, 0, -1, 10, 10, ""},
        {"front larger, front spline", kShapeSpline, kShapeSphere, 1, 2, 12, 10, ""},
        {"front larger, back spline", kShapeSphere, kShapeSpline, 1, 2, 12, 10, "\n  BOUNDS  .5"},
        {"back larger, back spline", kShapeSphere, kShapeSpline, 1, 2, 10, 12, ""},
        {"back larger, back never written", kShapeSphere, kShapeSphere, 1, 0, 10, 12, ""},
        {"back larger, front spline", kShapeSpline, kShapeSphere, 1, 2, 10, 12, "\n  BOUNDS  -.4"},
    };
    for (const Case& c : cases) {
        Reset();
        for (CODEVSurf* s : {&Front(), &Back()}) s->m_coeffs.assign(85, 0.0);
        Front().m_coeffs[1] = 1;  // CPC type 1
        Front().m_shapeKind = c.frontKind;
        Back().m_shapeKind = c.backKind;
        state.Entry(1).m_entity = c.frontObject;
        state.Entry(2).m_entity = c.backObject;
        SetAperture(Front(), kApertureCircular, c.frontSemi, c.frontSemi);
        SetAperture(Back(), kApertureCircular, c.backSemi, c.backSemi);
        const std::string text = Write();
        const std::string lastPlacement = "\n    SHIFT   Z  20.000000";
        const std::size_t at = text.rfind(lastPlacement);
        ASSERT_NE(at, std::string::npos) << c.what;
        EXPECT_EQ(text.substr(at + lastPlacement.size()), c.tail) << c.what;
    }
}

// Sign characters and direction as they stand after odd and even numbers of
// mirrors.
TEST_F(ElementEdgesTest, BoundsSidesFollowTheMirrorCount)
{
    struct Case {
        char sign1, sign2;
        int direction;
        const char* bounds;
    } cases[] = {
        {' ', '-', 1, "\n  BOUNDS   .3  -.2"},
        {'-', ' ', -1, "\n  BOUNDS  -.3   .2"},
    };
    for (const Case& c : cases) {
        state.m_entityCount = 2;
        state.m_signChar1 = c.sign1;
        state.m_signChar2 = c.sign2;
        state.m_direction = c.direction;
        const std::string text = Write();
        EXPECT_TRUE(EndsWith(text, c.bounds));
        // Coaxial edge heights do not depend on the direction.
        EXPECT_TRUE(StartsWith(text,
                  "\n\nSURFACE\n  TUBE Z 1.010205  10.000000  10.000000, 3.989795  10.000000  10.000000, 0  0 "));
    }
}

TEST_F(ElementEdgesTest, FacesWithoutSagFormulaAreFlat)
{
    Front().m_shapeKind = kShapeSpsZrn;
    Back().m_shapeKind = kShapeSpsXyp;
    for (CODEVSurf* s : {&Front(), &Back()}) s->m_coeffs.assign(85, 1.0);
    EXPECT_TRUE(StartsWith(Write(),
              "\n\nSURFACE\n  TUBE Z 0.000000  10.000000  10.000000, 5.000000  10.000000  10.000000, 0  0 "));
}

// A value that is not finite never reaches the text: the stream refuses the
// line that would hold it, and the whole text with it, or the writer leaves
// out a shift that is not a number. Huge finite values are written in full.
TEST_F(ElementEdgesTest, NonFiniteValuesAreRefusedOrLeftOut)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string refusal;  // empty: written
        std::string holds;    // a piece of the written text
        std::string lacks = "";
    } cases[] = {
        // The faces differ in shape, so the rims are rings; the front's holds the semi-widths.
        {"rectangular front of semi-widths not a number",
         [this] { SetAperture(Front(), kApertureRectangular, nan, nan); },
         "The OVAL line of the preamble would hold nan, a number that is not finite", ""},
        // A shifted back face has rings; its placement holds the shift.
        {"back shifted infinitely far", [this] { Back().m_placement.At(0, 3) = inf; },
         "The SHIFT line of the preamble would hold inf, a number that is not finite", ""},
        {"back shifted by 1e308", [this] { Back().m_placement.At(0, 3) = 1e308; }, "",
         "\n    SHIFT   X  " + Fixed(1e308) + "\n    SHIFT   Z  25.000000"},
        // A placement value that is not a number is left out like a zero one.
        {"back shift not a number", [this] { Back().m_placement.At(0, 3) = nan; }, "",
         "\n    SHIFT   Z  25.000000", "SHIFT   X"},
        // The front is flat: its rim at 0, the back's at 5 - 1.010205.
        {"front of infinite radius", [this] { Front().m_radiusY = inf; }, "",
         "\n\nSURFACE\n  TUBE Z 0.000000  10.000000  10.000000, 3.989795  10.000000  10.000000, 0  0 "},
    };
    for (const Case& c : cases) {
        Reset();
        file = InrStream();
        c.change();
        const std::string text = Write();
        EXPECT_EQ(file.Refusal(), c.refusal) << c.what;
        if (c.refusal.empty()) {
            EXPECT_NE(text.find(c.holds), std::string::npos) << c.what << ":" << text;
            if (!c.lacks.empty()) {
                EXPECT_EQ(text.find(c.lacks), std::string::npos) << c.what << ":" << text;
            }
        } else {
            EXPECT_EQ(text, "") << c.what;
        }
    }

    // Every other combination: refused with nothing written, or written with
    // no value that is not a number.
    for (double bad : {nan, inf, -1e308, 1e308}) {
        for (int variant = 0; variant < 4; ++variant) {
            Reset();
            file = InrStream();
            if (variant == 0) SetAperture(Front(), kApertureRectangular, bad, bad, 0, 0);
            if (variant == 1) SetAperture(Back(), kApertureElliptical, 10, bad, bad, 0);
            if (variant == 2) Back().m_placement.At(0, 3) = bad;
            if (variant == 3) {
                Front().m_radiusY = bad;
                Back().m_placement.At(1, 1) = bad;
            }
            const std::string text = Write();
            if (!file.Refusal().empty()) {
                EXPECT_EQ(text, "") << bad << " variant " << variant;
            } else {
                EXPECT_FALSE(text.empty()) << bad << " variant " << variant;
                EXPECT_EQ(text.find("nan"), std::string::npos) << bad << " variant " << variant << ":" << text;
                EXPECT_EQ(text.find("inf"), std::string::npos) << bad << " variant " << variant << ":" << text;
            }
        }
    }
}

}  // namespace
