// The command line as a converter: several inputs, folders, standard
// streams, option spellings, JSON reports and strict runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

// Apertures on every surface and no glass to look up, so that nothing is warned about.
const char* const kSinglet = "SO 0 1E10\nS 50 5\nCIR 10\nS -50 40\nCIR 10\nSI 0 0\nCIR 10\nGO\n";
const char* const kNoApertures = "SO 0 1E10\nS 50 5\nS -50 40\nSI 0 0\nGO\n";

TEST(CommandLineBatch, SeveralInputsEachGetTheirFileAndAFailureIsNamed)
{
    TempDir dir;
    WriteFile(dir.Path("a.seq"), kSinglet);
    WriteFile(dir.Path("b.seq"), kNoApertures);
    // Each on its own first, as the reference.
    ASSERT_EQ(RunCli({"-q", dir.Path("a.seq")}).status, 0);
    ASSERT_EQ(RunCli({"-q", dir.Path("b.seq")}).status, 0);
    const std::string a = ReadFile(dir.Path("a.inr")), b = ReadFile(dir.Path("b.inr"));
    std::filesystem::remove(dir.Path("a.inr"));
    std::filesystem::remove(dir.Path("b.inr"));

    for (const char* jobs : {"1", "2"}) {
        const CliResult r = RunCli({"-q", "-j", jobs, dir.Path("a.seq"), dir.Path("missing.seq"), dir.Path("b.seq")});
        EXPECT_EQ(r.status, 1) << jobs;
        EXPECT_EQ(ReadFile(dir.Path("a.inr")), a);
        EXPECT_EQ(ReadFile(dir.Path("b.inr")), b);
        // The message names the input once.
        EXPECT_NE(r.err.find("seq2inr: Cannot open CODE V lens (sequence) file: " + dir.Path("missing.seq") +
                             ": No such file or directory\n"),
                  std::string::npos)
            << r.err;
    }

    // Into a folder that does not exist yet, with the --name=value spelling.
    const CliResult into = RunCli({"-q", "--jobs=2", "--output=" + dir.Path("out/"), dir.Path("a.seq"), dir.Path("b.seq")});
    EXPECT_EQ(into.status, 0) << into.err;
    EXPECT_EQ(ReadFile(dir.Path("out/a.inr")), a);
    EXPECT_EQ(ReadFile(dir.Path("out/b.inr")), b);

    // Two inputs of one name would overwrite each other.
    std::filesystem::create_directory(dir.Path("sub"));
    WriteFile(dir.Path("sub/a.seq"), kSinglet);
    const CliResult clash = RunCli({"-o", dir.Path("out"), dir.Path("a.seq"), dir.Path("sub/a.seq")});
    EXPECT_EQ(clash.status, 2);
    EXPECT_NE(clash.err.find("two inputs would write the same file"), std::string::npos) << clash.err;
}

// Two outputs that are one file through a second name are refused before
// either is written, as the same name would be.
TEST(CommandLineBatch, OutputsThatAreOneFileAreRefused)
{
    const struct {
        const char* name;
        void (*alias)(const TempDir&);  // makes a.inr another name of b.inr
    } cases[] = {
        {"hard link", [](const TempDir& d) { std::filesystem::create_hard_link(d.Path("b.inr"), d.Path("a.inr")); }},
#ifndef _WIN32
        {"symbolic link", [](const TempDir& d) { std::filesystem::create_symlink("b.inr", d.Path("a.inr")); }},
        {"link to a file not made yet",
         [](const TempDir& d) {
             std::filesystem::remove(d.Path("b.inr"));
             std::filesystem::create_symlink("b.inr", d.Path("a.inr"));
         }},
#endif
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("a.seq"), kSinglet);
        WriteFile(dir.Path("b.seq"), kNoApertures);
        WriteFile(dir.Path("b.inr"), "earlier\n");
        c.alias(dir);
        for (const char* jobs : {"1", "2"}) {
            const CliResult r = RunCli({"-q", "-j", jobs, dir.Path("a.seq"), dir.Path("b.seq")});
            EXPECT_EQ(r.status, 2) << c.name;
            EXPECT_EQ(r.err, "seq2inr: two inputs would write the same file " + dir.Path("b.inr") +
                                 "\nTry 'seq2inr --help'.\n")
                << c.name;
            EXPECT_EQ(std::filesystem::exists(dir.Path("b.inr")), std::string(c.name) != "link to a file not made yet")
                << c.name;
            if (std::filesystem::exists(dir.Path("b.inr"))) {
                EXPECT_EQ(ReadFile(dir.Path("b.inr")), "earlier\n") << c.name;
            }
        }
    }
    // Two files of one content are two outputs.
    TempDir dir;
    WriteFile(dir.Path("a.seq"), kSinglet);
    WriteFile(dir.Path("b.seq"), kSinglet);
    WriteFile(dir.Path("a.inr"), "earlier\n");
    WriteFile(dir.Path("b.inr"), "earlier\n");
    EXPECT_EQ(RunCli({"-q", "-j", "2", dir.Path("a.seq"), dir.Path("b.seq")}).status, 0);
}

