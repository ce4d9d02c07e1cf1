#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "entry/Conversion.h"
#include "entry/Translate.h"
#include "frontend/WizardTranslation.h"

namespace {

TEST(CommandLine, PrescanReport)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 10 5 517.642\nCIR 5\nPIK\tX\nS 0 0\nGO\n");
    const CliResult r = RunCli({"--prescan", dir.Path("lens.seq")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Surface\tCommand\tMessage\tExplanation\n"
              "1\tS 10 5 517.642\tModel (fictitious) glass found\t\n"
              "1\tPIK X\tline 4: PIK on surface 1 was not honoured (parameter pickup); the surface keeps the values "
              "the file gives it\tParameter pickup\n"
              "2\t\tNo apertures found\tCannot be estimated: the file gives no aperture (EPD, FNO, NA or NAO)\n"
              "\n"
              // The pick-up changes the optics; the model glass does not.
              "Recommendation: Unsupported commands were found and could affect translation accuracy\n"
              "wavelengths=0 fields=0 last_surface=2 zoom_positions=1\n");
    EXPECT_FALSE(std::filesystem::exists(dir.Path("lens.inr")));
}

// Glass words through the program as the file means them: the INR file's
// media, what the rays are traced with and what the user is told. Wavelengths
// F, d, C; the model glass's indices come from the dispersion table by hand.
TEST(CommandLine, GlassWordsAsTheFileMeansThem)
{
    const std::string head = "EPD 10\nWL 486.13 587.56 656.27\nREF 2\n";
    const std::string prv = "PRV\nPWL 656.27 587.56 486.13\n'PRV1' SCH 2.27 -0.01 0.01 0 0 0\nEND\n";
    const struct {
        const char* name;
        std::string lens;
        const char* inr;   // in the INR file
        const char* info;  // in --info, at the reference wavelength
        const char* err;   // on standard error of the translation
        int strictStatus;
    } cases[] = {
        {"index and Abbe number", head + "SO 0 1E10\nS 50 5 1.5168:64.17\nCIR 6\nS -50 40\nCIR 6\nSI 0 0\nCIR 6\nGO\n",
         "\nMEDIA\n    1.522381    1.516800    1.514328  'MODEL1'\n", " 1.51680 ", "", 1},
        {"glass code", head + "SO 0 1E10\nS 50 5 517.642\nCIR 6\nS -50 40\nCIR 6\nSI 0 0\nCIR 6\nGO\n",
         "\nMEDIA\n    1.522581    1.517000    1.514528  'MODEL1'\n", " 1.51700 ", "", 1},
        {"older catalog glass", head + "SO 0 1E10\nS 50 5 BK7_SCHOTT\nS -50 40\nSI 0 0\nGO\n",
         "\"AIR\"  \"SCHOTT_BK7\"", " 1.51680 ",
         "seq2inr: Warning: BK7_SCHOTT is not in the glass table; traced as SCHOTT N-BK7\n", 1},
        {"older glass without maker", head + "SO 0 1E10\nS 50 5 bk7\nS -50 40\nSI 0 0\nGO\n",
         "\"AIR\"  \"bk7\"", " 1.51680 ",
         "seq2inr: Warning: bk7 is not in the glass table; traced as SCHOTT N-BK7\n", 1},
        {"no successor", head + "SO 0 1E10\nS 50 5 F4_HOYA\nS -50 40\nSI 0 0\nGO\n",
         "\"AIR\"  \"HOYA_F4\"", " 1.60000 ",
         "seq2inr: Warning: Unknown glass F4_HOYA traced with index 1.6\n", 1},
        {"private glass left out", head + prv + "SO 0 1E10\nS 50 5 PRV1\nS -50 40\nSI 0 0\nGO\n",
         "\"AIR\"  \"PRV1\"", " 1.60000 ",
         "seq2inr: line 6: Private glass formula SCH not supported: PRV1, used by surfaces 1 and 2, is not defined "
         "in the INR file: add its MEDIA by hand\n",
         1},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), c.lens);
        const CliResult run = RunCli({dir.Path("lens.seq")});
        EXPECT_EQ(run.status, 0) << c.name << run.err;
        EXPECT_NE(ReadTextFile(dir.Path("lens.inr")).find(c.inr), std::string::npos) << c.name;
        if (*c.err) {
            EXPECT_NE(run.err.find(c.err), std::string::npos) << c.name << run.err;
        }
        const CliResult info = RunCli({"--info", dir.Path("lens.seq")});
        const std::size_t row = info.out.find("\n1 STO ");
        ASSERT_NE(row, std::string::npos) << c.name << info.out;
        const std::string surface1 = info.out.substr(row + 1, info.out.find('\n', row + 1) - row - 1);
        EXPECT_NE(surface1.find(c.info), std::string::npos) << c.name << surface1;
        EXPECT_EQ(RunCli({"--strict", "-q", dir.Path("lens.seq")}).status, c.strictStatus) << c.name;
    }
}

