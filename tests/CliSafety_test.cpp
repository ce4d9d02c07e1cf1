// What a user of the command line sees and keeps: the files it writes and
// the files it leaves alone, and what it says.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;  // exit status; -1 when a signal ended the program
    int signal = 0;
    std::string out;
    std::string err;
};

struct Launch {
    Launch(std::vector<std::string> a, std::string dir) : args(std::move(a)), cwd(std::move(dir)) {}
    std::vector<std::string> args;
    std::string cwd;
    std::vector<std::string> env;  // "NAME=VALUE" sets, "NAME" unsets
    int stdinFd = -1;              // default: an empty input
    std::string stdoutPath;        // default: captured
    uid_t uid = 0;                 // run as this user when not 0 (the test runs as root)
};

// Runs the program in cwd; the caller waits for it.
pid_t Spawn(const Launch& l, const std::string& outPath, const std::string& errPath)
{
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(l.cwd.c_str()) != 0) _exit(127);
    const int in = l.stdinFd >= 0 ? l.stdinFd : open("/dev/null", O_RDONLY);
    const int out = open((l.stdoutPath.empty() ? outPath : l.stdoutPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (l.uid != 0 && (setgid(l.uid) != 0 || setuid(l.uid) != 0)) _exit(127);
    setenv("SOURCE_DATE_EPOCH", "0", 1);
    unsetenv("LUMARA_INSTALLATION_DIR");
    for (const std::string& e : l.env) {
        const auto eq = e.find('=');
        if (eq == std::string::npos) unsetenv(e.c_str());
        else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv{const_cast<char*>(SEQ2INR_BINARY)};
    for (const std::string& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(SEQ2INR_BINARY, argv.data());
    _exit(127);
}

Outcome Wait(pid_t pid, const std::string& outPath, const std::string& errPath)
{
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0) {
    }
    Outcome o;
    if (WIFEXITED(raw)) o.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) o.signal = WTERMSIG(raw);
    o.out = ReadFile(outPath);
    o.err = ReadFile(errPath);
    return o;
}

Outcome RunProgram(const Launch& l)
{
    TempDir io;
    return Wait(Spawn(l, io.Path("out"), io.Path("err")), io.Path("out"), io.Path("err"));
}

std::set<std::string> Entries(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// seq2inr --prompt on lens.seq in dir, written here with no aperture on
// surface 2, its standard input a pipe whose write end goes to answers:
// returns once it has made its temporary file and asks for the aperture
// (or after 30 s).
pid_t StartWaitingRun(const TempDir& dir, const TempDir& io, int& answers)
{
    WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nGO\n");
    const std::size_t before = Entries(dir.m_path).size();
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("no pipe");
    Launch l{{"--prompt", "lens.seq"}, dir.m_path};
    l.stdinFd = ends[0];
    const pid_t pid = Spawn(l, io.Path("out"), io.Path("err"));
    close(ends[0]);
    answers = ends[1];
    if (pid < 0) throw std::runtime_error("no fork");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((Entries(dir.m_path).size() <= before ||
            ReadFile(io.Path("err")).find("Aperture type") == std::string::npos) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return pid;
}

mode_t Mode(const std::string& path)
{
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode;
}

const char* const kLens = "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nGO\n";
const char* const kZoomLens = "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nZOO 2\nZOO THI S1 5 6\nGO\n";
// What every INR file starts with (the first line of the preamble).
const char* const kInrStart = "!!CODE V to LUMARA translation ";

std::string ExpectedInr(const std::string& seqName, const std::string& inrName)
{
    TempDir dir;
    WriteFile(dir.Path(seqName), kLens);
    RunProgram({{"-q", "-o", inrName, seqName}, dir.m_path});
    return ReadFile(dir.Path(inrName));
}

TEST(OutputFiles, TheInputIsNeverWrittenOver)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* input;
        std::function<void(const TempDir&)> setUp;
    } cases[] = {
        {"output named as input", {"-o", "lens.seq", "lens.seq"}, "lens.seq", {}},
        {"default output is the input", {"t.inr"}, "t.inr", [](const TempDir& d) { WriteFile(d.Path("t.inr"), kLens); }},
        {"symbolic link to the input",
         {"-o", "link.inr", "lens.seq"},
         "lens.seq",
         [](const TempDir& d) { fs::create_symlink("lens.seq", d.Path("link.inr")); }},
        {"hard link to the input",
         {"-o", "hard.inr", "lens.seq"},
         "lens.seq",
         [](const TempDir& d) { fs::create_hard_link(d.Path("lens.seq"), d.Path("hard.inr")); }},
        {"first zoom file is the input",
         {"--zoom-mode", "2", "-o", "l.inr", "L_ZOOM1.INR"},
         "L_ZOOM1.INR",
         [](const TempDir& d) { WriteFile(d.Path("L_ZOOM1.INR"), kZoomLens); }},
        {"the one zoom file is the input",
         {"--zoom-position", "2", "-o", "l.inr", "L_ZOOM2.INR"},
         "L_ZOOM2.INR",
         [](const TempDir& d) { WriteFile(d.Path("L_ZOOM2.INR"), kZoomLens); }},
        {"drawing named as the input", {"--plot", "lens.seq", "lens.seq"}, "lens.seq", {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), kLens);
        if (c.setUp) c.setUp(dir);
        const std::string before = ReadFile(dir.Path(c.input));
        const std::set<std::string> entries = Entries(dir.m_path);
        const Outcome r = RunProgram({c.args, dir.m_path});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, std::string("seq2inr: the output would replace the input file ") + c.input + "\n") << c.name;
        EXPECT_EQ(ReadFile(dir.Path(c.input)), before) << c.name;
        EXPECT_EQ(Entries(dir.m_path), entries) << c.name;
    }
}

