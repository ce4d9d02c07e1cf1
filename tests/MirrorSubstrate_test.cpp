/*
 * Exercises WriteMirrorSubstrate, which follows a mirror with two entities: the back of its
 * substrate as an OPTICAL surface and the wall around it as a TUBE bounded by the back and, for
 * unswept shapes, the mirror. The fixture builds a two-surface lens and seeds the writer state as
 * if the mirror had just been written as entity 1. Tests alter the mirror, options or state, call
 * Write and compare the text. Write clears the text but not the state, so loops that need the
 * starting values clear the lens and run SetUp again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "inrwrite/ElementEdges.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/WriteOptions.h"
#include "inrwrite/WriterState.h"
#include "lens/CODEVSurf.h"
#include "lens/Lens.h"
#include "lens/TransformMatrix.h"

// A mirror at z 30 with a substrate 5 thick, circular semi-diameter 10,
// written as the first mirror of the system (sign characters "-" and blank)
// in element 2 after its own entity 1.

namespace {

// A value as the C library prints it with %f.
std::string Fixed(double v)
{
    // The largest value passed, 1.2e308, has 309 digits before the point and 7 characters after
    // them, so 512 leaves room and snprintf cuts nothing off.
    char text[512];
    std::snprintf(text, sizeof text, "%f", v);
    return text;
}

// The mirror is surface 1 and surface 0 only fills the place before it. That index has to agree in
// Mirror(), in the state entry and in the call made by Write.
class MirrorSubstrateTest : public ::testing::Test {
protected:
    // Appends surfaces without removing old ones, so a test that calls it again must clear
    // m_surfaces first; otherwise Mirror() would still return the earlier, altered surface. It
    // sets the entity count back to 1 but leaves m_annotate and the stream alone.
    void SetUp() override
    {
        options.m_namePrefix = "LENS";
        options.m_consistentColour = 1;
        // In BOUNDS, m_signChar1 stands before the back's reference and m_signChar2 before the
        // mirror's, which gives " .3" and "-.2". With this state the back lies at +5.
        state.m_signChar1 = '-';
        state.m_signChar2 = ' ';
        state.m_direction = -1;
        state.m_elementCount = 2;
        state.m_colourIndex = 2;
        state.m_entityCount = 1;
        lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
        lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
        CODEVSurf& m = Mirror();
        m.m_isMirror = 1;
        m.m_material = "REFL";
        m.m_mirrorThickness = 5;
        state.Entry(1).m_entity = 1;
        // Back and wall both take over this placement, hence the same SHIFT Z of 30 after each of
        // them.
        m.m_placement = TransformMatrix::Translation(0, 0, 30);
        SetAperture(kApertureCircular, 10, 10);
    }

    CODEVSurf& Mirror() { return *lens.m_surfaces[1]; }
    // a and b are the x and y semi-widths, dx and dy the offset of the aperture's centre.
    void SetAperture(int shape, double a, double b, double dx = 0, double dy = 0)
    {
        Mirror().m_apertureShape = shape;
        Mirror().m_aperture = {a, b, dx, dy, 0};
    }
    // Clearing first makes the result the text of this call alone. The entity count carries on
    // from the call before, so only the first call after SetUp starts from 1.
    std::string Write()
    {
        file.Clear();
        InrWriter w{lens, options, state, file};
        WriteMirrorSubstrate(w, 1);
        return file.Text();
    }

    Lens lens;
    WriteOptions options;
    WriterState state;
    InrStream file;
};

// Flat mirror: widened sags -0.1 .. 0.1; flat back: the wall ends at 1.2 * 5.
TEST_F(MirrorSubstrateTest, FlatMirrorFlatBack)
{
    // BOUNDS counts back from the wall, which is .1 itself: the back is .2 and the mirror .3.
    EXPECT_EQ(Write(),
              "\n\nSURFACE\n  OPTICAL Z   5.000000  0.000000"
              "  ELLI  10.000000  10.000000"
              "\n  OBJECT  'LENS.ELEMENT_2.MIRROR_BACK'"
              "\n  REDEFINE COLOR 2"
              "\n    SHIFT   Z  30.000000"
              "\n\nSURFACE\n  TUBE Z  -0.100000  10.000000  10.000000,  6.000000  10.000000  10.000000"
              "\n  OBJECT  'LENS.ELEMENT_2.MIRROR_EDGE'"
              "\n  REDEFINE COLOR 2"
              "\n    SHIFT   Z  30.000000"
              "\n  BOUNDS   .3  -.2");
    // The mirror was entity 1, so the back takes 2 and the wall 3.
    EXPECT_EQ(state.m_entityCount, 3);

    options.m_annotate = 1;
    // The count is already 3 when this second call starts, yet the references must again be .3 and
    // -.2, since they are relative.
    EXPECT_EQ(Write(),
              "\n\nSURFACE\n  OPTICAL surface at Z  5.000000  with radius 0.000000,"
              "\n  and ELLI aperture with x semiwidth 10.000000  y semiwidth 10.000000"
              "\n  making new OBJECT  named 'LENS.ELEMENT_2.MIRROR_BACK'"
              "\n  REDEFINE COLOR 2"
              "\n    SHIFT   Z by 30.000000"
              "\n\nSURFACE\n  TUBE surface at Z -0.100000  x semiwidth 10.000000  y semiwidth 10.000000,"
              "\n      ending at z  6.000000  x semiwidth 10.000000  y semiwidth 10.000000"
              "\n  making new OBJECT  named 'LENS.ELEMENT_2.MIRROR_EDGE'"
              "\n  REDEFINE COLOR 2"
              "\n    SHIFT   Z by 30.000000"
              "\n  BOUNDS  with surfaces  .3  and -.2");
}

// The back sag is taken at the corner (10, 10): r^2 = 200.
TEST_F(MirrorSubstrateTest, CurvedBack)
{
    // The back's radius is written as 1 / curvature: -0.01 gives -100 and 0.1 gives 10. The wall
    // ends at 1.2 * (thickness + sag) when the sag is real and not negative, and otherwise at the
    // thickness itself.
    struct Case {
        double curvature;
        const char* backLine;
        const char* wallLine;
    } cases[] = {
        // Concave back, sag about -1: the wall ends at the back vertex.
        {-0.01, "\n\nSURFACE\n  OPTICAL Z   5.000000  -100.000000",
         "\n\nSURFACE\n  TUBE Z  -0.100000  10.000000  10.000000,  5.000000  10.000000  10.000000"},
        // Convex back, sag 0.02 * 100 / (1 + sqrt(0.98)) = 1.005051: 1.2 * 6.005051.
        {0.01, "\n\nSURFACE\n  OPTICAL Z   5.000000  100.000000",
         "\n\nSURFACE\n  TUBE Z  -0.100000  10.000000  10.000000,  7.206061  10.000000  10.000000"},
        // 1 - 0.01 * 200 < 0: no real back sag, the wall ends at the back vertex.
        {0.1, "\n\nSURFACE\n  OPTICAL Z   5.000000  10.000000",
         "\n\nSURFACE\n  TUBE Z  -0.100000  10.000000  10.000000,  5.000000  10.000000  10.000000"},
    };
    for (const Case& c : cases) {
        Mirror().m_mirrorCurvature = c.curvature;
        const std::string text = Write();
        // Position 0 is required because the back has to come before the wall, whose BOUNDS refers
        // to it.
        EXPECT_EQ(text.find(c.backLine), 0u) << text;
        EXPECT_NE(text.find(c.wallLine), std::string::npos) << text;
    }
}

TEST_F(MirrorSubstrateTest, CurvedMirrorWallStartsBelowItsLowestSag)
{
    // Sags 0 .. 1.010205 widened about their middle: -0.101021 .. 1.111226.
    Mirror().m_radiusY = 50;
    // The mirror's sag is taken at radius 10, not at the corner: 0.02 * 100 / (1 + sqrt(0.96)) =
    // 1.010205. Half of that range, 0.505103, grows by 1.2 to 0.606123 about the middle, so the
    // low end is 0.505103 - 0.606123 = -0.101021 after rounding. The wall's other end depends on
    // the back alone and stays at 6.
    EXPECT_NE(Write().find("\n\nSURFACE\n  TUBE Z  -0.101021  10.000000  10.000000,  6.000000  10.000000  10.000000"),
              std::string::npos);
}

TEST_F(MirrorSubstrateTest, RectangularDecentredAperture)
{
    // Bounding box x -9 .. 11, y -4 .. 8; flat back, so the wall still ends at 6.
    SetAperture(kApertureRectangular, 10, 6, 1, 2);
    // The semi-widths are half the box, (11 + 9) / 2 = 10 and (8 + 4) / 2 = 6. The offset (1, 2)
    // continues the back's aperture on its OPTICAL line, while the wall gets it as separate X and
    // Y shifts ahead of the placement. A rectangular wall also carries the trailing pair 1 1,
    // which the circular one does not have.
    EXPECT_EQ(Write(),
              "\n\nSURFACE\n  OPTICAL Z   5.000000  0.000000"
              "  RECT  10.000000  6.000000"
              "  0.0  1.000000  2.000000"
              "\n  OBJECT  'LENS.ELEMENT_2.MIRROR_BACK'"
              "\n  REDEFINE COLOR 2"
              "\n    SHIFT   Z  30.000000"
              "\n\nSURFACE\n  TUBE Z  -0.100000  10.000000  6.000000,  6.000000  10.000000  6.000000"
              ",  1  1"
              "\n  SHIFT  X   1.000000\n  SHIFT Y   2.000000"
              "\n  OBJECT  'LENS.ELEMENT_2.MIRROR_EDGE'"
              "\n  REDEFINE COLOR 2"
              "\n    SHIFT   Z  30.000000"
              "\n  BOUNDS   .3  -.2");

    options.m_annotate = 1;
    EXPECT_EQ(Write(),
              "\n\nSURFACE\n  OPTICAL surface at Z  5.000000  with radius 0.000000,"
              "\n  and RECT aperture with x semiwidth 10.000000  y semiwidth 6.000000"
              ",\n  obs 0.0 shift x 1.000000 shift y 2.000000"
              "\n  making new OBJECT  named 'LENS.ELEMENT_2.MIRROR_BACK'"
              "\n  REDEFINE COLOR 2"
              "\n    SHIFT   Z by 30.000000"
              "\n\nSURFACE\n  TUBE surface at Z -0.100000  x semiwidth 10.000000  y semiwidth 6.000000,"
              "\n      ending at z  6.000000  x semiwidth 10.000000  y semiwidth 6.000000"
              ",  qfactors 1  1"
              "\n  SHIFT  X  by 1.000000\n  SHIFT Y  by 2.000000"
              "\n  making new OBJECT  named 'LENS.ELEMENT_2.MIRROR_EDGE'"
              "\n  REDEFINE COLOR 2"
              "\n    SHIFT   Z by 30.000000"
              "\n  BOUNDS  with surfaces  .3  and -.2");
}

TEST_F(MirrorSubstrateTest, EllipticalAndNoApertureUseEllipse)
{
    // The unequal semi-widths show that x and y are kept apart. The newline closing the searched
    // text shows that an aperture without offset adds nothing more to the line.
    for (int shape : {int{kApertureElliptical}, int{kApertureNone}}) {
        SetAperture(shape, 10, 6);
        EXPECT_EQ(Write().find("\n\nSURFACE\n  OPTICAL Z   5.000000  0.000000  ELLI  10.000000  6.000000\n"), 0u)
            << shape;
    }
}

TEST_F(MirrorSubstrateTest, AfterTheSecondMirrorTheBackLiesOnTheNegativeSide)
{
    // Swapping the sign characters and the direction moves the back to -5 and the wall's end to
    // -6. In BOUNDS the minus passes from the back's reference to the mirror's.
    state.m_signChar1 = ' ';
    state.m_signChar2 = '-';
    state.m_direction = 1;
    const std::string text = Write();
    EXPECT_EQ(text.find("\n\nSURFACE\n  OPTICAL Z  -5.000000  0.000000"), 0u) << text;
    EXPECT_NE(text.find("\n\nSURFACE\n  TUBE Z  -0.100000  10.000000  10.000000, -6.000000  10.000000  10.000000"),
              std::string::npos);
    EXPECT_EQ(text.substr(text.rfind("\n  BOUNDS")), "\n  BOUNDS  -.3   .2");
}

TEST_F(MirrorSubstrateTest, SweptMirrorBoundsOnlyWithTheBack)
{
    for (int kind : {int{kShapeSpline}, int{kShapeSpsEsp}, int{kShapeSpsCpc}}) {
        Mirror().m_shapeKind = kind;
        // The CPC kind needs the array: with none, or with type 2 in element 1, no substrate is
        // written, as NothingWithoutASubstrate checks.
        Mirror().m_coeffs.assign(85, 0.0);
        Mirror().m_coeffs[1] = 1;  // CPC type 1
        std::string text = Write();
        // Taking everything from the last BOUNDS to the end also shows that nothing follows it and
        // that the mirror's .3 is absent. If there were no BOUNDS at all, rfind would return npos
        // and substr would throw, failing the test.
        EXPECT_EQ(text.substr(text.rfind("\n  BOUNDS")), "\n  BOUNDS  -.2") << kind;
        options.m_annotate = 1;
        text = Write();
        EXPECT_EQ(text.substr(text.rfind("\n  BOUNDS")), "\n  BOUNDS  with surface -.2") << kind;
        // The fixture is shared by all passes of the loop, so the next kind must find the plain
        // form selected again.
        options.m_annotate = 0;
    }
}

TEST_F(MirrorSubstrateTest, ColourLineOnlyWhenConsistentColour)
{
    options.m_consistentColour = 0;
    const std::string text = Write();
    EXPECT_EQ(text.find("REDEFINE"), std::string::npos);
    // SHIFT has to follow OBJECT directly, so leaving the colour out may not leave an empty line
    // behind.
    EXPECT_NE(text.find("\n  OBJECT  'LENS.ELEMENT_2.MIRROR_BACK'\n    SHIFT   Z  30.000000\n\nSURFACE"),
              std::string::npos);
}

TEST_F(MirrorSubstrateTest, NothingWithoutASubstrate)
{
    // These lambdas capture nothing and therefore convert to the plain function pointer. The lens
    // holds two surfaces, so index 2 is the first one past the end.
    struct Case {
        const char* what;
        void (*change)(CODEVSurf&);
        int index;
    } cases[] = {
        {"not a mirror", [](CODEVSurf& m) { m.m_isMirror = 0; }, 1},
        {"no THM", [](CODEVSurf& m) { m.m_mirrorThickness = 0; }, 1},
        {"CPC type 2",
         [](CODEVSurf& m) {
             m.m_shapeKind = kShapeSpsCpc;
             m.m_coeffs.assign(85, 0.0);
             m.m_coeffs[1] = 2;
         },
         1},
        {"CPC without coefficients", [](CODEVSurf& m) { m.m_shapeKind = kShapeSpsCpc; }, 1},
        {"past the end", [](CODEVSurf&) {}, 2},
        {"negative index", [](CODEVSurf&) {}, -1},
    };
    for (const Case& c : cases) {
        // Clearing must come before SetUp, and the change after it, so that each case starts from
        // the standard mirror and differs in one respect only.
        lens.m_surfaces.clear();
        SetUp();
        c.change(Mirror());
        file.Clear();
        // Built here rather than through Write, which always passes index 1.
        InrWriter w{lens, options, state, file};
        WriteMirrorSubstrate(w, c.index);
        EXPECT_EQ(file.Text(), "") << c.what;
        // A number used up without any text would shift later references that count back from the
        // newest entity.
        EXPECT_EQ(state.m_entityCount, 1) << c.what;
    }
}

// A value that is not finite never reaches the text: the stream refuses the
// line that would hold it, and the whole text with it. Huge finite values
// are written in full.
TEST_F(MirrorSubstrateTest, NonFiniteValuesAreRefused)
{
    // Being constexpr, nan and inf can be used in the lambdas below although those capture only
    // this.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // An infinite curvature gives a radius of 1 / inf = 0, printed just like that of a flat back,
    // so both of the last two rows can start with this text.
    const std::string flat = "\n\nSURFACE\n  OPTICAL Z   5.000000  0.000000  ELLI  10.000000  10.000000";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string refusal;  // empty: written
        std::string holds;    // a piece of the written text
    } cases[] = {
        {"substrate thickness not a number", [this] { Mirror().m_mirrorThickness = nan; },
         "The OPTICAL line of the preamble would hold nan, a number that is not finite", ""},
        {"infinite substrate thickness", [this] { Mirror().m_mirrorThickness = inf; },
         "The OPTICAL line of the preamble would hold inf, a number that is not finite", ""},
        // The aperture continues the back's OPTICAL line.
        {"semi-width not a number", [this] { SetAperture(kApertureElliptical, nan, 1, nan, 0); },
         "The OPTICAL line of the preamble would hold nan, a number that is not finite", ""},
        // A flat back, no sag: the wall ends at 1.2 times the thickness.
        {"substrate 1e308 thick", [this] { Mirror().m_mirrorThickness = 1e308; }, "",
         "\n\nSURFACE\n  TUBE Z  -0.100000  10.000000  10.000000,  " + Fixed(1.2 * 1e308) +
             "  10.000000  10.000000"},
        // The root of the back's sag has no real value: the wall ends at the back vertex.
        {"back of infinite curvature", [this] { Mirror().m_mirrorCurvature = inf; }, "",
         flat + "\n  OBJECT  'LENS.ELEMENT_2.MIRROR_BACK'\n  REDEFINE COLOR 2\n    SHIFT   Z  30.000000"
                "\n\nSURFACE\n  TUBE Z  -0.100000  10.000000  10.000000,  5.000000  10.000000  10.000000"},
        // A flat mirror: as FlatMirrorFlatBack.
        {"mirror of infinite radius", [this] { Mirror().m_radiusY = inf; }, "",
         flat + "\n  OBJECT  'LENS.ELEMENT_2.MIRROR_BACK'\n  REDEFINE COLOR 2\n    SHIFT   Z  30.000000"
                "\n\nSURFACE\n  TUBE Z  -0.100000  10.000000  10.000000,  6.000000  10.000000  10.000000"
                "\n  OBJECT  'LENS.ELEMENT_2.MIRROR_EDGE'\n  REDEFINE COLOR 2\n    SHIFT   Z  30.000000"
                "\n  BOUNDS   .3  -.2"},
    };
    for (const Case& c : cases) {
        lens.m_surfaces.clear();
        SetUp();
        // A new stream keeps a refusal in one case from reaching the next, without relying on what
        // Clear resets.
        file = InrStream();
        c.change();
        const std::string text = Write();
        // Compared for written cases too, where the refusal has to be empty.
        EXPECT_EQ(file.Refusal(), c.refusal) << c.what;
        if (c.refusal.empty()) {
            EXPECT_NE(text.find(c.holds), std::string::npos) << c.what << ":" << text;
        } else {
            EXPECT_EQ(text, "") << c.what;
        }
    }

    // Every other combination: refused with nothing written, or written with
    // no value that is not a number.
    for (double bad : {nan, inf, -1e308, 1e308}) {
        // The variants put the value into the thickness, the back's curvature, the aperture's x
        // semi-width and offset together, and the mirror's radius. With four values that makes 16
        // combinations.
        for (int variant = 0; variant < 4; ++variant) {
            lens.m_surfaces.clear();
            SetUp();
            file = InrStream();
            if (variant == 0) Mirror().m_mirrorThickness = bad;
            if (variant == 1) Mirror().m_mirrorCurvature = bad;
            if (variant == 2) SetAperture(kApertureElliptical, bad, 1, bad, 0);
            if (variant == 3) Mirror().m_radiusY = bad;
            const std::string text = Write();
            // Either outcome is accepted here, but not a mixture: a refusal must leave no text,
            // and without one there must be some.
            if (!file.Refusal().empty()) {
                EXPECT_EQ(text, "") << bad << " variant " << variant;
            } else {
                EXPECT_FALSE(text.empty()) << bad << " variant " << variant;
                // Searching for the bare words also catches the signed forms, since %f prints -nan
                // and -inf with the same letters.
                EXPECT_EQ(text.find("nan"), std::string::npos) << bad << " variant " << variant << ":" << text;
                EXPECT_EQ(text.find("inf"), std::string::npos) << bad << " variant " << variant << ":" << text;
            }
        }
    }
}

}  // namespace