TEST(CommandLineBatch, StandardInputAndOutput)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), kSinglet);
    ASSERT_EQ(RunCli({"-q", dir.Path("lens.seq")}).status, 0);
    const std::string expected = ReadTextFile(dir.Path("lens.inr"));

    // File in, standard output out: the same text, nothing else on it.
    const CliResult toStdout = RunCli({"-o", "-", dir.Path("lens.seq")});
    EXPECT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, expected);

    // Standard input to standard output (the default for it); object names
    // as for a file called lens, and the header names standard input.
    std::string fromStdin = expected;
    const std::string header = "!!CODE V file " + dir.Path("lens.seq") + "\n";
    ASSERT_NE(fromStdin.find(header), std::string::npos);
    fromStdin.replace(fromStdin.find(header), header.size(), "!!CODE V file (standard input)\n");
    const CliResult piped = RunCli({"-"}, kSinglet);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, fromStdin);

    // Standard input into a file, with the -oFILE spelling.
    const CliResult toFile = RunCli({"-q", "-o" + dir.Path("lens.inr"), "-"}, kSinglet);
    EXPECT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(ReadTextFile(dir.Path("lens.inr")), fromStdin);

    // A run that writes one file per zoom position cannot go to one stream.
    const std::string zoom = "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nZOO 2\nZOO THI S1 5 6\nGO\n";
    const CliResult refused = RunCli({"--zoom-mode=2", "-o", "-", "-"}, zoom);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("-o - writes one INR text"), std::string::npos) << refused.err;
    EXPECT_EQ(RunCli({"--zoom-mode=1", "--zoom-position=2", "-o", "-", "-"}, zoom).status, 0);
}

TEST(CommandLineBatch, PrescanAsJson)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 10 5\nCIR 5\nPIK\tX\nS 0 0\nGO\n");
    const CliResult r = RunCli({"--prescan", "--json", dir.Path("lens.seq")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\n"
                     "  \"file\": \"" + dir.Path("lens.seq") + "\",\n"
                     "  \"rows\": [\n"
                     "    {\"surface\": 1, \"command\": \"PIK\\tX\", \"message\": \"line 4: PIK on surface 1 was not "
                     "honoured (parameter pickup); the surface keeps the values the file gives it\", "
                     "\"explanation\": \"Parameter pickup\"},\n"
                     "    {\"surface\": 2, \"command\": \"\", \"message\": \"No apertures found\", \"explanation\": "
                     "\"Cannot be estimated: the file gives no aperture (EPD, FNO, NA or NAO)\"}\n"
                     "  ],\n"
                     "  \"recommendation\": \"Unsupported commands were found and could affect translation accuracy\",\n"
                     "  \"ready\": false,\n"
                     "  \"counts\": {\"wavelengths\": 0, \"fields\": 0, \"last_surface\": 2, \"zoom_positions\": 1}\n"
                     "}\n");
}