TEST(OutputFiles, LinksAreKeptAndRegularFilesKeepTheirMode)
{
    const std::string expected = ExpectedInr("lens.seq", "out.inr");
    ASSERT_EQ(expected.rfind(kInrStart, 0), 0u);

    TempDir dir;
    WriteFile(dir.Path("lens.seq"), kLens);
    fs::create_directory(dir.Path("sub"));
    WriteFile(dir.Path("sub/target.inr"), "earlier\n");
    chmod(dir.Path("sub/target.inr").c_str(), 0640);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(dir.Path("sub/target.inr").c_str(), 1234, 4321), 0);
    }
    fs::create_symlink("sub/target.inr", dir.Path("out.inr"));
    // A link to a file that does not exist yet: the file is made.
    fs::create_symlink("sub/made.inr", dir.Path("new.inr"));
    // A plain file keeps unusual bits too.
    WriteFile(dir.Path("plain.inr"), "earlier\n");
    chmod(dir.Path("plain.inr").c_str(), 0604);

    for (const char* out : {"out.inr", "new.inr", "plain.inr"})
        EXPECT_EQ(RunProgram({{"-q", "-o", out, "lens.seq"}, dir.m_path}).status, 0) << out;

    EXPECT_TRUE(fs::is_symlink(dir.Path("out.inr")));
    EXPECT_EQ(fs::read_symlink(dir.Path("out.inr")), "sub/target.inr");
    // The prefix of the object names comes from the name given, out.inr.
    EXPECT_EQ(ReadFile(dir.Path("sub/target.inr")), expected);
    EXPECT_EQ(Mode(dir.Path("sub/target.inr")) & 07777, 0640u);
    if (root) {
        struct stat info {};
        stat(dir.Path("sub/target.inr").c_str(), &info);
        EXPECT_EQ(info.st_uid, 1234u);
        EXPECT_EQ(info.st_gid, 4321u);
    }
    EXPECT_TRUE(fs::is_symlink(dir.Path("new.inr")));
    EXPECT_EQ(ReadFile(dir.Path("sub/made.inr")).rfind(kInrStart, 0), 0u);
    EXPECT_EQ(Mode(dir.Path("plain.inr")) & 07777, 0604u);
    EXPECT_TRUE(S_ISREG(Mode(dir.Path("plain.inr"))));
    // No temporary file is left in either folder.
    EXPECT_EQ(Entries(dir.m_path), (std::set<std::string>{"lens.seq", "new.inr", "out.inr", "plain.inr", "sub"}));
    EXPECT_EQ(Entries(dir.Path("sub")), (std::set<std::string>{"made.inr", "target.inr"}));
}

// A rename bypasses the mode of the file it replaces, so a file its owner
// protected, or one this user could not open for writing, is kept unless
// --force says otherwise (also for root).
TEST(OutputFiles, WriteProtectedFilesAreReplacedOnlyWithForce)
{
    const std::string expected = ExpectedInr("lens.seq", "ro.inr");
    const std::string refusal =
        "seq2inr: Cannot replace LUMARA lens file ro.inr: it is write-protected; use --force to replace it\n";
    const struct {
        const char* name;
        mode_t mode;
        bool link;  // ro.inr is a link to the protected file
        bool force;
        bool replaced;
    } cases[] = {
        {"no write bit", 0444, false, false, false},
        {"others may write, the owner may not", 0466, false, false, false},
        {"through a link", 0444, true, false, false},
        {"forced keeps the mode", 0444, false, true, true},
        {"forced through a link", 0440, true, true, true},
        {"owner may write", 0644, false, false, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), kLens);
        const std::string file = dir.Path(c.link ? "target.inr" : "ro.inr");
        WriteFile(file, "earlier\n");
        chmod(file.c_str(), c.mode);
        if (c.link) fs::create_symlink("target.inr", dir.Path("ro.inr"));
        std::vector<std::string> args{"-q", "-o", "ro.inr", "lens.seq"};
        if (c.force) args.insert(args.begin(), "--force");
        const Outcome r = RunProgram({args, dir.m_path});
        EXPECT_EQ(r.status, c.replaced ? 0 : 1) << c.name;
        EXPECT_EQ(r.err, c.replaced ? "" : refusal) << c.name;
        EXPECT_EQ(ReadFile(file), c.replaced ? expected : "earlier\n") << c.name;
        EXPECT_EQ(Mode(file) & 07777, c.mode) << c.name;
        EXPECT_EQ(fs::is_symlink(dir.Path("ro.inr")), c.link) << c.name;
        EXPECT_EQ(Entries(dir.m_path).size(), c.link ? 3u : 2u) << c.name;  // no temporary file left
    }

    // Zoom files are checked one by one: those before the protected one are written.
    TempDir zoom;
    WriteFile(zoom.Path("z.seq"), kZoomLens);
    WriteFile(zoom.Path("Z_ZOOM2.INR"), "earlier\n");
    chmod(zoom.Path("Z_ZOOM2.INR").c_str(), 0444);
    const Outcome z = RunProgram({{"-q", "--zoom-mode", "2", "-o", "z.inr", "z.seq"}, zoom.m_path});
    EXPECT_EQ(z.status, 1);
    EXPECT_EQ(z.err, "seq2inr: Cannot replace LUMARA lens file Z_ZOOM2.INR: it is write-protected; use --force to "
                     "replace it\n");
    EXPECT_EQ(ReadFile(zoom.Path("Z_ZOOM1.INR")).rfind(kInrStart, 0), 0u);
    EXPECT_EQ(ReadFile(zoom.Path("Z_ZOOM2.INR")), "earlier\n");

    // Another user's file in a folder anyone may write to: the owner's write
    // bit is set, but this user could not open the file for writing.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the program as another user";
    // That user must be able to reach the program: a build below a private folder is not.
    for (fs::path p = SEQ2INR_BINARY; p != p.root_path() && !p.empty(); p = p.parent_path()) {
        struct stat info {};
        if (stat(p.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            GTEST_SKIP() << "another user cannot reach the program below " << p.string();
    }
    TempDir shared;
    chmod(shared.m_path.c_str(), 0777);
    WriteFile(shared.Path("lens.seq"), kLens);
    WriteFile(shared.Path("ro.inr"), "earlier\n");
    chmod(shared.Path("ro.inr").c_str(), 0644);
    ASSERT_EQ(chown(shared.Path("ro.inr").c_str(), 4321, 4321), 0);
    Launch other{{"-q", "-o", "ro.inr", "lens.seq"}, shared.m_path};
    other.uid = 1234;
    const Outcome o = RunProgram(other);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, refusal);
    EXPECT_EQ(ReadFile(shared.Path("ro.inr")), "earlier\n");
}

