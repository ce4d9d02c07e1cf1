#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "entry/Translate.h"
#include "optics/GlassCatalog.h"
#include "optics/LensInfo.h"
#include "optics/LensView.h"
#include "optics/MediumIndex.h"
#include "optics/ParaxialTrace.h"
#include "optics/SectionPlot.h"
#include "prepare/ApertureCompletion.h"
#include "prepare/ZoomPreparation.h"
#include "seqread/CommandParser.h"

namespace {

const GlassCatalog& ShippedGlasses()
{
    static const GlassCatalog catalog = [] {
        GlassCatalog c;
        std::string error;
        EXPECT_TRUE(c.Load(SEQ2INR_GLASS_DATA, error)) << error;
        return c;
    }();
    return catalog;
}

// A glass of constant index, listed as a private glass.
ListedMedium Constant(const std::string& name, double index)
{
    return {name, {400.0, 800.0}, {index, index}};
}

OpticalSurface Surface(double radius, double thickness, const std::string& medium = "AIR", bool mirror = false)
{
    OpticalSurface s;
    s.m_radius = radius;
    s.m_thickness = thickness;
    s.m_medium = medium;
    s.m_mirror = mirror;
    return s;
}

// Thick biconvex singlet: R 50 / -50, 10 thick, index 1.5, stop on the
// first face, EPD 10, 5 degrees of field, image at the back focus.
OpticalLens ThickSinglet()
{
    OpticalLens lens;
    lens.m_surfaces = {Surface(0, 1e11), Surface(50, 10, "G"), Surface(-50, 48.2758621), Surface(0, 0)};
    lens.m_listedMedia = {Constant("G", 1.5)};
    lens.m_referenceWavelength = 587.56;
    lens.m_entrancePupilDiameter = 10;
    lens.m_fieldY = {0, 5};
    return lens;
}

// Concave mirror R -200 (f 100), stop on the mirror, EPD 40, 1 degree.
OpticalLens ConcaveMirror()
{
    OpticalLens lens;
    lens.m_surfaces = {Surface(0, 1e11), Surface(-200, -100, "AIR", true), Surface(0, 0)};
    lens.m_referenceWavelength = 550;
    lens.m_entrancePupilDiameter = 40;
    lens.m_fieldY = {1};
    return lens;
}

ParaxialTrace Trace(const OpticalLens& lens)
{
    MediumIndex media(&ShippedGlasses(), lens.m_listedMedia);
    return TraceParaxial(lens, media);
}

std::string ExampleText(const std::string& name)
{
    return ReadFile(std::string(SEQ2INR_EXAMPLES_DIR) + "/" + name);
}

}  // namespace

