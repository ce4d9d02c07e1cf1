/*
 * Runs the seq2inr program as a separate command through RunCli and judges it by what a user would
 * see: exit status, standard output, standard error and the files it leaves. The tests share no
 * state beyond the read-only example lenses; those that write files do so in a TempDir of their
 * own. Exact wording, column positions and file names are compared, so a change to the program's
 * messages or tables has to be made here too. Drawings are also passed to rsvg-convert where that
 * tool is installed, and a machine without it only loses that check.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <vector>

#include "TestSupport.h"

namespace {

int Shell(const std::string& command)
{
    const int raw = std::system(command.c_str());
#ifdef _WIN32
    return raw;
#else
    // POSIX packs the exit code into a wait status, so it has to be unpacked before it can be
    // compared. A command ended by a signal has no exit code and gives -1, which no caller takes
    // for success.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
}

bool HaveRsvg() { return Shell("command -v rsvg-convert >/dev/null 2>&1") == 0; }

// True when rsvg-convert renders the file.
bool Renders(const std::string& svg)
{
    // The order matters: file_size throws when the file is absent, so it is asked only after the
    // converter reported success. The PNG lands beside the SVG, which puts it in the caller's
    // temporary folder.
    return Shell("rsvg-convert " + Quote(svg) + " -o " + Quote(svg + ".png") + " 2>/dev/null") == 0 &&
           std::filesystem::file_size(svg + ".png") > 0;
}

// Searches the text instead of parsing it: the first place where the quoted key is followed by a
// colon and one blank wins, at whatever depth. A change in the JSON spacing therefore makes keys
// unfindable.
double JsonValue(const std::string& json, const std::string& key)
{
    const auto at = json.find("\"" + key + "\": ");
    // A value far from any expected one, so that a missing key fails the EXPECT_NEAR of the
    // caller.
    if (at == std::string::npos) return -1e300;
    // The 4 covers two quotes, the colon and the blank: for efl the number starts 3 + 4 = 7
    // characters after the match. strtod stops at the comma or line end after it; a null would
    // read as 0.
    return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

const std::string kExample = std::string(SEQ2INR_EXAMPLES_DIR) + "/double_gauss.seq";

}  // namespace

TEST(OpticsCommandLine, InfoAsTextAndJson)
{
    const CliResult text = RunCli({"--info", kExample});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Entrance pupil position          57.9120  from surface 1"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("6 STO"), std::string::npos);
    EXPECT_NE(text.out.find(" estimate\n"), std::string::npos);  // the command line's default

    const CliResult json = RunCli({"--info", "--json", kExample});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NEAR(JsonValue(json.out, "efl"), 100.0038, 2e-4);
    EXPECT_NEAR(JsonValue(json.out, "exitPupilDiameter"), 57.3201, 2e-4);
    // Checking both ends shows that no other text comes before or after the JSON object on
    // standard output.
    EXPECT_EQ(json.out.front(), '{');
    EXPECT_EQ(json.out.substr(json.out.size() - 2), "}\n");

    // One block per zoom position.
    const CliResult zoom = RunCli({"--info", std::string(SEQ2INR_EXAMPLES_DIR) + "/zoom3.seq"});
    EXPECT_NE(zoom.out.find("Zoom position 3 of 3"), std::string::npos) << zoom.out;

    // A file that holds no lens still answers in JSON.
    TempDir dir;
    WriteFile(dir.Path("none.seq"), "TIT 'nothing'\n");
    const CliResult none = RunCli({"--info", "--json", dir.Path("none.seq")});
    EXPECT_EQ(none.status, 1);
    // The whole output is compared, so key order, indentation and error wording are all fixed
    // here.
    EXPECT_EQ(none.out, "{\n  \"file\": \"" + dir.Path("none.seq") +
                            "\",\n  \"error\": \"Did not read any CODE V surfaces!\"\n}\n");
}

// No column of --info runs into the next, whatever its value: far objects
// and long thicknesses in exponent form, long names with a blank after them.
TEST(OpticsCommandLine, InfoColumnsStayApart)
{
    // Each row is a complete expected line, blanks included. An object distance of 9E9 still
    // counts as finite and prints in exponent form, while 1E10 in the other two cases prints as
    // infinite and leaves the ray columns as dashes.
    const struct {
        const char* name;
        std::string lens;
        const char* row0;  // the object row
        const char* row1;  // surface 1
    } cases[] = {
        // The chief ray at 3 degrees starts 9e9 tan 3 = 471670013.5 below the axis.
        {"object far away", "EPD 10\nYAN 0 3\nSO 0 9E9\nS 50 5 N-BK7_SCHOTT\nCIR 6\nS -50 40\nCIR 6\nSI 0 0\nGO\n",
         "0 OBJ            flat    9.0000e+09  AIR             1.00000       0.0000  -4.7167e+08              -",
         "1 STO         50.0000        5.0000  N-BK7_SCHOTT    1.51680       5.0000       0.0000         6.0000 file"},
        {"thickness 1e18", "EPD 10\nSO 0 1E10\nS 50 1E18 N-BK7_SCHOTT\nCIR 6\nS -50 40\nCIR 6\nSI 0 0\nGO\n",
         "0 OBJ            flat      infinite  AIR             1.00000            -            -              -",
         "1 STO         50.0000    1.0000e+18  N-BK7_SCHOTT    1.51680       5.0000       0.0000         6.0000 file"},
        {"long names and numbers",
         "EPD 10\nSO 0 1E10\nS -99999999.9999 5 VERYLONGGLASSNAME_SCHOTT\nCIR 6\nS -50 40\nCIR 6\nSI 0 0\nGO\n",
         "0 OBJ            flat      infinite  AIR             1.00000            -            -              -",
         // A full column keeps one blank before it, a long name one after it.
         "1 STO   -99999999.9999        5.0000  VERYLONGGLASSNAME_SCHOTT   1.60000       5.0000       0.0000         "
         "6.0000 file"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), c.lens);
        const CliResult r = RunCli({"--info", dir.Path("lens.seq")});
        EXPECT_EQ(r.status, 0) << c.name << r.err;
        // The line breaks on both sides pin the entire row, so an extra leading or trailing
        // character fails too.
        EXPECT_NE(r.out.find(std::string("\n") + c.row0 + "\n"), std::string::npos) << c.name << r.out;
        EXPECT_NE(r.out.find(std::string("\n") + c.row1 + "\n"), std::string::npos) << c.name << r.out;
        // Every row of the table: a number, a word or a number in exponent
        // form in each blank-separated field, none glued to the next.
        const std::size_t table = r.out.find("\nSurf ");
        // Has to stop the test: with npos, table + 1 would wrap to 0 and the loop would read from
        // the start of the report.
        ASSERT_NE(table, std::string::npos) << c.name;
        std::istringstream rows(r.out.substr(table + 1));
        std::string line;
        std::getline(rows, line);
        // The table ends at the first line that is empty or does not begin with a digit. The cast
        // is needed because isdigit is undefined for negative char values.
        while (std::getline(rows, line) && !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
            std::istringstream fields(line);
            for (std::string f; fields >> f;) {
                // regex_match must cover the whole field, which is what exposes glued columns:
                // 1.51680 and 5.0000 run together give 1.516805.0000, whose second point fits
                // neither pattern. A name glued to a number fails as well, since words may hold no
                // point.
                const bool number = std::regex_match(f, std::regex(R"(-?\d+\.\d{4,5}(e[+-]\d+)?)"));
                const bool word = std::regex_match(f, std::regex(R"([A-Za-z_][-A-Za-z0-9_]*|\d+|-)"));
                EXPECT_TRUE(number || word) << c.name << ": '" << f << "' in " << line;
            }
        }
    }
}

TEST(OpticsCommandLine, PlotWritesOnlyTheDrawing)
{
    TempDir dir;
    const std::string lens = dir.Path("lens.seq");
    // Working on a copy keeps anything written beside the lens out of the examples folder, and
    // makes lens.inr the name that must not appear.
    WriteFile(lens, ReadFile(kExample));
    const CliResult r = RunCli({"--semi-diameter", "auto", "--plot", dir.Path("lens.svg"), lens});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("lens.inr")));
    const std::string svg = ReadFile(dir.Path("lens.svg"));
    EXPECT_NE(svg.find("class=\"marginal\""), std::string::npos);
    if (HaveRsvg()) {
        EXPECT_TRUE(Renders(dir.Path("lens.svg")));
    }

    const CliResult bad = RunCli({"--plot", dir.Path("no/such/folder/x.svg"), lens});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Cannot write the drawing"), std::string::npos) << bad.err;
}

TEST(OpticsCommandLine, SemiDiameterAutoIsTheDefault)
{
    TempDir dir;
    const std::string lens = dir.Path("lens.seq");
    WriteFile(lens, ReadFile(kExample));
    // Apertures from the rays unasked: nothing got a default, nothing is said.
    const CliResult sized = RunCli({"-q", "-o", dir.Path("sized.inr"), lens});
    // Kept in memory because the next run writes to the same file.
    const std::string sizedText = ReadFile(dir.Path("sized.inr"));
    EXPECT_EQ(sized.status, 0) << sized.err;
    EXPECT_EQ(sized.err.find("semidiameter"), std::string::npos) << sized.err;
    EXPECT_EQ(sized.err.find("Apertures"), std::string::npos) << sized.err;     // every one from the rays
    EXPECT_EQ(sized.err.find("cannot be built"), std::string::npos) << sized.err;  // no crossing faces
    // The same file name: object names come from it.
    const CliResult same = RunCli({"-q", "--semi-diameter", "auto", "-o", dir.Path("sized.inr"), lens});
    EXPECT_EQ(same.err, sized.err);
    EXPECT_EQ(ReadFile(dir.Path("sized.inr")), sizedText);

    const CliResult plain = RunCli({"--semi-diameter", "1.0", "-o", dir.Path("plain.inr"), lens});
    EXPECT_EQ(plain.status, 0) << plain.err;
    // Eleven surfaces and the image had no aperture; surface 1 got the pupil,
    // so eleven got the default.
    EXPECT_NE(plain.err.find("seq2inr: 11 surfaces without an aperture got the default semidiameter 1.0; use "
                             "--semi-diameter auto, --semi-diameter X or --prompt\n"),
              std::string::npos)
        << plain.err;
    // The default of 1.0 shows up in the output as this ELLI entry, so its absence from the
    // ray-sized text proves that the two runs really differ.
    EXPECT_NE(ReadFile(dir.Path("plain.inr")).find("ELLI   1.000000   1.000000"), std::string::npos);
    EXPECT_EQ(sizedText.find("ELLI   1.000000   1.000000"), std::string::npos);

    // Quiet drops the completion message and the note on unchecked catalog
    // glasses (when this machine has no catalog), not what the user is told.
    const CliResult quiet = RunCli({"-q", "--semi-diameter", "1.0", "-o", dir.Path("plain.inr"), lens});
    const std::string completion =
        "seq2inr: Translation is complete!\nseq2inr: CODE V file is " + lens + "\nseq2inr: LUMARA file is " +
        dir.Path("plain.inr") + "\n";
    // Starts from what the run without -q said and cuts out the parts that -q may suppress; the
    // rest must equal the quiet run's messages exactly. Both runs use the same lens, options and
    // output name, so the texts are comparable.
    std::string told = plain.err;
    ASSERT_NE(told.find(completion), std::string::npos) << told;
    told.erase(told.find(completion), completion.size());
    // Removes the note's whole line, from the last program prefix before it through its line
    // break. With the prefix at 40 and the break at 99, the count is 99 + 1 - 40 = 60 characters.
    if (const std::size_t note = told.find("catalog glasses were not checked"); note != std::string::npos)
        told.erase(told.rfind("seq2inr: ", note), told.find('\n', note) + 1 - told.rfind("seq2inr: ", note));
    EXPECT_EQ(quiet.err, told);
    EXPECT_EQ(quiet.out, "");

    // --info shows where each aperture comes from, with the same options.
    const CliResult fixed = RunCli({"--info", "--semi-diameter", "2.5", lens});
    EXPECT_NE(fixed.out.find("       2.5000 default\n"), std::string::npos) << fixed.out;
    EXPECT_NE(fixed.out.find("      25.0000 default\n"), std::string::npos);  // surface 1: the pupil
    const CliResult given = RunCli({"--info", std::string(SEQ2INR_EXAMPLES_DIR) + "/zoom3.seq"});
    EXPECT_NE(given.out.find("      12.0000 file\n"), std::string::npos) << given.out;
}

TEST(OpticsCommandLine, PlotEveryZoomPosition)
{
    TempDir dir;
    const std::string zoom = std::string(SEQ2INR_EXAMPLES_DIR) + "/zoom3.seq";
    const CliResult all = RunCli({"--zoom-mode", "2", "--plot", dir.Path("zoom.svg"), zoom});
    EXPECT_EQ(all.status, 0) << all.err;
    for (int p = 1; p <= 3; ++p) {
        const std::string svg = dir.Path("ZOOM_ZOOM" + std::to_string(p) + ".SVG");
        // Stops here if a drawing is missing, since the next check reads it. For zoom.svg the
        // expected names are ZOOM_ZOOM1.SVG to ZOOM_ZOOM3.SVG, and the name as given must not be
        // written.
        ASSERT_TRUE(std::filesystem::exists(svg)) << svg;
        EXPECT_NE(ReadFile(svg).find("zoom position " + std::to_string(p) + ","), std::string::npos) << p;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path("zoom.svg")));
    // A single chosen position keeps the file name exactly as given.
    const CliResult one = RunCli({"--zoom-position", "2", "--plot", dir.Path("two.svg"), zoom});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(ReadFile(dir.Path("two.svg")).find("zoom position 2,"), std::string::npos);
}

TEST(OpticsCommandLine, OptionErrors)
{
    struct Case {
        std::vector<std::string> args;
        // Serves both as the fragment to find on standard error and as the label of a failed case.
        const char* message;
    };
    // An option left without its value is placed last, and "automatic" shows that a word merely
    // beginning with auto is refused. Status 2 sets these usage errors apart from status 1, which
    // is used for a bad lens or an unwritable drawing.
    const Case cases[] = {
        {{"--prompt", "--semi-diameter", "auto", kExample}, "exclude each other"},
        {{"--plot"}, "--plot needs a file name"},
        {{"--glass-data"}, "--glass-data needs a file name"},
        {{"--semi-diameter", "automatic", kExample}, "--semi-diameter needs"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Missing glass data is no error: the report still appears with status 0, the load failure
    // goes to standard error, and the substituted index is named in the report itself.
    const CliResult noData = RunCli({"--glass-data", "/nonexistent/glasses.tsv", "--info", kExample});
    EXPECT_EQ(noData.status, 0);
    EXPECT_NE(noData.err.find("Glass data not loaded"), std::string::npos) << noData.err;
    EXPECT_NE(noData.out.find("Warning: Unknown glass NSSK2_SCHOTT traced with index 1.6"), std::string::npos);
}

TEST(OpticsCommandLine, EveryCorpusLens)
{
    const std::filesystem::path corpus = SEQ2INR_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "the sample lens folder " << corpus.lexically_normal().string() << " is absent";
    const bool rsvg = HaveRsvg();
    TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        // The match is case-sensitive and subfolders are not entered, so only files ending in
        // lower-case .seq directly in the folder are run.
        if (entry.path().extension() != ".seq") continue;
        const std::string lens = entry.path().string();
        const std::string svg = dir.Path(entry.path().stem().string() + ".svg");
        // out.inr is overwritten by each lens, while each drawing is named after its lens, so one
        // left by an earlier lens is not mistaken for this one's.
        const std::vector<std::vector<std::string>> runs = {
            {"--info", lens},
            {"--info", "--json", lens},
            {"-q", "--semi-diameter", "auto", "-o", dir.Path("out.inr"), lens},
            {"--semi-diameter", "auto", "--plot", svg, lens},
        };
        for (const auto& args : runs) {
            const CliResult r = RunCli(args);
            // 1: the file could not be read as a lens, and the program said so.
            EXPECT_TRUE(r.status == 0 || (r.status == 1 && !r.err.empty())) << lens << " " << args[0] << r.err;
        }
        // A lens refused with status 1 may leave no drawing, so a missing one is passed over here.
        if (std::filesystem::exists(svg) && rsvg) {
            EXPECT_TRUE(Renders(svg)) << lens;
        }
    }
}
