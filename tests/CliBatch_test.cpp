// The command line as a converter: several inputs, folders, standard
// streams, option spellings, JSON reports and strict runs.

#include <gtest/gtest.h>

#include <filesystem>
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
        EXPECT_NE(r.err.find("seq2inr: " + dir.Path("missing.seq") + ": Cannot open CODE V lens (sequence) file"),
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
                     "    {\"surface\": 1, \"command\": \"PIK\\tX\", \"message\": \"Unsupported CODE V command\", "
                     "\"explanation\": \"Parameter pickup\"},\n"
                     "    {\"surface\": 2, \"command\": \"\", \"message\": \"No apertures found\", \"explanation\": \"\"}\n"
                     "  ],\n"
                     "  \"recommendation\": \"Missing apertures on some surfaces; correct SEQ file or set default in next dialog\",\n"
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
                             "-o, --output FILE"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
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
