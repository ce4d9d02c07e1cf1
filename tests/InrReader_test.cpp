#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "inrread/InrModel.h"

namespace {

constexpr double kTol = 1e-12;

const InrObject* Named(const InrModel& m, const std::string& tail)
{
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
    for (const auto& t : texts) {
        const InrModel m = ReadInrText(t.text);
        EXPECT_TRUE(m.m_unread.empty()) << t.name << ": " << (m.m_unread.empty() ? "" : m.m_unread[0]);
        EXPECT_EQ(m.m_units, "MILLIMETERS") << t.name;
        ASSERT_EQ(m.m_media.size(), 1u) << t.name;
        EXPECT_EQ(m.m_media[0].m_wavelengths, (std::vector<double>{500.0, 600.0})) << t.name;
        EXPECT_EQ(m.m_media[0].m_indices, (std::vector<double>{1.5, 1.4})) << t.name;
        ASSERT_EQ(m.m_entities.size(), 5u) << t.name;
        ASSERT_EQ(m.m_objects.size(), 4u) << t.name;

        const InrObject& first = m.m_objects[0];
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
        EXPECT_EQ(optical.m_boundX, 1.0) << t.name;
        EXPECT_EQ(optical.m_boundY, -2.0) << t.name;
        // ROTATE Z 90 then SHIFT X 1, about the global axes: local x goes to
        // global y, and the vertex to x = 1.
        EXPECT_NEAR(first.m_placement.Element(1, 0), 1.0, kTol) << t.name;
        EXPECT_NEAR(first.m_placement.Element(0, 1), -1.0, kTol) << t.name;
        EXPECT_NEAR(first.m_placement.Element(0, 3), 1.0, kTol) << t.name;
        EXPECT_NEAR(first.m_placement.Element(1, 3), 0.0, kTol) << t.name;

        const InrObject& mirror = m.m_objects[1];
        EXPECT_EQ(mirror.m_surface, 2) << t.name;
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
        EXPECT_EQ(bevel.m_entities, (std::vector<int>{3, 2})) << t.name;

        const InrEntity& tube = m.m_entities[m.m_objects[3].m_entities.at(0)];
        EXPECT_EQ(tube.m_kind, InrEntity::Kind::kTube) << t.name;
        EXPECT_EQ(tube.m_zEnd, 4.0) << t.name;
        EXPECT_EQ(tube.m_endY, 5.0) << t.name;
    }
}

TEST(InrReader, NamesWhatItCannotRead)
{
    const InrModel m = ReadInrText("\n\nLENS\n  IDEAL  Z  0  5.000000\n    1   0   -0.010000   1\n"
                                   "  OBJECT 'L.ELEMENT_1.SURF_1.LENS_MODULE'\n  REDEFINE  NORMAL  .2\n");
    ASSERT_EQ(m.m_unread.size(), 4u);
    EXPECT_EQ(m.m_unread[0], "line 3: LENS");
    EXPECT_EQ(m.m_unread[1], "line 4: IDEAL  Z  0  5.000000");
    EXPECT_EQ(m.m_unread[3], "line 7: REDEFINE  NORMAL  .2");
}

TEST(InrReader, PlainAndAnnotatedFilesOfTheProgramReadAlike)
{
    TempDir dir;
    const std::string lens = std::string(SEQ2INR_EXAMPLES_DIR) + "/double_gauss.seq";
    ASSERT_EQ(RunCli({"-q", lens, "-o", dir.Path("p.inr")}).status, 0);
    ASSERT_EQ(RunCli({"-q", "--annotate", lens, "-o", dir.Path("p.ann")}).status, 0);
    const InrModel plain = ReadInrText(ReadFile(dir.Path("p.inr")));
    const InrModel annotated = ReadInrText(ReadFile(dir.Path("p.ann")));
    EXPECT_TRUE(plain.m_unread.empty());
    EXPECT_TRUE(annotated.m_unread.empty());
    ASSERT_EQ(plain.m_objects.size(), annotated.m_objects.size());
    ASSERT_EQ(plain.m_entities.size(), annotated.m_entities.size());
    for (std::size_t i = 0; i < plain.m_objects.size(); ++i) {
        const InrObject &a = plain.m_objects[i], &b = annotated.m_objects[i];
        EXPECT_EQ(a.m_name, b.m_name);
        EXPECT_EQ(a.m_entities, b.m_entities) << a.m_name;
        EXPECT_EQ(a.m_mediumBefore, b.m_mediumBefore) << a.m_name;
        EXPECT_EQ(a.m_mediumAfter, b.m_mediumAfter) << a.m_name;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(a.m_placement.Element(r, c), b.m_placement.Element(r, c)) << a.m_name;
    }
    EXPECT_NE(Named(plain, ".SURF_12.IMAGE"), nullptr);
    EXPECT_EQ(plain.m_example.m_wavelength, annotated.m_example.m_wavelength);
    EXPECT_TRUE(plain.m_example.m_sourceIsDirection);
}