TEST(CommandLine, UsageAndUnreadableFiles)
{
    const struct {
        std::vector<std::string> args;
        int status;
        const char* errorStart;
    } cases[] = {
        {{}, 2, "seq2inr: no sequence file given"},
        {{"--bogus", "a.seq"}, 2, "seq2inr: unknown option '--bogus'"},
        {{"--zoom-mode", "4", "a.seq"}, 2, "seq2inr: --zoom-mode needs 0, 1, 2 or 3"},
        {{"--semi-diameter", "x", "a.seq"}, 2, "seq2inr: --semi-diameter needs"},
        {{"--cpc-points", "5", "a.seq"}, 2, "seq2inr: --cpc-points needs"},
        {{"-o"}, 2, "seq2inr: -o needs a file name"},
        {{"-o", "x.inr", "a.seq", "b.seq"}, 2, "seq2inr: with several inputs, -o names a folder"},
        {{"--output=", "a.seq"}, 2, "seq2inr: --output needs a file name"},
        {{"--annotate=1", "a.seq"}, 2, "seq2inr: --annotate takes no value"},
        {{"-x", "a.seq"}, 2, "seq2inr: unknown option '-x'"},
        {{"-", "-"}, 2, "seq2inr: standard input can be read only once"},
        {{"-j", "0", "a.seq"}, 2, "seq2inr: --jobs needs"},
        {{"/no/such/file.seq"}, 1, "seq2inr: Cannot open CODE V lens (sequence) file"},
    };
    for (const auto& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.rfind(c.errorStart, 0), 0u) << r.err;
    }
    EXPECT_EQ(RunCli({"--help"}).status, 0);
    EXPECT_EQ(RunCli({"--version"}).out.rfind("seq2inr 0.1.0\nbuild: ", 0), 0u);
}

TEST(CommandLine, FailedRunLeavesEarlierFileUntouched)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 10 5\nS 0 0\nGO\n");
    WriteFile(dir.Path("lens.inr"), "earlier\n");
    // --prompt with no answer on the terminal: nothing is written.
    const CliResult r = RunCli({"--prompt", dir.Path("lens.seq")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(dir.Path("lens.inr")), "earlier\n");
    // A missing output folder.
    const CliResult m = RunCli({"-o", dir.Path("missing/lens.inr"), dir.Path("lens.seq")});
    EXPECT_EQ(m.status, 1);
    EXPECT_NE(m.err.find("seq2inr: Cannot open LUMARA lens file"), std::string::npos) << m.err;
    // Only the file itself is left behind, no temporary files.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.m_path)) ++entries;
    EXPECT_EQ(entries, 2u);
}

// A file-size limit (ulimit -f) fails the write: the run says so and leaves
// the earlier file, and no temporary file, behind.
TEST(CommandLine, FileSizeLimitFailsTheWriteCleanly)
{
#ifdef _WIN32
    GTEST_SKIP() << "no file-size limit on Windows; windows/FilePromises_test.cpp fails a write there";
#endif
    TempDir dir;
    std::string lens = "SO 0 1E10\n";
    for (int i = 0; i < 400; ++i) lens += "S 50 4 N-BK7_SCHOTT\nCIR 10\nS -50 10\nCIR 9\n";
    lens += "SI 0 0\nCIR 10\nGO\n";
    WriteFile(dir.Path("lens.seq"), lens);
    WriteFile(dir.Path("lens.inr"), "earlier\n");
    // 64 blocks of 1024 bytes: far less than the 300 KB the lens needs.
    const CliResult r = RunCli({"-q", dir.Path("lens.seq")}, "", "ulimit -f 64;");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("seq2inr: Cannot write LUMARA lens file " + dir.Path("lens.inr") + ": File too large"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(ReadFile(dir.Path("lens.inr")), "earlier\n");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.m_path)) ++entries;
    EXPECT_EQ(entries, 2u);
}

TEST(CommandLine, PromptAnsweredOnTheTerminal)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nGO\n");
    const CliResult r = RunCli({"--prompt", "--no-edges", "-q", dir.Path("lens.seq")}, "r\n0\n3\n0\n0\nr\n3\n2\n0\n0.5\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The only surface asked for; no pupil is given, so the rays give no estimate.
    EXPECT_NE(r.err.find("Setting Aperture for CODE V Surface 2 - surface 2, 1 of 1\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Estimated from the rays"), std::string::npos);
    EXPECT_NE(r.err.find("Radial or X Semidiameter must be greater than 0"), std::string::npos);
    EXPECT_NE(ReadFile(dir.Path("lens.inr")).find("\n    RECT   3.000000   2.000000   0.0   0.000000   0.500000"),
              std::string::npos);
}

