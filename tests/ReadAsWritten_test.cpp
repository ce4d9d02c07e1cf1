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
    EXPECT_TRUE(Has(scan.out, "\t" + f.said + "\t")) << scan.out;
    EXPECT_TRUE(Has(json.out, "\"message\": \"" + f.said + "\"")) << json.out;
    EXPECT_EQ(strict.status, 1) << strict.err;
    EXPECT_EQ(strictScan.status, 1) << strictScan.out;
}

TEST(ReadAsWritten, EachFormThroughTheProgram)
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