TEST(CommandLineBatch, StrictRefusesADegradedModel)
{
    TempDir dir;
    WriteFile(dir.Path("clean.seq"), kSinglet);
    WriteFile(dir.Path("bare.seq"), kNoApertures);
    EXPECT_EQ(RunCli({"--strict", "-q", dir.Path("clean.seq")}).status, 0);
    const CliResult bare = RunCli({"--strict", dir.Path("bare.seq")});
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.err.find("--strict"), std::string::npos) << bare.err;
    EXPECT_EQ(RunCli({"--prescan", "--strict", dir.Path("bare.seq")}).status, 1);
    EXPECT_EQ(RunCli({"--prescan", "--strict", dir.Path("clean.seq")}).status, 0);
}

// With the command line's default the rays size a surface without an
// aperture: the pre-scan names it as estimated, and only a lens the rays
// cannot size (no system aperture, a ray that misses) needs the user.
TEST(CommandLineBatch, EstimatedAperturesNeedNothingOfTheUser)
{
    const std::string estimated = "\t\tAperture estimated from the real rays\t\n";
    const std::string untraced =
        "\t\tNo apertures found\tCannot be estimated: the file gives no aperture (EPD, FNO, NA or NAO)\n";
    const std::string asked = "\t\tNo apertures found\t\n";
    const std::string ready = "CODE V lens is ready for translation";
    const std::string missing = "Missing apertures on some surfaces; correct SEQ file or set default in next dialog";
    const struct {
        const char* name;
        std::string lens;
        std::vector<std::string> options;
        std::string rows;  // of surfaces 1 to 3
        std::string recommendation;
        int prescanStatus, translationStatus;  // with --strict
        const char* strictReason;             // on standard error when the translation fails
    } cases[] = {
        {"traced", "EPD 10\nSO 0 1E10\nS 50 5\nS -50 40\nSI 0 0\nGO\n", {},
         "1" + estimated + "2" + estimated + "3" + estimated, ready, 0, 0, ""},
        {"pupil after the surfaces", "SO 0 1E10\nS 50 5\nS -50 40\nSI 0 0\nEPD 10\nGO\n", {},
         "1" + estimated + "2" + estimated + "3" + estimated, ready, 0, 0, ""},
        {"no system aperture", "SO 0 1E10\nS 50 5\nS -50 40\nSI 0 0\nGO\n", {},
         "1" + untraced + "2" + untraced + "3" + untraced, missing, 1, 1, missing.c_str()},
        // A real ray misses the radius 5: the paraxial beam stands in.
        {"paraxial fallback", "EPD 20\nSO 0 1E10\nS 5 1\nS -50 40\nSI 0 0\nGO\n", {},
         "1" + estimated + "2" + estimated + "3" + estimated, ready, 0, 1,
         "surfaces without an aperture got the default semidiameter"},
        {"a fixed default", "EPD 10\nSO 0 1E10\nS 50 5\nS -50 40\nSI 0 0\nGO\n", {"--semi-diameter", "2"},
         "1" + asked + "2" + asked + "3" + asked, missing, 1, 1, missing.c_str()},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), c.lens);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--prescan", "--strict", dir.Path("lens.seq")});
        const CliResult scan = RunCli(args);
        EXPECT_EQ(scan.out, "Surface\tCommand\tMessage\tExplanation\n" + c.rows + "\nRecommendation: " +
                                c.recommendation + "\nwavelengths=0 fields=0 last_surface=3 zoom_positions=1\n")
            << c.name;
        EXPECT_EQ(scan.status, c.prescanStatus) << c.name;

        args = c.options;
        args.insert(args.end(), {"--strict", "-q", dir.Path("lens.seq")});
        const CliResult run = RunCli(args);
        EXPECT_EQ(run.status, c.translationStatus) << c.name << run.err;
        if (*c.strictReason) {
            EXPECT_NE(run.err.find(std::string("--strict: ") + c.strictReason + "; exit status 1\n"),
                      std::string::npos)
                << c.name << run.err;
        }
    }
    // The example whose apertures all come from the rays.
    const CliResult example = RunCli({"--strict", "-q", "-o", "-", std::string(SEQ2INR_EXAMPLES_DIR) + "/double_gauss.seq"});
    EXPECT_EQ(example.status, 0) << example.err;
}

