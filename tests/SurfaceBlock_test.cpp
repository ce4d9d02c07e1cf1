#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "entry/Translate.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/SurfaceBlock.h"
#include "inrwrite/WriterState.h"

namespace {

struct FixedDate {
    ScopedEnv m_epoch{"SOURCE_DATE_EPOCH", "0"};
};

// Translates a lens in memory at position 0, plain and without edges.
std::string Translate(const std::string& text, void (*change)(TranslationRequest&) = nullptr)
{
    FixedDate date;
    ScriptedUi ui;
    TranslationRequest options;
    options.m_promptApertures = 0;
    options.m_edgesAndBevels = 0;
    options.m_inputPath = "lens.seq";
    options.m_outputPath = "/some/dir/lens.inr";
    if (change) change(options);
    const TranslationResult result = TranslateText(text, options, ui);
    EXPECT_EQ(result.m_texts.size(), 1u);
    return result.m_texts.empty() ? std::string() : result.m_texts[0];
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Runs the driver on a sequence file in dir, plain or annotated, without edges,
// with the counts a pre-scan of that file gives; returns the INR text.
std::string TranslateFile(const TempDir& dir, const std::string& name, const std::string& text, int wavelengths,
                          int fields, int annotate, ScriptedUi& ui)
{
    WriteFile(dir.Path(name + ".seq"), text);
    FixedDate date;
    TranslationRequest options;
    options.m_inputPath = dir.Path(name + ".seq");
    options.m_outputPath = dir.Path(name + ".inr");
    options.m_promptApertures = 0;
    options.m_edgesAndBevels = 0;
    options.m_annotate = annotate;
    const ReadingContext counts{wavelengths, fields, 1};
    EXPECT_TRUE(Translate(options, ui, &counts).m_ok);
    return ReadTextFile(dir.Path(name + ".inr"));
}

TEST(SurfaceBlock, WholeFileOfASinglet)
{
    TempDir dir;
    ScriptedUi ui;
    const std::string written = TranslateFile(
        dir, "singlet", "DIM M\nWL 550\nSO 0 1E10\nS 50 5 BK7_SCHOTT\nCIR 10\nSTO\nS -50 20\nCIR 10\nSI 0 0\nCIR 3\nGO\n",
        1, 0, 0, ui);

    const std::string expected =
        "!!CODE V to LUMARA translation Thu Jan  1 00:00:00 1970\n\n"
        "!!CODE V file " + dir.Path("singlet.seq") + "\n"
        "!!CODE V Header \n"
        "!!Title \n"
        "!!Designers initials \n"
        "\n$case upper"
        "\nSYSTEM NEW"
        "\nUNITS MILLIMETERS\n"
        "\nWAVELENGTH,\n      550.00      NM\n"
        "\nCOATING PROPERTIES"
        "\n   0.0000  1.0000,   'TRANSMIT'\n"
        "\n   1.0000  0.0000,   'REFLECT'\n "
        "\n\nSURFACE\n  OPTICAL  Z  0  50.000000  0.000000,\n    ELLI   10.000000   10.000000"
        "\n  OBJECT 'SINGLET.ELEMENT_1.SURF_1.ASTOP'"
        "\n  REDEFINE COLOR 1"
        "\n  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"SCHOTT_BK7\""
        "\n\nSURFACE\n  OPTICAL  Z  0  -50.000000  0.000000,\n    ELLI   10.000000   10.000000"
        "\n  OBJECT 'SINGLET.ELEMENT_1.SURF_2'"
        "\n  REDEFINE COLOR 1"
        "\n  INTERFACE COATING \"TRANSMIT\"  \"SCHOTT_BK7\"  \"AIR\""
        "\n    SHIFT   Z  5.000000"
        "\n\nSURFACE\n  PLANE  Z  0,\n    ELLI   3.000000   3.000000"
        "\n  OBJECT 'SINGLET.ELEMENT_2.SURF_3.IMAGE'"
        "\n  REDEFINE COLOR 2"
        "\n    SHIFT   Z  25.000000"
        "\n\nWAVELENGTH  550.000000"
        "\nGRID ELLIPTIC Z 0.000000 -10.000000 10.000000 -10.000000 10.000000 2@11"
        "\nSOURCE DIRECTION 0.000000 0.000000 1.000000"
        "\nMOVE TO Z -20.000000"
        "\nWINDOW Y Z\nPIXEL 362\nPROFILE OVERLAY\nTRACE PLOT\n"
        "\n$IO VECTOR REWIND\nRAYS 0\n\nGRID ELLIPTIC Z 0.000000 -10.000000 10.000000 -10.000000 10.000000 2@11"
        "\nSOURCE DIRECTION 0.000000 0.000000 1.000000"
        "\nMOVE TO Z -20.000000"
        "\nWINDOW Y Z\nPIXEL 362\nPLOT FACETS 3 3 OVERLAY\nTRACE PLOT\n$VIEW"
        "\n$CASE";
    EXPECT_EQ(written, expected);
    ASSERT_EQ(ui.m_messages.size(), 1u);
    EXPECT_EQ(ui.m_messages[0], "Translation is complete!\n\nCODE V file is " + dir.Path("singlet.seq") +
                                    "\n\nLUMARA file is " + dir.Path("singlet.inr"));
}

TEST(SurfaceBlock, ElementAndColourCounters)
{
    // Air, glass A, glass B (cemented), air, then a singlet: elements 1, 1, 2, 3, 3, 4.
    const std::string out = Translate("SO 0 1E10\nS 50 5 A\nS -40 2 B\nS -90 10\nS 30 4 C\nS -30 10\nSI 0 0\n");
    for (const char* name : {"'LENS.ELEMENT_1.SURF_1.ASTOP'", "'LENS.ELEMENT_1.SURF_2'", "'LENS.ELEMENT_2.SURF_3'",
                             "'LENS.ELEMENT_3.SURF_4'", "'LENS.ELEMENT_3.SURF_5'", "'LENS.ELEMENT_4.SURF_6.IMAGE'"})
        EXPECT_TRUE(Has(out, name)) << name;
    EXPECT_TRUE(Has(out, "'LENS.ELEMENT_2.SURF_3'\n  REDEFINE COLOR 2"));

    // The 27th element gets colour 1 and keeps counting its number.
    std::string many = "SO 0 1E10\n";
    for (int i = 0; i < 27; ++i) many += "S 0 1\n";
    many += "SI 0 0\n";
    const std::string wrapped = Translate(many);
    EXPECT_TRUE(Has(wrapped, "'LENS.ELEMENT_27.SURF_27'\n  REDEFINE COLOR 1"));
    EXPECT_TRUE(Has(wrapped, "'LENS.ELEMENT_26.SURF_26'\n  REDEFINE COLOR 26"));

    const std::string noColour =
        Translate("SO\nS 0 1\nS\n", [](TranslationRequest& options) { options.m_consistentColour = 0; });
    EXPECT_FALSE(Has(noColour, "REDEFINE COLOR"));
}

TEST(SurfaceBlock, DummySurfacesAndAnnotation)
{
    const std::string lens = "SO 0 1E10\nS 0 0\nS 10 5\nSI 0 0\n";
    const std::string out = Translate(lens);
    EXPECT_TRUE(Has(out, "\n\n!!This surface is a dummy surface and not translated\n\n\nSURFACE"));
    EXPECT_FALSE(Has(out, "SURF_1"));

    const std::string kept = Translate(lens, [](TranslationRequest& options) { options.m_translateDummies = 1; });
    EXPECT_TRUE(Has(kept, "'LENS.ELEMENT_1.SURF_1.ASTOP'"));

    const std::string annotated = Translate(lens, [](TranslationRequest& options) { options.m_annotate = 1; });
    EXPECT_TRUE(Has(annotated,
                    "\n!!Start of CODE V surface / LUMARA object 1 specification"
                    "\n\n!!This surface is a dummy surface and not translated\n"
                    "\n!!End of CODE V surface / LUMARA object 1 specification\n\n"));
    // The image surface is never a dummy.
    EXPECT_TRUE(Has(out, "'LENS.ELEMENT_3.SURF_3.IMAGE'"));
}

TEST(SurfaceBlock, ObjectNamesAndTails)
{
    Lens lens;
    WriteOptions options;
    for (int i = 0; i < 8; ++i) lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
    lens.m_lastSurface = 7;
    lens.m_stopSurface = 2;
    options.m_namePrefix = "DOUBLET";
    WriterState state;
    state.m_elementCount = 2;
    InrStream file;
    const InrWriter w{lens, options, state, file};
    CODEVSurf& s = *lens.m_surfaces[3];
    s.m_label = "rear face";
    EXPECT_EQ(BuildObjectName(w, s, 3, ""), "DOUBLET.ELEMENT_2.SURF_3_REAR_FACE");
    s.m_label = "a b;c";
    EXPECT_EQ(BuildObjectName(w, s, 3, ""), "DOUBLET.ELEMENT_2.SURF_3_A_B_C");
    // Letters outside ASCII are one "_" each: "Vorderfläche ß" in UTF-8, and a
    // Latin-1 "ä" (a byte that starts no UTF-8 letter).
    s.m_label = "Vorderfl\xC3\xA4" "che \xC3\x9F";
    EXPECT_EQ(BuildObjectName(w, s, 3, ""), "DOUBLET.ELEMENT_2.SURF_3_VORDERFL_CHE__");
    s.m_label = "r\xE4nd's-2";
    EXPECT_EQ(BuildObjectName(w, s, 3, ""), "DOUBLET.ELEMENT_2.SURF_3_R_ND'S-2");
    EXPECT_EQ(BuildObjectName(w, s, 3, "MIRROR_BACK"), "DOUBLET.ELEMENT_2.MIRROR_BACK");

    CODEVSurf plain;
    const struct {
        void (*set)(CODEVSurf&);
        int index;
        const char* tail;
    } tails[] = {
        {[](CODEVSurf& t) { t.m_isMirror = 1; }, 2, ".ASTOP"},
        {[](CODEVSurf&) {}, 7, ".IMAGE"},
        {[](CODEVSurf& t) { t.m_isLensModule = 1; t.m_isMirror = 1; }, 4, ".LENS_MODULE"},
        {[](CODEVSurf& t) { t.m_polarizerMode = 2; t.m_hasFresnel = 1; }, 4, ".POLARIZER"},
        {[](CODEVSurf& t) { t.m_hasFresnel = 1; t.m_isMirror = 1; }, 4, ".FRESNEL_LENS"},
        {[](CODEVSurf& t) { t.m_isMirror = 1; }, 4, ".MIRROR"},
        {[](CODEVSurf&) {}, 4, ""},
    };
    for (const auto& t : tails) {
        CODEVSurf surface;
        t.set(surface);
        EXPECT_EQ(BuildObjectName(w, surface, t.index, ""),
                  "DOUBLET.ELEMENT_2.SURF_" + std::to_string(t.index) + t.tail);
    }
    // The stop wins over the image.
    lens.m_stopSurface = 7;
    EXPECT_EQ(BuildObjectName(w, plain, 7, ""), "DOUBLET.ELEMENT_2.SURF_7.ASTOP");

    const struct {
        const char* path;
        const char* prefix;
    } prefixes[] = {{"/x/my lens.inr", "MY_LENS"},
                    {"C:\\lens\\design.inr", "DESIGN"},
                    {"/a.b/noext", ""},
                    {"lens", ""},
                    {"/x/a.b.inr", "A_B"},
                    {"/x/it's my.lens.inr", "IT_S_MY_LENS"},
                    {"say \"hi\";\tnow\x7f.inr", "SAY__HI___NOW_"},
                    {"/x/.inr", ""},
                    // Each letter outside ASCII (two, three or four bytes
                    // of UTF-8, or one stray byte) is one "_"; ASCII as before.
                    {"/x/Linse \xC3\xA4\xC3\xB6\xC3\xBC \xC3\x9F \xC3\xA9.inr", "LINSE________"},
                    {"/x/\xE2\x82\xAC-lens_2(a).inr", "_-LENS_2(A)"},
                    {"/x/\xF0\x9F\x94\x8D\xE9t\xE9.inr", "__T_"},
                    {"/x/\xC3.inr", "_"},
                    {"/x/\xE2\x82.inr", "__"},
                    {"C:\\Werkzeug \xC3\xA4\\LINSE_\xC3\x84.INR", "LINSE__"}};
    for (const auto& p : prefixes) {
        SetNamePrefix(options, p.path);
        EXPECT_EQ(options.m_namePrefix, p.prefix) << p.path;
    }
}

TEST(SurfaceBlock, MirrorsFlipTheDirectionAndPlacementsRotate)
{
    const std::string out =
        Translate("SO 0 1E10\nS 0 10\nS 0 -20 REFL\nADE 45\nBEN\nS 0 0\n", [](TranslationRequest& options) {
            options.m_annotate = 1;
        });
    EXPECT_TRUE(Has(out, "named 'LENS.ELEMENT_2.SURF_2.MIRROR'"));
    EXPECT_TRUE(Has(out, "\n  INTERFACE COATING of type \"REFLECT\" "));
    EXPECT_TRUE(Has(out, "\n    ROTATE about  X  -45.000000 degrees around y 0 z 0\n    SHIFT   Z by 10.000000"));
    // After the bend the axis points along +Y; the image lies -20 along it.
    EXPECT_TRUE(Has(out,
                    "\n    ROTATE about  X  -90.000000 degrees around y 0 z 0\n    SHIFT   Y by -20.000000"
                    "\n    SHIFT   Z by 10.000000"));
}

TEST(SurfaceBlock, ZoomFileNames)
{
    const struct {
        const char* path;
        int position;
        const char* name;
    } cases[] = {
        {"out/My lens.inr", 2, "out/MY LENS_ZOOM2.INR"},
        {"a.inr", 3, "A_ZOOM3.INR"},
        {"out/lens.txt", 2, "out/LENS_ZOOM2.TXT"},
        {"/x.inr/lens", 1, "/x.inr/LENS_ZOOM1"},
        {"/d/a.inr.inr", 12, "/d/A_ZOOM12.INR.INR"},
    };
    for (const auto& c : cases) EXPECT_EQ(ZoomFileName(c.path, c.position), c.name) << c.path;
}

}  // namespace

namespace {

// A flat glass plate with a tilted mirror behind it inside the glass,
// annotated: model glass media, the mirror's medium, counters, tilted
// placements, vignetted grid and a finite object.
TEST(SurfaceBlock, WholeAnnotatedFileWithMirrorInGlass)
{
    TempDir dir;
    ScriptedUi ui;
    const std::string written =
        TranslateFile(dir, "mangin",
                      "DIM C\nWL 500 600\nYAN 0 5\nVUY 0.1 0.2\nEPD 10\nSO 0 100\n"
                      "S 0 5 1.5\nCIR 6\nS 0 3 REFL\nADE 10\nS 0 -4\nCIR 4\nSI 0 0\nCIR 2\nGO\n",
                      2, 2, 1, ui);

    // Model glass 1.5: nd 2.0, vd 50; its indices at 500 and 600 nm worked
    // out from the dispersion table: 2.011855 and 1.998882.
    const std::string expected =
        "!!CODE V to LUMARA translation Thu Jan  1 00:00:00 1970\n\n"
        "!!CODE V file " + dir.Path("mangin.seq") + "\n"
        "!!CODE V Header \n!!Title \n!!Designers initials \n"
        "\n$case upper\nSYSTEM NEW\nUNITS CENTIMETERS\n"
        "\nWAVELENGTHS,\n      500.00      600.00      NM\n"
        "\nCOATING PROPERTIES"
        "\n   0.0000  1.0000,   0.0000  1.0000,   'TRANSMIT'\n"
        "\n   1.0000  0.0000,   1.0000  0.0000,   'REFLECT'\n "
        "\nMEDIA\n    2.011855    1.998882  'MODEL1'\n"
        "\n!!Start of CODE V surface / LUMARA object 1 specification"
        "\n\nSURFACE\n  PLANE surface at Z  0"
        ",\n    ELLIPSE aperture with x semiwidth  6.000000, y semiheight  6.000000"
        "\n  making new OBJECT named 'MANGIN.ELEMENT_1.SURF_1.ASTOP'"
        "\n  REDEFINE COLOR 1"
        "\n  INTERFACE COATING of type \"TRANSMIT\"  between media \"AIR\" and  \"MODEL1\""
        "\n    SHIFT   Z by 100.000000"
        "\n!!End of CODE V surface / LUMARA object 1 specification\n\n"
        "\n!!Start of CODE V surface / LUMARA object 2 specification"
        "\n\nSURFACE\n  PLANE surface at Z  0"
        ",\n    ELLIPSE aperture with x semiwidth  1.000000, y semiheight  1.000000"
        "\n  making new OBJECT named 'MANGIN.ELEMENT_1.SURF_2.MIRROR'"
        "\n  REDEFINE COLOR 1"
        "\n  INTERFACE COATING of type \"REFLECT\" "
        "\n    ROTATE about  X  -10.000000 degrees around y 0 z 0"
        "\n    SHIFT   Z by 105.000000"
        "\n!!End of CODE V surface / LUMARA object 2 specification\n\n"
        "\n!!Start of CODE V surface / LUMARA object 3 specification"
        "\n\nSURFACE\n  PLANE surface at Z  0"
        ",\n    ELLIPSE aperture with x semiwidth  4.000000, y semiheight  4.000000"
        "\n  making new OBJECT named 'MANGIN.ELEMENT_1.SURF_3'"
        "\n  REDEFINE COLOR 1"
        "\n  INTERFACE COATING of type \"TRANSMIT\"  between media \"MODEL1\" and  \"AIR\""
        "\n    ROTATE about  X  -10.000000 degrees around y 0 z 0"
        "\n    SHIFT   Y by 0.520945"
        "\n    SHIFT   Z by 107.954423"
        "\n!!End of CODE V surface / LUMARA object 3 specification\n\n"
        "\n!!Start of CODE V surface / LUMARA object 4 specification"
        "\n\nSURFACE\n  PLANE surface at Z  0"
        ",\n    ELLIPSE aperture with x semiwidth  2.000000, y semiheight  2.000000"
        "\n  making new OBJECT named 'MANGIN.ELEMENT_2.SURF_4.IMAGE'"
        "\n  REDEFINE COLOR 2"
        "\n    ROTATE about  X  -10.000000 degrees around y 0 z 0"
        "\n    SHIFT   Y by -0.173648"
        "\n    SHIFT   Z by 104.015192"
        "\n!!End of CODE V surface / LUMARA object 4 specification\n\n"
        "\n!!Setup example profile and raytrace at reference wavelength"
        "\n\nWAVELENGTH  500.000000"
        "\nGRID ELLIPTIC Z 100.000000 -5.000000 5.000000 -5.000000 4.500000 2@11"
        "\nSOURCE POSITION 0.000000 0.000000 0.000000"
        "\nMOVE TO Z -10.000000"
        "\nWINDOW Y Z\nPIXEL 362\nPROFILE OVERLAY\nTRACE PLOT\n"
        "\n\n!!Setup example rendering and raytrace at reference wavelength"
        "\n$IO VECTOR REWIND\nRAYS 0\n\nGRID ELLIPTIC Z 100.000000 -5.000000 5.000000 -5.000000 4.500000 2@11"
        "\nSOURCE POSITION 0.000000 0.000000 0.000000"
        "\nMOVE TO Z -10.000000"
        "\nWINDOW Y Z\nPIXEL 362\nPLOT FACETS 3 3 OVERLAY\nTRACE PLOT\n$VIEW"
        "\n$CASE";
    EXPECT_EQ(written, expected);
}

}  // namespace

namespace {

// Every file of a run over all zoom positions is the file that position
// gives when translated alone: nothing one file derives (entity numbers,
// the base sphere of a fresnel surface, hologram roles, medium names) leaks
// into the next.
TEST(SurfaceBlock, EveryZoomFileIsTheFileOfItsPositionAlone)
{
    const struct {
        const char* lens;
        const char* inLastFile;  // shows that the case is met
    } cases[] = {
        // Surface 1 is a dummy at position 2 and writes no entity there.
        {"SO 0 1E10\nS 0 5\nS 0 5\nSI 0 0\nZOO 2\nZOO THI S1 5 0\nGO\n",
         "\n\n!!This surface is a dummy surface and not translated\n"},
        // A fresnel surface is written as its base sphere.
        {"SO 0 1E10\nS 50 5 BK7\nCUF 0.01\nCIR 5\nS 0 5\nSI 0 0\nZOO 2\nZOO THI S2 5 6\nGO\n",
         "\n  REDEFINE  NORMAL  .2"},
        // A model glass, and a mirror in it.
        {"WL 550\nSO 0 1E10\nS 0 5 517.642\nS 0 5 REFL\nS 0 -5\nSI 0 0\nZOO 2\nZOO THI S1 5 6\nGO\n",
         "  'MODEL1'\n"},
        // A reflective two-point hologram with phase terms and its dummy reflector.
        {"DIM M\nWL 550\nSO 0 1E10\nS 0 5\nS 0 -5 REFL\nHOE\nHZ1 10\nHZ2 -10\nHWL 550\nHCT R\nHCO C1 0.001\n"
         "SI 0 0\nZOO 2\nZOO THI S1 5 6\nGO\n",
         "_HOE_DUM_REFL"},
        // A fresnel surface in a gradient-index glass: the surface behind it is
        // placed before its coating line.
        {"PRV\n'G'\nAXG\nEND\nSO 0 1E10\nS 50 5 G\nCUF 0.01\nCIR 5\nS 0 5\nCIR 5\nSI 0 0\n"
         "ZOO 2\nZOO THI S2 5 6\nGO\n",
         "\n    SHIFT   Z  5.000000\n  INTERFACE COATING"},
    };
    for (const auto& c : cases) {
        for (const int edges : {0, 1}) {
            FixedDate date;
            ScriptedUi ui;
            TranslationRequest options;
            options.m_promptApertures = 0;
            options.m_edgesAndBevels = edges;
            options.m_outputPath = "z.inr";
            options.m_zoomMode = 2;
            const TranslationResult all = TranslateText(c.lens, options, ui);
            ASSERT_EQ(all.m_texts.size(), 2u) << c.lens;
            EXPECT_TRUE(Has(all.m_texts[1], c.inLastFile)) << c.lens;
            for (int position = 1; position <= 2; ++position) {
                options.m_zoomMode = 1;
                options.m_zoomPosition = position;
                const TranslationResult alone = TranslateText(c.lens, options, ui);
                ASSERT_EQ(alone.m_texts.size(), 1u);
                EXPECT_EQ(all.m_texts[static_cast<std::size_t>(position - 1)], alone.m_texts[0])
                    << c.lens << "position " << position << " edges " << edges;
            }
        }
    }
}

TEST(SurfaceBlock, FresnelSurfaceIsWrittenAsItsBaseSphere)
{
    const std::string out = Translate("SO 0 1E10\nS 50 5 BK7\nCUF 0.01\nCIR 5\nS 0 5\nSI 0 0\n");
    EXPECT_TRUE(Has(out, "\n\nSURFACE\n  OPTICAL  Z  0  50.000000  0.000000,\n    ELLI   5.000000   5.000000"
                         "\nSURFACE\n  OPTICAL  Z  0  1.000000E+02,\n    ELLI   5.000000   5.000000"));
}

}  // namespace

// Names of the OBJECT lines of an INR text, in order.
std::vector<std::string> ObjectNames(const std::string& inr)
{
    std::vector<std::string> names;
    for (std::size_t at = inr.find("OBJECT '"); at != std::string::npos; at = inr.find("OBJECT '", at + 1)) {
        const std::size_t start = at + 8;
        names.push_back(inr.substr(start, inr.find('\'', start) - start));
    }
    return names;
}

// Two singlets in air; one face has a shape with no LUMARA entity. Its block
// writes nothing: no object line takes over the entity before, and the edge
// of the other singlet still counts back to its own faces.
TEST(SurfaceBlock, ShapeWithoutEntityWritesNoObjectAndNoEdgeOnIt)
{
    struct Case {
        const char* sps;
        int surface;  // the face it is on
        const char* message;
        std::vector<std::string> objects;
    };
    const std::string s1 =
        "\n\nSURFACE\n  OPTICAL  Z  0  50.000000  0.000000,\n    ELLI   6.000000   6.000000\n"
        "  OBJECT 'Z.ELEMENT_1.SURF_1.ASTOP'\n  REDEFINE COLOR 1\n"
        "  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"SCHOTT_N-BK7\"";
    const std::string s3 =
        "\n\nSURFACE\n  OPTICAL  Z  0  30.000000  0.000000,\n    ELLI   6.000000   6.000000\n"
        "  OBJECT 'Z.ELEMENT_2.SURF_3'\n  REDEFINE COLOR 2\n"
        "  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"SCHOTT_N-BK7\"\n    SHIFT   Z  10.000000";
    // Element 1's edge (blank front sign): faces 1 and 2 are entities 1 and 2 of 3.
    const std::string s2End = "\n  BOUNDS   .3  -.2";
    const std::string s4 =
        "\n\nSURFACE\n  OPTICAL  Z  0  -30.000000  0.000000,\n    ELLI   6.000000   6.000000\n"
        "  OBJECT 'Z.ELEMENT_2.SURF_4'";
    const Case cases[] = {
        {"SPS ZRN", 2, "line 9: surface 2 is a Zernike surface (SPS ZRN), which is not translated",
         {"Z.ELEMENT_1.SURF_1.ASTOP", "Z.ELEMENT_2.SURF_3", "Z.ELEMENT_2.SURF_4", "Z.ELEMENT_2.EDGE",
          "Z.ELEMENT_3.SURF_5.IMAGE"}},
        {"SPS XYP", 2, "line 9: surface 2 is a general XY polynomial surface (SPS XYP), which is not translated",
         {"Z.ELEMENT_1.SURF_1.ASTOP", "Z.ELEMENT_2.SURF_3", "Z.ELEMENT_2.SURF_4", "Z.ELEMENT_2.EDGE",
          "Z.ELEMENT_3.SURF_5.IMAGE"}},
        {"SPS SEG", 3, "line 11: surface 3 is an SPS SEG surface, which is not translated",
         {"Z.ELEMENT_1.SURF_1.ASTOP", "Z.ELEMENT_1.SURF_2", "Z.ELEMENT_1.EDGE", "Z.ELEMENT_2.SURF_4",
          "Z.ELEMENT_3.SURF_5.IMAGE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sps);
        std::string seq = "RDM\nDIM M\nWL 587.6\nEPD 10\nSO 0 1E10\n";
        const char* faces[] = {"S 50 5 N-BK7_SCHOTT", "S -50 5", "S 30 4 N-BK7_SCHOTT", "S -30 40"};
        for (int k = 1; k <= 4; ++k) {
            seq += std::string(faces[k - 1]) + "\n";
            if (k == c.surface) seq += std::string("  ") + c.sps + "\n";
            seq += "  CIR 6\n";
        }
        seq += "SI 0 0\n  CIR 6\nGO\n";
        TempDir dir;
        WriteFile(dir.Path("z.seq"), seq);
        const CliResult r = RunCli({"-o", dir.Path("z.inr"), dir.Path("z.seq")});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(Has(r.err, std::string("seq2inr: ") + c.message + "; the INR file has no object for it\n"))
            << r.err;
        EXPECT_TRUE(Has(r.err, "Translation is complete!"));
        const std::string inr = ReadTextFile(dir.Path("z.inr"));
        EXPECT_EQ(ObjectNames(inr), c.objects);
        if (c.surface == 2) {
            // Nothing between the first face and the next singlet; its edge
            // bounds with faces 3 and 4, entities 2 and 3 of 4.
            EXPECT_TRUE(Has(inr, s1 + s3 + s4)) << inr;
            const std::size_t edge = inr.find("OBJECT 'Z.ELEMENT_2.EDGE'");
            ASSERT_NE(edge, std::string::npos);
            EXPECT_EQ(inr.find("\n  BOUNDS", edge), inr.find("\n  BOUNDS   .3  -.2", edge));
            EXPECT_NE(inr.find("\n  BOUNDS   .3  -.2", edge), std::string::npos);
        } else {
            // The first singlet is whole; the next face follows its edge.
            const std::size_t edge = inr.find("OBJECT 'Z.ELEMENT_1.EDGE'");
            ASSERT_NE(edge, std::string::npos);
            const std::size_t bounds = inr.find(s2End, edge);
            ASSERT_NE(bounds, std::string::npos);
            EXPECT_EQ(inr.find("\n\nSURFACE", edge), bounds + s2End.size()) << inr;
            EXPECT_EQ(inr.compare(bounds + s2End.size(), s4.size(), s4), 0) << inr;
        }
    }
}

// The annotated form keeps a comment where the object would be.
TEST(SurfaceBlock, ShapeWithoutEntityLeavesAnAnnotatedComment)
{
    const std::string inr = Translate("SO 0 1E10\nS 0 5\nSPS ZRN\nSI 0 0\nGO\n",
                                      [](TranslationRequest& o) { o.m_annotate = 1; });
    EXPECT_TRUE(Has(inr,
                    "!!Start of CODE V surface / LUMARA object 1 specification\n\n"
                    "!!This surface is a Zernike surface (SPS ZRN) and not translated\n\n"
                    "!!End of CODE V surface / LUMARA object 1 specification"))
        << inr;
    EXPECT_EQ(ObjectNames(inr).size(), 0u);  // annotated object lines read "named '...'"
    EXPECT_FALSE(Has(inr, "LENS.ELEMENT_1.SURF_1"));
}

namespace {

// The first line of each entity the file opens, in order (an ideal lens is
// numbered twice), and what the ".n" of each DIFFRACT and the ".1" of each
// object of surface 2 without an entity list name: counted here apart from
// the writer.
struct NamedEntities {
    std::vector<std::string> diffracts;
    std::vector<std::string> objects;
};

NamedEntities NamedBySurface2(const std::string& inr)
{
    NamedEntities named;
    std::vector<std::string> entities;
    std::size_t start = 0;
    while (start < inr.size()) {
        std::size_t end = inr.find('\n', start);
        if (end == std::string::npos) end = inr.size();
        std::string line = inr.substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        line = line.substr(first);
        const std::string word = line.substr(0, line.find(' '));
        for (const char* head : {"PLANE", "OPTICAL", "USERSAG", "USERFUNC", "GENERAL", "POINTS", "SPLINE", "TUBE",
                                 "OVAL", "REPEAT"})
            if (word == head) entities.push_back(line);
        if (word == "IDEAL") entities.insert(entities.end(), 2, line);
        const std::size_t diffract = line.find("DIFFRACT  .");
        if (word == "INTERFACE" && diffract != std::string::npos) {
            const std::size_t n = std::strtoul(line.c_str() + diffract + 11, nullptr, 10);
            named.diffracts.push_back(n >= 1 && n <= entities.size() ? entities[entities.size() - n] : "(none)");
        }
        if (word == "OBJECT" && Has(line, ".SURF_2") && !Has(line, "; .") && !entities.empty())
            named.objects.push_back(entities.back());
    }
    return named;
}

}  // namespace

// The diffraction function a surface's interface refers to is the entity it
// wrote for it, whatever came after: its shape, a fresnel base, three
// repeated CPC edges; a hologram always has its substrate entity.
TEST(SurfaceBlock, DiffractionReferenceNamesTheFunctionWritten)
{
    const std::string head = "RDM\nDIM M\nWL 550\nEPD 10\nYAN 0\nSO 0 1E10\nS 0 30\n  STO\n";
    auto cpc = [](const char* type) {
        return std::string("S 0 10 REFL\n  SPS CPC\n  SCO C1 ") + type +
               "\n  SCO C2 0.5\n  SCO C77 0.01\n  SCO C79 1\n  SCO C81 1\n  CIR 5\nS 0 -20\nSI 0 0\n";
    };
    const std::string hologram = "S -100 10 N-BK7_SCHOTT\n  HOE\n  HOR 1\n  HWL 550\n  HCT R\n  HCO C1 0.001\n";
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> diffracts, objects;
    } cases[] = {
        {"grating", "S 0 5 N-BK7_SCHOTT\n  GRT\n  GRO 1\n  GRS 0.01\nS 0 20\nSI 0 0\n",
         {"PLANE Y 0"}, {"USERSAG  Z  0  0.000000E+00  0.000000,"}},  // the grating substrate
        {"grating on a fresnel surface", "S 0 5 N-BK7_SCHOTT\n  CUF 0.01\n  GRT\n  GRO 1\n  GRS 0.01\nS 0 20\nSI 0 0\n",
         {"PLANE Y 0"}, {"OPTICAL  Z  0  1.000000E+02,"}},
        {"SPS grating on a CPC of four edges", cpc("2"), {"PLANE Y 0"}, {}},
        // A type with no repeated edges: one edge after the grating.
        {"SPS grating on a CPC of another type", cpc("4"), {"PLANE Y 0"},
         {"POINTS X 0,"}},
        // Without HTO: the surface's own sphere after the phase surface.
        {"hologram without a substrate word", hologram + "S 0 20\nSI 0 0\n", {"USERSAG Z 0 0 0,"},
         {"OPTICAL  Z  0  -100.000000  0.000000,"}},
        // HOE with construction points and no HCT: the construction function alone.
        {"two-point hologram without HCT", "S -100 10 N-BK7_SCHOTT\n  HOE\n  HOR 1\n  HWL 550\n  HZ1 10\n  HZ2 -10\n"
                                           "S 0 20\nSI 0 0\n",
         {"USERFUNC 0 0 0  HOE2,"}, {"OPTICAL  Z  0  -100.000000  0.000000,"}},
        // The two-point object refers to the construction function, the
        // phase object to the phase surface; each lies on the sphere.
        {"two-point hologram with phase terms", hologram + "  HZ1 10\n  HZ2 -10\nS 0 20\nSI 0 0\n",
         {"USERFUNC 0 0 0  HOE2,", "USERSAG Z 0 0 0,"},
         {"OPTICAL  Z  0  -100.000000  0.000000,", "OPTICAL  Z  0  -100.000000  0.000000,"}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.Path("d.seq"), head + c.body);
        const CliResult run = RunCli({"-q", "--cpc-points", "10", dir.Path("d.seq"), "-o", dir.Path("d.inr")});
        ASSERT_EQ(run.status, 0) << c.name << "\n" << run.err;
        const std::string inr = ReadTextFile(dir.Path("d.inr"));
        const NamedEntities named = NamedBySurface2(inr);
        EXPECT_EQ(named.diffracts, c.diffracts) << c.name << "\n" << inr;
        EXPECT_EQ(named.objects, c.objects) << c.name << "\n" << inr;
    }
}
