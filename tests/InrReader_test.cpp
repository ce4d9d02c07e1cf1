/*
 * Checks that ReadInrText turns ray-trace model text into an InrModel of media, entities and
 * objects. The plain and the annotated wording of a construct must give the same model, and
 * statements that cannot be read must be listed in m_unread with their line numbers. Some texts
 * are written out here; others come from running the command-line program on a sequence file in a
 * temporary directory and reading its output back. Objects refer to entities by zero-based index
 * into the model, worked out from the backward references such as .1 and .2 in the text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "inrread/InrModel.h"
#include "lens/Kinds.h"

namespace {

// Needed where a rotation has gone through sine and cosine or a radius comes from a reciprocal.
// Numbers taken straight from the text are compared exactly.
constexpr double kTol = 1e-12;

// Finds an object by the end of its name, so a test need not know the prefix and element number.
// The result points into the model, so the model must outlive it and its object list must not
// change. The first match wins; without one the result is null.
const InrObject* Named(const InrModel& m, const std::string& tail)
{
    // The length is compared before the subtraction because sizes are unsigned: a name shorter
    // than the tail would otherwise wrap round to a huge start position.
    for (const InrObject& o : m.m_objects)
        if (o.m_name.size() >= tail.size() && o.m_name.compare(o.m_name.size() - tail.size(), tail.size(), tail) == 0)
            return &o;
    return nullptr;
}

}  // namespace

TEST(InrReader, ConstructsWrittenByHand)
{
    // Each text as the plain and the annotated template write it.
    const struct {
        // Used only in failure messages, to tell which of the two wordings went wrong.
        const char* name;
        const char* text;
    } texts[] = {
        {"plain",
         "UNITS MILLIMETERS\nWAVELENGTHS,\n      500.00      600.00      NM\n\nMEDIA\n    1.500000    1.400000  'MODEL1'\n"
         "\nSURFACE\n  OPTICAL  Z  0  62.000000  -0.500000,\n    ELLI   12.500000   10.000000   0.0   1.000000   -2.000000\n"
         "  OBJECT 'L.ELEMENT_1.SURF_1'\n  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"MODEL1\"\n"
         "    ROTATE  Z  90.000000  0  0\n    SHIFT   X  1.000000\n"
         "\nSURFACE\n  USERSAG  Z  0  1.000000E-02  0.000000,\n  3@0.0  2.000000E-05  0.0  0.000000E+00  0.0"
         "  0.000000E+00  0.0  0.000000E+00,\n    RECT   3.000000   4.000000\n  OBJECT 'L.ELEMENT_1.SURF_2.MIRROR'\n"
         "  INTERFACE COATING \"REFLECT\" \n\nEDGES\n  OVAL  Z  1.000000  2.000000  2.000000  0  16; SMOOTH\nEDGES\n"
         "  OVAL  Z  1.000000  5.000000  5.000000  0  16; SMOOTH\n  OBJECT; .1 .2  'L.ELEMENT_1.BEVEL'\n"
         "\nSURFACE\n  TUBE Z 1.000000  5.000000  5.000000, 4.000000  5.000000  5.000000, 0  0 \n"
         "  OBJECT 'L.ELEMENT_1.EDGE'\n  BOUNDS  .3  -.2\n"},
        {"annotated",
         "UNITS MILLIMETERS\nWAVELENGTHS,\n      500.00      600.00      NM\n\nMEDIA\n    1.500000    1.400000  'MODEL1'\n"
         "!!Start of CODE V surface / LUMARA object 1 specification\n"
         "\nSURFACE\n  OPTICAL surface at Z  0 with radius  62.000000  and conic constant -0.500000,\n"
         "    ELLIPSE aperture with x semiwidth  12.500000, y semiheight  10.000000, obscuration ratio  0.0, x decenter"
         "  1.000000, y decenter  -2.000000\n"
         "  making new OBJECT named 'L.ELEMENT_1.SURF_1'\n"
         "  INTERFACE COATING of type \"TRANSMIT\"  between media \"AIR\" and  \"MODEL1\"\n"
         "    ROTATE about  Z  90.000000 degrees around x 0 y 0\n    SHIFT   X by 1.000000\n"
         "\nSURFACE\n  USERSAG surface at Z  0  curvature 1.000000E-02  conic constant 0.000000,\n"
         "  3@0.0 a  2.000000E-05  0.0  b  0.000000E+00  0.0  c  0.000000E+00  0.0  d  0.000000E+00,\n"
         "    RECTANGLE aperture with x semiwidth  3.000000, y semiheight  4.000000\n"
         "  making new OBJECT named 'L.ELEMENT_1.SURF_2.MIRROR'\n  INTERFACE COATING of type \"REFLECT\" \n"
         "\nEDGES\n  making OVAL edge at Z 1.000000  with x semiwidth 2.000000  y semiwidth 2.000000  type 0  with 16 "
         "points; SMOOTH\nEDGES\n  making OVAL edge at Z 1.000000  with x semiwidth 5.000000  y semiwidth 5.000000  "
         "type 0  with 16 points; SMOOTH\n  making new OBJECT; using edges .1 and .2  named 'L.ELEMENT_1.BEVEL'\n"
         "\nSURFACE\n  making TUBE edge starting at Z 1.000000 with x semiwidth 5.000000 y semiwidth 5.000000,\n"
         "                     ending at z 4.000000 with x semiwidth 5.000000 y semiwidth 5.000000,\n"
         "                     with q factors 0  0 \n  making new OBJECT named 'L.ELEMENT_1.EDGE'\n"
         "  BOUNDS  with surfaces  .3  and -.2\n"},
    };
    // Both wordings run through the same expectations, which is what shows that the reader skips
    // the explanatory words. The size checks use ASSERT, since the code below indexes the lists
    // and must not go on when they are short.
    for (const auto& t : texts) {
        const InrModel m = ReadInrText(t.text);
        EXPECT_TRUE(m.m_unread.empty()) << t.name << ": " << (m.m_unread.empty() ? "" : m.m_unread[0]);
        EXPECT_EQ(m.m_units, "MILLIMETERS") << t.name;
        ASSERT_EQ(m.m_media.size(), 1u) << t.name;
        // Indices are listed in the order of the wavelengths, so 1.5 belongs to 500 and 1.4 to
        // 600.
        EXPECT_EQ(m.m_media[0].m_wavelengths, (std::vector<double>{500.0, 600.0})) << t.name;
        EXPECT_EQ(m.m_media[0].m_indices, (std::vector<double>{1.5, 1.4})) << t.name;
        // The five are the conicoid, the sag surface, two edges and the tube. There is one object
        // fewer because the two edges together make the bevel.
        ASSERT_EQ(m.m_entities.size(), 5u) << t.name;
        ASSERT_EQ(m.m_objects.size(), 4u) << t.name;

        const InrObject& first = m.m_objects[0];
        // The surface number is taken from the SURF_ part of the object's name. A name without it,
        // such as the bevel's, gives -1.
        EXPECT_EQ(first.m_surface, 1) << t.name;
        EXPECT_EQ(first.m_mediumBefore, "AIR") << t.name;
        EXPECT_EQ(first.m_mediumAfter, "MODEL1") << t.name;
        EXPECT_FALSE(first.m_reflect) << t.name;
        const InrEntity& optical = m.m_entities[first.m_entities.at(0)];
        EXPECT_EQ(optical.m_kind, InrEntity::Kind::kConicoid) << t.name;
        EXPECT_EQ(optical.m_radius, 62.0) << t.name;
        EXPECT_EQ(optical.m_conic, -0.5) << t.name;
        EXPECT_EQ(optical.m_bound, InrEntity::Bound::kEllipse) << t.name;
        EXPECT_EQ(optical.m_semiX, 12.5) << t.name;
        EXPECT_EQ(optical.m_semiY, 10.0) << t.name;
        // The fifth value group of the aperture is easy to misplace: between the semiaxes and the
        // decentres stands the obscuration ratio 0.0, so the decentres are the fourth and fifth
        // numbers.
        EXPECT_EQ(optical.m_boundX, 1.0) << t.name;
        EXPECT_EQ(optical.m_boundY, -2.0) << t.name;
        // ROTATE Z 90 then SHIFT X 1, about the global axes: local x goes to
        // global y, and the vertex to x = 1.
        EXPECT_NEAR(first.m_placement.Element(1, 0), 1.0, kTol) << t.name;
        EXPECT_NEAR(first.m_placement.Element(0, 1), -1.0, kTol) << t.name;
        // These two show the order of the steps. Were the shift applied before the rotation, the
        // vertex would be carried round to y = 1, and the two values would be 0 and 1 instead.
        EXPECT_NEAR(first.m_placement.Element(0, 3), 1.0, kTol) << t.name;
        EXPECT_NEAR(first.m_placement.Element(1, 3), 0.0, kTol) << t.name;

        const InrObject& mirror = m.m_objects[1];
        EXPECT_EQ(mirror.m_surface, 2) << t.name;
        // A REFLECT coating names no media, so the flag is the only thing read from this INTERFACE
        // line.
        EXPECT_TRUE(mirror.m_reflect) << t.name;
        const InrEntity& sag = m.m_entities[mirror.m_entities.at(0)];
        EXPECT_EQ(sag.m_kind, InrEntity::Kind::kUserSag) << t.name;
        EXPECT_EQ(sag.m_curvature, 0.01) << t.name;
        // 3@0.0 is r, r^2 and r^3; then A is the r^4 term.
        ASSERT_EQ(sag.m_powers.size(), 10u) << t.name;
        EXPECT_EQ(sag.m_powers[3], 2e-5) << t.name;
        EXPECT_EQ(sag.m_bound, InrEntity::Bound::kRectangle) << t.name;
        EXPECT_EQ(sag.m_semiY, 4.0) << t.name;

        // ".1 .2": the newest entity and the one before it.
        const InrObject& bevel = m.m_objects[2];
        EXPECT_EQ(bevel.m_surface, -1) << t.name;
        EXPECT_FALSE(bevel.m_hasInterface) << t.name;
        // Four entities had been read when the bevel was made, so .1 is index 3 and .2 is index 2.
        // The order of the references is kept.
        EXPECT_EQ(bevel.m_entities, (std::vector<int>{3, 2})) << t.name;

        const InrEntity& tube = m.m_entities[m.m_objects[3].m_entities.at(0)];
        EXPECT_EQ(tube.m_kind, InrEntity::Kind::kTube) << t.name;
        // A tube has a start and an end section; the end values are the second group of numbers,
        // after the comma.
        EXPECT_EQ(tube.m_zEnd, 4.0) << t.name;
        EXPECT_EQ(tube.m_endY, 5.0) << t.name;
    }
}

TEST(InrReader, NamesWhatItCannotRead)
{
    // A hologram's function, a gradient medium, a function definition that
    // is not the text of a known shape, and the sag that names it.
    const InrModel m = ReadInrText(
        "\n\nFUNCTION\n  USERFUNC 0 0 0  HOE2,\n    1.000000E+00     0.000000E+00     5.000000E+01,\n"
        "    0.000000E+00     0.000000E+00     -5.000000E+01\n    MULTIPLE  1  2.000000E+03\n"
        "\n\nMEDIA\n   1   GRIN  .1  2  0.100000  'G'\n"
        "\n$FCN XTO X2=_*_ _1*X2/(1.0+SQRT(1.0-(_2-1.0)*_1^2*X2))+X2^2*(_3+X2*(_4+X2*(_5+X2*_6)))\n"
        "\nSURFACE\n  USERSAG  Z  0  XTO,\n   2.000000E-02   0.000000E+00,\n"
        "   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00,\n  TORIC  40.000000  0.0\n");
    // One entry per statement, not per line: values carried on after a comma belong to the
    // statement that began it, so TORIC has no entry of its own. The block words FUNCTION, MEDIA
    // and SURFACE are not reported either.
    ASSERT_EQ(m.m_unread.size(), 5u);
    // The number is that of the statement's first line, counting blank lines. Indentation is
    // dropped, the continuation is joined with a single space, and the text is cut after 40
    // characters, which is why it stops at a lone 0.
    EXPECT_EQ(m.m_unread[0], "line 4: USERFUNC 0 0 0  HOE2, 1.000000E+00     0");
    EXPECT_EQ(m.m_unread[1], "line 7: MULTIPLE  1  2.000000E+03");
    EXPECT_EQ(m.m_unread[2], "line 11: 1   GRIN  .1  2  0.100000  'G'");
    // This definition has _2-1.0 where the known shape has _2+1.0. The reader has to compare the
    // body and not just the name XTO, or it would take a different surface for the toroid.
    EXPECT_EQ(m.m_unread[3].substr(0, 18), "line 13: $FCN XTO ");
    // The surface itself is well formed but is built on the refused definition, so it must be
    // refused as well.
    EXPECT_EQ(m.m_unread[4].substr(0, 25), "line 16: USERSAG  Z  0  X");
}

TEST(InrReader, FunctionShapesIdealLensesFresnelGratingsAndSplines)
{
    // Each text as the plain and the annotated template write it.
    const std::string xto =
        "\n$FCN XTO X2=_*_ _1*X2/(1.0+SQRT(1.0-(_2+1.0)*_1^2*X2))+X2^2*(_3+X2*(_4+X2*(_5+X2*_6)))\n";
    // The definition the reader knows, with _1 as curvature, _2 as conic constant and _3 to _6 as
    // the four higher coefficients. Both wordings use this same text, since annotation does not
    // alter a definition.
    const struct {
        const char* name;
        std::string text;
    } texts[] = {
        {"plain",
         "UNITS MILLIMETERS\n" + xto +
             "\nSURFACE\n  USERSAG  Z  0  XTO,\n   2.000000E-02   -5.000000E-01,\n"
             "   1.000000E-06   0.000000E+00   0.000000E+00   0.000000E+00,\n  TORIC  40.000000  0.0,\n"
             "    ELLI   5.000000   4.000000\n  OBJECT 'T.ELEMENT_1.SURF_1'\n"
             "  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"MODEL1\"\n"
             "\nSURFACE\n  USERSAG  Z  0  XTO,\n   2.500000E-02   0.000000E+00,\n"
             "   0.000000E+00   0.000000E+00   0.000000E+00   0.000000E+00,\n  TORIC  60.000000  0.0\n"
             "  ROTATE Z 90 0.0 0.0,\n    ELLI   3.000000   6.000000\n  OBJECT 'T.ELEMENT_1.SURF_2'\n"
             "  INTERFACE COATING \"TRANSMIT\"  \"MODEL1\"  \"AIR\"\n"
             "\nSURFACE\n  PLANE Z 0\n    MULTIPLE 1 1.000000E-02\n    ALIGN 0 0 1, 0.000000  0.600000  0.800000, 0 0 0\n"
             "\nSURFACE\n  PLANE  Z  0,\n    ELLI   5.000000   5.000000\n"
             "SURFACE\n  OPTICAL  Z  0  2.000000E+02,\n    ELLI   5.000000   5.000000\n"
             "  OBJECT 'T.ELEMENT_2.SURF_3.FRESNEL_LENS'\n  REDEFINE  NORMAL  .2\n"
             "  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"MODEL1\"  DIFFRACT  .3  -1\n"
             "\nLENS\n  IDEAL  Z  0  5.000000  45.000000  5.000000\n    1   0   0.020000   1    -25.000000\n"
             "   ROTATE Y 180 0 0\n  OBJECT 'T.ELEMENT_3.SURF_4.LENS_MODULE'\n"
             "\nEDGES\n  SPLINE X 0\n     0.000000   0.100000   0.000000   0.025000\n     2.000000   0.200000   0.283333\n"
             "    SWEEP  AXIS  360, Z\n  OBJECT; .1 'T.ELEMENT_4.SURF_6'\n  INTERFACE COATING \"REFLECT\" \n"},
        {"annotated",
         "UNITS MILLIMETERS\n" + xto +
             "\nSURFACE\n  USERSAG at Z coordinate 0 using XTO,\n   cux  2.000000E-02   kx  -5.000000E-01,\n"
             "    a   1.000000E-06   b  0.000000E+00   c  0.000000E+00  d   0.000000E+00,\n  TORIC rdy 40.000000  0.0,\n"
             "    ELLIPSE aperture with x semiwidth  5.000000, y semiheight  4.000000\n"
             "  making new OBJECT named 'T.ELEMENT_1.SURF_1'\n"
             "  INTERFACE COATING of type \"TRANSMIT\"  between media \"AIR\" and  \"MODEL1\"\n"
             "\nSURFACE\n  USERSAG at Z coordinate 0 using XTO,\n   cuy  2.500000E-02   ky  0.000000E+00,\n"
             "    a   0.000000E+00   b  0.000000E+00   c  0.000000E+00  d   0.000000E+00,\n  TORIC rdx 60.000000  0.0\n"
             "  ROTATE Z 90 0.0 0.0,\n    ELLIPSE aperture with x semiwidth  3.000000, y semiheight  6.000000\n"
             "  making new OBJECT named 'T.ELEMENT_1.SURF_2'\n"
             "  INTERFACE COATING of type \"TRANSMIT\"  between media \"MODEL1\" and  \"AIR\"\n"
             "\n!!simple linear grating\nSURFACE\n  PLANE Z at 0\n    MULTIPLE 1 grating spacing 1.000000E-02\n"
             "    ALIGN direction 0 0 1, to grx  0.000000   gry  0.600000   grz  0.800000, around 0 0 0\n"
             "\nSURFACE\n  PLANE surface at Z  0,\n    ELLIPSE aperture with x semiwidth  5.000000, y semiheight  5.000000\n"
             "SURFACE\n  OPTICAL fresnel surface at Z  0  with base radius 2.000000E+02,\n"
             "    ELLIPSE aperture with x semiwidth  5.000000, y semiheight  5.000000\n"
             "  making new OBJECT named 'T.ELEMENT_2.SURF_3.FRESNEL_LENS'\n  REDEFINE  surface NORMAL  using surface .2\n"
             "  INTERFACE COATING of type \"TRANSMIT\"  between media \"AIR\" and  \"MODEL1\" with DIFFRACTing function .3"
             "  diffraction order -1\n"
             "\nLENS\n  IDEAL  element at Z  0  with input semiaperture 5.000000,\n"
             "    thickness 45.000000, and output semidiameter 5.000000\n"
             "   a 1  b 0  c 0.020000  d 1   object distance -25.000000\n"
             "   ROTATE about  Y  180 degrees around z 0 x 0\n"
             "  making new OBJECT named 'T.ELEMENT_3.SURF_4.LENS_MODULE'\n"
             "\nEDGES\n  SPLINE curve at X 0\n     height  0.000000  slope  0.100000  sag  0.000000  curvature  0.025000\n"
             "     height  2.000000  slope  0.200000  sag  0.283333\n    SWEEP  AXIS  360 degrees around Z\n"
             "  making new OBJECT; with surface .1 named 'T.ELEMENT_4.SURF_6'\n"
             "  INTERFACE COATING of type \"REFLECT\" \n"},
    };
    for (const auto& t : texts) {
        const InrModel m = ReadInrText(t.text);
        EXPECT_TRUE(m.m_unread.empty()) << t.name << ": " << (m.m_unread.empty() ? "" : m.m_unread[0]);
        // In order: two toroids, the rulings, the fresnel plane, the fresnel base, the ideal lens
        // and the spline. Rulings and plane have no object of their own, which leaves five
        // objects.
        ASSERT_EQ(m.m_entities.size(), 7u) << t.name;
        ASSERT_EQ(m.m_objects.size(), 5u) << t.name;

        // The X toroid: a profile of curvature 0.02 (radius 50) swept at 40.
        const InrEntity& x = m.m_entities[0];
        // ASSERT guards the use of m_sag below, which is read through a pointer and is meant for
        // sag-like kinds.
        ASSERT_EQ(x.m_kind, InrEntity::Kind::kSag) << t.name;
        EXPECT_EQ(x.m_sag->m_shapeKind, kShapeXToroid) << t.name;
        EXPECT_NEAR(x.m_sag->m_radiusX, 50.0, kTol) << t.name;
        EXPECT_EQ(x.m_sag->m_conicX, -0.5) << t.name;
        EXPECT_EQ(x.m_sag->m_coeffs.at(0), 1e-6) << t.name;
        EXPECT_EQ(x.m_sag->m_radiusY, 40.0) << t.name;
        EXPECT_EQ(x.m_semiX, 5.0) << t.name;
        EXPECT_EQ(x.m_semiY, 4.0) << t.name;
        // The same profile turned by 90 degrees is the Y toroid, bounded in
        // the surface's own x and y.
        const InrEntity& y = m.m_entities[1];
        ASSERT_EQ(y.m_kind, InrEntity::Kind::kSag) << t.name;
        EXPECT_EQ(y.m_sag->m_shapeKind, kShapeYToroid) << t.name;
        // The curvature 0.025 gives 1 / 0.025 = 40, now as the Y radius, and the sweep radius 60
        // becomes the X radius. The plain wording has no cux or cuy to tell the two apart; only
        // ROTATE Z 90 does.
        EXPECT_NEAR(y.m_sag->m_radiusY, 40.0, kTol) << t.name;
        EXPECT_EQ(y.m_sag->m_radiusX, 60.0) << t.name;
        EXPECT_EQ(y.m_semiX, 3.0) << t.name;
        EXPECT_EQ(y.m_semiY, 6.0) << t.name;
        // The turn has been used up in choosing the Y toroid. Keeping it in the placement as well
        // would rotate the surface twice.
        EXPECT_TRUE(y.m_place.IsIdentity()) << t.name;

        // Rulings 0.01 apart across (0, 0.6, 0.8); the fresnel base (.1) bends
        // rays by the plane's normal (.2) and diffracts by the rulings (.3).
        const InrEntity& rulings = m.m_entities[2];
        // A ruled plane that serves only as a diffracting function must be marked, because its
        // PLANE is not a surface that rays meet.
        EXPECT_TRUE(rulings.m_ruledOnly) << t.name;
        EXPECT_EQ(rulings.m_spacing, 0.01) << t.name;
        EXPECT_NEAR(rulings.m_rulingNormal[1], 0.6, kTol) << t.name;
        EXPECT_NEAR(rulings.m_rulingNormal[2], 0.8, kTol) << t.name;
        const InrObject& fresnel = m.m_objects[2];
        EXPECT_EQ(fresnel.m_entities, (std::vector<int>{4})) << t.name;
        EXPECT_EQ(m.m_entities[4].m_radius, 200.0) << t.name;
        // References are counted when the object is read, after five entities, so .n is index 5 -
        // n: .2 is 3 and .3 is 2. Only .1, index 4, belongs to the object's own entities.
        EXPECT_EQ(fresnel.m_normalEntity, 3) << t.name;
        EXPECT_EQ(fresnel.m_diffractEntity, 2) << t.name;
        EXPECT_EQ(fresnel.m_diffractOrder, -1) << t.name;
        EXPECT_EQ(fresnel.m_mediumAfter, "MODEL1") << t.name;

        // The ideal lens, turned: 45 thick, its matrix (1 0 0.02 1).
        const InrEntity& ideal = m.m_entities[5];
        ASSERT_EQ(ideal.m_kind, InrEntity::Kind::kIdealLens) << t.name;
        EXPECT_EQ(ideal.m_semiX, 5.0) << t.name;
        EXPECT_EQ(ideal.m_thickness, 45.0) << t.name;
        EXPECT_EQ(ideal.m_outSemi, 5.0) << t.name;
        // The matrix is kept in the order a, b, c, d, so index 2 is c. The plain wording gives the
        // four numbers without letters, followed by the object distance.
        EXPECT_EQ(ideal.m_matrix[2], 0.02) << t.name;
        EXPECT_EQ(ideal.m_objectDistance, -25.0) << t.name;
        // Half a turn about Y sends Z to -Z, as cos 180 degrees = -1. Unlike the Y toroid's turn,
        // this one has to survive in the entity's placement, because the lens has a front and a
        // back.
        EXPECT_NEAR(ideal.m_place.Element(2, 2), -1.0, kTol) << t.name;
        EXPECT_FALSE(m.m_objects[3].m_hasInterface) << t.name;

        // The spline: slopes 0.1 and 0.2 at heights 0 and 2, curvature 0.025
        // (radius 40) at the vertex; it ends at height 2.
        const InrEntity& spline = m.m_entities[6];
        ASSERT_EQ(spline.m_kind, InrEntity::Kind::kSpline) << t.name;
        EXPECT_EQ(spline.m_sag->m_shapeKind, kShapeSpsEsp) << t.name;
        EXPECT_EQ(spline.m_sag->m_radiusY, 40.0) << t.name;
        // Slopes are stored from index 1 on, one for each height of the spline. The end height 2
        // lies at index 37 and the entry after it is 0, as there is no further height. The written
        // sags are not checked here.
        EXPECT_EQ(spline.m_sag->m_coeffs.at(1), 0.1) << t.name;
        EXPECT_EQ(spline.m_sag->m_coeffs.at(2), 0.2) << t.name;
        EXPECT_EQ(spline.m_sag->m_coeffs.at(37), 2.0) << t.name;
        EXPECT_EQ(spline.m_sag->m_coeffs.at(38), 0.0) << t.name;
        // The spline has no aperture clause, so its semiaperture is the last height.
        EXPECT_EQ(spline.m_semiX, 2.0) << t.name;
        EXPECT_EQ(m.m_objects[4].m_entities, (std::vector<int>{6})) << t.name;
        EXPECT_TRUE(m.m_objects[4].m_reflect) << t.name;
    }
}

TEST(InrReader, FunctionSurfacesOfTheProgramReadBack)
{
    // The anamorphic asphere and the SPS SCN surface as the program writes
    // them, plain and annotated: each value of the sequence file in its
    // place of the surface record, and the LOCAL box around it.
    const std::string head = "RDM\nDIM M\nWL 550\nEPD 10\nSO 0 1E10\n";
    // Only some coefficients are given (AR and DR, AP and DP), so a value that slips into a
    // neighbouring slot shows up.
    const std::string aas = head + "S 40 5 N-BK7_SCHOTT\n  STO\n  CIR 5\n  AAS\n  RDX 50\n  KX -0.5\n  KY 0.25\n"
                                   "  AR 1E-6\n  DR 4E-12\n  AP 0.2\n  DP -0.3\nS -80 45\nSI 0 0\n";
    const std::string scn = head + "S 40 5 N-BK7_SCHOTT\n  STO\n  REX 5\n  REY 4\n  SPS SCN\n  SCO C1 -0.5\n  SCO C2 1E-5\n"
                                   "  SCO C21 3E-12\nS -80 45\nSI 0 0\n";
    TempDir dir;
    WriteFile(dir.Path("aas.seq"), aas);
    WriteFile(dir.Path("scn.seq"), scn);
    // The first option gives the plain wording, the second the annotated one. Both passes write to
    // the same output paths, so the exit status is asserted before reading: after a failed run the
    // file of the previous pass would still be there.
    for (const char* option : {"--no-edges", "--annotate"}) {
        ASSERT_EQ(RunCli({"-q", option, dir.Path("aas.seq"), "-o", dir.Path("aas.inr")}).status, 0);
        ASSERT_EQ(RunCli({"-q", option, dir.Path("scn.seq"), "-o", dir.Path("scn.inr")}).status, 0);
        const InrModel a = ReadInrText(ReadFile(dir.Path("aas.inr")));
        const InrModel s = ReadInrText(ReadFile(dir.Path("scn.inr")));
        EXPECT_TRUE(a.m_unread.empty()) << option << ": " << (a.m_unread.empty() ? "" : a.m_unread[0]);
        EXPECT_TRUE(s.m_unread.empty()) << option << ": " << (s.m_unread.empty() ? "" : s.m_unread[0]);
        // Surface 1 carries STO, which puts ASTOP at the end of its object's name. The pointer is
        // used without another check below, so a missing object has to end the test here.
        ASSERT_NE(Named(a, ".SURF_1.ASTOP"), nullptr) << option;
        ASSERT_NE(Named(s, ".SURF_1.ASTOP"), nullptr) << option;

        const InrEntity& f = a.m_entities[Named(a, ".SURF_1.ASTOP")->m_entities.at(0)];
        ASSERT_EQ(f.m_kind, InrEntity::Kind::kSag) << option;
        ASSERT_EQ(f.m_sag->m_shapeKind, kShapeAnamorphic) << option;
        // The radii are given a tolerance of 1e-4, while the conic constants and coefficients have
        // to come back exactly.
        EXPECT_NEAR(f.m_sag->m_radiusX, 50.0, 1e-4) << option;
        EXPECT_NEAR(f.m_sag->m_radiusY, 40.0, 1e-4) << option;
        EXPECT_EQ(f.m_sag->m_conicX, -0.5) << option;
        EXPECT_EQ(f.m_sag->m_conicY, 0.25) << option;
        // Eight slots, AR to DR and then AP to DP, with 0 for those the sequence file leaves out.
        EXPECT_EQ(f.m_sag->m_coeffs, (std::vector<double>{1e-6, 0, 0, 4e-12, 0.2, 0, 0, -0.3})) << option;
        // A circular aperture: a cylinder about Z, as wide as the radius 5 (or a little wider).
        EXPECT_TRUE(f.m_hasBox && f.m_boxCylinder) << option;
        // The box must not cut into the aperture of 5, but may exceed it only slightly. Entries 0
        // and 1 are the lower and upper limit of one axis, so for a centred aperture they are
        // opposite.
        EXPECT_GE(f.m_box[1], 5.0) << option;
        EXPECT_LT(f.m_box[1], 5.001) << option;
        EXPECT_EQ(f.m_box[0], -f.m_box[1]) << option;

        const InrEntity& g = s.m_entities[Named(s, ".SURF_1.ASTOP")->m_entities.at(0)];
        ASSERT_EQ(g.m_kind, InrEntity::Kind::kSag) << option;
        ASSERT_EQ(g.m_sag->m_shapeKind, kShapeSpsScn) << option;
        EXPECT_NEAR(g.m_sag->m_radiusY, 40.0, 1e-4) << option;
        // Coeff takes the number written after C in the sequence file. C3 is not given there and
        // must read as 0, which shows that C2 and C21 did not spill into other places.
        EXPECT_EQ(g.m_sag->Coeff(1), -0.5) << option;
        EXPECT_EQ(g.m_sag->Coeff(2), 1e-5) << option;
        EXPECT_EQ(g.m_sag->Coeff(21), 3e-12) << option;
        EXPECT_EQ(g.m_sag->Coeff(3), 0.0) << option;
        // A rectangular aperture: the box itself.
        EXPECT_TRUE(g.m_hasBox && !g.m_boxCylinder) << option;
        // Entry 3 is the upper Y limit, set by REY 4 and not by REX 5, so a swap of the two axes
        // would fail here.
        EXPECT_GE(g.m_box[3], 4.0) << option;
        EXPECT_LT(g.m_box[3], 4.001) << option;
    }
}

TEST(InrReader, PlainAndAnnotatedFilesOfTheProgramReadAlike)
{
    TempDir dir;
    // The examples directory comes in as a macro from the build and has to be a string literal
    // path.
    const std::string lens = std::string(SEQ2INR_EXAMPLES_DIR) + "/double_gauss.seq";
    ASSERT_EQ(RunCli({"-q", lens, "-o", dir.Path("p.inr")}).status, 0);
    ASSERT_EQ(RunCli({"-q", "--annotate", lens, "-o", dir.Path("p.ann")}).status, 0);
    const InrModel plain = ReadInrText(ReadFile(dir.Path("p.inr")));
    const InrModel annotated = ReadInrText(ReadFile(dir.Path("p.ann")));
    EXPECT_TRUE(plain.m_unread.empty());
    EXPECT_TRUE(annotated.m_unread.empty());
    // The loop below uses one index for both models, so equal sizes have to be asserted first.
    ASSERT_EQ(plain.m_objects.size(), annotated.m_objects.size());
    ASSERT_EQ(plain.m_entities.size(), annotated.m_entities.size());
    for (std::size_t i = 0; i < plain.m_objects.size(); ++i) {
        const InrObject &a = plain.m_objects[i], &b = annotated.m_objects[i];
        EXPECT_EQ(a.m_name, b.m_name);
        EXPECT_EQ(a.m_entities, b.m_entities) << a.m_name;
        EXPECT_EQ(a.m_mediumBefore, b.m_mediumBefore) << a.m_name;
        EXPECT_EQ(a.m_mediumAfter, b.m_mediumAfter) << a.m_name;
        // Three rows of four cover the rotation and, in the last column, the position. No
        // tolerance is needed because both files must hold the same printed numbers and go through
        // the same arithmetic.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(a.m_placement.Element(r, c), b.m_placement.Element(r, c)) << a.m_name;
    }
    // The last surface is named IMAGE. Finding it shows that reading went on to the end of the
    // lens.
    EXPECT_NE(Named(plain, ".SURF_12.IMAGE"), nullptr);
    // The example data are part of the annotated comparison too: their wavelength must agree
    // between the two files, and the source is expected to be read as a direction rather than a
    // point.
    EXPECT_EQ(plain.m_example.m_wavelength, annotated.m_example.m_wavelength);
    EXPECT_TRUE(plain.m_example.m_sourceIsDirection);
}