// Each message names its input once and every line carries the program's
// name; a note about the whole run is said once; the run ends with a line
// that sums it up, unless -q.
// Verified side by side: each input's worker thread traces the INR file it
// wrote, and ends cleanly. A per-thread list the tracer once kept crashed the
// Windows program as a thread ended, in about one run in ten: run often.
TEST(CommandLineBatch, VerifiedSideBySide)
{
    TempDir dir;
    const auto input = [&](int i) {
        std::string name = "v";
        name += std::to_string(i);
        return dir.Path(name + ".seq");
    };
    std::vector<std::string> args = {"-q", "--verify", "-j", "2"};
    for (int i = 1; i <= 2; ++i) {
        WriteFile(input(i), std::string("EPD 10\n") + kSinglet);
        args.push_back(input(i));
    }
    for (int run = 0; run < 16; ++run) {
        const CliResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << "run " << run << "\n" << r.err;
        // The chief ray and 36 of the pupil at the one field, for every input in input order.
        std::istringstream lines(r.err);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            std::string start = "seq2inr: ";
            start += input(count + 1);
            start += ": Verified: 37 rays at 1 field, the INR file agrees with the lens to ";
            EXPECT_EQ(line.rfind(start, 0), 0u) << line;
        }
        EXPECT_EQ(count, 2) << r.err;
    }
}

