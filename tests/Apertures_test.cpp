#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "entry/Translate.h"
#include "lens/GlobalTransform.h"
#include "optics/LensInfo.h"
#include "optics/LensView.h"
#include "optics/MediumIndex.h"
#include "optics/ParaxialTrace.h"
#include "optics/RealRays.h"
#include "prepare/ZoomPreparation.h"
#include "seqread/CommandParser.h"

namespace {

std::string Digits(double v, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

struct Traced {
    std::unique_ptr<ReadResult> read;
    OpticalLens view;
    ParaxialTrace trace;
};

Traced TraceText(const std::string& text)
{
    Traced t;
    t.read = ReadLens(text);
    t.view = ViewOfLens(t.read->lens, {}, 0);
    GlassCatalog catalog;
    std::string error;
    EXPECT_TRUE(catalog.Load(SEQ2INR_GLASS_DATA, error)) << error;
    MediumIndex media(&catalog, t.view.m_listedMedia);
    t.trace = TraceParaxial(t.view, media);
    return t;
}

// Each published figure, printed to the digits the listing prints.
struct Figure {
    const char* name;
    double FirstOrderData::*value;
    const char* printed;
};

void ExpectListing(const FirstOrderData& f, std::initializer_list<Figure> figures)
{
    for (const Figure& g : figures) EXPECT_EQ(FormatLength(f.*g.value), g.printed) << g.name;
}

// The thick singlet of the hand-worked real rays: R 50 / -50, 10 thick,
// index 1.5 at the only wavelength, stop and entrance pupil on surface 1.
std::string Singlet(const std::string& fields)
{
    return "DIM M\nWL 587.56\nPRV\nPWL 587.56\n'G1' 1.5\nEND\nEPD 10\n" + fields +
           "SO 0 1E11\nS 50 10 G1\nSTO\nS -50 48.2758621\nS 0 0\nGO\n";
}

std::vector<double> Estimate(ReadResult& read, const std::string& glassData = SEQ2INR_GLASS_DATA)
{
    const BeamSizing sizing(glassData, {}, read.ui);
    return EstimateSemiApertures(read.lens, sizing, 0, read.ui);
}

}  // namespace

TEST(FirstOrderListing, DoubleGaussOfTheCorpus)
{
    const std::filesystem::path file = std::filesystem::path(SEQ2INR_CORPUS_DIR) / "ag_dblgauss.seq";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus folder";
    const Traced t = TraceText(ReadFile(file.string()));
    ASSERT_TRUE(t.trace.m_ok) << t.trace.m_reason;
    const FirstOrderData& f = t.trace.m_firstOrder;
    ExpectListing(f, {{"EFL", &FirstOrderData::m_efl, "100.0038"},
                      {"BFL", &FirstOrderData::m_bfl, "61.4875"},
                      {"FFL", &FirstOrderData::m_ffl, "-29.3208"},
                      {"FNO", &FirstOrderData::m_fNumber, "2.0001"},
                      {"IMG DIS", &FirstOrderData::m_imageSurfaceDistance, "61.0873"},
                      {"OAL", &FirstOrderData::m_overallLength, "77.9674"},
                      {"total track", &FirstOrderData::m_totalTrack, "139.0547"},
                      {"HT", &FirstOrderData::m_imageHeight, "24.9337"},
                      {"ANG", &FirstOrderData::m_field, "14.0000"},
                      {"ENP DIA", &FirstOrderData::m_entrancePupilDiameter, "50.0000"},
                      {"ENP THI", &FirstOrderData::m_entrancePupil, "57.9120"},
                      {"EXP DIA", &FirstOrderData::m_exitPupilDiameter, "57.3201"},
                      {"EXP THI", &FirstOrderData::m_exitPupil, "-53.1569"}});
    EXPECT_EQ(f.m_fieldNumber, 3);
    // The ray table's image row lies on the defocused image surface.
    const std::size_t image = t.trace.m_yMarginal.size() - 1;
    EXPECT_EQ(Digits(t.trace.m_yMarginal[image], 6), "0.100063");
    EXPECT_EQ(Digits(t.trace.m_yChief[image], 6), "24.846684");
}

TEST(FirstOrderListing, ThreeMirrorTelescope)
{
    const Traced t = TraceText(ReadFile(std::string(SEQ2INR_EXAMPLES_DIR) + "/three_mirror.seq"));
    ASSERT_TRUE(t.trace.m_ok) << t.trace.m_reason;
    const FirstOrderData& f = t.trace.m_firstOrder;
    // Behind three mirrors the focal length is -y1 / u'k: negative.
    ExpectListing(f, {{"EFL", &FirstOrderData::m_efl, "-395.3803"},
                      {"BFL", &FirstOrderData::m_bfl, "-321.6210"},
                      {"FFL", &FirstOrderData::m_ffl, "1217.5282"},
                      {"FNO", &FirstOrderData::m_fNumber, "3.9538"},
                      {"IMG DIS", &FirstOrderData::m_imageSurfaceDistance, "-306.2131"},
                      {"OAL", &FirstOrderData::m_overallLength, "342.1724"},
                      {"HT", &FirstOrderData::m_imageHeight, "13.8070"},
                      {"ANG", &FirstOrderData::m_field, "2.0000"},
                      {"ENP DIA", &FirstOrderData::m_entrancePupilDiameter, "100.0000"},
                      {"ENP THI", &FirstOrderData::m_entrancePupil, "876.5332"},
                      {"EXP DIA", &FirstOrderData::m_exitPupilDiameter, "115.9490"},
                      {"EXP THI", &FirstOrderData::m_exitPupil, "-780.0606"}});
    // The field of largest |Y| (2 degrees), not the 2.83 degree diagonal; the first of them.
    EXPECT_EQ(f.m_fieldNumber, 1);

    // The report names the field and shows the same medium words in both forms.
    InfoReport report;
    report.m_positions.push_back({t.view, t.trace});
    const std::string text = FormatInfoText(report), json = FormatInfoJson(report);
    EXPECT_NE(text.find("Paraxial image height            13.8070  field 1, angle 2.0000\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("Image surface distance         -306.2131  from the last surface\n"), std::string::npos);
    EXPECT_NE(text.find("Overall length                  342.1724  surface 1 to the last surface\n"),
              std::string::npos);
    EXPECT_NE(json.find("\"imageSurfaceDistance\": -306.21311,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"overallLength\": 342.172389,"), std::string::npos);
    EXPECT_NE(json.find("\"position\": 1,"), std::string::npos);  // from 1 without zoom positions
    EXPECT_NE(json.find("{\"surface\": 2, \"radius\": -1058.98937, \"thickness\": -276.006853, \"medium\": \"REFL\""),
              std::string::npos);
    EXPECT_NE(json.find("{\"surface\": 6, \"radius\": 0, \"thickness\": 15.407921, \"medium\": null"),
              std::string::npos);
}

TEST(FirstOrderListing, PhasePolynomialPower)
{
    // A flat surface in air whose phase adds -2 m C lambda / HWL: with C
    // -0.0025, order 2 and lambda = HWL the power is 0.01, EFL 100; at 600 nm
    // against HWL 500 it is 0.012, EFL 83.3333.
    struct Case {
        const char* what;
        const char* wavelength;
        const char* phase;
        double efl;
        const char* note;  // part of the note, "" for none
    };
    const Case cases[] = {
        {"radial", "500", "HCT R\nHCO C1 -0.0025\nHOR 2\nHWL 500\n", 100.0, ""},
        {"radial, other wavelength", "600", "HCT R\nHCO C1 -0.0025\nHOR 2\nHWL 500\n", 1.0 / 0.012, ""},
        {"x-y, equal squares", "500", "HCT XY\nHCO C3 -0.0025\nHCO C5 -0.0025\nHOR 2\nHWL 500\n", 100.0, ""},
        {"x-y, y square only", "500", "HCT XY\nHCO C5 -0.0025\nHOR 2\nHWL 500\n", 100.0, "x^2 phase term"},
        {"no construction wavelength", "500", "HCT R\nHCO C1 -0.0025\nHOR 2\n", INFINITY, "HWL"},
        {"higher terms only", "500", "HCT R\nHCO C2 1E-6\nHOR 1\nHWL 500\n", INFINITY, ""},
    };
    for (const Case& c : cases) {
        const Traced t = TraceText(std::string("DIM M\nWL ") + c.wavelength + "\nEPD 10\nSO 0 1E11\nS 0 100\n" +
                                   c.phase + "STO\nS 0 0\nGO\n");
        ASSERT_TRUE(t.trace.m_ok) << c.what << ": " << t.trace.m_reason;
        if (std::isinf(c.efl)) EXPECT_TRUE(t.trace.m_firstOrder.m_afocal) << c.what;
        else EXPECT_NEAR(t.trace.m_firstOrder.m_efl, c.efl, 1e-9) << c.what;
        std::string notes;
        for (const std::string& n : t.trace.m_notes) notes += n + "\n";
        if (*c.note) EXPECT_NE(notes.find(c.note), std::string::npos) << c.what << ": " << notes;
        else EXPECT_EQ(notes.find("ignored"), std::string::npos) << c.what << ": " << notes;
    }
}

TEST(RealApertures, SingletByHand)
{
    // Rim heights worked out by intersecting the two spheres in closed form
    // and refracting by the vector law of refraction: the largest over the
    // rim of the pupil (found by golden sections between 720 rim points) and
    // the chief ray per field.
    struct Case {
        const char* what;
        std::string fields;
        double s1, s2, image;
    };
    const Case cases[] = {
        {"on axis", "YAN 0\n", 5.000000000000, 4.681098348908, 0.072535135137},
        {"and 5 degrees", "YAN 0 5\n", 5.022122074204, 5.251627208318, 4.708477463355},
        {"5 degrees vignetted", "YAN 0 5\nVUY F2 0.2\nVLY F2 0.3\nVUX F2 0.1\nVLX F2 0.1\n", 5.000000000000,
         4.681098348908, 4.612180471179},
        // The rim's largest heights on both faces lie between ring points.
        {"one vignetted field", "YAN 5\nVUY 0.2\nVLY 0.3\nVUX 0.1\nVLX 0.1\n", 4.500166866041, 4.392025907885,
         4.612180471179},
    };
    for (const Case& c : cases) {
        auto read = ReadLens(Singlet(c.fields));
        read->ui.m_messages.clear();
        const std::vector<double> semi = Estimate(*read);
        ASSERT_EQ(semi.size(), 4u) << c.what;
        EXPECT_NEAR(semi[1], c.s1, 1e-9) << c.what;
        EXPECT_NEAR(semi[2], c.s2, 1e-9) << c.what;
        EXPECT_NEAR(semi[3], c.image, 1e-9) << c.what;
        EXPECT_TRUE(read->ui.m_messages.empty()) << c.what << ": " << read->ui.m_messages.front();
    }
}

TEST(RealApertures, RimMaximumAgainstADenseRim)
{
    // Vignetted off-axis fields: each surface's largest rim height lies
    // between the 16 ring points. The estimate is the rim's maximum: at least
    // that of 720 rim points, and above it by no more than such a rim can miss.
    auto read = ReadLens(Singlet("YAN 0 5 10\nVUY 0.3 0.3 0.3\nVLY 0.2 0.2 0.2\n"));
    const std::vector<double> semi = Estimate(*read);
    ASSERT_EQ(semi.size(), 4u);
    const std::vector<TransformMatrix> placements = PlaceSurfaces(read->lens);
    auto denseRim = [&](int ring) {
        std::vector<double> largest(4, 0.0);
        for (const double angle : {0.0, 5.0, 10.0}) {
            const Vec3 direction{0.0, std::sin(angle * M_PI / 180.0), std::cos(angle * M_PI / 180.0)};
            for (const auto& pupil : PupilPoints(0.0, 0.0, 0.3, 0.2, ring)) {
                // Aimed at the pupil on surface 1 (the stop), radius 5, from before it.
                RealRay ray;
                for (int i = 0; i < 3; ++i) ray.m_point[i] = -20.0 * direction[i];
                ray.m_point[0] += 5.0 * pupil[0], ray.m_point[1] += 5.0 * pupil[1];
                ray.m_direction = direction;
                const double index[] = {1.0, 1.5, 1.0, 1.0};
                for (int k = 1; k <= 3; ++k) {
                    Vec3 local{};
                    EXPECT_EQ(PassSurface(*read->lens.Surface(k), placements[k], index[k - 1], index[k], k < 3, ray, local),
                              RayStop::kPassed);
                    largest[k] = std::max(largest[k], std::hypot(local[0], local[1]));
                }
            }
        }
        return largest;
    };
    const std::vector<double> dense = denseRim(720), sampled = denseRim(16);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_GE(semi[k], dense[k] * (1.0 - 1e-12)) << "surface " << k;
        // 720 points miss at most about h (pi/720)^2 / 2 of a smooth maximum.
        EXPECT_LE(semi[k], dense[k] * (1.0 + 1e-4)) << "surface " << k;
    }
    EXPECT_GT(semi[2], sampled[2] * (1.0 + 1e-4));  // the samples alone fall short

    // The rim's true maximum: golden sections about the best of the 720
    // points of every field, each ray traced on its own.
    const double index[] = {1.0, 1.5, 1.0, 1.0};
    auto rimHeight = [&](double angle, double theta, int surface) {
        const Vec3 direction{0.0, std::sin(angle * M_PI / 180.0), std::cos(angle * M_PI / 180.0)};
        const double c = std::cos(theta), s = std::sin(theta);
        RealRay ray;
        for (int i = 0; i < 3; ++i) ray.m_point[i] = -20.0 * direction[i];
        ray.m_point[0] += 5.0 * c, ray.m_point[1] += 5.0 * s * (s >= 0.0 ? 0.7 : 0.8);
        ray.m_direction = direction;
        Vec3 local{};
        for (int k = 1; k <= surface; ++k)
            if (PassSurface(*read->lens.Surface(k), placements[k], index[k - 1], index[k], k < 3, ray, local) !=
                RayStop::kPassed)
                return -1.0;
        return std::hypot(local[0], local[1]);
    };
    for (int k = 1; k <= 3; ++k) {
        double truest = 0.0;
        for (const double angle : {0.0, 5.0, 10.0}) {
            int best = 0;
            double bestHeight = rimHeight(angle, 0.0, k);
            for (int j = 1; j < 720; ++j)
                if (const double h = rimHeight(angle, 2.0 * M_PI * j / 720, k); h > bestHeight) best = j, bestHeight = h;
            double a = 2.0 * M_PI * (best - 1) / 720, b = 2.0 * M_PI * (best + 1) / 720;
            while (b - a > 1e-12) {
                const double x1 = b - 0.6180339887498949 * (b - a), x2 = a + 0.6180339887498949 * (b - a);
                if (rimHeight(angle, x1, k) < rimHeight(angle, x2, k)) a = x1;
                else b = x2;
            }
            truest = std::max(truest, rimHeight(angle, 0.5 * (a + b), k));
        }
        EXPECT_NEAR(semi[k], truest, 1e-9 * truest) << "surface " << k;
    }
}

TEST(RealApertures, ChainOfSingletsAgainstADenseRim)
{
    // Forty-two singlets, every tenth tilted and decentred: the 5 degree
    // field's rim is mirrored about its lowest point, where on surface 84 it
    // dips between two maxima that the ring points straddle. On every surface
    // estimated, with all of them or only surface 84 and the image estimated
    // (the others' apertures given), the estimate is at least the largest of
    // 720 rim points of every field, and above it by no more than such a rim can miss.
    for (const bool allEstimated : {true, false}) {
        std::string text = "RDM\nDIM M\nWL 656.3 587.6 486.1\nEPD 10\nYAN 0 5 10\nSO 0 1E10\n";
        for (int i = 1; i < 86; ++i) {
            text += i % 2 ? "S 50 4 N-BK7_SCHOTT\n" : i % 20 == 0 ? "S -50 10\n  YDE 0.5\n  ADE 1\n" : "S -50 10\n";
            if (!allEstimated && i != 84) text += "  CIR 20\n";
        }
        const Traced t = TraceText(text + "SI 0 0\nGO\n");
        ASSERT_TRUE(t.trace.m_ok) << t.trace.m_reason;
        const std::vector<double> semi = Estimate(*t.read);
        const int last = static_cast<int>(semi.size()) - 1;
        ASSERT_EQ(last, 86);
        const std::vector<TransformMatrix> placements = PlaceSurfaces(t.read->lens);
        const double E = t.trace.m_firstOrder.m_entrancePupil, R = 0.5 * t.trace.m_firstOrder.m_entrancePupilDiameter;
        std::vector<double> dense(last + 1, 0.0);
        for (const double angle : {0.0, 5.0, 10.0})
            for (int j = 0; j < 720; ++j) {
                const double theta = 2.0 * M_PI * j / 720;
                RealRay ray;
                ray.m_point = Apply(placements[0], {R * std::cos(theta), R * std::sin(theta), E}, 1.0);
                ray.m_direction = Normalized(Apply(placements[0], {0.0, std::tan(angle * M_PI / 180.0), 1.0}, 0.0));
                for (int k = 1; k <= last; ++k) {
                    Vec3 local{};
                    ASSERT_EQ(PassSurface(*t.read->lens.Surface(k), placements[k], std::fabs(t.trace.m_index[k - 1]),
                                          std::fabs(t.trace.m_index[k]), k < last, ray, local),
                              RayStop::kPassed);
                    dense[k] = std::max(dense[k], std::hypot(local[0], local[1]));
                }
            }
        for (int k = 1; k <= last; ++k) {
            if (!allEstimated && k != 84 && k != last) continue;
            EXPECT_GE(semi[k], dense[k] * (1.0 - 1e-12)) << "surface " << k << (allEstimated ? "" : ", two estimated");
            EXPECT_LE(semi[k], dense[k] * (1.0 + 1e-4)) << "surface " << k << (allEstimated ? "" : ", two estimated");
        }
    }
}

TEST(RealApertures, PupilRimsFollowTheVignettingFactors)
{
    const auto points = PupilPoints(0.1, 0.2, 0.3, 0.4, 8);
    ASSERT_EQ(points.size(), 9u);
    const std::array<double, 2> expected[] = {{0, 0}, {0.9, 0}, {0, 0.7}, {-0.8, 0}, {0, -0.6}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(points[i == 0 ? 0 : 2 * i - 1][0], expected[i][0]) << i;
        EXPECT_DOUBLE_EQ(points[i == 0 ? 0 : 2 * i - 1][1], expected[i][1]) << i;
    }
    EXPECT_NEAR(points[2][0], 0.9 * std::sqrt(0.5), 1e-15);  // between the +x and +y rims
    EXPECT_NEAR(points[2][1], 0.7 * std::sqrt(0.5), 1e-15);
}

TEST(RealApertures, DecenteredMirrorAndApertureDecenter)
{
    // Off-axis paraboloid: the vertex 177.8 below the beam, the aperture
    // decentred back onto it. A beam parallel to the axis keeps its x and y,
    // so it fills 12.7 about the aperture's centre, not 177.8 + 12.7 about
    // the vertex.
    const std::string text = "DIM M\nWL 550\nEPD 25.4\nYAN 0\nSO 0 1E11\nS 0 150\nSTO\nCIR 12.7\n"
                             "S -177.8 -88.9 REFL\nCON\nK -1\nYDE -177.8\nADY 177.8\nS 0 0\nGO\n";
    auto read = ReadLens(text);
    read->ui.m_messages.clear();
    const std::vector<double> semi = Estimate(*read);
    ASSERT_EQ(semi.size(), 4u);
    EXPECT_NEAR(semi[2], 12.7, 1e-9);
    // The reflected beam runs along the image plane: no definite meeting.
    ASSERT_EQ(read->ui.m_messages.size(), 1u);
    EXPECT_EQ(read->ui.m_messages[0], "Apertures from the paraxial beam on surface 3: a real ray misses surface 3.");

    // A tilted flat fold: a ray along the axis meets it at the vertex and
    // leaves at twice the tilt.
    CODEVSurf flat;
    flat.m_isMirror = 1;
    TransformMatrix tilt = TransformMatrix::Rotation('X', 45.0);
    RealRay ray;
    ray.m_point = {0.0, 3.0, -10.0};
    Vec3 local{};
    ASSERT_EQ(PassSurface(flat, tilt, 1.0, 1.0, true, ray, local), RayStop::kPassed);
    EXPECT_NEAR(std::fabs(ray.m_direction[1]), 1.0, 1e-12);
    EXPECT_NEAR(ray.m_direction[2], 0.0, 1e-12);
    EXPECT_NEAR(std::hypot(local[0], local[1]), 3.0 * std::sqrt(2.0), 1e-12);
}

TEST(RealApertures, MissesAndUntraceableSurfacesFallBack)
{
    struct Case {
        const char* what;
        const char* lens;
        const char* message;
    };
    const Case cases[] = {
        // Later surfaces go by the rays that pass.
        {"rays miss a small sphere", "EPD 12\nSO 0 1E11\nS 5 2 G1\nSTO\nS 0 10\nS 0 0\n",
         "Apertures from the paraxial beam on surface 1: a real ray misses surface 1."},
        {"total reflection inside", "EPD 5\nSO 0 1E11\nS 0 2 G1\nSTO\nS 3 10\nS 0 0\n",
         "Apertures from the paraxial beam on surface 2: a real ray is totally reflected at surface 2."},
        {"a grating", "EPD 4\nSO 0 1E11\nS 0 2 G1\nSTO\nS 0 10\nGRT\nGRO 1\nGRS 0.001\nS 0 0\n",
         "Apertures from the paraxial beam on surfaces 2, 3: surface 2 cannot be traced with real rays (a grating)."},
    };
    for (const Case& c : cases) {
        auto read = ReadLens(std::string("DIM M\nWL 587.56\nPRV\nPWL 587.56\n'G1' 1.5\nEND\n") + c.lens + "GO\n");
        read->ui.m_messages.clear();
        const std::vector<double> semi = Estimate(*read);
        ASSERT_EQ(read->ui.m_messages.size(), 1u) << c.what;
        EXPECT_EQ(read->ui.m_messages[0], c.message) << c.what;
        // The fallen-back surfaces still get the paraxial beam, never nothing.
        for (std::size_t i = 1; i < semi.size(); ++i) EXPECT_GE(semi[i], 0.0) << c.what;
    }
}

TEST(RealApertures, EdgesThatCannotBeBuilt)
{
    struct Case {
        const char* what;
        const char* lens;
        const char* message;  // "" for none
    };
    const Case cases[] = {
        {"a thin biconvex lens, wide", "S 20 1 G1\nCIR 8\nS -20 10\nCIR 8\n",
         "These elements cannot be built:\nSurfaces 1 and 2 cross: edge thickness -2.3394 at height 8.0000"},
        {"radius smaller than the aperture", "S 5 6 G1\nCIR 6\nS 0 10\nCIR 6\n",
         "These elements cannot be built:\nSurface 1: semi-aperture 6.0000 is larger than |radius| 5.0000"},
        {"curvatures read as radii", "S 0.02 6 G1\nCIR 6\nS -0.02 10\nCIR 6\n",
         "These elements cannot be built:\nSurface 1: semi-aperture 6.0000 is larger than |radius| 0.0200\n"
         "Surface 2: semi-aperture 6.0000 is larger than |radius| 0.0200\n"
         "if these values are curvatures, the file needs RDM N"},
        {"a buildable singlet", "S 50 10 G1\nCIR 8\nS -50 10\nCIR 8\n", ""},
        // The ends of the heights alone do not clear it (1 + 0.0016 - 1.67 < 0): every height is looked at.
        {"a meniscus of equal radii", "S 20 1 G1\nCIR 8\nS 20 10\nCIR 8\n", ""},
        // Equal faces: -1 at every height, first met at 8 / 32.
        {"a negative thickness", "S 50 -1 G1\nCIR 8\nS 50 10\nCIR 8\n",
         "These elements cannot be built:\nSurfaces 1 and 2 cross: edge thickness -1.0000 at height 0.2500"},
    };
    for (const Case& c : cases) {
        auto read = ReadLens(std::string("DIM M\nWL 587.56\nPRV\nPWL 587.56\n'G1' 1.5\nEND\nEPD 4\nSO 0 1E11\n") +
                             c.lens + "S 0 0\nCIR 1\nGO\n");
        EXPECT_EQ(EdgeProblems(read->lens), c.message) << c.what;
    }
}

TEST(RealApertures, DoubleGaussTranslatedWithTheDefaults)
{
    const std::filesystem::path file = std::filesystem::path(SEQ2INR_CORPUS_DIR) / "ag_dblgauss.seq";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus folder";
    auto read = ReadLens(ReadFile(file.string()));
    read->ui.m_messages.clear();  // what the reading said of the file
    read->options.m_estimateApertures = ApertureEstimate::kAsked;
    read->options.m_promptApertures = 0;
    const BeamSizing sizing(SEQ2INR_GLASS_DATA, {}, read->ui);
    CommandParser parser(read->lens, read->counts, read->ui);
    PrepareZoomPosition(read->lens, parser, read->options, read->ui, 0, 0, &sizing);
    EXPECT_TRUE(read->ui.m_messages.empty()) << read->ui.m_messages.front();  // no crossing faces, no fallback

    const OpticalLens view = ViewOfLens(read->lens, {}, 0);
    MediumIndex media(sizing.Catalog(), view.m_listedMedia);
    const ParaxialTrace trace = TraceParaxial(view, media);
    ASSERT_TRUE(trace.m_ok);
    const int image = read->lens.m_lastSurface;
    for (int i = 1; i <= image; ++i) {
        const CODEVSurf& s = *read->lens.Surface(i);
        EXPECT_EQ(s.m_apertureAssigned, kApertureEstimated) << i;
        EXPECT_LE(s.m_aperture[0], trace.BeamSemiAperture(i) + 1e-9) << i;
        EXPECT_GT(s.m_aperture[0], 0.5 * trace.BeamSemiAperture(i)) << i;
    }
    // The image surface is 0.4003 in front of the paraxial focus, as the INR
    // file places it; the chief ray of 14 degrees is there at 24.8467.
    EXPECT_NEAR(read->lens.Surface(image)->m_placement.Element(2, 3) -
                    read->lens.Surface(image - 1)->m_placement.Element(2, 3),
                61.0873, 1e-4);
    EXPECT_GT(read->lens.Surface(image)->m_aperture[0], 24.0);
}