TEST(CommandLine, ZoomFilesAndCompletionMessage)
{
    TempDir dir;
    WriteFile(dir.Path("z.seq"), "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nZOO 2\nZOO THI S1 5 6\nGO\n");
    const CliResult all = RunCli({"--zoom-mode", "2", "-o", dir.Path("My lens.inr"), dir.Path("z.seq")});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_TRUE(std::filesystem::exists(dir.Path("MY LENS_ZOOM1.INR")));
    EXPECT_TRUE(std::filesystem::exists(dir.Path("MY LENS_ZOOM2.INR")));
    EXPECT_EQ(all.out, "");  // standard output stays clean
    // Every line of the message carries the program's name; its blank lines go.
    EXPECT_EQ(all.err, "seq2inr: Translation is complete!\nseq2inr: CODE V file is " + dir.Path("z.seq") +
                           "\nseq2inr: LUMARA files are " + dir.Path("MY LENS_ZOOM1.INR") + "\nseq2inr: through " +
                           dir.Path("MY LENS_ZOOM2.INR") + "\n");

    const CliResult one = RunCli({"--zoom-mode", "1", "--zoom-position", "3", dir.Path("z.seq")});
    EXPECT_EQ(one.status, 2);
    EXPECT_EQ(one.err, "seq2inr: Requested zoom position is out of range!\nseq2inr: Must be between 1 and 2\n");
}

// Malformed files end with status 0 or 1 in both modes, never a crash, in
// time linear in their size: each file that can grow is also run at a
// sixteenth of its size, and sixteen times the input may take at most 64
// times the CPU time (about 16 when linear, 256 on a quadratic path).
TEST(CommandLine, MalformedInputNeverCrashes)
{
    const auto garbage = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += static_cast<char>((i * 7919 + 13) % 256);
        return text;
    };
    const auto manySurfaces = [](int n) {
        std::string text = "SO 0 1E10\n";
        for (int i = 0; i < n; ++i) text += "S 1 1\n";
        return text;
    };
    const auto longLine = [](int n) {
        return "S " + std::string(static_cast<std::size_t>(n), '9') + " 5 " +
               std::string(static_cast<std::size_t>(n), 'G') + "\nS\n";
    };
    const auto numbers = [](int) {
        return std::string("WL 1e400 -1e400 nan\nEPD 1e308\nSO 0 1e400\nS 1e-400 1e308 1e308\nCIR 1e400\nADE 1e300\n"
                           "BEN\nSPS ODD\nSCO C32 1e300\nSCO C33 1e-300\nS 0 0\nAFI 1e-320\nSI\nMOD\nGO\n");
    };
    const auto nul = [](int) { return std::string("SO\0\0\nS 1 2\0 BK7\nS\n", 18); };
    // Many gradient-index private glasses and many surfaces: the writer once
    // searched every glass for every surface: tens of seconds for this file.
    const auto gradients = [](int n) {
        std::string text = "PRV\n";
        for (int i = 0; i < n; ++i) text += "'G'\nAXG\n";
        text += "END\nSO\n";
        for (int i = 0; i < n; ++i) text += "S 1 1 X\n";
        return text + "GO\n";
    };
    const struct {
        const char* name;
        std::function<std::string(int)> text;
        int size;  // 0 for a text of one size
    } files[] = {{"garbage", garbage, 20000}, {"many", manySurfaces, 100000}, {"long", longLine, 10000},
                 {"numbers", numbers, 0},     {"nul", nul, 0},               {"gradients", gradients, 40000}};
#ifdef _WIN32
    const std::string env = "SOURCE_DATE_EPOCH=0";
#else
    // A run that hangs is ended by a CPU-time limit far above any of these
    // runs (ten seconds at most under the sanitizers), not left to stall the
    // suite.
    const std::string env = "ulimit -c 0; ulimit -t 300; SOURCE_DATE_EPOCH=0";
#endif
    const char* const modes[] = {"--prescan", "--annotate"};
    TempDir dir;
    for (const auto& f : files) {
        // Each mode's CPU time at the full size and at a sixteenth of it.
        double seconds[2][2] = {};
        const int sizes = f.size == 0 ? 1 : 2;
        for (int s = 0; s < sizes; ++s) {
            const int size = s == 0 ? f.size : f.size / 16;
            const std::string path = dir.Path(f.name + std::to_string(size) + ".seq");
            WriteFile(path, f.text(size));
            for (int m = 0; m < 2; ++m) {
                const CliResult r = RunCli({modes[m], "-q", path}, "", env);
                EXPECT_TRUE(r.status == 0 || r.status == 1)
                    << f.name << " " << size << " " << modes[m] << " status " << r.status << "\n"
                    << r.err.substr(0, 2000);
                seconds[m][s] = r.cpuSeconds;
            }
        }
        for (int m = 0; m < 2 && sizes == 2; ++m)
            EXPECT_LE(seconds[m][0], 64.0 * seconds[m][1])
                << f.name << " " << modes[m] << ": " << seconds[m][0] << " s of CPU time, at a sixteenth of the size "
                << seconds[m][1] << " s";
    }
}