TEST(OutputFiles, PipesAreWrittenThroughAndFoldersRefused)
{
    const std::string expected = ExpectedInr("lens.seq", "pipe.inr");
    const std::string expectedStdout = ExpectedInr("lens.seq", "1");
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), kLens);

    // A named pipe: a reader gets the text, and the pipe stays a pipe.
    ASSERT_EQ(mkfifo(dir.Path("pipe.inr").c_str(), 0600), 0);
    const int reader = open(dir.Path("pipe.inr").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Outcome r = RunProgram({{"-q", "-o", "pipe.inr", "lens.seq"}, dir.m_path});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<std::size_t>(n));
    close(reader);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(S_ISFIFO(Mode(dir.Path("pipe.inr"))));

    // Standard output that is a pipe, named by the link /dev/stdout points
    // to: should this ever break, a root run cannot replace a /proc entry.
    TempDir io;
    ASSERT_EQ(mkfifo(io.Path("fifo").c_str(), 0600), 0);
    const int stdoutReader = open(io.Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    Launch toStdout{{"-q", "-o", "/proc/self/fd/1", "lens.seq"}, dir.m_path};
    toStdout.stdoutPath = io.Path("fifo");
    EXPECT_EQ(RunProgram(toStdout).status, 0);
    got.clear();
    for (ssize_t n; (n = read(stdoutReader, buffer, sizeof buffer)) > 0;)
        got.append(buffer, static_cast<std::size_t>(n));
    close(stdoutReader);
    EXPECT_EQ(got, expectedStdout);
    EXPECT_TRUE(S_ISFIFO(Mode(io.Path("fifo"))));

    // A folder where the INR file would go is named in the error and left
    // alone (-o naming a folder writes into it, so the clash is inside one).
    fs::create_directories(dir.Path("out/lens.inr"));
    const Outcome d = RunProgram({{"-q", "-o", "out", "lens.seq"}, dir.m_path});
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.err, "seq2inr: Cannot open LUMARA lens file: out/lens.inr: Is a directory\n");
    EXPECT_TRUE(fs::is_directory(dir.Path("out/lens.inr")));
    EXPECT_TRUE(fs::is_empty(dir.Path("out/lens.inr")));
    EXPECT_EQ(Entries(dir.m_path), (std::set<std::string>{"out", "lens.seq", "pipe.inr"}));
}

TEST(OutputFiles, SignalsLeaveNoTemporaryFile)
{
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir, io;
        WriteFile(dir.Path("lens.inr"), "earlier\n");
        int answers = -1;
        const pid_t pid = StartWaitingRun(dir, io, answers);
        // The temporary file is made before the question is asked.
        ASSERT_EQ(Entries(dir.m_path).size(), 3u) << "no temporary file appeared";
        kill(pid, sig);
        const Outcome r = Wait(pid, io.Path("out"), io.Path("err"));
        close(answers);
        EXPECT_EQ(r.signal, sig) << r.err;
        EXPECT_EQ(Entries(dir.m_path), (std::set<std::string>{"lens.inr", "lens.seq"})) << sig;
        EXPECT_EQ(ReadFile(dir.Path("lens.inr")), "earlier\n");
    }
}

