/*
 * Runs the pre-scan over short sequence texts and checks the findings, counts, recommendation and
 * warning it reports. Scan produces the report and Rows cuts its findings down to what can be
 * compared as a list, order included. Two tests hold the pre-scan against its neighbours: its
 * numbered findings must match what ReadLens tells the user, and PreScanCounts must give the same
 * counts without findings. The last test is separate and covers how the output path is derived
 * from the input path.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "frontend/DriverSheet.h"
#include "prescan/PreScan.h"

namespace {

// The ui is local, so whatever the scan tells it is lost on return; tests see the report alone.
PreScanReport Scan(const std::string& text, const std::string& catalogDir = "")
{
    ScriptedUi ui;
    return PreScanText(text, catalogDir, ui);
}

// The part of a finding that the tests compare as a list. The command text and m_changesOptics are
// left out and checked on their own. A surface of -1 means the finding came before the first
// surface.
struct Row {
    int surface;
    std::string message;
    std::string explanation;
    bool operator==(const Row&) const = default;
};

// Keeps the report's order, so comparing the result also fixes the order in which findings are
// listed.
std::vector<Row> Rows(const PreScanReport& report)
{
    std::vector<Row> rows;
    for (const auto& r : report.m_rows) rows.push_back({r.m_surface, r.m_message, r.m_explanation});
    return rows;
}

TEST(PreScan, RowsCountsAndRecommendation)
{
    const PreScanReport report = Scan(
        "FNO 5\n"
        "WL 656 587 486\n"
        "YAN 0 5 10 15\n"
        "SO 0 1E10\n"
        "S 10 5 517.642\n"
        "CIR 5\nREY 3\n"
        "S 10 5 517.642_SCHOTT\nREX 4\n"
        "S 10 5 CAF2_SPECIAL\nCIR 4\n"
        "S 10 5 REFL\nCIR 4\nMCO\n"
        "S 10 5 'PRIV'\nCIR 4\nZOO 3\nZOO THI S2 1 2 3\n"
        "SPS ZRN\nHCT AXY\nHTH\nASF\n"
        "SI\n"
        "GO\n");
    // A missing aperture is noticed when the next surface or GO closes a surface, so that row
    // follows the surface's other findings. The code 517.642 alone is a model glass, but with
    // _SCHOTT it is looked up and not found. The two ZOO statements give a single zoom row, and
    // the quoted glass on surface 5 gives none.
    const std::vector<Row> expected = {
        {-1, "Unsupported CODE V command", "Image space f/number"},
        {1, "Model (fictitious) glass found", ""},
        {1, "Multiple aperture found", ""},
        {2, "GLASS NOT FOUND", ""},
        {2, "No apertures found", ""},  // REX alone is no aperture
        {3, "Special material found", ""},
        {4, "Lens module aberrations not supported", ""},
        {5, "Zoom system", ""},
        {5, "Zernike surfaces not supported", ""},
        {5, "Holographic phase terms involving absolute values not supported", ""},
        {5, "Volume holographic elements not supported", ""},
        {5, "Astigmatic sources not supported", ""},
        {6, "No apertures found", ""},
    };
    EXPECT_EQ(Rows(report), expected);
    // A finding keeps the statement that caused it. Row 4 is about an aperture that is absent, so
    // there is no statement to show and the text is empty.
    EXPECT_EQ(report.m_rows[1].m_command, "S 10 5 517.642");
    EXPECT_EQ(report.m_rows[4].m_command, "");
    EXPECT_EQ(report.m_wavelengthCount, 3);
    EXPECT_EQ(report.m_fieldCount, 4);
    EXPECT_EQ(report.m_lastSurface, 6);
    EXPECT_EQ(report.m_zoomCount, 3);
    EXPECT_TRUE(report.m_warning);
    // The glass not found on surface 2 decides the sentence, ahead of the unsupported, special and
    // missing-aperture findings in the same report.
    EXPECT_EQ(report.m_recommendation,
              "Unknown material encountered; correct SEQ file or manually add to LUMARA INR file");
}

TEST(PreScan, RecommendationOrder)
{
    // Together the rows fix a ranking: unknown glass, then unsupported commands, then special
    // surfaces or materials, then missing apertures. The MOD row, for instance, also lacks an
    // aperture on surface 2 but gets the sentence on special surfaces. MCO is a finding too, yet
    // it leaves the lens ready and raises no warning.
    const struct {
        const char* text;
        const char* recommendation;
        bool warning;
    } cases[] = {
        {"SO\nS\nCIR 1\nS\nCIR 1\nGO\n", "CODE V lens is ready for translation", false},
        {"SO\nS\nCIR 1\nMCO\nS\nCIR 1\nGO\n", "CODE V lens is ready for translation", false},
        {"SO\nS\nCIR 1\nS\nGO\n", "Missing apertures on some surfaces; correct SEQ file or set default in next dialog", true},
        // An aperture given to an earlier surface by name, or to one that does not exist yet.
        {"SO\nS\nS\nCIR 1\nCIR S1 2\nGO\n", "CODE V lens is ready for translation", false},
        {"SO\nS\nS\nCIR 1\nCIR S3 2\nGO\n", "Unsupported commands were found and could affect translation accuracy",
         true},
        {"SO\nS\nCIR 1\nS\n", "CODE V lens is ready for translation", false},  // no GO: last surface untested
        {"SO\nS\nCIR 1\nPIK\nGO\n", "Unsupported commands were found and could affect translation accuracy", true},
        {"WL 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\nSO\nS\nCIR 1\nGO\n",
         "Special surface types and/or materials were found; check LUMARA model", true},
        {"SO\nS\nCIR 1\nMOD\nS\nGO\n", "Special surface types and/or materials were found; check LUMARA model", true},
        // What changes the optics comes first, then the table's order.
        {"SO\nS 10 1 517.642\nCIR 1\nGLB G1\nGO\n",
         "Unsupported commands were found and could affect translation accuracy", true},
        {"SO\nS 10 1 517.642\nCIR 1\nTEM 20\nGO\n",
         "Special surface types and/or materials were found; check LUMARA model", true},
        {"SO\nS 10 1\nPIK RDY S1\nS 10 1 517.642_SCHOTT\nCIR 1\nGO\n",
         "Unknown material encountered; correct SEQ file or manually add to LUMARA INR file", true},
    };
    for (const auto& c : cases) {
        const PreScanReport report = Scan(c.text);
        EXPECT_EQ(report.m_recommendation, c.recommendation) << c.text;
        EXPECT_EQ(report.m_warning, c.warning) << c.text;
    }
    // Sixteen wavelengths are one over the limit. WL stands before SO, hence surface -1, and
    // without GO no aperture row joins it.
    const PreScanReport many = Scan("WL 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\nSO\n");
    // Asserted because the next lines index the row.
    ASSERT_EQ(many.m_rows.size(), 1u);
    EXPECT_EQ(many.m_rows[0].m_message, "More than 15 wavelengths");
    EXPECT_EQ(many.m_rows[0].m_surface, -1);
}

TEST(PreScan, PrivateGlassFormulas)
{
    // LAU is read; another formula is reported where it stands, once per
    // glass, and only inside a PRV block.
    const PreScanReport report = Scan(
        "PRV\nPWL 550\n'A' LAU 2.25 0 0.01\n'B' SCH 2.25 0.1\n'C' G 1.5\n'D' MLT 3 1.5\nEND\n"
        "'E' SCH 2.25\nSO\nS\nCIR 1\nPRV\n'F' cau 1.5 0.01\nEND\nS\nCIR 1\nGO\n");
    const std::vector<Row> expected = {
        {-1, "line 4: Private glass formula SCH not supported", ""},
        {1, "line 13: Private glass formula CAU not supported", ""},
    };
    EXPECT_EQ(Rows(report), expected);
    ASSERT_FALSE(report.m_rows.empty());
    EXPECT_EQ(report.m_rows[0].m_command, "'B' SCH 2.25 0.1");
    EXPECT_EQ(report.m_recommendation, "Unknown material encountered; correct SEQ file or manually add to LUMARA INR file");
    EXPECT_TRUE(report.m_warning);

    // A surface naming a glass the file defined is not sent to the catalogs;
    // one naming the glass left out is.
    const PreScanReport laurent = Scan(
        "PRV\nPWL 550\n'A_SCHOTT' LAU 2.25\n'B' SCH 2.25 0.1\nEND\nSO\nS 1 1 A_SCHOTT\nCIR 1\nS 1 1 B\nCIR 1\nGO\n");
    // A_SCHOTT looks like a catalog name, but the file's own definition comes first. B was left
    // out, so the surface using it gets a second finding of its own.
    EXPECT_EQ(Rows(laurent), (std::vector<Row>{{-1, "line 4: Private glass formula SCH not supported", ""},
                                               {2, "GLASS NOT FOUND", ""}}));
    // A glass given by numbers alone, such as C, counts as defined just as a LAU glass does, so
    // neither surface is reported.
    const PreScanReport defined = Scan("PRV\nPWL 550\n'A' LAU 2.25\n'C' 1.5\nEND\nSO\nS 1 1 A\nCIR 1\nS 1 1 C\nCIR 1\nGO\n");
    EXPECT_TRUE(defined.m_rows.empty());
    EXPECT_EQ(defined.m_recommendation, "CODE V lens is ready for translation");
}

// What the translation says of a statement and the pre-scan's row of it
// name the same line: a bad number, a surface that does not exist yet, a
// private glass left out and a bad zoom value.
TEST(PreScan, RowsNameTheLineTheTranslationNames)
{
    const std::string text = "SO 0 1E10\nS 10 5x\nTHI S5 3\nPRV\nPWL 550\n'X' SCH 1 2\nEND\nS 0 4\nCIR 4\n"
                             "ZOO 2\nZOO THI S1 1 2y\nGO\n";
    std::vector<std::string> rows;
    // The loop may run over a member of the temporary report, because binding to that member keeps
    // the whole report alive. Going through a function that returns a reference would not.
    for (const PreScanRow& row : Scan(text).m_rows)
        if (row.m_message.rfind("line ", 0) == 0) rows.push_back(row.m_message);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "line 2: '5x' was read as 5",
                        "line 3: THI S5 names surface 5, which does not exist yet; the statement was not applied",
                        "line 6: Private glass formula SCH not supported",
                        "line 11: '2y' was read as 2",
                    }));
    // Copied rather than bound to a reference, since a reference reached through -> would not
    // extend the life of what ReadLens returns.
    const std::vector<std::string> messages = ReadLens(text)->ui.m_messages;
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "line 2: '5x' was read as 5",
                            "line 3: THI S5 names surface 5, which does not exist yet; the statement was not applied",
                            "line 11: '2y' was read as 2",
                            "line 6: Private glass formula SCH not supported: X was left out of the INR file",
                        }));
    for (const std::string& row : rows) {
        bool told = false;
        // A prefix is enough: the translation adds to the private glass message that X was left
        // out of the INR file.
        for (const std::string& message : messages) told = told || message.rfind(row, 0) == 0;
        EXPECT_TRUE(told) << row;
    }
}

TEST(PreScan, ValuesAreCountedAtBlanksNewlinesAndTabsOnly)
{
    // A form feed inside a statement separates no values, as in the parser.
    const PreScanReport report = Scan("WL 500\f600 700\nYAN 0\f1 2\tX\nSO\nS\n");
    EXPECT_EQ(report.m_wavelengthCount, 2);
    EXPECT_EQ(report.m_fieldCount, 3);
}

// What the translation will say it could not read as written, on the
// surface the statement changes.
TEST(PreScan, ReadingFindingsNameTheirSurface)
{
    // Without SO the first S becomes surface 0, so S 3 4 is surface 2. The YDE finding goes to
    // surface 1, which it names. THI names a surface 5 that does not exist, so its row goes to the
    // current surface, 2.
    const PreScanReport report =
        Scan("S 0 1e10\nS 1 2\nCIR 1\nS 3 4\nCIR 1\nYDE S1 0,2\nTHI S5 1\nZOO 2\nZOO THI S1 2 x\nGO\n");
    EXPECT_EQ(Rows(report),
              (std::vector<Row>{
                  {0, "No SO statement: the first surface (line 1) was taken as the object surface", ""},
                  {1, "line 6: '0,2' was read as 0", ""},
                  {2, "line 7: THI S5 names surface 5, which does not exist yet; the statement was not applied", ""},
                  {2, "Zoom system", ""},
                  {2, "line 9: 'x' is not a number and was read as 0", ""},
              }));
    // A value misread or a statement dropped changes the optics; the zoom notice merely tells that
    // the lens has zoom positions.
    for (const PreScanRow& row : report.m_rows)
        EXPECT_EQ(row.m_changesOptics, row.m_message != "Zoom system") << row.m_message;
}

TEST(PreScan, CatalogLookupAndLetterCase)
{
    TempDir dir;
    WriteFile(dir.Path("Schott.cat"), "N-BK7 1.5168 64.17\nSF5 1.6727 32.21\n");
    // The part after the underscore picks the catalog and the part before it the glass, both
    // regardless of case, so n-bk7_schott is found in Schott.cat. F2 is missing from that catalog
    // and there is no catalog for hoya, and both read the same to the user. The aperture after si
    // keeps surface 4 from adding a row.
    const PreScanReport report =
        Scan("so 0 1e10\ns 10 5 n-bk7_schott\ncir 4\ns 10 5 F2_SCHOTT\ncir 4\ns 0 5 nbk7_hoya\ncir 4\nsi\ncir 1\ngo\n",
             dir.m_path);
    const std::vector<Row> expected = {{2, "GLASS NOT FOUND", ""}, {3, "GLASS NOT FOUND", ""}};
    EXPECT_EQ(Rows(report), expected);
    EXPECT_EQ(report.m_lastSurface, 4);
}

// A translation reads only the counts: the same as the report's, with no rows.
TEST(PreScan, CountsForATranslation)
{
    TempDir dir;  // no catalog in it
    // A glass that can't be looked up for want of a catalog sets the unchecked flag, whereas a
    // glass defined in the file needs no catalog and does not. A lens without ZOO counts as one
    // zoom position, and -1 as last surface means that no surface was read.
    const struct {
        const char* what;
        // A std::string because one text contains a NUL byte. That row passes its length, 32,
        // since building it from the literal alone would stop at the NUL.
        std::string text;
        int wavelengths, fields, lastSurface, zooms;
        bool unchecked, binary;
    } cases[] = {
        {"zoom lens with findings", "WL 656 587 486\nYAN 0 5 10 15\nSO 0 1E10\nS 10 5 517.642\nS 10 5 CAF2_SPECIAL\n"
         "ZOO 3\nZOO THI S2 1 2 3\nSPS ZRN\nSI\nGO\n", 3, 4, 3, 3, false, false},
        {"catalog glass without a catalog", "WL 587\nSO 0 1E10\nS 10 5 N-BK7_SCHOTT\nCIR 4\nSI\nGO\n", 1, 0, 2, 1,
         true, false},
        {"catalog glasses without a catalog", "WL 587\nSO 0 1E10\nS 10 5 N-BK7_SCHOTT\nS 10 5 F2_SCHOTT\nCIR 4\nSI\nGO\n",
         1, 0, 3, 1, true, false},
        {"private glass of a catalog's name", "PRV\n'N-BK7_SCHOTT' 587 1.5\nEND\nSO 0 1E10\nS 10 5 N-BK7_SCHOTT\nSI\nGO\n",
         0, 0, 2, 1, false, false},
        // Nothing of a file with a NUL byte is scanned.
        {"binary data", std::string("WL 587\nSO 0 1E10\nS 10 5\n\0\nSI\nGO\n", 32), 0, 0, -1, 1, false, true},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        const PreScanReport counts = PreScanCounts(c.text, dir.m_path, ui);
        EXPECT_TRUE(counts.m_rows.empty()) << c.what;
        EXPECT_EQ(counts.m_wavelengthCount, c.wavelengths) << c.what;
        EXPECT_EQ(counts.m_fieldCount, c.fields) << c.what;
        EXPECT_EQ(counts.m_lastSurface, c.lastSurface) << c.what;
        EXPECT_EQ(counts.m_zoomCount, c.zooms) << c.what;
        EXPECT_EQ(counts.m_catalogGlassesUnchecked, c.unchecked) << c.what;
        EXPECT_EQ(counts.m_stoppedEarly, c.binary) << c.what;
        // The same text and directory go through the full scan, so the two entry points can't
        // drift apart on the last surface or on the unchecked flag.
        const PreScanReport report = Scan(c.text, dir.m_path);
        EXPECT_EQ(report.m_lastSurface, counts.m_lastSurface) << c.what;
        EXPECT_EQ(report.m_catalogGlassesUnchecked, counts.m_catalogGlassesUnchecked) << c.what;
    }
}

TEST(DriverSheet, DefaultInrPath)
{
    // The extension is looked for after the last separator, so the dot in /lens.old/Doublet
    // belongs to the folder and .inr is appended. Slash and backslash both separate, and the colon
    // of a drive letter does no harm. Whatever extension the name has is replaced, .txt as well as
    // .seq.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/lenses/Doublet.seq", "/lenses/Doublet.inr"},
        {"/lenses/Triplet.SEQ", "/lenses/Triplet.inr"},
        {"/lenses/Doublet.txt", "/lenses/Doublet.inr"},
        {"/lenses/Doublet", "/lenses/Doublet.inr"},
        {"/lens.old/Doublet", "/lens.old/Doublet.inr"},
        {"/a.seq/b.seq", "/a.seq/b.inr"},
        {"C:\\Lens.old\\Doublet", "C:\\Lens.old\\Doublet.inr"},
        {"C:\\Lenses\\Doublet.seq", "C:\\Lenses\\Doublet.inr"},
        {"C:/Lens.v2/Doublet", "C:/Lens.v2/Doublet.inr"},
        {"C:Doublet.seq", "C:Doublet.inr"},
        {"\\\\server\\Lens.v2\\Doublet", "\\\\server\\Lens.v2\\Doublet.inr"},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultInrPath(c.in), c.out) << c.in;
}

}  // namespace
