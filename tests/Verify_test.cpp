/*
 * Runs the translator as a program through RunCli and checks the exit status and the verdict that
 * --verify prints. Verification is reached in two ways: one command translates a lens and checks
 * what it has just written, with the verdict in run.err, or a lens and an existing INR file are
 * given together, with the verdict in run.out. Agreement ends with status 0; a disagreement, or a
 * surface that cannot be traced, ends with status 1. The tests of faults translate first, edit the
 * text with Replaced and verify the edited copy, so the searched texts must match the writer's
 * spacing and decimals exactly. A test that writes files makes its own TempDir, whose file names
 * its cases reuse one after another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

// seq2inr --verify through the real program: translations that agree with
// their lens, and INR files edited so that they must not.

namespace {

// Held as std::string, not as bare macros, so that + can join the folder to a file name; two
// string literals could not be added.
const std::string kExamples = SEQ2INR_EXAMPLES_DIR;
const std::string kGlassData = SEQ2INR_GLASS_DATA;

// The comparison is case-sensitive, which the tests rely on: "Verified: " is not found inside "Not
// verified: ".
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Changes the first occurrence only. A text that is not there fails the running test but does not
// stop it, and the text comes back unedited; without that failure a changed output format would
// leave the fault tests verifying a file nobody had edited.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // When the searched text occurs more than once, the edit lands on the one nearest the start of
    // the file, so a case must pick a text whose first occurrence is the surface it means.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> Lenses()
{
    std::vector<std::string> lenses;
    for (const std::string& folder : {kExamples, std::string(SEQ2INR_CORPUS_DIR)}) {
        // With an error code the iterator does not throw when a folder cannot be opened: it starts
        // at its end, and that folder adds no lenses.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".seq") lenses.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting the full paths gives the same order of lenses, and
    // of failure messages, on every run.
    std::sort(lenses.begin(), lenses.end());
    return lenses;
}

// The option sets of scripts/option-sets.sh that translate (the pre-scan
// translates nothing). A lens of one position refuses position 2 (and is
// passed over); the prompts take their defaults; GLASSDATA is the catalog
// folder beside the corpus.
const char* const kOptionSets[] = {
    "",
    "--annotate",
    "--dummies",
    "--no-edges",
    "--no-colour",
    "--fresnel --reflectivity 0.9",
    "--semi-diameter 2.5",
    "--zoom-mode 2",
    "--zoom-mode 3 --origin 2",
    "--annotate --dummies --fresnel --zoom-mode 2",
    "--zoom-mode 1 --zoom-position 2",
    "--catalog-dir GLASSDATA",
    "--prompt --cpc-points 10",
};

// Splits at blanks only, with no quoting, so a value in an option set cannot hold a blank itself.
// "--zoom-mode 3 --origin 2" gives four words; the empty set gives none, and a run of blanks gives
// no empty words.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    // A word is stored when the blank after it is met; the blank added at the end makes the last
    // word get stored too.
    for (char c : text + " ") {
        if (c != ' ') word += c;
        else if (!word.empty()) words.push_back(word), word.clear();
    }
    return words;
}

// One test per option set, so that they run side by side; the lenses are
// looked up when the test runs.
class VerifyEveryLens : public ::testing::TestWithParam<const char*> {};

}  // namespace

// Translates and verifies each lens under one option set, in a single command per lens. The
// expectations do not stop the loop, so one run reports every lens that fails, each message naming
// the lens and the set.
TEST_P(VerifyEveryLens, InEveryOptionSet)
{
    const char* set = GetParam();
    TempDir dir;
    for (const std::string& lens : Lenses()) {
        // These arguments are common to all sets and come first. The set "--semi-diameter 2.5"
        // therefore gives that option a second time, after the 1.0 here.
        std::vector<std::string> args = {"--verify", "-q", "--glass-data", kGlassData, "--semi-diameter", "1.0"};
        // The placeholder is exchanged after the set has been split, so a corpus path with blanks
        // in it still arrives as one argument.
        for (const std::string& w : Words(set))
            args.push_back(w == "GLASSDATA" ? std::string(SEQ2INR_CORPUS_DIR) + "/../glassdata" : w);
        // The output is the temporary folder with an empty file name. All lenses of the set write
        // into the same folder, because it lives as long as the test.
        args.insert(args.end(), {lens, "-o", dir.Path("")});
        // Enter at every question: its default.
        const bool asks = Contains(set, "--prompt");
        const CliResult run = RunCli(args, asks ? std::string(1000, '\n') : "");
        // All three conditions are needed to pass a lens over: the set asks for position 2, the
        // status is 2 and the message gives the range 1 to 1. Any other refusal falls through to
        // the expectations below and fails.
        if (Contains(set, "--zoom-position 2") && run.status == 2 && Contains(run.err, "Must be between 1 and 1"))
            continue;
        EXPECT_EQ(run.status, 0) << lens << " [" << set << "]\n" << run.err;
        // The two text checks complement each other: the first proves that a verdict was printed
        // at all, the second that no other verdict of the same run, such as that of another zoom
        // position, was a refusal.
        EXPECT_TRUE(Contains(run.err, "Verified: ")) << lens << " [" << set << "]\n" << run.err;
        EXPECT_FALSE(Contains(run.err, "Not verified")) << lens << " [" << set << "]\n" << run.err;
    }
}

// Makes one test of each entry of kOptionSets. A set added to that array is tested without a
// change here.
INSTANTIATE_TEST_SUITE_P(ExamplesAndCorpus, VerifyEveryLens, ::testing::ValuesIn(kOptionSets),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest wants unique names of letters, digits and underscores.
                             // The index keeps names apart even where the stripped texts would be
                             // alike, and gives the empty set a name: entry 0 becomes "set0", and
                             // "--no-edges", entry 3, becomes "set3noedges".
                             std::string name = "set" + std::to_string(info.index);
                             // Keeps letters and digits and drops dashes, blanks and dots, so
                             // "0.9" contributes "09". The cast to unsigned char is needed because
                             // isalnum is undefined for negative char values.
                             for (char c : std::string(info.param))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST(Verify, VerdictLineOfALens)
{
    // Three fields of 37 rays each: the chief ray and two rings of 18.
    TempDir dir;
    const CliResult run = RunCli({"--verify", "--glass-data", kGlassData, kExamples + "/cemented_doublet.seq", "-o",
                                  dir.Path("d.inr")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The leading line break requires the verdict to begin a line of its own after earlier output,
    // which is there because -q is not given. The text stops before the size of the agreement, a
    // figure that may vary; only its unit is checked, on its own.
    EXPECT_TRUE(Contains(run.err, "\nseq2inr: Verified: 111 rays at 3 fields, the INR file agrees with the lens to "))
        << run.err;
    EXPECT_TRUE(Contains(run.err, " mm\n")) << run.err;
    EXPECT_FALSE(Contains(run.err, "none of them reaches the image")) << run.err;
}

TEST(Verify, VerdictSaysWhenNoRayReachesTheImage)
{
    // The stop is the mirror's aperture of radius 10 about y = 30; the
    // estimate's 37 rays, collimated along z, are aimed at the paraxial pupil
    // on the axis (radius 10): every one misses the aperture, in the lens and
    // in the file alike, which is all the two can agree on.
    TempDir dir;
    // EPD 20 makes a beam of radius 10, y from -10 to 10, while the aperture of radius 10 moved by
    // 30 spans y from 20 to 40. The two do not overlap.
    WriteFile(dir.Path("oap.seq"), "DIM M\nWL 587.6\nYAN 0\nSO 0 1E10\nEPD 20\nS -200 -100 REFL\n  K -1\n  CIR 10\n"
                                   "  ADY 30\n  STO\nSI 0 0\n  CIR 5\n");
    const CliResult run = RunCli({"--verify", "-q", dir.Path("oap.seq"), "-o", dir.Path("oap.inr")});
    // Losing every ray is still agreement, as long as both models lose them at the same place, so
    // the status is 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "seq2inr: Verified: 37 rays at 1 field, the INR file agrees with the lens to "))
        << run.err;
    // The searched text starts with the end of the verdict line, which ties the explanation to the
    // line directly after it.
    EXPECT_TRUE(Contains(run.err, " mm\nseq2inr: none of them reaches the image, in the lens or in the INR file: "
                                  "compared up to where each is lost\n"))
        << run.err;
}

// Constructs that must survive the round trip from lens to INR file and back through the reader.
// Each body is put behind a common head, written out plain and annotated, and verified in the same
// command.
TEST(Verify, ConstructLenses)
{
    // YAN 0 1 gives two fields, hence the 74 rays expected below (2 x 37). The head ends with the
    // object's line, so the first S of a body is surface 1.
    const std::string head = "RDM\nDIM M\nWL 550\nEPD 10\nYAN 0 1\nSO 0 1E10\n";
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"folds of 22 and 23 degrees",
         "S 0 30\n  STO\nS 0 -40 REFL\n  BDE 22\n  BEN\nS 0 40 REFL\n  BDE 23\n  BEN\nS 0 20\nSI 0 0\n"},
        {"five folds of 9 degrees", "S 0 30\n  STO\nS 0 -40 REFL\n  BDE 9\n  BEN\nS 0 40 REFL\n  BDE 9\n  BEN\n"
                                    "S 0 -40 REFL\n  BDE 9\n  BEN\nS 0 40 REFL\n  BDE 9\n  BEN\nS 0 -40 REFL\n"
                                    "  BDE 9\n  BEN\nS 0 -20\nSI 0 0\n"},
        {"tilted and decentred mirror", "S 0 30\n  STO\nS -200 -50 REFL\n  YDE 2\n  ADE 3\nS 0 0\nSI 0 0\n"},
        {"DAR", "S 50 5 N-BK7_SCHOTT\n  STO\nS -50 10\n  YDE 0.5\n  ADE 2\n  DAR\nS 0 40\nSI 0 0\n"},
        {"REV", "S 50 5 N-BK7_SCHOTT\n  STO\n  XDE 0.3\n  BDE 1\n  REV\nS -50 40\nSI 0 0\n"},
        {"RET", "S 50 5 N-BK7_SCHOTT\n  STO\n  YDE 0.4\nS -50 10\nS 0 30\n  RET S1\nSI 0 0\n"},
        {"fold with a decentred aperture", "S 0 30\n  STO\nS 0 -40 REFL\n  ADE 45\n  BEN\n  CIR 8\n  ADY 1\nS 0 0\n"
                                           "SI 0 0\n"},
        {"asphere", "S 40 5 N-BK7_SCHOTT\n  STO\n  K -0.6\n  A 2E-6\n  B -1E-9\nS -80 45\nSI 0 0\n"},
        {"cylinder", "S 0 5 N-BK7_SCHOTT\n  STO\nS 0 45\n  CYL\n  RDX -40\nSI 0 0\n"},
        {"parabolic mirror", "S 0 30\n  STO\nS -200 -100 REFL\n  K -1\nSI 0 0\n"},
        {"2e8 space inside the lens", "S 0 30\n  STO\nS 0 2E8\nS 0 -5\nSI 0 0\n"},
        {"finite object", "S 50 5 N-BK7_SCHOTT\n  STO\nS -50 40\nSI 0 0\n"},
        {"X toroid", "S 40 5 N-BK7_SCHOTT\n  STO\n  XTO\n  RDX 60\n  A 1E-6\nS -80 45\nSI 0 0\n"},
        {"Y toroid", "S 40 5 N-BK7_SCHOTT\n  STO\n  YTO\n  RDX 60\n  K -0.5\nS -80 45\nSI 0 0\n"},
        {"anamorphic asphere",
         "S 40 5 N-BK7_SCHOTT\n  STO\n  AAS\n  RDX 60\n  KX -0.5\n  AR 1E-6\n  AP 0.2\nS -80 45\nSI 0 0\n"},
        {"SPS ODD", "S 40 5 N-BK7_SCHOTT\n  STO\n  SPS ODD\n  SCO C1 -0.5\n  SCO C4 1E-5\nS -80 45\nSI 0 0\n"},
        {"SPS SCN", "S 40 5 N-BK7_SCHOTT\n  STO\n  SPS SCN\n  SCO C1 -0.5\n  SCO C2 1E-5\nS -80 45\nSI 0 0\n"},
        {"spline", "S 40 5 N-BK7_SCHOTT\n  STO\n  SPL\n  SP1 0.05006\n  SP2 0.10050\n  SP3 0.15171\n  SP4 0.20412\n"
                   "  H1 2\n  H2 4\n  H3 6\n  H4 8\nS -80 45\nSI 0 0\n"},
        {"grating", "S 0 5 N-BK7_SCHOTT\n  STO\n  GRT\n  GRO 1\n  GRS 0.01\nS 0 45\nSI 0 0\n"},
        {"grating ruled across (0, 0.6, 0.8)",
         "S 0 5 N-BK7_SCHOTT\n  STO\n  GRT\n  GRO -1\n  GRS 0.01\n  GRY 0.6\n  GRZ 0.8\nS 0 45\nSI 0 0\n"},
        {"grating on a mirror", "S 0 30\n  STO\nS -200 -50 REFL\n  GRT\n  GRO 1\n  GRS 0.05\n  GRX 1\n  GRY 0\nSI 0 0\n"},
        // Rulings in SPS coefficients 77 (spacing), 78 to 80 (direction), 81 (order).
        {"SPS grating on an SPS ODD asphere",
         "S 40 5 N-BK7_SCHOTT\n  STO\n  SPS ODD\n  SCO C1 -0.5\n  SCO C77 0.01\n  SCO C79 1\n  SCO C81 1.9\n"
         "S -80 45\nSI 0 0\n"},
        {"SPS grating ruled across (0.6, 0.8, 0)",
         "S 0 5 N-BK7_SCHOTT\n  STO\n  SPS ODD\n  SCO C77 0.02\n  SCO C78 0.6\n  SCO C79 0.8\n  SCO C81 -1\n"
         "S 0 45\nSI 0 0\n"},
        {"fresnel lens", "S 0 5 N-BK7_SCHOTT\n  STO\nS -80 45\n  CUF 0.01\nSI 0 0\n"},
        {"fresnel lens with a grating",
         "S 0 5 N-BK7_SCHOTT\n  STO\nS -80 45\n  CUF 0.01\n  GRT\n  GRO 1\n  GRS 0.02\nSI 0 0\n"},
        {"ideal lens", "S 0 30\n  STO\nS 0 10\nS 0 40\nAFI 50\nSI 0 0\n"},
        {"ideal lens behind a mirror", "S 0 30\n  STO\nS 0 -20 REFL\n  ADE 3\nS 0 -10\nS 0 -40\nAFI 50\nSI 0 0\n"},
        {"lens module", "S 0 30\n  STO\nS 0 45\n  MFL 50\n  MOD\nS 0 10\nSI 0 0\n"},
    };
    TempDir dir;
    // Every case overwrites lens.seq and lens.inr, so after a failure the folder holds only the
    // files of the latest case; the messages carry the case's name and form instead.
    for (const auto& c : cases)
        for (const char* form : {"plain", "--annotate"}) {
            std::string text = head + c.body;
            // The case is recognised by its name, so renaming it in the table would leave the
            // object at 1E10 and quietly test an ordinary lens. The object distance sits in the
            // shared head, out of reach of the case's body.
            if (std::string(c.name) == "finite object") text = Replaced(text, "SO 0 1E10", "SO 0 200");
            WriteFile(dir.Path("lens.seq"), text);
            std::vector<std::string> args = {"--verify", "-q", "--glass-data", kGlassData, dir.Path("lens.seq"), "-o",
                                             dir.Path("lens.inr")};
            // "plain" is only a label for the messages and is not passed to the program. The
            // conversion to std::string makes the comparison one of characters, not of pointers.
            if (std::string(form) == "--annotate") args.insert(args.begin(), form);
            const CliResult run = RunCli(args);
            EXPECT_EQ(run.status, 0) << c.name << " " << form << "\n" << run.err;
            EXPECT_TRUE(Contains(run.err, "seq2inr: Verified: 74 rays at 2 fields"))
                << c.name << " " << form << "\n" << run.err;
        }
}

// Shows that the check can fail: a verifier that accepted everything would pass ConstructLenses
// but not this test.
TEST(Verify, EditedConstructsAreCaught)
{
    // Each construct lens written, then one of its values edited in the file.
    const std::string head = "RDM\nDIM M\nWL 550\nEPD 10\nYAN 0 1\nSO 0 1E10\n";
    // The searched text is the value as the writer formats it, which often differs from the lens:
    // KX -0.5 is found as "-5.000000E-01", AFI 50 as a power of size 1/50 in "-0.020000", and
    // slope SP2 0.10050 at height H2 4 as "4.000000   0.100500". The verdict names the surface
    // where the models first part, counted in the lens's order, or the line the reader stops at.
    const struct {
        const char* name;
        std::string body;
        const char* from;
        const char* to;
        const char* verdict;
    } cases[] = {
        {"the toroid swept the other way", "S 40 5 N-BK7_SCHOTT\n  STO\n  XTO\n  RDX 60\nS -80 45\nSI 0 0\n",
         "TORIC  40.000000", "TORIC  -40.000000", "Not verified: the models part at surface 1: rays differ by "},
        {"the Y toroid left unturned", "S 40 5 N-BK7_SCHOTT\n  STO\n  YTO\n  RDX 60\nS -80 45\nSI 0 0\n",
         "ROTATE Z 90 0.0 0.0,", "ROTATE Z 0 0.0 0.0,", "Not verified: the models part at surface 1: rays differ by "},
        {"the anamorphic asphere's x conic changed",
         "S 40 5 N-BK7_SCHOTT\n  STO\n  AAS\n  RDX 60\n  KX -0.5\nS -80 45\nSI 0 0\n", "-5.000000E-01",
         "-1.500000E+00", "Not verified: the models part at surface 1: rays differ by "},
        {"the SCN function's text changed", "S 40 5 N-BK7_SCHOTT\n  STO\n  SPS SCN\n  SCO C1 -0.5\nS -80 45\nSI 0 0\n",
         "A=_4*_5", "A=_4*_6", "Not verified: the INR file holds what the reader cannot read (line "},
        {"the grating's order flipped", "S 0 5 N-BK7_SCHOTT\n  STO\n  GRT\n  GRO 1\n  GRS 0.01\nS 0 45\nSI 0 0\n",
         "DIFFRACT  .2  1", "DIFFRACT  .2  -1", "Not verified: the models part at surface 2: "},
        {"the SPS grating's spacing doubled",
         "S 0 5 N-BK7_SCHOTT\n  STO\n  SPS ODD\n  SCO C77 0.01\n  SCO C79 1\n  SCO C81 1\nS 0 45\nSI 0 0\n",
         "MULTIPLE 1 1.000000E-02", "MULTIPLE 1 2.000000E-02", "Not verified: the models part at surface 2: "},
        {"the ideal lens's power changed", "S 0 30\n  STO\nS 0 10\nS 0 40\nAFI 50\nSI 0 0\n", "-0.020000",
         "-0.021000", "Not verified: the models part at surface 3: rays differ by "},
        {"the lens module 1 mm thinner", "S 0 30\n  STO\nS 0 45\n  MFL 50\n  MOD\nS 0 10\nSI 0 0\n",
         "45.000000  5.", "44.000000  5.", "Not verified: the models part at surface 4: "},
        {"the fresnel lens bent by its base", "S 0 5 N-BK7_SCHOTT\n  STO\nS -80 45\n  CUF 0.01\nSI 0 0\n",
         "REDEFINE  NORMAL  .2", "REDEFINE  NORMAL  .1", "Not verified: the models part at surface 3: rays differ by "},
        {"a spline slope changed",
         "S 40 5 N-BK7_SCHOTT\n  STO\n  SPL\n  SP1 0.05006\n  SP2 0.10050\n  SP3 0.15171\n  SP4 0.20412\n"
         "  H1 2\n  H2 4\n  H3 6\n  H4 8\nS -80 45\nSI 0 0\n",
         "4.000000   0.100500", "4.000000   0.110500", "Not verified: the models part at surface 1: rays differ by "},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.Path("c.seq"), head + c.body);
        // An ASSERT ends the whole test, the cases after this one included. Going on would read a
        // c.inr that is missing or left over from the case before.
        ASSERT_EQ(RunCli({"-q", dir.Path("c.seq"), "-o", dir.Path("c.inr")}).status, 0) << c.name;
        // The edited text goes to a file of its own and the lens file stays as it is, so the edit
        // is the only thing the verdict can be about.
        WriteFile(dir.Path("edited.inr"), Replaced(ReadTextFile(dir.Path("c.inr")), c.from, c.to));
        const CliResult run = RunCli({"--verify", "--glass-data", kGlassData, dir.Path("c.seq"), dir.Path("edited.inr")});
        // Status 1 is told apart from 2, with which the program refuses a command line: a mistake
        // in the arguments cannot pass for a fault that was caught.
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, c.verdict)) << c.name << "\n" << run.out;
    }
}

// Surfaces with no real-ray trace must give a refusal with the reason, not a verdict of agreement.
// The verdict is expected in run.err, as translation and check happen in one command.
TEST(Verify, NamesWhatNeitherModelTraces)
{
    const std::string head = "RDM\nDIM M\nWL 550\nEPD 10\nYAN 0\nSO 0 1E10\n";
    // A case holds its whole lens here, not a body for the common head: the gradient-index case
    // needs three wavelengths and a private glass defined before its first surface, so it brings
    // its own head.
    const struct {
        const char* name;
        std::string lens;
        const char* verdict;
    } cases[] = {
        {"radial hologram", head + "S 0 30\n  STO\nS -100 10 N-BK7_SCHOTT\n  HOE\n  HWL 550\n  HCT R\n  HCO C1 0.001\n"
                                   "S 0 20\nSI 0 0\n",
         "Not verified: surface 2 cannot be traced with real rays (a hologram (HOE) with a radial phase polynomial "
         "(HCT R))\n"},
        {"XY hologram", head + "S 0 30\n  STO\nS 0 10\n  HOE\n  HWL 550\n  HCT XY\n  HCO C4 0.001\nS 0 20\nSI 0 0\n",
         "Not verified: surface 2 cannot be traced with real rays (a hologram (HOE) with an XY phase polynomial "
         "(HCT XY))\n"},
        {"two-point hologram", head + "S 0 30\n  STO\nS 0 10\n  HOE\n  HWL 550\n  HZ1 10\n  HZ2 -10\nS 0 20\nSI 0 0\n",
         "Not verified: surface 2 cannot be traced with real rays (a two-point hologram (HOE))\n"},
        {"CPC", head + "S 0 30\n  STO\nS 0 10 REFL\n  SPS CPC\n  SCO C1 1\n  SCO C2 0.5\n  CIR 5\nS 0 -20\nSI 0 0\n",
         "Not verified: surface 2 cannot be traced with real rays (an SPS CPC surface, a concentrator written as "
         "edge points)\n"},
        {"gradient-index glass",
         "RDM\nDIM M\nWL 700 589.3 480\nREF 2\nEPD 10\nYAN 0\nSO 0 1E10\nPRV\nPWL 700 480\n'G1' 1.8497 1.798\n"
         "AXG C1 0.1\nEND\nS 40 5 'G1'\n  STO\nS -80 45\nSI 0 0\n",
         "Not verified: surface 1 cannot be traced with real rays (index gradient of G1)\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.Path("n.seq"), c.lens);
        // 10 is the lowest count that --cpc-points takes, which keeps the concentrator's edge
        // points few. The option is given in every case but matters to the CPC alone.
        const CliResult run = RunCli({"--verify", "-q", "--cpc-points", "10", "--glass-data", kGlassData,
                                      dir.Path("n.seq"), "-o", dir.Path("n.inr")});
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        // The expected text runs to the line's end, so the complete reason is compared, including
        // the construct's name in brackets.
        EXPECT_TRUE(Contains(run.err, std::string("seq2inr: ") + c.verdict)) << c.name << "\n" << run.err;
    }
}

TEST(Verify, ZoomedGlassInEveryPosition)
{
    TempDir dir;
    // Surface 1 is N-BK7 in position 1 and N-SF5 in position 2. Surface 2 names no glass of its
    // own, yet its interface in the file must change as well, since it names the medium in front
    // of it.
    WriteFile(dir.Path("zg.seq"), "RDM\nDIM M\nWL 587.6\nEPD 10\nYAN 0\nSO 0 1E10\nS 40 4 N-BK7_SCHOTT\n  CIR 12\n"
                                  "  STO\nS -60 50\n  CIR 12\nSI 0 0\n  CIR 10\nZOO 2\n"
                                  "ZOO GLA S1 N-BK7_SCHOTT N-SF5_SCHOTT\n");
    const CliResult run = RunCli({"--verify", "-q", "--glass-data", kGlassData, "--zoom-mode", "2", dir.Path("zg.seq"),
                                  "-o", dir.Path("zg.inr")});
    EXPECT_EQ(run.status, 0) << run.err;
    // With --zoom-mode 2 each position has its own file, named in capitals after the output, and
    // its own verdict with the file's name in front. One verdict for the whole run would not show
    // that both were checked.
    EXPECT_TRUE(Contains(run.err, "seq2inr: ZG_ZOOM1.INR: Verified: 37 rays at 1 field")) << run.err;
    EXPECT_TRUE(Contains(run.err, "seq2inr: ZG_ZOOM2.INR: Verified: 37 rays at 1 field")) << run.err;

    // The second position as written before the next surface took the zoomed glass.
    const std::string stale = Replaced(ReadTextFile(dir.Path("ZG_ZOOM2.INR")), "\"SCHOTT_N-SF5\"  \"AIR\"",
                                       "\"SCHOTT_N-BK7\"  \"AIR\"");
    WriteFile(dir.Path("STALE_ZOOM2.INR"), stale);
    const CliResult caught = RunCli({"--verify", "--glass-data", kGlassData, dir.Path("zg.seq"), dir.Path("STALE_ZOOM2.INR")});
    EXPECT_EQ(caught.status, 1) << caught.out << caught.err;
    // Surface 1 of the stale file still leads into SCHOTT_N-SF5, so nothing is wrong there. The
    // contradiction appears at surface 2, whose front medium is still SCHOTT_N-BK7.
    EXPECT_TRUE(Contains(caught.out, "Not verified: the models part at surface 2: in the INR file the ray in "
                                     "SCHOTT_N-SF5 meets surface 2, an interface between SCHOTT_N-BK7 and AIR\n"))
        << caught.out;
}

// Edits to the translation of one example lens, each starting from the same unedited text so that
// they do not add up.
TEST(Verify, EditedFilesAreCaught)
{
    TempDir dir;
    const std::string lens = kExamples + "/cemented_doublet.seq";
    ASSERT_EQ(RunCli({"-q", lens, "-o", dir.Path("d.inr")}).status, 0);
    const std::string inr = ReadTextFile(dir.Path("d.inr"));
    // The file as written agrees.
    const CliResult same = RunCli({"--verify", "--glass-data", kGlassData, lens, dir.Path("d.inr")});
    // The control: if the unedited file did not agree, the refusals below would prove nothing
    // about the edits.
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    EXPECT_TRUE(Contains(same.out, "Verified: 111 rays at 3 fields")) << same.out;

    // A statement of no construct the writers emit, after the first colour line.
    const std::size_t colour = inr.find("  REDEFINE COLOR 2\n");
    // The position is used as the end of a count on the next line, so a missing text has to stop
    // the test here.
    ASSERT_NE(colour, std::string::npos);
    const std::string unknownLine = std::to_string(std::count(inr.begin(), inr.begin() + colour, '\n') + 2);
    // The two glass cases aim at different checks. Swapping the medium on both of its interfaces
    // leaves the file consistent, so only the bending of rays at surface 3 gives it away. Renaming
    // it on one interface contradicts the medium the ray is in, and the verdict names both media
    // at surface 2.
    const struct {
        const char* name;
        std::string edited;
        std::string verdict;
    } cases[] = {
        {"the second radius's sign flipped", Replaced(inr, "OPTICAL  Z  0  -45.000000", "OPTICAL  Z  0  45.000000"),
         "Not verified: the models part at surface 2: rays differ by "},
        {"the medium between the glasses swapped for another glass",
         Replaced(Replaced(inr, "\"MODEL1\"  \"SCHOTT_N-SF5\"", "\"MODEL1\"  \"SCHOTT_N-BK7\""),
                  "\"SCHOTT_N-SF5\"  \"AIR\"", "\"SCHOTT_N-BK7\"  \"AIR\""),
         "Not verified: the models part at surface 3: rays differ by "},
        {"the front medium named air", Replaced(inr, "\"MODEL1\"  \"SCHOTT_N-SF5\"", "\"AIR\"  \"SCHOTT_N-SF5\""),
         "Not verified: the models part at surface 2: in the INR file the ray in MODEL1 meets surface 2, an interface "
         "between AIR and SCHOTT_N-SF5"},
        {"the first aperture moved 3 mm in y",
         Replaced(inr, "ELLI   12.500000   12.500000\n  OBJECT 'D.ELEMENT_1.SURF_1.ASTOP'",
                  "ELLI   12.500000   12.500000   0.0   0.000000   3.000000\n  OBJECT 'D.ELEMENT_1.SURF_1.ASTOP'"),
         "Not verified: the models part at surface 1: the INR file loses a ray that the lens takes to surface 1"},
        {"the last element 0.1 mm further back", Replaced(inr, "SHIFT   Z  8.500000", "SHIFT   Z  8.600000"),
         "Not verified: the models part at surface 3: rays differ by "},
        {"a construct the reader does not know",
         Replaced(inr, "  REDEFINE COLOR 2\n", "  REDEFINE COLOR 2\n  SCATTER LAMBERTIAN 0.5\n"),
         "Not verified: the INR file holds what the reader cannot read (line " + unknownLine +
             ": SCATTER LAMBERTIAN 0.5)\n"},
    };
    for (const auto& c : cases) {
        WriteFile(dir.Path("edited.inr"), c.edited);
        const CliResult run = RunCli({"--verify", "--glass-data", kGlassData, lens, dir.Path("edited.inr")});
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, c.verdict)) << c.name << "\n" << run.out;
    }
}

// An edit here turns today's output into the faulty placement and expects a refusal at the first
// surface it displaces.
TEST(Verify, PlacementsOfTheFaultsAreCaught)
{
    // Files as they were written before the placements were mended: the
    // rotation of a 90 degree fold left out, a long space inside the lens taken as none.
    TempDir dir;
    // The head already holds surface 1, the stop with 30 behind it, so each case goes on at
    // surface 2.
    const std::string head = "RDM\nDIM M\nWL 550\nEPD 10\nYAN 0\nSO 0 1E10\nS 0 30\n  STO\n";
    // A mirror with BEN turns the axis by twice its tilt: 2 x 22 + 2 x 23 = 90, the rotation
    // removed in the first case by replacing its line with nothing. It first matters at surface 4,
    // behind both mirrors. In the second, surface 3 stands at 30 + 2E8 = 200000030; taking the
    // long space as none puts it at 30.
    const struct {
        const char* name;
        std::string lens;
        std::string from, to;
        const char* verdict;
    } cases[] = {
        {"rotation lost after BDE 22 and 23",
         head + "S 0 -40 REFL\n  BDE 22\n  BEN\nS 0 40 REFL\n  BDE 23\n  BEN\nS 0 20\nSI 0 0\n",
         "    ROTATE  Y  -90.000000  0  0\n", "", "Not verified: the models part at surface 4: "},
        {"2e8 counted as zero", head + "S 0 2E8\nS 0 -5\nSI 0 0\n", "SHIFT   Z  200000030.000000", "SHIFT   Z  30.000000",
         "Not verified: the models part at surface 3: "},
    };
    for (const auto& c : cases) {
        WriteFile(dir.Path("f.seq"), c.lens);
        ASSERT_EQ(RunCli({"-q", dir.Path("f.seq"), "-o", dir.Path("f.inr")}).status, 0) << c.name;
        WriteFile(dir.Path("old.inr"), Replaced(ReadTextFile(dir.Path("f.inr")), c.from, c.to));
        // No glass data is given, as these lenses hold only mirrors and empty spaces.
        const CliResult run = RunCli({"--verify", dir.Path("f.seq"), dir.Path("old.inr")});
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, c.verdict)) << c.name << "\n" << run.out;
    }
}

// Checks both forms of --info: the JSON carries the verdict as a field beside a plain true, the
// text form as a line per zoom position.
TEST(Verify, InfoCarriesTheVerdictWhenAsked)
{
    const std::string lens = kExamples + "/cemented_doublet.seq";
    const CliResult json = RunCli({"--info", "--json", "--verify", "--glass-data", kGlassData, lens});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(Contains(json.out, "      \"verification\": {\"agrees\": true, \"verdict\": \"Verified: 111 rays at 3 "
                                   "fields, the INR file agrees with the lens to "))
        << json.out;
    const CliResult text = RunCli({"--info", "--verify", "--glass-data", kGlassData, kExamples + "/zoom3.seq"});
    EXPECT_EQ(text.status, 0) << text.err;
    // The last position is the one looked for, so a report that ended after the first would fail.
    EXPECT_TRUE(Contains(text.out, "\nPosition 3: Verified: 74 rays at 2 fields")) << text.out;
    // Without --verify the key must be absent altogether, not present with an empty value.
    EXPECT_FALSE(Contains(RunCli({"--info", "--json", lens}).out, "verification"));
}

namespace {

// Unlike Replaced, finding nothing is no failure here: the text comes back as it was. The searched
// text must not be empty, or the loop would match at every step and not end.
std::string ReplacedEverywhere(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again: "a" to "ab" in "aa" gives "aba", goes on at 2, and ends with
    // "abab".
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// Returns the first grid statement without its line end, or an empty string when there is none,
// which then fails the comparison with the expected grid.
std::string GridLine(const std::string& inr)
{
    // The line break in the searched text pins the match to the start of a line; at + 1 below
    // steps over it.
    const std::size_t at = inr.find("\nGRID ELLIPTIC Z ");
    if (at == std::string::npos) return std::string();
    // With the breaks at 10 and 20, this takes 9 characters from 11, that is 11 to 19. If no break
    // follows, the length becomes huge and substr stops at the text's end.
    std::string line = inr.substr(at + 1, inr.find('\n', at + 1) - at - 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // CR LF line ends on Windows
    return line;
}

}  // namespace

// Compares the same lens written with and without --verify, to show that the check may re-aim the
// example grid but touches nothing else in the file.
TEST(Verify, ExampleGridAimedAtThePupilWhenNoRayReachesTheImage)
{
    // Collimated along z at field 0, a ray from grid point (x, y) on surface
    // 1's vertex plane meets a mirror there at the same x and y.
    const std::string head = "DIM M\nWL 587.6\nYAN 0\nSO 0 1E10\n";
    // The plain grid has half of EPD on each side of the axis: EPD 20 gives -10 to 10, EPD 40
    // gives -20 to 20. The message differs too: the first lens is helped by aiming at the pupil,
    // the second is not, and its grid stays.
    const struct {
        const char* name;
        std::string body;
        const char* plainGrid;   // without --verify: from EPD/2 on the axis
        const char* verifyGrid;  // with it
        const char* said;
    } cases[] = {
        // The stop is the mirror's aperture around (0, 30) of radius 10; the
        // axial grid of radius 10 misses it, and the image at the focus (on
        // the axis, 100 in front) is met only from behind, before the mirror.
        // At the pupil: x -10..10, y 20..40; those rays meet the mirror and
        // converge on the image.
        {"off-axis parabola, the stop its decentred aperture",
         "EPD 20\nS -200 -100 REFL\n  K -1\n  CIR 10\n  ADY 30\n  STO\nSI 0 0\n  CIR 5\n",
         "GRID ELLIPTIC Z 0.000000 -10.000000 10.000000 -10.000000 10.000000 2@11",
         "GRID ELLIPTIC Z 0.000000 -10.000000 10.000000 20.000000 40.000000 2@11",
         "No ray of the example trace's grid at surface 1 reaches the image: the grid is aimed at the entrance "
         "pupil instead"},
        // What the secondary sends back meets the primary again, which has no
        // hole: nothing reaches the image behind it. The pupil is the
        // primary's aperture, radius 20 on the axis: the same grid.
        {"Cassegrain without a hole", "EPD 40\nS -200 -80 REFL\n  CIR 20\n  STO\nS -50 100 REFL\n  CIR 5\nSI 0 0\n  CIR 5\n",
         "GRID ELLIPTIC Z 0.000000 -20.000000 20.000000 -20.000000 20.000000 2@11",
         "GRID ELLIPTIC Z 0.000000 -20.000000 20.000000 -20.000000 20.000000 2@11",
         "No ray of the example trace reaches the image in the INR file"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.Path("lens.seq"), head + c.body);
        const CliResult plain = RunCli({dir.Path("lens.seq"), "-o", dir.Path("plain.inr")});
        EXPECT_EQ(plain.status, 0) << c.name << "\n" << plain.err;
        // Without --verify no rays are traced to judge the grid, so nothing may be said about it.
        EXPECT_FALSE(Contains(plain.err, "example trace")) << c.name << "\n" << plain.err;
        // The output name differs because both files are compared afterwards, and the object names
        // begin with it in capitals; that prefix is undone before the comparison.
        const CliResult verified = RunCli({"--verify", "-q", dir.Path("lens.seq"), "-o", dir.Path("verified.inr")});
        EXPECT_EQ(verified.status, 0) << c.name << "\n" << verified.err;
        EXPECT_TRUE(Contains(verified.err, std::string("\nseq2inr: ") + c.said + "\n")) << c.name << "\n" << verified.err;
        const std::string plainText = ReadTextFile(dir.Path("plain.inr")), verifiedText = ReadTextFile(dir.Path("verified.inr"));
        EXPECT_EQ(GridLine(plainText), c.plainGrid) << c.name;
        EXPECT_EQ(GridLine(verifiedText), c.verifyGrid) << c.name;
        // Written twice, the same both times.
        EXPECT_NE(verifiedText.find(c.verifyGrid, verifiedText.find(c.verifyGrid) + 1), std::string::npos) << c.name;
        // Nothing else differs but the object names' prefix.
        EXPECT_EQ(ReplacedEverywhere(ReplacedEverywhere(verifiedText, c.verifyGrid, c.plainGrid), "VERIFIED.", "PLAIN."),
                  plainText)
            << c.name;
    }
}

// The counterpart of the test above: where the grid already works, asking for verification must
// not change the output.
TEST(Verify, ExampleGridOfEveryExampleLensIsKept)
{
    // Rays of these grids reach the image: --verify writes the same bytes.
    TempDir dir;
    // The order of the folder does not matter here, since each lens is compared only with itself.
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        if (entry.path().extension() != ".seq") continue;
        const std::string lens = entry.path().string();
        // The lens's name goes into both outputs, so the files of different lenses do not
        // overwrite each other in the shared folder.
        const std::string stem = entry.path().stem().string();
        const CliResult plain = RunCli({"--glass-data", kGlassData, lens, "-o", dir.Path(stem + "_plain.inr")});
        // A lens that these options do not translate has no plain file to compare with and is
        // passed over.
        if (plain.status != 0) continue;
        const CliResult verified =
            RunCli({"--verify", "--glass-data", kGlassData, lens, "-o", dir.Path(stem + "_verified.inr")});
        EXPECT_FALSE(Contains(verified.err, "aimed at the entrance pupil instead")) << lens << "\n" << verified.err;
        // The underscore and the dot confine the replacement to the prefix made from the output's
        // name, so that the lens's own name is left alone.
        EXPECT_EQ(ReplacedEverywhere(ReadFile(dir.Path(stem + "_verified.inr")), "_VERIFIED.", "_PLAIN."),
                  ReadFile(dir.Path(stem + "_plain.inr")))
            << lens;
    }
}

TEST(Verify, LongChainSharedAmongProcessors)
{
    // 250 singlets, 111 rays: enough work to share the rays among threads;
    // the verdict is the one a single thread gives, and an edit in the
    // middle is caught at its surface.
    std::string text = "RDM\nDIM M\nWL 587.6\nEPD 10\nYAN 0 5 10\nSO 0 1E10\n";
    // Each element adds two surfaces, so element n has its front at surface 2n - 1 and its back at
    // 2n; the chain ends at surface 500.
    for (int element = 0; element < 250; ++element) text += "S 50 4 N-BK7_SCHOTT\nS -50 10\n";
    text += "SI 0 0\nGO\n";
    TempDir dir;
    WriteFile(dir.Path("chain.seq"), text);
    const CliResult run = RunCli({"--verify", "-q", "--glass-data", kGlassData, dir.Path("chain.seq"), "-o",
                                  dir.Path("chain.inr")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "seq2inr: Verified: 111 rays at 3 fields, the INR file agrees")) << run.err;

    // Surface 200 is the back of element 100, the 100th radius of -50.
    std::string inr = ReadTextFile(dir.Path("chain.inr"));
    std::size_t at = 0;
    // Each round searches from one character past the last match, so after 100 rounds the position
    // is that of the 100th. The test for npos ends the loop early: npos + 1 wraps to 0 and would
    // start the count again from the top.
    for (int n = 0; n < 100 && at != std::string::npos; ++n) at = inr.find("OPTICAL  Z  0  -50.000000", at + 1);
    ASSERT_NE(at, std::string::npos);
    // Both texts are 25 characters long, so the statement is exchanged exactly and nothing after
    // it moves.
    inr.replace(at, 25, "OPTICAL  Z  0  -55.000000");
    WriteFile(dir.Path("edited.inr"), inr);
    const CliResult edited =
        RunCli({"--verify", "--glass-data", kGlassData, dir.Path("chain.seq"), dir.Path("edited.inr")});
    EXPECT_EQ(edited.status, 1) << edited.out << edited.err;
    EXPECT_TRUE(Contains(edited.out, "Not verified: the models part at surface 200: ")) << edited.out;
}

TEST(Verify, WallInATurnedElementIsMet)
{
    // A singlet turned 30 degrees about x, lit along z. A wall added inside
    // its glass, halfway along its turned axis and wider than the beam, stands
    // in front of surface 2 for every ray; the same wall moved 30 mm aside
    // stands in front of none. Whatever the tracer leaves untested for speed,
    // it must still find the wall where the element's frame holds it.
    TempDir dir;
    WriteFile(dir.Path("turned.seq"), "RDM\nDIM M\nWL 587.6\nEPD 10\nYAN 0\nSO 0 1E10\nS 40 4 N-BK7_SCHOTT\n  CIR 12\n"
                                      "  STO\n  ADE 30\nS -60 50\n  CIR 12\nSI 0 0\n  CIR 40\n");
    ASSERT_EQ(RunCli({"-q", "--glass-data", kGlassData, dir.Path("turned.seq"), "-o", dir.Path("turned.inr")}).status, 0);
    const std::string inr = ReadTextFile(dir.Path("turned.inr"));
    // The wall below is given this same rotation. If the element were written with another one,
    // the wall would no longer lie square to its axis and the case would test something else.
    ASSERT_TRUE(Contains(inr, "    ROTATE  X  -30.000000  0  0\n")) << inr;
    // The beam has radius 5. The first wall, of radius 20, covers it; the second, of radius 2
    // about y = 30, spans 28 to 32 in the element's frame and stays clear of it.
    const struct {
        const char* name;
        const char* bounds;
        bool met;
    } cases[] = {
        {"across the beam", "ELLI   20.000000   20.000000", true},
        {"aside", "ELLI   2.000000   2.000000  0  30.000000  0", false},
    };
    for (const auto& c : cases) {
        // The plane at 2 is half of the glass's thickness of 4. The text ends with the word it is
        // exchanged for, so the wall is inserted before the wavelength statement and that
        // statement stays whole.
        const std::string wall = std::string("SURFACE\n  PLANE  Z  2.000000,\n    ") + c.bounds +
                                 "\n  OBJECT 'TURNED.WALL'\n    ROTATE  X  -30.000000  0  0\n\nWAVELENGTH ";
        WriteFile(dir.Path("walled.inr"), Replaced(inr, "WAVELENGTH ", wall));
        const CliResult run =
            RunCli({"--verify", "--glass-data", kGlassData, dir.Path("turned.seq"), dir.Path("walled.inr")});
        // The wall changes neither the status nor the verdict, because the sequence of the lens's
        // surfaces does not include it; it is only reported in addition.
        EXPECT_EQ(run.status, 0) << c.name << "\n" << run.out << run.err;
        EXPECT_TRUE(Contains(run.out, "Verified: 37 rays at 1 field, the INR file agrees with the lens to ")) << c.name << "\n"
                                                                                                              << run.out;
        // Comparing with the flag checks both directions: the report has to appear for the wall
        // across the beam, with all 37 rays, and to be missing for the one aside.
        EXPECT_EQ(Contains(run.out, "\n37 of them meet 'TURNED.WALL' first in the INR file, which the sequence passes "
                                    "them by\n"),
                  c.met)
            << c.name << "\n" << run.out;
        // Looks for the name alone, so the wall set aside may not turn up in any other wording
        // either, such as a report with a smaller number of rays.
        EXPECT_EQ(Contains(run.out, "TURNED.WALL"), c.met) << c.name << "\n" << run.out;
    }
}