TEST(GlassCatalog, FormulasAndNames)
{
    // Hand-evaluated: formula 2 with B 1, C 0 gives n^2 = 2; formula 1 with
    // B 1, C 0.5 at 1 um gives 1 + 1 / 0.75; formula 3 gives 2.25 + 0.01 / 0.25.
    std::istringstream in("# header\n"
                          "SCHOTT\tN-ROOT2\t2\t0.3\t2.5\t0\t1\t0\n"
                          "OHARA\tS-ONE\t1\t0.3\t2.5\t0\t1\t0.5\n"
                          "CDGM\tPOLY\t3\t0.3\t2.5\t2.25\t0.01\t-2\n"
                          "CDGM\tN-ROOT2\t2\t0.3\t2.5\t0\t2\t0\n"
                          "HOYA\tBROKEN\t2\t0.3\tx\t0\t1\t0\n");
    GlassCatalog c;
    std::string error;
    ASSERT_TRUE(c.Load(in, error));
    EXPECT_EQ(c.Size(), 4u);
    EXPECT_NEAR(c.Find("", "NROOT2")->Index(0.5), std::sqrt(2.0), 1e-12);
    EXPECT_EQ(c.Find("", "n-root2")->m_vendor, "SCHOTT");  // SCHOTT before CDGM
    EXPECT_NEAR(c.Find("CDGM", "NROOT2")->Index(0.5), std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(c.Find("OHARA", "SONE")->Index(1.0), std::sqrt(1.0 + 1.0 / 0.75), 1e-12);
    EXPECT_NEAR(c.Find("", "POLY")->Index(0.5), std::sqrt(2.29), 1e-12);
    EXPECT_EQ(c.Find("", "BROKEN"), nullptr);
    EXPECT_EQ(c.Find("HOYA", "SONE"), nullptr);

    // Successors carry their maker's prefix: N- before P-, and SK5 is no S-K5.
    std::istringstream older("SCHOTT\tP-BK7\t2\t0.3\t2.5\t0\t1\t0\n"
                             "SCHOTT\tN-BK7\t2\t0.3\t2.5\t0\t1\t0\n"
                             "SCHOTT\tSK5\t2\t0.3\t2.5\t0\t1\t0\n"
                             "OHARA\tS-BSL7\t2\t0.3\t2.5\t0\t1\t0\n");
    ASSERT_TRUE(c.Load(older, error));
    EXPECT_EQ(c.FindSuccessor("SCHOTT", "BK7")->m_name, "N-BK7");
    EXPECT_EQ(c.FindSuccessor("", "bsl7")->m_vendor, "OHARA");
    EXPECT_EQ(c.FindSuccessor("SCHOTT", "BSL7"), nullptr);
    EXPECT_EQ(c.FindSuccessor("SCHOTT", "K5"), nullptr);

    std::istringstream empty("# only a header\n");
    EXPECT_FALSE(c.Load(empty, error));
    EXPECT_FALSE(c.Load("/nonexistent/glasses.tsv", error));
    EXPECT_NE(error.find("/nonexistent/glasses.tsv"), std::string::npos);
}

TEST(MediumIndex, EveryKindOfMedium)
{
    // Published nd values (587.56 nm); the model glasses have exactly their nd there.
    const std::vector<ListedMedium> listed = {{"MYGLASS", {500.0, 600.0}, {1.50, 1.60}}};
    struct Case {
        const char* medium;
        double nm;
        double index;
        double tolerance;
        bool known;
    };
    const Case cases[] = {
        {"AIR", 587.56, 1.0, 0.0, true},
        {"NBK7_SCHOTT", 587.56, 1.5168, 2e-5, true},
        {"nbk7", 587.56, 1.5168, 2e-5, true},  // no maker: every catalog
        {"F5_SCHOTT", 587.56, 1.60342, 2e-5, true},
        {"SLAH64_OHARA", 587.56, 1.78800, 5e-5, true},
        // No fraction: nd 1.517642 and vd 0, as the writer reads it; no
        // dispersion formula, so nd at every wavelength.
        {"517642", 587.56, 1.517642, 1e-12, true},
        {"517642", 404.66, 1.517642, 1e-12, true},
        {"517.642", 587.56, 1.517, 1e-12, true},
        {"517000.520000", 587.56, 1.517, 1e-12, true},
        {"1.6:40", 587.56, 1.6, 1e-12, true},
        {"myglass", 550.0, 1.55, 1e-12, true},
        {"MYGLASS", 450.0, 1.50, 1e-12, true},  // the end value outside the list
        {"SIO2_SPECIAL", 587.56, 1.45846, 5e-5, true},
        {"CAF2_SPECIAL", 587.56, 1.43385, 5e-5, true},
        {"UNUSUAL_FUSILIC", 587.56, 1.45846, 5e-5, true},
        {"GERM_SPECIAL", 587.56, 1.6, 0.0, false},
        {"NOSUCH", 587.56, 1.6, 0.0, false},
        {"NOSUCH_SCHOTT", 587.56, 1.6, 0.0, false},
        {"BK7_CORNING", 587.56, 1.6, 0.0, false},
        // An older glass no longer in the table: its maker's lead-free successor.
        {"BK7_SCHOTT", 587.56, 1.51680, 2e-5, true},
        {"bk7", 587.56, 1.51680, 2e-5, true},
        {"SK16_SCHOTT", 587.56, 1.62041, 2e-5, true},
        {"F2_HOYA", 587.56, 1.62004, 2e-5, true},
        {"F4_HOYA", 587.56, 1.6, 0.0, false},  // no E-F4 either
    };
    for (const Case& c : cases) {
        MediumIndex media(&ShippedGlasses(), listed);
        const MediumLookup found = media.Find(c.medium, c.nm);
        EXPECT_NEAR(found.m_index, c.index, c.tolerance) << c.medium;
        EXPECT_EQ(found.m_known, c.known) << c.medium;
        if (!c.known) {
            ASSERT_EQ(media.Warnings().size(), 1u) << c.medium;
            EXPECT_NE(media.Warnings()[0].find(c.medium), std::string::npos) << media.Warnings()[0];
        }
    }
    // The successor is said once, with the name the file gave.
    MediumIndex older(&ShippedGlasses(), listed);
    older.Find("BK7_SCHOTT", 587.56);
    older.Find("BK7_SCHOTT", 486.13);
    EXPECT_EQ(older.Warnings(), std::vector<std::string>{"BK7_SCHOTT is not in the glass table; traced as SCHOTT N-BK7"});
    // Dispersion goes the right way: bluer light, higher index.
    MediumIndex media(&ShippedGlasses(), listed);
    EXPECT_GT(media.Index("NBK7_SCHOTT", 486.13), media.Index("NBK7_SCHOTT", 656.27));
    // Without glass data a catalog glass is unknown, but still traced.
    MediumIndex bare(nullptr, listed);
    EXPECT_EQ(bare.Index("NBK7_SCHOTT", 587.56), MediumIndex::kUnknownIndex);
}

TEST(MediumIndex, GlassCodes)
{
    struct Case {
        const char* name;
        bool valid;
        double nd, vd;
    };
    const Case cases[] = {
        {"517642", true, 1.517642, 0.0}, {"517.642", true, 1.517, 64.2}, {"755000.275000", true, 1.755, 27.5},
        {"1.52:60", true, 1.52, 60},     {"51764", true, 1.51764, 0.0},  {"BK7", false, 0, 0},
        {"517.6x", true, 1.517, 60.0},   {"", false, 0, 0},              {"517000", true, 1.517, 0.0},
        {"517.642_NSG", false, 0, 0},   {"1.5168:64.17", true, 1.5168, 64.17}, {"1.5:0", true, 1.5, 0.0},
        {"0:50", false, 0, 0},
    };
    for (const Case& c : cases) {
        double nd = 0, vd = 0;
        EXPECT_EQ(DecodeGlassCode(c.name, nd, vd), c.valid) << c.name;
        if (!c.valid) continue;
        EXPECT_NEAR(nd, c.nd, 1e-12) << c.name;
        // The fraction of a large number (755000.275) keeps about 1e-10 of its
        // digits, a hundred times that in vd.
        EXPECT_NEAR(vd, c.vd, 1e-8) << c.name;
    }
}

TEST(ParaxialTrace, ThickSingletByHand)
{
    // phi = phi1 + phi2 - t/n phi1 phi2 = 0.01 + 0.01 - (10/1.5) 1e-4 = 0.0193333.
    // Exit pupil: the first face seen through the second, 1/l' = 0.01 - 1.5/10.
    const ParaxialTrace t = Trace(ThickSinglet());
    ASSERT_TRUE(t.m_ok) << t.m_reason;
    const FirstOrderData& f = t.m_firstOrder;
    const double efl = 1.0 / (0.02 - 10.0 / 1.5 * 1e-4);
    EXPECT_NEAR(f.m_efl, efl, 1e-9);
    EXPECT_NEAR(f.m_bfl, efl * (1.0 - 10.0 * 0.01 / 1.5), 1e-9);
    EXPECT_NEAR(f.m_ffl, -efl * (1.0 - 10.0 * 0.01 / 1.5), 1e-9);
    EXPECT_NEAR(f.m_fNumber, efl / 10.0, 1e-9);
    EXPECT_NEAR(f.m_entrancePupil, 0.0, 1e-12);
    EXPECT_NEAR(f.m_entrancePupilDiameter, 10.0, 1e-12);
    EXPECT_NEAR(f.m_exitPupil, -1.0 / 0.14, 1e-9);
    EXPECT_NEAR(f.m_exitPupilDiameter, 10.0 * 1.5 / 0.14 / 10.0, 1e-9);
    EXPECT_NEAR(f.m_imageDistance, f.m_bfl, 1e-12);
    EXPECT_NEAR(f.m_imageHeight, efl * std::tan(5.0 * M_PI / 180.0), 1e-9);
    EXPECT_NEAR(f.m_totalTrack, 58.2758621, 1e-9);
    EXPECT_TRUE(f.m_objectAtInfinity);
    // The beam: marginal 5 then 5 - 10 * 0.05 / 1.5; chief 0 then 10 tan5 / 1.5.
    EXPECT_NEAR(t.BeamSemiAperture(1), 5.0, 1e-12);
    EXPECT_NEAR(t.BeamSemiAperture(2), 5.0 - 1.0 / 3.0 + 10.0 * std::tan(5.0 * M_PI / 180.0) / 1.5, 1e-9);
    EXPECT_NEAR(t.m_yMarginal[3], 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(t.m_index[1], 1.5);
}

TEST(ParaxialTrace, ConcaveMirrorByHand)
{
    // f = -R / 2 = 100; the focus 100 in front of the mirror. The focal
    // length is -y1 / u'k: the reflected ray climbs by 1 over -100, so -100.
    const ParaxialTrace t = Trace(ConcaveMirror());
    ASSERT_TRUE(t.m_ok) << t.m_reason;
    const FirstOrderData& f = t.m_firstOrder;
    EXPECT_NEAR(f.m_efl, -100.0, 1e-9);
    EXPECT_NEAR(f.m_bfl, -100.0, 1e-9);
    EXPECT_NEAR(f.m_ffl, -100.0, 1e-9);
    EXPECT_NEAR(f.m_fNumber, 2.5, 1e-12);
    EXPECT_NEAR(f.m_exitPupil, 0.0, 1e-12);
    EXPECT_NEAR(f.m_exitPupilDiameter, 40.0, 1e-12);
    EXPECT_NEAR(f.m_imageHeight, 100.0 * std::tan(M_PI / 180.0), 1e-9);
    EXPECT_NEAR(f.m_totalTrack, -100.0, 1e-12);
    EXPECT_DOUBLE_EQ(t.m_index[1], -1.0);  // the index flips its sign at the mirror

    // Object 300 in front: 1/300 + 1/s' = 1/100 gives the image 150 in front,
    // magnification -1/2; NAO 0.1 fills the mirror to 30.
    OpticalLens finite = ConcaveMirror();
    finite.m_surfaces[0].m_thickness = 300;
    finite.m_entrancePupilDiameter = 0;
    finite.m_objectNA = 0.1;
    finite.m_fieldKind = kFieldObject;
    finite.m_fieldY = {10};
    const ParaxialTrace n = Trace(finite);
    ASSERT_TRUE(n.m_ok) << n.m_reason;
    EXPECT_NEAR(n.m_firstOrder.m_imageDistance, -150.0, 1e-9);
    EXPECT_NEAR(n.m_firstOrder.m_imageHeight, -5.0, 1e-9);
    EXPECT_NEAR(n.m_firstOrder.m_entrancePupilDiameter, 60.0, 1e-9);
    EXPECT_NEAR(n.m_firstOrder.m_fNumber, 2.5, 1e-9);  // working: 1 / (2 * 0.2)

    // FNO instead of EPD, object at infinity: EPD = EFL / FNO.
    OpticalLens byFno = ConcaveMirror();
    byFno.m_entrancePupilDiameter = 0;
    byFno.m_fNumber = 4;
    const ParaxialTrace g = Trace(byFno);
    ASSERT_TRUE(g.m_ok) << g.m_reason;
    EXPECT_NEAR(g.m_firstOrder.m_entrancePupilDiameter, 25.0, 1e-9);
}

TEST(ParaxialTrace, PublishedDoubleGauss)
{
    auto read = ReadLens(ExampleText("double_gauss.seq"));
    const OpticalLens lens = ViewOfLens(read->lens, {}, 0);
    const ParaxialTrace t = Trace(lens);
    ASSERT_TRUE(t.m_ok) << t.m_reason;
    const FirstOrderData& f = t.m_firstOrder;
    // Published figures, to the four decimals they are given with.
    EXPECT_NEAR(f.m_efl, 100.0038, 2e-4);
    EXPECT_NEAR(f.m_bfl, 61.4875, 2e-4);
    EXPECT_NEAR(f.m_ffl, -29.3208, 2e-4);
    EXPECT_NEAR(f.m_fNumber, 2.0001, 2e-4);
    EXPECT_NEAR(f.m_entrancePupil, 57.9120, 2e-4);
    EXPECT_NEAR(f.m_exitPupil, -53.1569, 2e-4);
    EXPECT_NEAR(f.m_exitPupilDiameter, 57.3201, 2e-4);
    EXPECT_TRUE(t.m_notes.empty());
}

TEST(ParaxialTrace, SaysWhyItCannotTrace)
{
    struct Case {
        const char* what;
        void (*change)(OpticalLens&);
        const char* reason;
    };
    const Case cases[] = {
        {"no surfaces", [](OpticalLens& l) { l.m_surfaces.resize(2); }, "no surface"},
        {"stop on the image", [](OpticalLens& l) { l.m_stop = 3; }, "stop"},
        {"stop on the object", [](OpticalLens& l) { l.m_stop = 0; }, "stop"},
        {"no aperture", [](OpticalLens& l) { l.m_entrancePupilDiameter = 0; }, "no aperture"},
        {"NAO at infinity",
         [](OpticalLens& l) {
             l.m_entrancePupilDiameter = 0;
             l.m_objectNA = 0.1;
         },
         "NAO"},
        {"object height at infinity", [](OpticalLens& l) { l.m_fieldKind = kFieldObject; }, "Object heights"},
        {"field angle of 90", [](OpticalLens& l) { l.m_fieldY = {90}; }, "90 degrees"},
        {"infinite thickness",
         [](OpticalLens& l) { l.m_surfaces[1].m_thickness = std::numeric_limits<double>::infinity(); },
         "not a finite number"},
        {"NaN radius", [](OpticalLens& l) { l.m_surfaces[2].m_radius = std::nan(""); }, "not a finite number"},
        {"NAO of 1 in air",
         [](OpticalLens& l) {
             l.m_surfaces[0].m_thickness = 100;
             l.m_entrancePupilDiameter = 0;
             l.m_objectNA = 1.0;
         },
         "NAO"},
    };
    for (const Case& c : cases) {
        OpticalLens lens = ThickSinglet();
        c.change(lens);
        const ParaxialTrace t = Trace(lens);
        EXPECT_FALSE(t.m_ok) << c.what;
        EXPECT_NE(t.m_reason.find(c.reason), std::string::npos) << c.what << ": " << t.m_reason;
        // Nothing is drawn from a failed trace but the surfaces and the reason.
        const std::string svg = DrawSection(lens, t, c.what);
        EXPECT_EQ(svg.find("marginal\" points"), std::string::npos) << c.what;
        EXPECT_NE(svg.find("Cannot trace"), std::string::npos) << c.what;
    }
}

TEST(ParaxialTrace, AfocalAndUnknownGlass)
{
    // A plane-parallel plate of an unknown glass: no power, named in a warning.
    OpticalLens plate = ThickSinglet();
    plate.m_surfaces[1] = Surface(0, 5, "WHATEVER");
    plate.m_surfaces[2] = Surface(0, 10);
    MediumIndex media(&ShippedGlasses(), plate.m_listedMedia);
    const ParaxialTrace t = TraceParaxial(plate, media);
    ASSERT_TRUE(t.m_ok) << t.m_reason;
    EXPECT_TRUE(t.m_firstOrder.m_afocal);
    EXPECT_TRUE(std::isinf(t.m_firstOrder.m_efl));
    EXPECT_TRUE(std::isinf(t.m_firstOrder.m_imageDistance));
    EXPECT_DOUBLE_EQ(t.m_index[1], 1.6);
    ASSERT_EQ(media.Warnings().size(), 1u);
    EXPECT_NE(media.Warnings()[0].find("WHATEVER"), std::string::npos);

    InfoReport report;
    report.m_positions.push_back({plate, t});
    const std::string json = FormatInfoJson(report);
    EXPECT_NE(json.find("\"efl\": null"), std::string::npos) << json;
    EXPECT_NE(FormatInfoText(report).find("Effective focal length          infinite"), std::string::npos);
}

TEST(LensInfo, Formatting)
{
    EXPECT_EQ(FormatLength(1.23456), "1.2346");
    EXPECT_EQ(FormatLength(-0.00001), "0.0000");
    EXPECT_EQ(FormatLength(std::numeric_limits<double>::infinity()), "infinite");
    EXPECT_EQ(FormatLength(std::nan("")), "-");
    // Far away, in exponent form.
    EXPECT_EQ(FormatLength(99999999.5), "99999999.5000");
    EXPECT_EQ(FormatLength(1e8), "1.0000e+08");
    EXPECT_EQ(FormatLength(-471670013.5474), "-4.7167e+08");
    EXPECT_EQ(FormatLength(1e18), "1.0000e+18");

    InfoReport report;
    report.m_file = "a \"quoted\"\\name\n";
    const OpticalLens lens = ThickSinglet();
    report.m_positions.push_back({lens, Trace(lens)});
    const std::string json = FormatInfoJson(report);
    EXPECT_NE(json.find("\"file\": \"a \\\"quoted\\\"\\\\name\\n\""), std::string::npos) << json;
    // A lens not prepared for a file shows the paraxial beam's size.
    EXPECT_NE(json.find("\"semiAperture\": 5, \"aperture\": \"paraxial\""), std::string::npos) << json;
    const std::string text = FormatInfoText(report);
    // The stop row, then the image row with the chief ray's height f tan 5.
    EXPECT_NE(text.find("1 STO         50.0000       10.0000  G               1.50000       5.0000       0.0000"),
              std::string::npos)
        << text;
}

TEST(SectionPlot, MirrorAndScaleBar)
{
    const OpticalLens lens = ConcaveMirror();
    const std::string svg = DrawSection(lens, Trace(lens), "mirror & <test>");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("class=\"mirror\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"hatch\""), std::string::npos);
    EXPECT_NE(svg.find("class=\"chief\""), std::string::npos);
    EXPECT_NE(svg.find("mirror &amp; &lt;test&gt;"), std::string::npos);
    // The drawing spans 100 mm: a 20 mm bar.
    EXPECT_NE(svg.find(">20 mm</text>"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
}

TEST(SectionPlot, FoldMirrorTurnsTheRayAsPlaced)
{
    // A flat mirror at 45 degrees, 10 behind surface 1: a ray parallel to the
    // axis at height 1 meets it 1 off its vertex and leaves at right angles,
    // reaching the image plane (the axis line through the fold) straight below or above.
    OpticalLens lens;
    lens.m_surfaces = {Surface(0, 1e11), Surface(0, 10), Surface(0, -20, "AIR", true), Surface(0, 0)};
    lens.m_placements.resize(4);
    lens.m_placements[2] = TransformMatrix::Translation(0, 0, 10).Multiply(TransformMatrix::Rotation('X', 45));
    lens.m_placements[3] = TransformMatrix::Translation(0, 0, 10).Multiply(TransformMatrix::Rotation('X', 90));
    lens.m_referenceWavelength = 550;
    lens.m_entrancePupilDiameter = 2;
    const ParaxialTrace t = Trace(lens);
    ASSERT_TRUE(t.m_ok) << t.m_reason;
    const auto points = FollowPlacedRay(lens, t, 1.0, 0.0);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[0][0], 0.0, 1e-12);
    EXPECT_NEAR(points[0][1], 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(points[1][0] - 10.0), 1.0, 1e-9);
    EXPECT_NEAR(points[1][1], 1.0, 1e-9);
    EXPECT_NEAR(points[2][0], points[1][0], 1e-9);
    EXPECT_NEAR(points[2][1], 0.0, 1e-9);
}

TEST(ApertureEstimate, RealRaysPerZoomPosition)
{
    // The thick singlet as a sequence file (a private glass of index 1.5),
    // with a zoomed first thickness and one aperture given. The rim and chief
    // rays of 0 and 5 degrees, worked out by closed-form sphere intersections
    // and the vector law of refraction.
    const std::string text = "DIM M\nWL 587.56\nPRV\nPWL 587.56\n'G1' 1.5\nEND\nEPD 10\nYAN 0 5\nSO 0 1E11\n"
                             "S 50 10 G1\nSTO\nS -50 48.2758621\nCIR 7\nS 0 0\n"
                             "ZOO 2\nZOO THI S1 10 20\nGO\n";
    auto read = ReadLens(text);
    read->ui.m_messages.clear();
    Lens& lens = read->lens;
    read->options.m_estimateApertures = ApertureEstimate::kAsked;
    read->options.m_promptApertures = 0;
    const BeamSizing sizing(SEQ2INR_GLASS_DATA, {}, read->ui);
    CommandParser parser(lens, read->counts, read->ui);

    PrepareZoomPosition(lens, parser, read->options, read->ui, 1, 0, &sizing);
    EXPECT_NEAR(lens.Surface(1)->m_aperture[0], 5.022122074204, 1e-9);
    EXPECT_EQ(lens.Surface(1)->m_apertureAssigned, kApertureEstimated);
    EXPECT_DOUBLE_EQ(lens.Surface(2)->m_aperture[0], 7.0);  // given: kept
    EXPECT_EQ(lens.Surface(2)->m_apertureAssigned, kApertureFromFile);
    EXPECT_NEAR(lens.Surface(3)->m_aperture[0], 4.708477463355, 1e-9);

    // Position 2: 20 thick; estimated anew, the image surface staying
    // 48.2758621 behind the lens.
    PrepareZoomPosition(lens, parser, read->options, read->ui, 2, 0, &sizing);
    EXPECT_NEAR(lens.Surface(1)->m_aperture[0], 5.022122074204, 1e-9);
    EXPECT_NEAR(lens.Surface(3)->m_aperture[0], 5.133051608844, 1e-9);
    EXPECT_TRUE(read->ui.m_messages.empty()) << read->ui.m_messages.front();

    // Without the choice the default stays.
    auto plain = ReadLens(text);
    plain->options.m_promptApertures = 0;
    CommandParser plainParser(plain->lens, plain->counts, plain->ui);
    PrepareZoomPosition(plain->lens, plainParser, plain->options, plain->ui, 1, 0, &sizing);
    EXPECT_DOUBLE_EQ(plain->lens.Surface(3)->m_aperture[0], 1.0);
    EXPECT_EQ(plain->lens.Surface(3)->m_apertureAssigned, kApertureDefault);
}

// The aperture prompt keeps its initial values and shows beside them what the
// beam needs, the size the estimate would have given; it says which of how
// many surfaces it asks for. A lens the rays cannot pass shows no estimate
// and adds no message.
TEST(ApertureEstimate, PromptShowsTheEstimateBesideItsValues)
{
    const std::string text = "DIM M\nWL 587.56\nEPD 10\nYAN 0 5\nSO 0 1E11\n"
                             "S 50 10 500.600\nSTO\nS -50 48.2758621\nCIR 7\nS 0 0\nGO\n";
    auto sized = ReadLens(text);
    sized->options.m_estimateApertures = ApertureEstimate::kAsked;
    sized->options.m_promptApertures = 0;
    const BeamSizing sizing(SEQ2INR_GLASS_DATA, {}, sized->ui);
    CommandParser parser(sized->lens, sized->counts, sized->ui);
    PrepareZoomPosition(sized->lens, parser, sized->options, sized->ui, 0, 0, &sizing);

    TranslationRequest options;
    options.m_outputPath = "singlet.inr";
    options.m_glassDataPath = SEQ2INR_GLASS_DATA;
    ScriptedUi ui;  // answers nothing: every surface asked gets the default
    const TranslationResult asked = TranslateText(text, options, ui);
    ASSERT_TRUE(asked.m_ok);
    ASSERT_EQ(ui.m_apertureQuestions.size(), 2u);
    const int surfaces[] = {1, 3};
    for (int k = 0; k < 2; ++k) {
        const ApertureRequest& q = ui.m_apertureQuestions[k];
        EXPECT_EQ(q.m_surfaceNumber, surfaces[k]);
        EXPECT_EQ(q.m_askedIndex, k + 1);
        EXPECT_EQ(q.m_askedCount, 2);
        EXPECT_DOUBLE_EQ(q.m_estimate, sized->lens.Surface(surfaces[k])->m_aperture[0]);
        EXPECT_DOUBLE_EQ(q.m_xSemi, 1.0);
        EXPECT_DOUBLE_EQ(q.m_ySemi, 1.0);
    }
    // The stop is surface 1: the upper rim ray of the 5 degree field enters at
    // y = 5 and meets the R 50 sphere after its sag, y = 5 + sag(y) tan 5 deg,
    // which settles at 5.02212 (sag 0.25282).
    EXPECT_NEAR(ui.m_apertureQuestions[0].m_estimate, 5.02212, 1e-5);
    EXPECT_EQ(asked.m_defaultApertures, 1);                       // surface 1 took the pupil's 5
    EXPECT_TRUE(asked.m_messages.empty());

    ScriptedUi noTrace;
    TranslateText("DIM M\nWL 550\nSO 0 1E11\nS 50 10 500.600\nS -50 40\nS 0 0\nGO\n", options, noTrace);
    ASSERT_EQ(noTrace.m_apertureQuestions.size(), 3u);
    for (const ApertureRequest& q : noTrace.m_apertureQuestions) EXPECT_EQ(q.m_estimate, 0.0);
    EXPECT_TRUE(noTrace.m_messages.empty());
}

TEST(ApertureEstimate, UntraceableLensFallsBackToDefault)
{
    auto read = ReadLens("DIM M\nWL 550\nSO 0 1E11\nS 50 10 500.600\nS -50 40\nS 0 0\nGO\n");
    read->options.m_estimateApertures = ApertureEstimate::kAsked;
    read->options.m_promptApertures = 0;
    const BeamSizing sizing(SEQ2INR_GLASS_DATA, {}, read->ui);
    CommandParser parser(read->lens, read->counts, read->ui);
    PrepareZoomPosition(read->lens, parser, read->options, read->ui, 0, 0, &sizing);
    EXPECT_DOUBLE_EQ(read->lens.Surface(2)->m_aperture[0], 1.0);
    ASSERT_FALSE(read->ui.m_messages.empty());
    EXPECT_NE(read->ui.m_messages[0].find("no aperture"), std::string::npos) << read->ui.m_messages[0];
}

TEST(ApertureEstimate, TranslationTakesTheFNumberFromTheTextItReads)
{
    // No EPD: only the FNO statement, which the reader itself skips, sizes the
    // beam (thin-ish singlet at infinity, f/4). The glass table is not needed.
    const std::string text = "DIM M\nWL 587.56\nFNO 4\nYAN 0 5\nSO 0 1E11\n"
                             "S 50 10 500.600\nSTO\nS -50 48.2758621\nS 0 0\nGO\n";
    TranslationRequest options;
    options.m_promptApertures = 0;
    options.m_outputPath = "singlet.inr";
    ScriptedUi ui;

    const TranslationResult plain = TranslateText(text, options, ui);
    ASSERT_TRUE(plain.m_ok);
    EXPECT_EQ(plain.m_defaultApertures, 3);

    options.m_estimateApertures = ApertureEstimate::kAsked;
    options.m_glassDataPath = SEQ2INR_GLASS_DATA;
    const TranslationResult sized = TranslateText(text, options, ui);
    ASSERT_TRUE(sized.m_ok);
    EXPECT_EQ(sized.m_defaultApertures, 0);
    EXPECT_TRUE(sized.m_messages.empty()) << sized.m_messages.front();
    ASSERT_EQ(sized.m_texts.size(), 1u);
    EXPECT_NE(sized.m_texts[0], plain.m_texts[0]);

    // Asking wins over the estimate; the scripted user answers nothing, so
    // every surface gets the default again.
    options.m_promptApertures = 1;
    const TranslationResult asked = TranslateText(text, options, ui);
    EXPECT_EQ(asked.m_defaultApertures, 3);
}
