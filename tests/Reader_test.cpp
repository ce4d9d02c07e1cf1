#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "TestSupport.h"
#include "platform/InputFile.h"
#include "platform/ScriptedUi.h"
#include "seqread/SequenceReader.h"
#include "text/Keyword.h"
#include "text/Scanners.h"

namespace {

std::vector<std::string> Statements(const std::string& text, ScriptedUi* uiOut = nullptr, int* lines = nullptr)
{
    ScriptedUi ui;
    SequenceReader reader(ui);
    reader.OpenText(text);
    std::vector<std::string> out;
    std::string s;
    while (reader.ReadStatement(s)) out.push_back(s);
    reader.Close();
    if (uiOut) *uiOut = ui;
    if (lines) *lines = reader.LineNumber();
    return out;
}

using V = std::vector<std::string>;

TEST(StatementReader, SplitsAtSemicolonsAndKeepsQuotedOnes)
{
    EXPECT_EQ(Statements("S 10 5 BK7; S -10 2\n"), (V{"S 10 5 BK7", " S -10 2"}));
    EXPECT_EQ(Statements("S 1 2;\nGO\n"), (V{"S 1 2", "", "GO"}));
    EXPECT_EQ(Statements("TIT 'a;b'\n"), (V{"TIT 'a;b'"}));
    EXPECT_EQ(Statements("TIT \"a;b\"\n"), (V{"TIT \"a", "b\""}));
    // A statement after a quoted semicolon on the same line is not lost.
    EXPECT_EQ(Statements("TIT 'a;b'; DIM M\n"), (V{"TIT 'a;b'", " DIM M"}));
}

TEST(StatementReader, CommentsContinuationsAndRemarks)
{
    int lines = 0;
    EXPECT_EQ(Statements("! a comment\nS 1 2 &\nBK7\nGO\n", nullptr, &lines), (V{"S 1 2 BK7", "GO"}));
    EXPECT_EQ(lines, 4);
    // "!" after the start of a statement word is ordinary text...
    EXPECT_EQ(Statements("GLA A!B\n"), (V{"GLA A!B"}));
    // ...while a "!" starting a word begins a remark that runs to the line end.
    EXPECT_EQ(Statements("s 0 2.25 ! refl\nwl 650 550 ! nm; x\n"), (V{"s 0 2.25", "wl 650 550"}));
    EXPECT_EQ(Statements("TIT 'a ! b'\n"), (V{"TIT 'a ! b'"}));
    // A line holding only a remark is a comment, not a blank line.
    EXPECT_EQ(Statements("   ! only a remark\nGO\n"), (V{"GO"}));
    EXPECT_EQ(Statements("S 1 2 & ! joined\nBK7\n"), (V{"S 1 2 BK7"}));
}

TEST(StatementReader, BlankLinesAreSkippedAndToldOnce)
{
    const struct {
        std::string text;
        V statements;
        const char* message;  // nullptr: nothing told
    } cases[] = {
        {"S 1 2\n\nS 3 4\n", {"S 1 2", "S 3 4"}, "1 blank line was skipped (line 2)"},
        // Blanks, tabs, carriage returns and form feeds alone make a blank line.
        {"S 1\n \t\n\r\n\f\nGO\n", {"S 1", "GO"}, "3 blank lines were skipped (first: line 2)"},
        {"\n\nS 1\n\n", {"S 1"}, "3 blank lines were skipped (first: line 1)"},
        // Blank lines inside a continuation: the statement goes on with the
        // next line that holds something, and they are counted.
        {"S 10 5 &\n\nBK7_SCHOTT\nGO\n", {"S 10 5 BK7_SCHOTT", "GO"}, "1 blank line was skipped (line 2)"},
        {"S 10 &\n \t\n\r\n5 &\n\nBK7\n", {"S 10 5 BK7"}, "3 blank lines were skipped (first: line 2)"},
        {"   &\n\nGO\n", {"   GO"}, "1 blank line was skipped (line 2)"},
        // A line of a remark alone inside a continuation ends the statement,
        // indented or not; it is no blank line.
        {"S 10 5 &\n   ! the glass\nCIR 3\n", {"S 10 5", "CIR 3"}, nullptr},
        {"S 10 5 &\n! the glass\nCIR 3\n", {"S 10 5", "CIR 3"}, nullptr},
        {"S 10 5&\n\t! the glass &\nCIR 3\n", {"S 10 5", "CIR 3"}, nullptr},
        {"S 10 &\n\n5 &\n  !\nCIR 3\n", {"S 10 5", "CIR 3"}, "1 blank line was skipped (line 2)"},
        // Blank lines to the end of the file: the unfinished statement is dropped.
        {"S 1 &\n\n\n", {}, "2 blank lines were skipped (first: line 2)"},
        {"! c\n\n! d\nGO", {"GO"}, "1 blank line was skipped (line 2)"},
        {"S 1;\nGO\n", {"S 1", "", "GO"}, nullptr},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        EXPECT_EQ(Statements(c.text, &ui), c.statements) << c.text;
        EXPECT_EQ(ui.m_messages, c.message ? V{c.message} : V{}) << c.text;
    }
}

TEST(StatementReader, NumbersTooLargeAreToldWithTheirLine)
{
    const struct {
        std::string text;
        V messages;
    } cases[] = {
        {"WL 550\nXDE 1e999\n", {"line 2: 1e999 is too large and was read as 0"}},
        // Each number, on the physical line that holds it, also after a ";"
        // and on a continuation line; the text is the number the reader took.
        {"S 1 -2E400x;CIR 1e400\nS 1 &\n\n9e9999\n",
         {"line 1: -2E400 is too large and was read as 0", "line 1: 1e400 is too large and was read as 0",
          "line 4: 9e9999 is too large and was read as 0", "1 blank line was skipped (line 3)"}},
        {"S 1 " + std::string(400, '9') + "\n", {"line 1: " + std::string(400, '9') + " is too large and was read as 0"}},
        // Quoted text, remarks, comments and numbers that fit say nothing.
        {"TIT 'lens 1e999'\n! 1e999\nS 1e308 1e-999 ! 1e999\nGLA A1e999\n", {}},
    };
    for (const auto& c : cases) {
        ScriptedUi ui;
        Statements(c.text, &ui);
        EXPECT_EQ(ui.m_messages, c.messages) << c.text;
    }
}

TEST(StatementReader, ByteOrderMarkAndBinaryData)
{
    // A byte-order mark does not hide the first statement.
    EXPECT_EQ(Statements("\xEF\xBB\xBFRDM N\nGO\n"), (V{"RDM N", "GO"}));
    // Only at the very start.
    EXPECT_EQ(Statements("GO \xEF\xBB\xBF\n"), (V{"GO \xEF\xBB\xBF"}));

    // NUL bytes: nothing is read, and the user is told the line.
    TempDir dir;
    WriteFile(dir.Path("bin.seq"), std::string("SO 0 1\nS 1 2\nS 3\0 4\nGO\n", 22));
    ScriptedUi ui;
    SequenceReader reader(ui);
    ASSERT_TRUE(reader.Open(dir.Path("bin.seq")));
    std::string s;
    EXPECT_FALSE(reader.ReadStatement(s));
    EXPECT_EQ(reader.BinaryLine(), 3);
    EXPECT_EQ(ui.m_messages, V{dir.Path("bin.seq") + " is not a CODE V sequence file (binary data on line 3)"});
}

TEST(StatementReader, OpenErrorsSayWhy)
{
    TempDir dir;
    ScriptedUi ui;
    SequenceReader reader(ui);
    EXPECT_FALSE(reader.Open(dir.Path("missing.seq")));
    EXPECT_EQ(reader.OpenError(), "No such file or directory");
    EXPECT_FALSE(reader.Open(dir.m_path));
    EXPECT_EQ(reader.OpenError(), "Is a directory");
    std::string s;
    EXPECT_FALSE(reader.ReadStatement(s));
}

TEST(StatementReader, WindowsLineEndsReadAsTextMode)
{
    EXPECT_EQ(Statements("S 1 2 &\r\nBK7\r\nGO\r\n"), (V{"S 1 2 BK7", "GO"}));

    // A carriage return before the newline is dropped, in memory or on disk.
    const std::string body(510, 'x');
    ScriptedUi ui;
    EXPECT_EQ(Statements(body + "\r\nGO\r\n", &ui), (V{body, "GO"}));
    EXPECT_TRUE(ui.m_messages.empty());

    TempDir dir;
    WriteFile(dir.Path("crlf.seq"), body + "\r\nS 1\r2\r\nGO\r\n");
    ScriptedUi fileUi;
    SequenceReader reader(fileUi);
    ASSERT_TRUE(reader.Open(dir.Path("crlf.seq")));
    std::vector<std::string> read;
    std::string s;
    while (reader.ReadStatement(s)) read.push_back(s);
    // A carriage return that is not followed by a newline stays in the text.
    EXPECT_EQ(read, (V{body, "S 1\r2", "GO"}));
    EXPECT_EQ(reader.LineNumber(), 3);
    EXPECT_TRUE(fileUi.m_messages.empty());
}

TEST(StatementReader, RemarkAfterAQuotedWordAtTheLineStart)
{
    // The quote that opens the line counts: the remark after the closing
    // quote is cut, as on any other line.
    EXPECT_EQ(Statements("'G1' 1.5 1.6 ! my glass\n"), (V{"'G1' 1.5 1.6"}));
    EXPECT_EQ(Statements("'A ! B' 1.5\n"), (V{"'A ! B' 1.5"}));
}

TEST(StatementReader, LinesOfAnyLengthReadWhole)
{
    // Long physical lines and long joined lines are one statement each.
    const std::string many = "YAN" + std::string(2000, ' ') + " 1 2 3";
    EXPECT_EQ(Statements(many + "\nGO\n"), (V{many, "GO"}));
    std::string wl = "WL";
    for (int i = 0; i < 200; ++i) wl += " 500.123456";
    ScriptedUi ui;
    EXPECT_EQ(Statements(wl + " &\n" + wl.substr(2) + "\nGO\n", &ui), (V{wl + " " + wl.substr(2), "GO"}));
    EXPECT_TRUE(ui.m_messages.empty());

    // End of file inside a continuation drops the partial line.
    EXPECT_EQ(Statements("S 1 2 &\n"), V{});
}

TEST(StatementReader, ReopeningNumbersLinesFromOneAgain)
{
    ScriptedUi ui;
    SequenceReader reader(ui);
    std::string s;
    reader.OpenText("A\nB\n");
    while (reader.ReadStatement(s)) {
    }
    EXPECT_EQ(reader.LineNumber(), 2);
    reader.OpenText("\nX\n");
    EXPECT_TRUE(reader.ReadStatement(s));
    EXPECT_EQ(reader.LineNumber(), 2);
    reader.Close();
    EXPECT_EQ(ui.m_messages, V{"1 blank line was skipped (line 1)"});
}

// Markers are found in text of any case, at the first place they start.
TEST(Keyword, FindAnyCase)
{
    struct Case {
        const char* text;
        const char* marker;
        std::size_t at;
    };
    constexpr std::size_t kNone = std::string_view::npos;
    const Case cases[] = {
        {"N-BK7_SCHOTT", "_SCHOTT", 5}, {"n-bk7_Schott", "_SCHOTT", 5}, {"X_SCH", "_SCHOTT", kNone},
        {"A_B_SPECIAL", "_SPECIAL", 3}, {"__SPECIAL", "_SPECIAL", 1},  {"SPECIAL", "_SPECIAL", kNone},
        {"file.seq", ".SEQ", 4},        {"a.SEQ.seq", ".SEQ", 1},      {"AAB", "AB", 1},
        {"aab", "AB", 1},               {"", "", 0},                   {"abc", "", 0},
        {"", "A", kNone},               {"ab", "ABC", kNone},          {"xyz", "Z", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(keyword::Find(c.text, c.marker), c.at) << c.text << " " << c.marker;
}

TEST(Scanners, TokensAndNumbers)
{
    EXPECT_EQ(Tokenize("  S\t10  5\nBK7 "), (V{"S", "10", "5", "BK7"}));
    EXPECT_TRUE(Tokenize(" \t ").empty());
    // A vector used again holds the new statement's tokens only.
    V tokens;
    const std::pair<const char*, V> statements[] = {
        {"S 50 4 N-BK7_SCHOTT_LONG_NAME", {"S", "50", "4", "N-BK7_SCHOTT_LONG_NAME"}},
        {"CIR 10", {"CIR", "10"}},
        {"", {}},
        {"YDE;0.5", {"YDE;0.5"}},
    };
    for (const auto& [statement, expected] : statements) {
        Tokenize(statement, tokens);
        EXPECT_EQ(tokens, expected) << statement;
    }

    const struct {
        const char* text;
        double value;
    } reals[] = {{"12.5", 12.5}, {"-.5e2x", -50.0}, {"  +3", 3.0}, {"abc", 0.0}, {"1e", 1.0},
                 {"nan", 0.0},   {"0x10", 0.0},     {"1e-400", 0.0}, {".", 0.0}};
    for (const auto& r : reals) EXPECT_EQ(ToReal(r.text), r.value) << r.text;
    // Out of range: overflow or underflow by the size of the whole number,
    // not by the sign of its exponent alone. Too large reads as 0 and is
    // told apart from too small, which is near enough 0.
    const struct {
        std::string text;
        bool overflows;
    } outOfRange[] = {
        {"1e400", true},
        {"-1e999x", true},
        {"1" + std::string(400, '0') + "e-10", true},
        {"-1" + std::string(400, '0') + "e-10", true},
        {"0." + std::string(400, '0') + "1e10", false},
        {"1e-400", false},
        {"1e308", false},
        {"abc", false},
    };
    for (const auto& c : outOfRange) {
        EXPECT_TRUE(std::isfinite(ToReal(c.text))) << c.text;
        EXPECT_EQ(LeadingNumberOverflows(c.text), c.overflows) << c.text;
        if (c.overflows) {
            EXPECT_EQ(ToReal(c.text), 0.0) << c.text;
        }
    }
    EXPECT_EQ(ToReal("1e-310"), 1e-310);
    double parsed = 0.0;
    EXPECT_FALSE(ParseWholeNumber("1e999", parsed));
    EXPECT_TRUE(ParseWholeNumber("1e308", parsed));

    EXPECT_EQ(ToInt("12abc"), 12);
    EXPECT_EQ(ToInt("-7"), -7);
    EXPECT_EQ(ToInt("x"), 0);
    EXPECT_EQ(ToInt("99999999999999999999"), 2147483647);
    EXPECT_EQ(TruncToInt(std::nan("")), 0);
    EXPECT_EQ(TruncToInt(1e300), 2147483647);
    EXPECT_EQ(TruncToInt(-1.9), -1);
}

TEST(Scanners, Qualifiers)
{
    const QualifierContext context{4, 9};
    const struct {
        const char* token;
        bool accepted;
        char letter;
        int number;
        const char* text;
    } cases[] = {
        {"S12", true, 'S', 12, ""},  {"C81", true, 'C', 81, ""},   {"W2", true, 'W', 2, ""},
        {"SO", true, 'S', 0, ""},    {"SS", true, 'S', 4, ""},     {"SI", true, 'S', 9, ""},
        {"S0", true, 'S', 0, ""},    {"Z3", true, 'Z', 3, ""},     {"L'CAP'", true, 'L', 0, "'CAP'"},
        {"EDG", true, 'a', 0, "EDG"}, {"hol", true, 'a', 0, "HOL"}, {"s3", true, 'S', 3, ""},
        {"si", true, 'S', 9, ""},    {"SPH", false, 0, 0, ""},     {"ASP", false, 0, 0, ""},
        {"D3", false, 0, 0, ""},     {"S", false, 0, 0, ""},       {"12", false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const auto q = ScanQualifier(c.token, context);
        ASSERT_EQ(q.has_value(), c.accepted) << c.token;
        if (!q) continue;
        EXPECT_EQ(q->m_letter, c.letter) << c.token;
        EXPECT_EQ(q->m_number, c.number) << c.token;
        EXPECT_EQ(q->m_text, c.text) << c.token;
    }
    EXPECT_EQ(ApertureKind("EDG"), 1);
    EXPECT_EQ(ApertureKind("obs"), 2);
    EXPECT_EQ(ApertureKind("HOL"), 3);
    EXPECT_EQ(ApertureKind("CIR"), 0);
}

// An input is read once, in blocks, each checked as it comes: reading stops
// after the first block with a NUL byte, and an input larger than the limit
// is refused, a file at once by its size.
TEST(InputFile, LimitsAndBinaryDataWhileReading)
{
    TempDir dir;
    const std::string block(65536, 'x');
    WriteFile(dir.Path("binary.seq"), block + std::string("S 1 2\0\n", 7) + block + block);
    WriteFile(dir.Path("large.seq"), block);
    const InputLimits small{1000, 1000};
    const struct {
        const char* name;
        std::string path;
        InputLimits limits;
        std::size_t bytes;  // read
        std::string error;
    } cases[] = {
        // The second block holds the NUL byte; the third is never read.
        {"binary data", dir.Path("binary.seq"), {}, 2 * 65536, ""},
        {"larger than the limit", dir.Path("large.seq"), small, 0,
         "it holds 65536 bytes, more than a sequence file can (1000 bytes at most)"},
        {"at the limit", dir.Path("large.seq"), InputLimits{65536, 1000}, 65536, ""},
        {"folder", dir.m_path, {}, 0, "Is a directory"},
        {"missing", dir.Path("missing.seq"), {}, 0, "No such file or directory"},
    };
    for (const auto& c : cases) {
        const InputBytes in = ReadInputFile(c.path, c.limits);
        EXPECT_EQ(in.m_error, c.error) << c.name;
        EXPECT_EQ(in.m_bytes.size(), c.bytes) << c.name;
    }
    EXPECT_EQ(ReadInputFile(dir.Path("large.seq"), InputLimits{kLargestInput, 1000}).m_bytes, block);
}

#ifndef _WIN32
// A FIFO is opened without waiting for a writer, and one that gives nothing
// for the wait limit, or more than the size limit, is refused.
TEST(InputFile, FifosAreWaitedOnOnlySoLong)
{
    TempDir dir;
    const std::string fifo = dir.Path("lens.seq");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_TRUE(CanOpenForReading(fifo));
    const InputBytes silent = ReadInputFile(fifo, InputLimits{kLargestInput, 200});
    EXPECT_EQ(silent.m_error, "nothing came from it for 0.2 seconds");

    // A writer that never ends: refused once it gave more than the limit.
    std::thread endless([&fifo] {
        // The reader that leaves makes the next write fail, not end the tests.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        const std::string lines(4096, 'S');
        while (write(fd, lines.data(), lines.size()) > 0) {
        }
        close(fd);
    });
    const InputBytes flood = ReadInputFile(fifo, InputLimits{100000, 5000});
    endless.join();  // its next write fails once the reader is gone
    EXPECT_EQ(flood.m_error, "it gave more than 100000 bytes without an end, more than a sequence file can hold");
}
#endif

}  // namespace