// A run killed while its temporary file is open leaves that file; the next
// run that writes into the folder removes it and says so. Files of a run
// still going, and other programs' files, stay.
TEST(OutputFiles, TemporaryFilesOfKilledRunsAreRemovedByTheNext)
{
    TempDir dir, io;
    int answers = -1;
    const pid_t pid = StartWaitingRun(dir, io, answers);
    kill(pid, SIGKILL);
    EXPECT_EQ(Wait(pid, io.Path("out"), io.Path("err")).signal, SIGKILL);
    close(answers);
    std::set<std::string> left = Entries(dir.m_path);
    left.erase("lens.seq");
    ASSERT_EQ(left.size(), 1u) << "no temporary file was left";
    const std::string debris = *left.begin();
    const std::string prefix = "lens.inr.tmp-seq2inr-" + std::to_string(pid) + "-";
    EXPECT_EQ(debris.rfind(prefix, 0), 0u) << debris;
    EXPECT_EQ(debris.size(), prefix.size() + 6) << debris;

    const std::string live = "other.inr.tmp-seq2inr-" + std::to_string(getpid()) + "-a1B2c3";
    WriteFile(dir.Path(live), "still being written\n");
    WriteFile(dir.Path("other.inr.tmpa1B2c3"), "another program's\n");
    WriteFile(dir.Path("a.seq"), kLens);
    const Outcome r = RunProgram({{"-q", "-o", "a.inr", "a.seq"}, dir.m_path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "seq2inr: Removed " + debris + ", left by a translation that was ended before it finished\n");
    EXPECT_EQ(Entries(dir.m_path),
              (std::set<std::string>{"a.inr", "a.seq", "lens.seq", live, "other.inr.tmpa1B2c3"}));
    // Once removed, nothing more is said.
    const Outcome again = RunProgram({{"-q", "-o", "a.inr", "a.seq"}, dir.m_path});
    EXPECT_EQ(again.err, "");
}

TEST(OutputFiles, ObjectNamesStayWellFormed)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), kLens);
    const Outcome r = RunProgram({{"-q", "-o", "it's my.lens.inr", "lens.seq"}, dir.m_path});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string inr = ReadFile(dir.Path("it's my.lens.inr"));
    EXPECT_NE(inr.find("\n  OBJECT 'IT_S_MY_LENS.ELEMENT_1.SURF_1.ASTOP'"), std::string::npos);
    EXPECT_EQ(inr.find("IT'S"), std::string::npos);
}

TEST(Reading, ByteOrderMarkBlankLinesLongLinesAndBinaryData)
{
    const std::string pad(600, ' ');
    const std::string report0 = "Surface\tCommand\tMessage\tExplanation\n\nRecommendation: CODE V lens is ready for translation\n";
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
        const char* inrHas;  // nullptr: no INR file is written
    } cases[] = {
        // RDM N makes S 0.1 a curvature: radius 10.
        {"byte-order mark", "\xEF\xBB\xBFRDM N\nSO 0 1E10\nS 0.1 5\nCIR 4\nS 0 0\nCIR 4\nGO\n", {}, 0, "", "",
         "\n  OPTICAL  Z  0  10.000000  0.000000,"},
        {"blank lines", "SO 0 1E10\nS 10 5\n\nCIR 4\n \t\nS 0 0\n\r\nCIR 4\nGO\n", {}, 0, "",
         "seq2inr: 3 blank lines were skipped (first: line 3)\n", "\n  OBJECT 'LENS.ELEMENT_2.SURF_2.IMAGE'"},
        {"blank lines, pre-scan", "SO 0 1E10\nS 10 5\n\nCIR 4\n\nS 0 0\nCIR 4\nGO\n", {"--prescan"}, 0,
         report0 + "wavelengths=0 fields=0 last_surface=2 zoom_positions=1\n",
         "seq2inr: 2 blank lines were skipped (first: line 3)\n", nullptr},
        {"one blank line", "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\n\nGO\n", {}, 0, "",
         "seq2inr: 1 blank line was skipped (line 6)\n", "\n  OBJECT 'LENS.ELEMENT_2.SURF_2.IMAGE'"},
        // The glass after a blank line inside a continuation is the surface's.
        {"blank line inside a statement", "SO 0 1E10\nS 10 5 &\n\n517.642\nCIR 4\nS 0 0\nCIR 4\nGO\n", {}, 0, "",
         "seq2inr: 1 blank line was skipped (line 3)\n", "\"TRANSMIT\"  \"AIR\"  \"MODEL1\""},
        // A number too large for a double is a bad number: 0, and said.
        {"number too large", "SO 0 1E10\nS 10 5\nCIR 4\nXDE 1e999; YDE -1E400\nS 0 0\nCIR 4\nGO\n", {}, 0, "",
         "seq2inr: line 4: 1e999 is too large and was read as 0\n"
         "seq2inr: line 4: -1E400 is too large and was read as 0\n",
         "\n  OBJECT 'LENS.ELEMENT_2.SURF_2.IMAGE'"},
        // A glass of a published file given by its Laurent formula: its index
        // at 550 nm, not its first coefficient.
        {"formula glass", "PRV\nPWL 550.0\n'NOA61' LAU 2.36390625 0.0 0.025493134 -0.000580235 -0.349933e-5 "
         "0.445404e-7\nEND\nSO 0 1E10\nS 10 5 NOA61\nCIR 4\nS 0 0\nCIR 4\nGO\n", {}, 0, "", "",
         "\n\nWAVELENGTH,\n      550.00\nMEDIA\n    1.562600    'NOA61'\n"},
        {"formula not known", "PRV\nPWL 550.0\n'X1' SCH 2.27 -0.01 0.01\nEND\nSO 0 1E10\nS 10 5 X1\nCIR 4\nS 0 0\n"
         "CIR 4\nGO\n", {}, 0, "",
         "seq2inr: line 3: Private glass formula SCH not supported: X1, used by surfaces 1 and 2, is not defined in "
         "the INR file: add its MEDIA by hand\n",
         "\"TRANSMIT\"  \"AIR\"  \"X1\""},
        {"formula not known, pre-scan", "PRV\nPWL 550.0\n'X1' SCH 2.27 -0.01\nEND\nSO 0 1E10\nS 10 5\nCIR 4\nS 0 0\n"
         "CIR 4\nGO\n", {"--prescan"}, 0,
         "Surface\tCommand\tMessage\tExplanation\n-1\t'X1' SCH 2.27 -0.01\tline 3: Private glass formula SCH not supported\t\n"
         "\nRecommendation: Unknown material encountered; correct SEQ file or manually add to LUMARA INR file\n"
         "wavelengths=0 fields=0 last_surface=2 zoom_positions=1\n", "", nullptr},
        {"long lines", "WL" + pad + "650 550 450\nYAN" + pad + "0 &\n" + pad + "5 10\n" + kLens, {"--prescan"}, 0,
         report0 + "wavelengths=3 fields=3 last_surface=2 zoom_positions=1\n", "", nullptr},
        {"NUL byte", std::string("SO 0 1E10\nS 10 5\0\nGO\n", 20), {}, 1, "",
         "seq2inr: lens.seq is not a CODE V sequence file (binary data on line 2)\n", nullptr},
        {"NUL byte, pre-scan", std::string("SO 0 1E10\nS 10 5\0\nGO\n", 20), {"--prescan"}, 1, "",
         "seq2inr: lens.seq is not a CODE V sequence file (binary data on line 2)\n", nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), c.text);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-q", "lens.seq"});
        const Outcome r = RunProgram({args, dir.m_path});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        if (c.inrHas) {
            const std::string inr = ReadFile(dir.Path("lens.inr"));
            EXPECT_NE(inr.find(c.inrHas), std::string::npos) << c.name;
            EXPECT_EQ(inr.find("inf"), std::string::npos) << c.name;
            EXPECT_EQ(inr.find("nan"), std::string::npos) << c.name;
        } else {
            EXPECT_FALSE(fs::exists(dir.Path("lens.inr"))) << c.name;
        }
    }
}

