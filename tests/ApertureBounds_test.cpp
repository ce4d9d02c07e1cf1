/*
 * Pins down, as exact text, how the extent of a surface is written into its entity. The tests
 * build a CODEVSurf in memory, run the writers on a fresh TestWriter and compare what lands in its
 * file, in the short and the annotated form. The shape kind decides between three outcomes: an
 * aperture clause, a local box with z extremes, or no text. The Fresnel tests expect the same
 * clauses on a second entity, the base sphere, and also follow the entity count kept in the writer
 * state.
 */
#include <gtest/gtest.h>

#include <string>

#include "WriterSupport.h"
#include "inrwrite/ApertureBounds.h"
#include "inrwrite/SurfaceShapes.h"

namespace {

// Slots 0 and 1 of m_aperture hold the x and y half sizes, slots 2 and 3 the decenters. A circle
// repeats its radius in both half sizes. Fields not set here keep the defaults of CODEVSurf.
CODEVSurf WithAperture(int kind, int shape, double x, double y, double dx = 0.0, double dy = 0.0)
{
    CODEVSurf s;
    s.m_shapeKind = kind;
    s.m_apertureShape = shape;
    s.m_aperture[0] = x;
    s.m_aperture[1] = y;
    s.m_aperture[2] = dx;
    s.m_aperture[3] = dy;
    return s;
}

// A new writer per call means the text holds this one clause with its leading separator: the
// aperture clause opens with a comma, the local box with a bare line break.
std::string Bounds(const CODEVSurf& s, bool annotate)
{
    TestWriter t(annotate);
    WriteApertureBounds(t.w, s);
    return t.file.Text();
}

// Circles and ellipses share one keyword. Without an aperture shape the word is dropped but the
// half sizes stay. A decenter on either axis brings in three more numbers, the obscuration ratio
// and both decenters, even the zero one: a y decenter of 1.5 alone gives 0.0, 0.000000, 1.500000.
TEST(ApertureClause, ShapeWordsAndDecenters)
{
    struct Case {
        const char* name;
        CODEVSurf surface;
        bool annotate;
        std::string expected;
    };
    const Case cases[] = {
        {"circle", WithAperture(kShapeSphere, kApertureCircular, 5, 5), false, ",\n    ELLI   5.000000   5.000000"},
        {"circle annotated", WithAperture(kShapeSphere, kApertureCircular, 5, 5), true,
         ",\n    ELLIPSE aperture with x semiwidth  5.000000, y semiheight  5.000000"},
        {"ellipse", WithAperture(kShapeConic, kApertureElliptical, 6, 2), false, ",\n    ELLI   6.000000   2.000000"},
        {"rectangle with y decenter", WithAperture(kShapeAsphere, kApertureRectangular, 4, 3, 0, 1.5), false,
         ",\n    RECT   4.000000   3.000000   0.0   0.000000   1.500000"},
        {"rectangle with x decenter annotated", WithAperture(kShapeAsphere, kApertureRectangular, 4, 3, -2, 0), true,
         ",\n    RECTANGLE aperture with x semiwidth  4.000000, y semiheight  3.000000, obscuration ratio  0.0, "
         "x decenter  -2.000000, y decenter  0.000000"},
        {"ellipse with both decenters", WithAperture(kShapeSpsOdd, kApertureElliptical, 6, 2, 0.25, -0.5), false,
         ",\n    ELLI   6.000000   2.000000   0.0   0.250000   -0.500000"},
        {"no aperture shape", WithAperture(kShapeSphere, kApertureNone, 3, 3), false,
         ",\n       3.000000   3.000000"},
        {"no aperture shape annotated", WithAperture(kShapeSphere, kApertureNone, 3, 3), true,
         ",\n     aperture with x semiwidth  3.000000, y semiheight  3.000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Bounds(c.surface, c.annotate), c.expected) << c.name;
}

// The clause must not vary with these kinds. kShapeSpsOdd is the one SPS kind among them; the
// others tested here get a box or no text.
TEST(ApertureClause, WrittenForBuiltInAndPolynomialSags)
{
    for (int kind : {kShapeSphere, kShapeConic, kShapeAsphere, kShapeCylinder, kShapeXToroid, kShapeYToroid,
                     kShapeGrating, kShapeHologram, kShapeSpsOdd}) {
        const CODEVSurf s = WithAperture(kind, kApertureCircular, 5, 5);
        EXPECT_EQ(Bounds(s, false), ",\n    ELLI   5.000000   5.000000") << "kind " << kind;
    }
}

// The surfaces carry a full circle with decenters, so an empty result can come only from the kind.
// The -1 checks that a number matching no shape also yields no text.
TEST(ApertureBounds, NoneForSplinesIdealLensesAndOtherSps)
{
    const int kinds[] = {kShapeSpline, kShapeLensModule, kShapeSpsZrn, kShapeSpsXyp,  kShapeSpsEsp,
                         kShapeSpsCpc, kShapeSpsSeg,     kShapeIdealLens, kShapeKindEnd, -1};
    for (int kind : kinds) {
        const CODEVSurf s = WithAperture(kind, kApertureCircular, 5, 5, 1, 1);
        EXPECT_EQ(Bounds(s, false), "") << "kind " << kind;
        EXPECT_EQ(Bounds(s, true), "") << "kind " << kind;
    }
}

// A flat anamorphic asphere: widened sag extremes -0.1 and 0.1.
CODEVSurf FlatAas(int shape, double x, double y, double dx = 0.0, double dy = 0.0)
{
    CODEVSurf s = WithAperture(kShapeAnamorphic, shape, x, y, dx, dy);
    s.m_coeffs.assign(8, 0.0);
    return s;
}

// The x and y limits are decenter minus and plus half size: the decentred rectangle has x from 1 -
// 4 = -3 to 1 + 4 = 5 and y from -1 - 3 = -4 to -1 + 3 = 2. The cylinder around Z is added for
// circles, ellipses and surfaces without an aperture shape, but not for rectangles, whose corners
// it would cut off.
TEST(LocalBox, BoxAndCylinderClause)
{
    struct Case {
        const char* name;
        CODEVSurf surface;
        bool annotate;
        std::string expected;
    };
    const Case cases[] = {
        {"circle", FlatAas(kApertureCircular, 5, 5), false,
         "\n    LOCAL  -5.000000  5.000000  -5.000000  5.000000  -0.100000  0.100000, Z"},
        {"ellipse annotated", FlatAas(kApertureElliptical, 6, 2), true,
         "\n    LOCAL box min max x -6.000000  6.000000, min max y -2.000000  2.000000,\n"
         "              min max z -0.100000  0.100000, cylinder around Z axis"},
        {"decentred rectangle", FlatAas(kApertureRectangular, 4, 3, 1, -1), false,
         "\n    LOCAL  -3.000000  5.000000  -4.000000  2.000000  -0.100000  0.100000"},
        {"rectangle annotated", FlatAas(kApertureRectangular, 4, 3), true,
         "\n    LOCAL box min max x -4.000000  4.000000, min max y -3.000000  3.000000,\n"
         "              min max z -0.100000  0.100000"},
        {"no aperture shape", FlatAas(kApertureNone, 2, 2), false,
         "\n    LOCAL  -2.000000  2.000000  -2.000000  2.000000  -0.100000  0.100000, Z"},
    };
    for (const Case& c : cases) EXPECT_EQ(Bounds(c.surface, c.annotate), c.expected) << c.name;
}

TEST(LocalBox, SpsScnGetsABox)
{
    CODEVSurf s = WithAperture(kShapeSpsScn, kApertureRectangular, 4, 3);
    s.m_coeffs.assign(85, 0.0);
    const std::string text = Bounds(s, false);
    // A search limited to position 0 is a starts-with test. It fixes the x and y limits and leaves
    // the z range open.
    EXPECT_EQ(text.rfind("\n    LOCAL  -4.000000  4.000000  -3.000000  3.000000  ", 0), 0u) << text;
    EXPECT_EQ(text.find(", Z"), std::string::npos) << text;
}

// entityCount goes in as the count before the call and comes back as the count after it. The
// written argument is the return value expected of WriteFresnelSurface.
std::string Fresnel(const CODEVSurf& s, bool annotate, int& entityCount, bool written = true)
{
    TestWriter t(annotate);
    t.Place(s);
    t.state.m_entityCount = entityCount;
    EXPECT_EQ(WriteFresnelSurface(t.w, 1), written);
    entityCount = t.state.m_entityCount;
    return t.file.Text();
}

// The radii, conics and coefficients are all nonzero, so a value wrongly carried over into the
// base sphere would show up in the comparisons.
CODEVSurf FresnelFacet(double cuf)
{
    CODEVSurf s = WithAperture(kShapeAsphere, kApertureCircular, 10, 10);
    s.m_coeffs.assign(9, 1e-6);
    s.m_radiusY = 80.0;
    s.m_radiusX = 70.0;
    s.m_conicY = -1.0;
    s.m_conicX = -2.0;
    s.m_hasFresnel = 1;
    s.m_fresnelCurvature = cuf;
    return s;
}

// The curvature stays at 0.02 here: the flag alone decides, and the count must not move when no
// entity is written.
TEST(FresnelSurface, NothingWithoutFresnel)
{
    CODEVSurf s = FresnelFacet(0.02);
    s.m_hasFresnel = 0;
    int entityCount = 4;
    EXPECT_EQ(Fresnel(s, false, entityCount, false), "");
    EXPECT_EQ(entityCount, 4);
}

// The base radius is the reciprocal of the Fresnel curvature: 1 / 0.02 = 50 and 1 / -0.04 = -25.
// It is printed in exponent form, and a radius of 0 stands for flat.
TEST(FresnelSurface, BaseSphereBoundedAndSeenAfterwards)
{
    struct Case {
        double cuf;
        bool annotate;
        std::string expected;
        double baseRadius;
    };
    const Case cases[] = {
        {0.02, false, "\nSURFACE\n  OPTICAL  Z  0  5.000000E+01,\n    ELLI   10.000000   10.000000", 50.0},
        {-0.04, true,
         "\nSURFACE\n  OPTICAL fresnel surface at Z  0  with base radius -2.500000E+01"
         ",\n    ELLIPSE aperture with x semiwidth  10.000000, y semiheight  10.000000",
         -25.0},
        // CUF 0: a flat base, and the record becomes a plane.
        {0.0, false, "\nSURFACE\n  OPTICAL  Z  0  0.000000E+00,\n    ELLI   10.000000   10.000000", 0.0},
    };
    for (const Case& c : cases) {
        CODEVSurf s = FresnelFacet(c.cuf);
        int entityCount = 4;
        EXPECT_EQ(Fresnel(s, c.annotate, entityCount), c.expected) << c.cuf;
        EXPECT_EQ(entityCount, 5);
        const CODEVSurf base = FresnelBaseSphere(s);
        EXPECT_EQ(base.m_shapeKind, kShapeSphere);
        EXPECT_DOUBLE_EQ(base.m_radiusY, c.baseRadius);
        EXPECT_EQ(base.m_radiusX, 0.0);
        EXPECT_EQ(base.m_conicY, 0.0);
        EXPECT_EQ(base.m_conicX, 0.0);
        EXPECT_EQ(base.m_aperture, s.m_aperture);
        // The base record keeps the Fresnel flag, so the flag does not tell base from facet; the
        // shape kind does.
        EXPECT_EQ(base.m_hasFresnel, 1);
        // The facet record itself is left as it was.
        EXPECT_EQ(s.m_shapeKind, kShapeAsphere);
        EXPECT_EQ(s.m_radiusY, 80.0);
    }
}

// The base takes the bounds of the facet shape it follows.
TEST(FresnelSurface, BoundsChosenByFacetKind)
{
    // An anamorphic facet is bounded by a box, so its base gets the box too, although a plain
    // sphere would get an aperture clause.
    CODEVSurf aas = FlatAas(kApertureCircular, 5, 5);
    aas.m_hasFresnel = 1;
    int entityCount = 0;
    EXPECT_EQ(Fresnel(aas, false, entityCount),
              "\nSURFACE\n  OPTICAL  Z  0  0.000000E+00"
              "\n    LOCAL  -5.000000  5.000000  -5.000000  5.000000  -0.100000  0.100000, Z");
}

// Facet first, base second: the base is the surface's newest entity.
TEST(FresnelSurface, FollowsFacetShape)
{
    CODEVSurf s = WithAperture(kShapeConic, kApertureCircular, 10, 10);
    s.m_radiusY = 40.0;
    s.m_conicY = -0.5;
    s.m_hasFresnel = 1;
    s.m_fresnelCurvature = 0.01;
    TestWriter t;
    t.Place(s);
    t.state.m_entityCount = 2;
    // Both calls append to the same file and share one count, so their order fixes the entity
    // order. The facet prints its own radius and conic, 40 and -0.5; the base prints 1 / 0.01 =
    // 100.
    WriteSurfaceShape(t.w, 1);
    WriteFresnelSurface(t.w, 1);
    const int entityCount = t.state.m_entityCount;
    EXPECT_EQ(t.file.Text(),
              "\n\nSURFACE\n  OPTICAL  Z  0  40.000000  -0.500000,\n    ELLI   10.000000   10.000000"
              "\nSURFACE\n  OPTICAL  Z  0  1.000000E+02,\n    ELLI   10.000000   10.000000");
    // One entity for the facet and one for the base take the count from 2 to 4.
    EXPECT_EQ(entityCount, 4);
}

}  // namespace