TEST(CommandLineBatch, MessagesOfSeveralInputs)
{
    TempDir dir;
    const std::string glassy = "SO 0 1E10\nS 50 5 N-BK7_SCHOTT\nCIR 10\nS -50 40\nCIR 10\nSI 0 0\nCIR 10\nGO\n";
    WriteFile(dir.Path("a.seq"), kSinglet);
    WriteFile(dir.Path("g1.seq"), glassy);
    WriteFile(dir.Path("empty.seq"), "");
    WriteFile(dir.Path("bad.seq"), std::string("S 1 2\0\n", 7));
    WriteFile(dir.Path("g2.seq"), glassy);
    const std::vector<std::string> inputs = {dir.Path("a.seq"), dir.Path("g1.seq"), dir.Path("empty.seq"),
                                             dir.Path("bad.seq"), dir.Path("g2.seq")};
    const std::string note = "seq2inr: no glass catalog folder was given, so catalog glasses were not checked; name "
                             "it with --catalog-dir or set LUMARA_INSTALLATION_DIR\n";
    // Every line names its input, unless it names it itself.
    auto completion = [&](const std::string& name) {
        const std::string input = dir.Path(name + ".seq");
        return "seq2inr: " + input + ": Translation is complete!\nseq2inr: CODE V file is " + input + "\nseq2inr: " +
               input + ": LUMARA file is " + dir.Path(name + ".inr") + "\n";
    };
    const std::string empty = "seq2inr: " + dir.Path("empty.seq") + ": Did not read any CODE V surfaces!\nseq2inr: " +
                              dir.Path("empty.seq") + ": Translation terminated!\n";
    const std::string bad = "seq2inr: " + dir.Path("bad.seq") + " is not a CODE V sequence file (binary data on line 1)\n";
    const std::string summary =
        "seq2inr: 3 translated, 2 failed: " + dir.Path("empty.seq") + ", " + dir.Path("bad.seq") + "\n";
    const std::string env = "SOURCE_DATE_EPOCH=0 LUMARA_INSTALLATION_DIR=";

    // One at a time the note comes with the first input that needs it.
    std::vector<std::string> args = {"-j", "1"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const CliResult one = RunCli(args, "", env);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(one.err, completion("a") + note + completion("g1") + empty + bad + completion("g2") + summary);

    // Side by side the note stands at the same place, whichever input met
    // it first; the log is the same as one at a time.
    for (const char* jobs : {"2", "5"}) {
        args[1] = jobs;
        const CliResult side = RunCli(args, "", env);
        EXPECT_EQ(side.status, 1);
        EXPECT_EQ(side.err, one.err) << jobs;
    }

    // Quiet: what went wrong only.
    args[1] = "1";
    args.insert(args.begin(), "-q");
    EXPECT_EQ(RunCli(args, "", env).err, empty + bad);

    // Pre-scans are counted as such; all well, nothing failed.
    const CliResult scans = RunCli({"--prescan", dir.Path("a.seq"), dir.Path("g1.seq")}, "", env);
    EXPECT_EQ(scans.status, 0);
    EXPECT_EQ(scans.err, note + "seq2inr: 2 scanned\n");
}

// A message of several lines names the input on each of them, also side by side.
TEST(CommandLineBatch, EveryLineOfAMessageNamesItsInput)
{
    TempDir dir;
    WriteFile(dir.Path("a.seq"), kSinglet);
    // Curvatures written as radii: two faces too strongly curved for their apertures.
    WriteFile(dir.Path("curv.seq"), "DIM M\nWL 587.56\nPRV\nPWL 587.56\n'G1' 1.5\nEND\nEPD 4\nSO 0 1E11\n"
                                    "S 0.02 6 G1\nCIR 6\nS -0.02 10\nCIR 6\nS 0 0\nCIR 1\nGO\n");
    const std::string curv = "seq2inr: " + dir.Path("curv.seq") + ": ";
    const std::string expected = curv + "These elements cannot be built:\n" + curv +
                                 "Surface 1: semi-aperture 6.0000 is larger than |radius| 0.0200\n" + curv +
                                 "Surface 2: semi-aperture 6.0000 is larger than |radius| 0.0200\n" + curv +
                                 "if these values are curvatures, the file needs RDM N\n";
    for (const char* jobs : {"1", "2"}) {
        const CliResult r = RunCli({"-q", "-j", jobs, dir.Path("a.seq"), dir.Path("curv.seq")});
        EXPECT_EQ(r.status, 0) << jobs;
        EXPECT_EQ(r.err, expected) << jobs;
    }
    // The verdicts of --verify, kept by -q, are messages like any other.
    WriteFile(dir.Path("v1.seq"), std::string("EPD 10\n") + kSinglet);
    WriteFile(dir.Path("v2.seq"), std::string("EPD 10\n") + kSinglet);
    const CliResult verified = RunCli({"-q", "--verify", "-j", "2", dir.Path("v1.seq"), dir.Path("v2.seq")});
    EXPECT_EQ(verified.status, 0) << verified.err;
    std::istringstream lines(verified.err);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.rfind("seq2inr: " + dir.Path(count == 0 ? "v1.seq" : "v2.seq") + ": Verified: ", 0), 0u) << line;
    EXPECT_EQ(count, 2) << verified.err;
    // One input alone is not named.
    EXPECT_EQ(RunCli({"-q", dir.Path("curv.seq")}).err,
              "seq2inr: These elements cannot be built:\n"
              "seq2inr: Surface 1: semi-aperture 6.0000 is larger than |radius| 0.0200\n"
              "seq2inr: Surface 2: semi-aperture 6.0000 is larger than |radius| 0.0200\n"
              "seq2inr: if these values are curvatures, the file needs RDM N\n");
}