TEST(Translate, HostOutputPathIsTheFirstFileOpened)
{
    TempDir dir;
    WriteFile(dir.Path("z.seq"), "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nZOO 3\nZOO THI S1 5 6 7\nGO\n");
    const ReadingContext counts{0, 0, 3};
    {
        // Mode 1, position 3, output a.inr: A_ZOOM3.INR is written, reported
        // and handed to the host.
        ScriptedUi ui;
        TranslationRequest options;
        options.m_inputPath = dir.Path("z.seq");
        options.m_outputPath = dir.Path("a.inr");
        options.m_zoomMode = 1;
        options.m_zoomPosition = 3;
        options.m_promptApertures = 0;
        HostState host;
        host.m_outputPath = "before";
        const TranslationResult result = TranslateForHost(options, ui, &counts, &host);
        ASSERT_TRUE(result.m_ok);
        EXPECT_EQ(host.m_outputPath, dir.Path("A_ZOOM3.INR"));
        EXPECT_EQ(result.m_filesWritten, (std::vector<std::string>{dir.Path("A_ZOOM3.INR")}));
        EXPECT_TRUE(std::filesystem::exists(dir.Path("A_ZOOM3.INR")));
        EXPECT_TRUE(result.m_messages.empty());
        ASSERT_EQ(ui.m_messages.size(), 1u);
        EXPECT_EQ(ui.m_messages[0], "Translation is complete!\n\nCODE V file is " + dir.Path("z.seq") +
                                        "\n\nLUMARA file is " + dir.Path("A_ZOOM3.INR"));
    }
    {
        // A file that cannot be opened is not handed to the host.
        ScriptedUi ui;
        TranslationRequest options;
        options.m_inputPath = dir.Path("z.seq");
        options.m_outputPath = dir.Path("missing/b.inr");
        options.m_zoomMode = 2;
        options.m_promptApertures = 0;
        HostState host;
        host.m_outputPath = "before";
        const TranslationResult result = TranslateForHost(options, ui, &counts, &host);
        EXPECT_FALSE(result.m_ok);
        EXPECT_TRUE(result.m_filesWritten.empty());
        EXPECT_EQ(host.m_outputPath, "before");
        EXPECT_EQ(ui.m_messages, (std::vector<std::string>{"Cannot open LUMARA lens file: " +
                                                            dir.Path("missing/B_ZOOM1.INR") +
                                                            ": No such file or directory"}));
        EXPECT_EQ(result.m_messages, ui.m_messages);
    }
    {
        // The first file is handed over once it is written, also when a later
        // one fails (a folder stands where C_ZOOM2.INR would go); a first
        // file that fails is never handed over, in the first-position mode too.
        std::filesystem::create_directory(dir.Path("C_ZOOM2.INR"));
        const struct {
            int zoomMode;
            const char* output;
            std::string handedOver;
        } cases[] = {{2, "c.inr", dir.Path("C_ZOOM1.INR")}, {0, "missing/d.inr", "before"},
                     {0, "e.inr", dir.Path("e.inr")}};
        for (const auto& c : cases) {
            ScriptedUi ui;
            TranslationRequest options;
            options.m_inputPath = dir.Path("z.seq");
            options.m_outputPath = dir.Path(c.output);
            options.m_zoomMode = c.zoomMode;
            options.m_promptApertures = 0;
            HostState host;
            host.m_outputPath = "before";
            TranslateForHost(options, ui, &counts, &host);
            EXPECT_EQ(host.m_outputPath, c.handedOver) << c.output;
        }
    }
}

TEST(CommandLine, CorpusTranslatesWithoutFault)
{
    const std::filesystem::path corpus = SEQ2INR_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "the sample lens folder " << corpus.lexically_normal().string() << " is absent";
    TempDir dir;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".seq") continue;
        ++files;
        const std::string out = dir.Path(entry.path().stem().string() + ".inr");
        const CliResult scan = RunCli({"--prescan", entry.path().string()});
        EXPECT_TRUE(scan.status == 0 || scan.status == 1) << entry.path() << scan.err;
        for (const char* mode : {"--annotate", "--no-edges"}) {
            const CliResult r = RunCli({mode, "-q", "-o", out, entry.path().string()});
            EXPECT_TRUE(r.status == 0 || r.status == 1) << entry.path() << " " << r.err;
        }
    }
    EXPECT_GT(files, 0);
}

}  // namespace