// Writes text into a FIFO once a reader has opened it; gives up after a
// while, so that a program that never opens it does not hang the test.
std::thread FeedFifo(const std::string& path, std::string text)
{
    return std::thread([path, text = std::move(text)] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int fd = -1;
        while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (fd < 0) return;
        fcntl(fd, F_SETFL, 0);
        (void)!write(fd, text.data(), text.size());
        close(fd);
    });
}

// A FIFO or pipe gives its bytes once: the pre-scan, the reading pass and
// --info all work from one reading, and the outcome is that of a file.
TEST(Reading, EveryInputIsReadOnce)
{
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* written;  // the file the run writes, compared too; nullptr: none
    } runs[] = {
        {"translation", {"-q", "-o", "out.inr"}, "out.inr"},
        {"pre-scan", {"--prescan"}, nullptr},
        {"info", {"--info"}, nullptr},
        {"standard output", {"-o", "-"}, nullptr},
    };
    for (const auto& run : runs) {
        TempDir plain, piped;
        WriteFile(plain.Path("lens.seq"), kLens);
        std::vector<std::string> args = run.args;
        args.push_back("lens.seq");
        const Outcome expected = RunProgram({args, plain.m_path});
        ASSERT_EQ(expected.status, 0) << run.name << expected.err;

        ASSERT_EQ(mkfifo(piped.Path("lens.seq").c_str(), 0644), 0);
        std::thread feed = FeedFifo(piped.Path("lens.seq"), kLens);
        const Outcome fifo = RunProgram({args, piped.m_path});
        feed.join();
        EXPECT_EQ(fifo.status, 0) << run.name;
        EXPECT_EQ(fifo.out, expected.out) << run.name;
        EXPECT_EQ(fifo.err, expected.err) << run.name;
        if (run.written) {
            EXPECT_EQ(ReadFile(piped.Path(run.written)), ReadFile(plain.Path(run.written))) << run.name;
        }

        // /dev/stdin fed by a pipe is one reading too; only its name differs.
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        (void)!write(pipeEnds[1], kLens, std::strlen(kLens));
        close(pipeEnds[1]);
        args.back() = "/dev/stdin";
        Launch viaStdin(args, piped.m_path);
        viaStdin.stdinFd = pipeEnds[0];
        const Outcome stdinRun = RunProgram(viaStdin);
        close(pipeEnds[0]);
        EXPECT_EQ(stdinRun.status, 0) << run.name << stdinRun.err;
        auto named = [](std::string text) {
            for (std::size_t at; (at = text.find("/dev/stdin")) != std::string::npos;) text.replace(at, 10, "lens.seq");
            // Object names come from the INR name the input would have.
            for (std::size_t at; (at = text.find("'STDIN.")) != std::string::npos;) text.replace(at, 7, "'LENS.");
            return text;
        };
        EXPECT_EQ(named(stdinRun.out), expected.out) << run.name;
        EXPECT_EQ(named(stdinRun.err), expected.err) << run.name;
        if (run.written) {
            EXPECT_EQ(named(ReadFile(piped.Path(run.written))), ReadFile(plain.Path(run.written))) << run.name;
        }
    }
}

// --verify reads the sequence file once too: a FIFO verifies as a file does.
TEST(Reading, VerifyReadsTheLensOnce)
{
    TempDir dir;
    // A beam to trace: a wavelength and a pupil.
    const std::string lens = std::string("WL 550\nEPD 4\n") + kLens;
    WriteFile(dir.Path("lens.seq"), lens);
    ASSERT_EQ(RunProgram({{"-q", "-o", "out.inr", "lens.seq"}, dir.m_path}).status, 0);
    const Outcome plain = RunProgram({{"--verify", "lens.seq", "out.inr"}, dir.m_path});
    EXPECT_EQ(plain.status, 0) << plain.err;
    fs::remove(dir.Path("lens.seq"));
    ASSERT_EQ(mkfifo(dir.Path("lens.seq").c_str(), 0644), 0);
    std::thread feed = FeedFifo(dir.Path("lens.seq"), lens);
    const Outcome fifo = RunProgram({{"--verify", "lens.seq", "out.inr"}, dir.m_path});
    feed.join();
    EXPECT_EQ(fifo.status, 0) << fifo.err;
    EXPECT_EQ(fifo.out, plain.out);
    EXPECT_EQ(fifo.err, plain.err);
}