// The note that catalog glasses went unchecked belongs to the runs that check
// them (a translation, a pre-scan), and -q keeps it back; --strict does not
// count it and still says why it fails.
TEST(CommandLineBatch, CatalogNoteOnlyWhereACatalogWasChecked)
{
    TempDir dir;
    WriteFile(dir.Path("glass.seq"), "SO 0 1E10\nEPD 10\nS 50 5 N-BK7_SCHOTT\nCIR 10\nS -50 40\nCIR 10\nSI 0 0\nCIR 10\nGO\n");
    // The same glass, no apertures: --strict fails on the pre-scan's finding.
    WriteFile(dir.Path("bare.seq"), "SO 0 1E10\nS 50 5 N-BK7_SCHOTT\nS -50 40\nSI 0 0\nGO\n");
    std::filesystem::create_directory(dir.Path("none"));
    const std::string noFolder = "seq2inr: no glass catalog folder was given, so catalog glasses were not checked; "
                                 "name it with --catalog-dir or set LUMARA_INSTALLATION_DIR\n";
    const std::string noCatalog = "seq2inr: no glass catalog could be opened in " + dir.Path("none") +
                                  ", so catalog glasses were not checked; name the catalog folder with --catalog-dir "
                                  "or set LUMARA_INSTALLATION_DIR\n";
    const std::string env = "SOURCE_DATE_EPOCH=0 LUMARA_INSTALLATION_DIR=";
    const struct {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string note;  // empty: none
    } cases[] = {
        {"translation", {"glass.seq"}, 0, noFolder},
        {"translation to standard output", {"-o", "-", "glass.seq"}, 0, noFolder},
        {"translation, empty catalog folder", {"--catalog-dir", dir.Path("none"), "glass.seq"}, 0, noCatalog},
        {"pre-scan", {"--prescan", "glass.seq"}, 0, noFolder},
        {"pre-scan as JSON", {"--prescan", "--json", "glass.seq"}, 0, noFolder},
        {"quiet translation", {"-q", "glass.seq"}, 0, ""},
        {"quiet pre-scan", {"--prescan", "-q", "glass.seq"}, 0, ""},
        {"quiet and strict", {"-q", "--strict", "glass.seq"}, 0, ""},
        {"info", {"--info", "glass.seq"}, 0, ""},
        {"info as JSON", {"--json", "glass.seq"}, 0, ""},
        {"plot", {"--plot", dir.Path("glass.svg"), "glass.seq"}, 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a.ends_with(".seq")) a = dir.Path(a);
        const CliResult r = RunCli(args, "", env);
        EXPECT_EQ(r.status, c.status) << c.name << r.err;
        const std::size_t at = r.err.find("catalog glasses were not checked");
        if (c.note.empty())
            EXPECT_EQ(at, std::string::npos) << c.name << ": " << r.err;
        else
            EXPECT_NE(r.err.find(c.note), std::string::npos) << c.name << ": " << r.err;
    }
    for (const char* quiet : {"-q", "--quiet"}) {
        EXPECT_EQ(RunCli({quiet, dir.Path("glass.seq")}, "", env).err, "") << quiet;
        const CliResult strict = RunCli({quiet, "--strict", dir.Path("bare.seq")}, "", env);
        EXPECT_EQ(strict.status, 1);
        EXPECT_EQ(strict.err.find("catalog glasses were not checked"), std::string::npos) << strict.err;
        EXPECT_NE(strict.err.find("seq2inr: " + dir.Path("bare.seq") + ": --strict: "), std::string::npos) << strict.err;
    }
}

