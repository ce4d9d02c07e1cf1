#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

// A lens the program translates without a word: every surface has its
// aperture, the glass is a catalog glass no catalog folder is asked about.
std::string Lens(const std::string& first, const std::string& middle = "", const std::string& last = "")
{
    return "SO 0 1e10\nEPD 10\n" + first + "S 50 5 N-BK7_SCHOTT\nCIR 6\nS -50 45\nCIR 6\n" + middle +
           "SI 0 0\nCIR 3\n" + last + "GO\n";
}

// One form of a sequence file, run through the real program.
struct Form {
    const char* name;
    std::string seq;
    std::vector<std::string> inrHas;    // lines of the INR file
    std::vector<std::string> inrLacks;  // lines it must not hold
    std::string said;                   // on standard error, in --prescan and its JSON; empty: nothing
    bool scanned = true;                // the pre-scan can tell it (not what only the paraxial trace finds)
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

void Check(const Form& f)
{
    SCOPED_TRACE(f.name);
    TempDir dir;
    const std::string seq = dir.Path("lens.seq"), inr = dir.Path("lens.inr");
    WriteFile(seq, f.seq);

    const CliResult run = RunCli({"--semi-diameter", "1.0", "-o", inr, seq});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string text = ReadTextFile(inr);
    for (const std::string& line : f.inrHas) EXPECT_TRUE(Has(text, "\n" + line + "\n")) << line << "\n" << text;
    for (const std::string& line : f.inrLacks) EXPECT_FALSE(Has(text, "\n" + line + "\n")) << line << "\n" << text;

    const CliResult scan = RunCli({"--prescan", seq});
    const CliResult json = RunCli({"--prescan", "--json", seq});
    const CliResult strict = RunCli({"--strict", "--semi-diameter", "1.0", "-o", inr, seq});
    const CliResult strictScan = RunCli({"--strict", "--prescan", seq});
    if (f.said.empty()) {
        EXPECT_EQ(strict.status, 0) << strict.err;
        EXPECT_EQ(strictScan.status, 0) << strictScan.out;
        return;
    }
    EXPECT_TRUE(Has(run.err, "seq2inr: " + f.said + "\n")) << run.err;
    EXPECT_EQ(strict.status, 1) << strict.err;
    if (!f.scanned) return;
    EXPECT_TRUE(Has(scan.out, "\t" + f.said + "\t")) << scan.out;
    EXPECT_TRUE(Has(json.out, "\"message\": \"" + f.said + "\"")) << json.out;
    EXPECT_EQ(strictScan.status, 1) << strictScan.out;
}

// Statements after the image surface (from line 9) that name the surface
// they change; the image surface stays current.
TEST(ReadAsWritten, SurfaceQualifiedStatements)
{
    const Form forms[] = {
        {"ADE S1 tilts surface 1", Lens("", "", "ADE S1 10.876174\n"),
         {"  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"SCHOTT_N-BK7\"\n    ROTATE  X  -10.876174  0  0"},
         {},
         ""},
        {"THI S2 and RDY S1", Lens("", "", "THI S2 25\nRDY S1 40\n"),
         {"    SHIFT   Z  30.000000", "  OPTICAL  Z  0  40.000000  0.000000,"},
         {"    SHIFT   Z  50.000000"},
         ""},
        {"K S2 and XDE S2, then CIR for the image", Lens("", "", "K S2 -1\nXDE S2 1.5\nCIR 2\n"),
         {"  OPTICAL  Z  0  -50.000000  -1.000000,", "  OBJECT 'LENS.ELEMENT_1.SURF_2'\n  REDEFINE COLOR 1\n"
          "  INTERFACE COATING \"TRANSMIT\"  \"SCHOTT_N-BK7\"  \"AIR\"\n    SHIFT   X  1.500000",
          "    ELLI   2.000000   2.000000\n  OBJECT 'LENS.ELEMENT_2.SURF_3.IMAGE'"},
         {},
         ""},
        {"GLA S1, CIR S2 and STO S2 in lower case", Lens("", "", "gla s1 N-SF5_SCHOTT\ncir s2 4\nsto s2\n"),
         {"  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"SCHOTT_N-SF5\"", "    ELLI   4.000000   4.000000",
          "  OBJECT 'LENS.ELEMENT_1.SURF_2.ASTOP'"},
         {},
         ""},
        {"SO, SI and SS name the object, the image and the stop", Lens("", "", "THI SO 1e9\nCIR SI 2\nCIR SS 5\n"),
         {"    ELLI   5.000000   5.000000\n  OBJECT 'LENS.ELEMENT_1.SURF_1.ASTOP'",
          "    ELLI   2.000000   2.000000\n  OBJECT 'LENS.ELEMENT_2.SURF_3.IMAGE'"},
         {},
         ""},
        // The pre-scan's "No apertures found" for surface 1 goes when a later statement gives it one.
        {"an aperture given after the image", "SO 0 1e10\nEPD 10\nS 50 5 N-BK7_SCHOTT\nS -50 45\nCIR 6\nSI 0 0\nCIR 3\n"
         "CIR S1 4\nGO\n",
         {"    ELLI   4.000000   4.000000\n  OBJECT 'LENS.ELEMENT_1.SURF_1.ASTOP'"}, {}, ""},
        {"a surface that does not exist yet", Lens("THI S2 7\n"), {"    SHIFT   Z  5.000000"}, {},
         "line 3: THI S2 names surface 2, which does not exist yet; the statement was not applied"},
    };
    for (const Form& f : forms) Check(f);
}

TEST(ReadAsWritten, NumbersThatAreNotNumbers)
{
    const Form forms[] = {
        {"infinity", "SO 0 inf\nEPD 10\nS 50 5 N-BK7_SCHOTT\nCIR 6\nSI 0 0\nCIR 3\nGO\n", {}, {},
         "line 1: 'inf' is not a number and was read as 0"},
        {"a decimal comma", Lens("", "", "CIR 2,5\n"), {"    ELLI   2.000000   2.000000"}, {},
         "line 9: '2,5' was read as 2"},
        {"two points", Lens("", "YDE 1.2.3\n"), {"    SHIFT   Y  1.200000"}, {}, "line 7: '1.2.3' was read as 1.2"},
        // Zoom values, on the zoom line or as statements of their own.
        {"a zoom value", Lens("", "", "ZOO 2\nZOO THI S2 40 4,5\n"), {}, {},
         "line 10: '4,5' was read as 4"},
        {"a zoom value of its own", Lens("", "", "ZOO 2\nZOO THI S2\n40\n4,5\n"), {}, {},
         "line 12: '4,5' was read as 4", false},
        // A glass word is no number, nor is a solve word.
        {"a glass after the numbers", Lens("", "", "GLA S1 SF5_SCHOTT\n"), {}, {}, ""},
    };
    for (const Form& f : forms) Check(f);
}

TEST(ReadAsWritten, FileWithoutObjectStatement)
{
    const Form forms[] = {
        {"first surface S", "S 0 300\nEPD 10\nS 50 5 N-BK7_SCHOTT\nCIR 6\nS -50 45\nCIR 6\nSI 0 0\nCIR 3\nGO\n",
         {"    SHIFT   Z  305.000000"}, {},
         "No SO statement: the first surface (line 1) was taken as the object surface"},
        {"S0 is the object", "S0 0 300\nEPD 10\nS 50 5 N-BK7_SCHOTT\nCIR 6\nSI 0 0\nCIR 3\nGO\n", {}, {}, ""},
    };
    for (const Form& f : forms) Check(f);
}

TEST(ReadAsWritten, SolvesAndReferencesNotWorkedOut)
{
    const Form forms[] = {
        {"a pickup", Lens("", "", "PIK RDY S2 S1 -1 0\n"), {"  OPTICAL  Z  0  -50.000000  0.000000,"}, {},
         "line 9: PIK on surface 3 was not honoured (parameter pickup); the surface keeps the values the file "
         "gives it"},
        {"a global reference", Lens("", "GLB G1\n"), {}, {},
         "line 7: GLB on surface 2 was not honoured (surface coordinates relative to global surface); the surface "
         "keeps the values the file gives it"},
        {"a thickness solve", Lens("", "THI HMY 0\n"), {"    SHIFT   Z  50.000000"}, {},
         "line 7: THI HMY on surface 2 was not honoured (thickness solve); the surface keeps the values the file "
         "gives it"},
    };
    for (const Form& f : forms) Check(f);
}

// PIM on surface 2 (line 7): a biconvex N-BK7 lens, radii 50 and -50,
// 5 thick. At 587.56 nm n = 1.5168001 (the table's Sellmeier formula); the
// ray parallel to the axis at height 1 leaves surface 1 with
// u1 = -(n - 1) / 50 / n, meets surface 2 at y2 = 1 + 5 u1 = 0.9659282 and
// leaves it with u2 = n u1 - y2 (1 - n) / -50 = -0.0203198, so the image lies
// -y2 / u2 = 47.536217 behind surface 2: the image surface at 52.536217.
TEST(ReadAsWritten, ImageDistanceSolve)
{
    const std::string lens = "SO 0 1e10\nEPD 10\nWL 587.56\nS 50 5 N-BK7_SCHOTT\nCIR 6\nS -50 %s\nCIR 6\nPIM\n"
                             "SI 0 0\nCIR 3\nGO\n";
    auto with = [&lens](const std::string& thickness, const std::string& glass = "N-BK7_SCHOTT") {
        std::string text = lens;
        text.replace(text.find("%s"), 2, thickness);
        text.replace(text.find("N-BK7_SCHOTT"), 12, glass);
        return text;
    };
    const Form forms[] = {
        // As an export stores it: kept as written, nothing said.
        {"the stored distance is the solved one", with("47.53622"), {"    SHIFT   Z  52.536220"}, {}, ""},
        {"a stored distance that is not the image's", with("45"), {"    SHIFT   Z  52.536217"},
         {"    SHIFT   Z  50.000000"}, "line 8: PIM: image distance 47.5362 instead of the stored 45.0000", false},
        {"a glass without an index", with("45", "XYZ"), {"    SHIFT   Z  50.000000"}, {},
         "line 8: PIM: the image distance could not be worked out (XYZ has no index here); the stored 45.0000 was "
         "kept",
         false},
    };
    for (const Form& f : forms) Check(f);
}

TEST(ReadAsWritten, RemarkLineInsideAContinuation)
{
    const Form forms[] = {
        {"a lens that needs no word", Lens(""), {"    ELLI   6.000000   6.000000"}, {}, ""},
        // The remark line ends the surface statement, so CIR 3 gives
        // surface 1 its aperture instead of being joined to the statement.
        {"remark line inside a continuation",
         "SO 0 1e10\nEPD 10\nS 50 5 N-BK7_SCHOTT &\n  ! flint\nCIR 3\nS -50 45\nCIR 6\nSI 0 0\nCIR 3\nGO\n",
         {"    ELLI   3.000000   3.000000\n  OBJECT 'LENS.ELEMENT_1.SURF_1.ASTOP'"},
         {},
         ""},
    };
    for (const Form& f : forms) Check(f);
}

}  // namespace