// Input that is no sequence file is refused as soon as that shows: a
// device of NUL bytes at its first block, a file too large by its size.
TEST(Reading, InputThatCannotBeALensIsRefusedAtOnce)
{
    TempDir dir;
    // Sparse: it takes no room on the disk, and reading it would take long.
    {
        const int fd = open(dir.Path("huge.seq").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t{5} << 30), 0);
        close(fd);
    }
    const struct {
        const char* name;
        std::string input;
        std::string err;
    } cases[] = {
        {"endless NUL bytes", "/dev/zero", "seq2inr: /dev/zero is not a CODE V sequence file (binary data on line 1)\n"},
        {"larger than 1 GiB", "huge.seq",
         "seq2inr: Cannot open CODE V lens (sequence) file: huge.seq: it holds 5368709120 bytes, more than a sequence "
         "file can (1 GiB at most)\n"},
    };
    for (const auto& c : cases) {
        for (const char* mode : {"", "--prescan", "--info"}) {
            std::vector<std::string> args = {"-q", "-o", "out.inr", c.input};
            if (*mode) args.insert(args.begin(), mode);
            const Outcome r = RunProgram({args, dir.m_path});
            EXPECT_EQ(r.status, 1) << c.name << mode;
            EXPECT_EQ(r.err, c.err) << c.name << mode;
            EXPECT_FALSE(fs::exists(dir.Path("out.inr"))) << c.name << mode;
        }
    }
}