// A zoom lens translated for its first position only is said so, unless -q;
// --strict counts it as a warning.
TEST(CommandLineBatch, ZoomLensCutToOnePosition)
{
    TempDir dir;
    WriteFile(dir.Path("z.seq"), "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nZOO 3\nZOO THI S1 5 6 7\nGO\n");
    const std::string notice =
        "seq2inr: 3 zoom positions; position 1 translated (--zoom-mode 2 writes one file per position)\n";
    const struct {
        std::vector<std::string> args;
        int status;
        bool told;
    } cases[] = {
        {{"-q"}, 0, false},
        {{"-q", "--strict"}, 1, true},
        {{"-q", "-o", "-"}, 0, false},
        {{"-q", "--zoom-mode", "2"}, 0, false},
        {{"-q", "--zoom-position", "1"}, 0, false},
        {{"-q", "--zoom-position", "2", "--strict"}, 0, false},
        {{"-o", "-"}, 0, true},
        {{}, 0, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(dir.Path("z.seq"));
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
        EXPECT_EQ(r.err.find(notice) != std::string::npos, c.told) << r.err;
    }
    EXPECT_EQ(RunCli({"-q", dir.Path("z.seq")}).err, "");
}

TEST(CommandLineBatch, VerboseHelpAndVersion)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), kSinglet);
    const CliResult r = RunCli({"-vq", dir.Path("lens.seq")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "seq2inr: " + dir.Path("lens.seq") + ": read 4 surfaces, 1 zoom position, 1 medium (AIR); wrote " +
                         dir.Path("lens.inr") + "\n");

    const CliResult help = RunCli({"--help"});
    for (const char* part : {"Exit status:", "SOURCE_DATE_EPOCH", "LUMARA_INSTALLATION_DIR", "Examples:", "--jobs N",
                             "-o, --output FILE", "      --force "})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
    // Where this system's build looks for things, in its own notation.
#ifdef _WIN32
    const std::vector<const char*> here = {"glasses.tsv beside\n                          the program)",
                                           "registry value InstallationDir of\n",
                                           " HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrane\\LUMARA\\801.1\n",
                                           "-o out\\ zoom.seq", "type lens.seq | seq2inr - -o - | more"};
    const std::vector<const char*> elsewhere = {"../share", "$LUMARA", "out/", "designs/*", "cat lens.seq"};
#else
    const std::vector<const char*> here = {"program, or in ../share/seq2inr/ from it",
                                           "(default: $LUMARA_INSTALLATION_DIR/doc)", "-o out/ zoom.seq",
                                           "cat lens.seq | seq2inr - -o - | less"};
    const std::vector<const char*> elsewhere = {"registry", "HKEY", "\\"};
#endif
    for (const char* part : here) EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
    for (const char* part : elsewhere) EXPECT_EQ(help.out.find(part), std::string::npos) << part << "\n" << help.out;
    EXPECT_EQ(RunCli({"--version"}).out.rfind("seq2inr 0.1.0\nbuild: ", 0), 0u);
}

}  // namespace

namespace {

// A file far larger than one written piece arrives whole, the same as the
// text kept in memory; a device that fills up fails the run.
TEST(CommandLineBatch, LargeFilesAreStreamedWhole)
{
    TempDir dir;
    std::string lens = "SO 0 1E10\n";
    for (int i = 0; i < 1000; ++i) lens += "S 50 4\nCIR 10\nS -50 10\nCIR 9\n";
    lens += "SI 0 0\nCIR 10\nGO\n";
    WriteFile(dir.Path("big.seq"), lens);
    ASSERT_EQ(RunCli({"-q", dir.Path("big.seq")}).status, 0);
    const std::string written = ReadTextFile(dir.Path("big.inr"));
    EXPECT_GT(written.size(), 4u * 65536u);
    const CliResult inMemory = RunCli({"-o", "-", dir.Path("big.seq")});
    EXPECT_EQ(inMemory.out, written);

    const CliResult full = RunCli({"-q", "-o", "/dev/full", dir.Path("big.seq")});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "seq2inr: Cannot write LUMARA lens file /dev/full: No space left on device\n");
}

}  // namespace

namespace {

// Several JSON reports are one JSON array; an input that could not be read
// is left out of it and named on standard error.
TEST(CommandLineBatch, SeveralJsonReportsMakeOneArray)
{
    TempDir dir;
    WriteFile(dir.Path("a.seq"), "SO 0 1E10\nS 0 0\nCIR 1\nGO\n");
    for (const char* jobs : {"1", "2"}) {
        const CliResult r = RunCli({"--prescan", "--json", "-j", jobs, dir.Path("a.seq"), dir.Path("gone.seq"), dir.Path("a.seq")});
        EXPECT_EQ(r.status, 1);
        const std::string report = "{\n"
                                   "  \"file\": \"" + dir.Path("a.seq") + "\",\n"
                                   "  \"rows\": [],\n"
                                   "  \"recommendation\": \"CODE V lens is ready for translation\",\n"
                                   "  \"ready\": true,\n"
                                   "  \"counts\": {\"wavelengths\": 0, \"fields\": 0, \"last_surface\": 1, \"zoom_positions\": 1}\n"
                                   "}";
        EXPECT_EQ(r.out, "[\n" + report + ",\n" + report + "\n]\n") << jobs;
        EXPECT_NE(r.err.find(dir.Path("gone.seq")), std::string::npos) << r.err;
    }
}

}  // namespace