TEST(Messages, WhatTheUserIsTold)
{
    TempDir catalogs;
    fs::create_directory(catalogs.Path("none"));
    fs::create_directory(catalogs.Path("schott"));
    // A byte-order mark before the first glass name.
    WriteFile(catalogs.Path("schott/Schott.cat"), "\xEF\xBB\xBFN-BK7 1.5168 64.17\nN-SF5 1.6727 32.25\n");
    const std::string noneDir = catalogs.Path("none");
    const std::string glassLens = "SO 0 1E10\nS 10 5 N-BK7_SCHOTT\nCIR 4\nS 0 0\nCIR 4\nGO\n";
    const std::string noApertures = "SO 0 1E10\nS 10 5\nS 0 0\nGO\n";
    const char* const kDefaults = " without an aperture got the default semidiameter ";
    const char* const kHint = "; use --semi-diameter auto, --semi-diameter X or --prompt\n";
    // With the estimate in effect (the default) it says why it sized nothing, and the hint is another.
    const std::string kNoEstimate = "seq2inr: Apertures cannot be estimated: The file gives no aperture (EPD, FNO, NA or "
                                    "NAO).\nseq2inr: Surfaces without an aperture get the default semidiameter.\n";
    const char* const kAutoHint = "; give them apertures in the file (CIR), or use --semi-diameter X or --prompt\n";
    const struct {
        const char* name;
        std::string text;  // lens.seq
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        std::string err;
    } cases[] = {
        {"missing input", kLens, {"nothere.seq"}, {}, 1,
         "seq2inr: Cannot open CODE V lens (sequence) file: nothere.seq: No such file or directory\n"},
        {"folder as input", kLens, {"sub"}, {}, 1,
         "seq2inr: Cannot open CODE V lens (sequence) file: sub: Is a directory\n"},
        {"missing output folder", kLens, {"-o", "missing/l.inr", "lens.seq"}, {}, 1,
         "seq2inr: Cannot open LUMARA lens file: missing/l.inr: No such file or directory\n"},
        {"default apertures", noApertures, {"lens.seq"}, {}, 0,
         kNoEstimate + "seq2inr: 2 surfaces" + kDefaults + "1.0" + kAutoHint},
        {"default apertures, own value", noApertures, {"--semi-diameter", "2.5", "lens.seq"}, {}, 0,
         std::string("seq2inr: 2 surfaces") + kDefaults + "2.5" + kHint},
        {"one default aperture", "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nGO\n", {"--zoom-mode", "2", "lens.seq"}, {}, 0,
         kNoEstimate + "seq2inr: 1 surface" + kDefaults + "1.0" + kAutoHint},
        // Said once, not for each zoom file.
        {"default apertures in every zoom file", "SO 0 1E10\nS 10 5\nS 0 0\nZOO 2\nZOO THI S1 5 6\nGO\n",
         {"--zoom-mode", "2", "lens.seq"}, {}, 0, kNoEstimate + "seq2inr: 2 surfaces" + kDefaults + "1.0" + kAutoHint},
        // The note on unchecked catalog glasses is kept back by -q
        // (CommandLineBatch.CatalogNoteOnlyWhereACatalogWasChecked shows it).
        {"no catalog folder", glassLens, {"lens.seq"}, {}, 0, ""},
        {"no catalog in the folder", glassLens, {"--catalog-dir", noneDir, "lens.seq"}, {}, 0, ""},
        {"no catalog below the installation", glassLens, {"lens.seq"}, {"LUMARA_INSTALLATION_DIR=" + noneDir}, 0, ""},
        {"catalog found", glassLens, {"--catalog-dir", catalogs.Path("schott"), "lens.seq"}, {}, 0, ""},
        {"private glass needs no catalog",
         "PRV\nPWL 600\n'G1' 1.5\nEND\nSO 0 1E10\nS 10 5 G1\nCIR 4\nS 0 0\nCIR 4\nGO\n", {"lens.seq"}, {}, 0, ""},
        {"NAO of 1 or more", "NAO 1.5\nSO 0 100\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nGO\n", {"lens.seq"}, {}, 0,
         "seq2inr: line 1: NAO 1.5 was ignored: a numerical aperture of 1 or more has no angle\n"},
        {"NAO below 1", "NAO 0.5\nSO 0 100\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nGO\n", {"lens.seq"}, {}, 0, ""},
        // A zoom line names the line it came from.
        {"NAO of 1 or more on a zoom line", "SO 0 100\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nZOO 2\nZOO NAO 0.5 1.5\nGO\n",
         {"--zoom-mode", "2", "lens.seq"}, {}, 0,
         "seq2inr: line 7: NAO 1.5 was ignored: a numerical aperture of 1 or more has no angle\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), c.text);
        fs::create_directory(dir.Path("sub"));
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Launch l{args, dir.m_path};
        l.env = c.env;
        const Outcome r = RunProgram(l);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        for (const auto& e : fs::directory_iterator(dir.m_path)) {
            if (e.is_regular_file() && e.path().extension() != ".seq") {
                EXPECT_EQ(ReadFile(e.path().string()).find("nan"), std::string::npos) << c.name << e.path();
            }
        }
    }

}

// Without a LUMARA catalog the pre-scan cannot tell whether a catalog glass
// exists: it says so, names the folder it looked in and does not call the
// glass unknown, so that a lens without other findings passes --strict. With
// a catalog its rows stand.
TEST(Messages, CatalogGlassesWithoutACatalog)
{
    TempDir catalogs;
    fs::create_directory(catalogs.Path("none"));
    fs::create_directory(catalogs.Path("schott"));
    WriteFile(catalogs.Path("schott/Schott.cat"), "N-BK7 1.5168 64.17\n");
    const std::string none = catalogs.Path("none");
    const std::string lens = "SO 0 1E10\nS 10 5 N-BK7_SCHOTT\nCIR 4\nS 10 5 NBK8_SCHOTT\nCIR 4\nS 0 0\nCIR 4\nGO\n";
    const std::string head = "Surface\tCommand\tMessage\tExplanation\n";
    const std::string counts = "wavelengths=0 fields=0 last_surface=3 zoom_positions=1\n";
    const std::string unchecked = "\tGlass not checked: no LUMARA glass catalog found\t";
    const std::string known = "; the shipped glass table lists it (SCHOTT N-BK7)\n";
    const std::string unknown = "; the shipped glass table does not list it either\n";
    const std::string howTo =
        "; set LUMARA_INSTALLATION_DIR to the LUMARA folder (catalogs in its doc folder) or give the command line "
        "--catalog-dir\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;  // also with --strict
        std::string out;
    } cases[] = {
        {"empty catalog folder", {"--catalog-dir", none}, {}, 0,
         head + "1\tS 10 5 N-BK7_SCHOTT" + unchecked + "Looked in " + none + known + "2\tS 10 5 NBK8_SCHOTT" +
             unchecked + "Looked in " + none + unknown +
             "\nRecommendation: Catalog glasses were not checked: no LUMARA glass catalog found in " + none + howTo +
             counts},
        {"no folder named", {}, {}, 0,
         head + "1\tS 10 5 N-BK7_SCHOTT" + unchecked + "No catalog folder is named" + known + "2\tS 10 5 NBK8_SCHOTT" +
             unchecked + "No catalog folder is named" + unknown +
             "\nRecommendation: Catalog glasses were not checked: no LUMARA glass catalog folder is named" + howTo +
             counts},
        {"below the installation", {}, {"LUMARA_INSTALLATION_DIR=" + none}, 0,
         head + "1\tS 10 5 N-BK7_SCHOTT" + unchecked + "Looked in " + none + "/doc" + known +
             "2\tS 10 5 NBK8_SCHOTT" + unchecked + "Looked in " + none + "/doc" + unknown +
             "\nRecommendation: Catalog glasses were not checked: no LUMARA glass catalog found in " + none + "/doc" +
             howTo + counts},
        {"no glass table either", {"--catalog-dir", none, "--glass-data", none + "/missing.tsv"}, {}, 0,
         head + "1\tS 10 5 N-BK7_SCHOTT" + unchecked + "Looked in " + none + "\n2\tS 10 5 NBK8_SCHOTT" + unchecked +
             "Looked in " + none + "\n\nRecommendation: Catalog glasses were not checked: no LUMARA glass catalog found in " +
             none + howTo + counts},
        {"catalog read", {"--catalog-dir", catalogs.Path("schott")}, {}, 1,
         head + "2\tS 10 5 NBK8_SCHOTT\tGLASS NOT FOUND\t\n"
                "\nRecommendation: Unknown material encountered; correct SEQ file or manually add to LUMARA INR file\n" +
             counts},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), lens);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--prescan", "lens.seq"});
        Launch scan{args, dir.m_path};
        scan.env = c.env;
        const Outcome r = RunProgram(scan);
        EXPECT_EQ(r.status, 0) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;

        // The same lens translated, strictly.
        args = c.args;
        args.insert(args.end(), {"--strict", "-q", "lens.seq"});
        Launch strict{args, dir.m_path};
        strict.env = c.env;
        const Outcome t = RunProgram(strict);
        EXPECT_EQ(t.status, c.status) << c.name << t.err;
        EXPECT_TRUE(fs::exists(dir.Path("lens.inr"))) << c.name;
    }

    // --strict still fails on what the user must see to, and says what it is.
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 10 5 N-BK7_SCHOTT\nS 0 0\nCIR 4\nGO\n");
    const Outcome bare = RunProgram({{"--strict", "-q", "lens.seq"}, dir.m_path});
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.err.find("seq2inr: lens.seq: --strict: Missing apertures on some surfaces; correct SEQ file or set "
                            "default in next dialog; exit status 1\n"),
              std::string::npos)
        << bare.err;
}

TEST(Messages, WriteErrorsOnStandardOutputFailTheRun)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), kLens);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--prescan", "lens.seq"},
                                                 std::vector<std::string>{"-o", "-", "lens.seq"},
                                                 std::vector<std::string>{"--help"}}) {
        Launch l{args, dir.m_path};
        l.stdoutPath = "/dev/full";
        const Outcome r = RunProgram(l);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_EQ(r.err, "seq2inr: cannot write to standard output: No space left on device\n") << args[0];
    }
}

TEST(Messages, ZoomOptionsNameTheirMode)
{
    const struct {
        std::vector<std::string> args;
        int status;
        std::set<std::string> files;  // besides z.seq
        const char* err;
    } cases[] = {
        {{"--zoom-position", "2"}, 0, {"Z_ZOOM2.INR"}, ""},
        {{"--origin", "2"}, 0, {"Z_ZOOM1.INR", "Z_ZOOM2.INR"}, ""},
        {{"--zoom-mode", "1", "--zoom-position", "2"}, 0, {"Z_ZOOM2.INR"}, ""},
        {{"--zoom-mode", "0", "--zoom-position", "2"}, 2, {},
         "seq2inr: --zoom-position needs --zoom-mode 1\nTry 'seq2inr --help'.\n"},
        {{"--zoom-mode", "2", "--origin", "1"}, 2, {}, "seq2inr: --origin needs --zoom-mode 3\nTry 'seq2inr --help'.\n"},
        {{"--zoom-position", "1", "--origin", "1"}, 2, {},
         "seq2inr: --zoom-position and --origin cannot be used together\nTry 'seq2inr --help'.\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("z.seq"), kZoomLens);
        std::vector<std::string> args{"-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("z.seq");
        const Outcome r = RunProgram({args, dir.m_path});
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.err, c.err);
        std::set<std::string> files = c.files;
        files.insert("z.seq");
        EXPECT_EQ(Entries(dir.m_path), files);
    }
}

TEST(Conformance, FormulasInTheirWrittenOrder)
{
    const struct {
        const char* name;
        const char* text;
        const char* inrHas;
    } cases[] = {
        // The back face's vertex (reached by the decentred rectangle's
        // corner) has sag +0: the even terms are added to the conic term.
        {"ASP vertex", "SO 0 1E10\nS 50 5 517.642\nREX 2\nREY 2\nADX 2\nADY 2\nS -50 10\nASP\nA -1E-5\n"
                       "REX 2\nREY 2\nADX 2\nADY 2\nS 0 0\nCIR 5\nGO\n",
         "\nEDGES\n  OVAL  Z  0.000000  2.000000  2.000000  1  16; SMOOTH"},
        // Index 1.798 + ((1.8497 - 1.798) * (589.3 - 480)) / (700 - 480) is
        // 1.8236855, held as a double just above the half.
        {"private glass", "WL 700 589.3 480\nREF 2\nPRV\nPWL 700 480\n'G1' 1.8497 1.798\nAXG C1 0.1\nEND\n"
                          "SO 0 1E10\nS 50 5 G1\nCIR 4\nS -50 10\nCIR 4\nS 0 0\nCIR 5\nGO\n",
         "\n  1.823686E+00   "},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), c.text);
        const Outcome r = RunProgram({{"-q", "lens.seq"}, dir.m_path});
        EXPECT_EQ(r.status, 0) << c.name << r.err;
        const std::string inr = ReadFile(dir.Path("lens.inr"));
        EXPECT_NE(inr.find(c.inrHas), std::string::npos) << c.name;
        EXPECT_EQ(inr.find("-0.000000"), std::string::npos) << c.name;
    }
}

TEST(PlugIn, ExportsConversionAlone)
{
    // Kept loaded: the wizard's toolkit does not unload cleanly, and what it
    // keeps would read as leaked once its library is gone.
    void* library = dlopen(SEQ2INR_PLUGIN, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "Conversion"), nullptr);
    EXPECT_EQ(dlsym(library, "SetConversionWizard"), nullptr);
    EXPECT_EQ(dlsym(library, "_Z19ConversionHostStatev"), nullptr);
    dlclose(library);

    // Every defined dynamic symbol, where the tool is at hand.
    TempDir io;
    const std::string command =
        std::string("nm -D --defined-only '") + SEQ2INR_PLUGIN + "' > '" + io.Path("symbols") + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "nm is not available";
    std::vector<std::string> names;
    std::string symbols = ReadFile(io.Path("symbols"));
    for (std::size_t start = 0, end; start < symbols.size(); start = end + 1) {
        end = symbols.find('\n', start);
        if (end == std::string::npos) end = symbols.size();
        const std::string line = symbols.substr(start, end - start);
        const auto blank = line.rfind(' ');
        if (blank != std::string::npos) names.push_back(line.substr(blank + 1));
    }
    EXPECT_EQ(names, std::vector<std::string>{"Conversion"});
}

}  // namespace
