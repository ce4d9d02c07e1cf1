/*
 * Supports the tests with lens reading, temporary folders, file reading and writing, scoped
 * environment variables, CPU times and runs of the command-line program. Folders, variables,
 * quoting, CPU times and program runs have a Windows and a POSIX implementation behind the same
 * declarations. A program run ties most of it together: input goes to a file in a fresh folder,
 * the program runs with its three standard streams redirected to files there, and the results are
 * read into strings before the folder is removed. Environment changes are undone by destructors,
 * so nested scopes on one variable must end in reverse order.
 */
#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <filesystem>
#ifdef _WIN32
#include <random>
#include <windows.h>

#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

#include "entry/Translate.h"
#include "platform/FileNames.h"

std::unique_ptr<ReadResult> ReadLens(const std::string& text, ScriptedUi ui)
{
    auto result = std::make_unique<ReadResult>();
    // The script moves into the result before the reading starts, so what the reader does to the
    // ui stays visible to the test in result->ui. The options keep their defaults.
    result->ui = std::move(ui);
    LensRead read = ReadLensText(text, result->ui);
    result->lens = std::move(read.m_lens);
    result->counts = read.m_counts;
    return result;
}

#ifdef _WIN32
TempDir::TempDir()
{
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("seq2inr-test-" + std::to_string(seed()));
        // create_directory returns false when the folder already exists, so a name in use leads to
        // another random number instead of a shared folder.
        if (std::filesystem::create_directory(dir)) {
            m_path = Utf8FromPath(dir);
            // Path() joins with '/', so the separators are made uniform: C:\Temp\x becomes
            // C:/Temp/x.
            for (char& c : m_path)
                if (c == '\\') c = '/';
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}
#else
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "seq2inr-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
    // writable buffer, and pattern then holds the real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}
#endif

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload reports failure without throwing a filesystem error, which would end
    // the program if it left a destructor.
    std::filesystem::remove_all(PathFromUtf8(m_path), ignored);
}

void WriteFile(const std::string& path, const std::string& text)
{
    // Binary mode keeps each LF a single byte on Windows too; an existing file is overwritten.
    std::ofstream out(PathFromUtf8(path), std::ios::binary);
    out << text;
}

// Gives the bytes unchanged. A file that cannot be opened reads as an empty string, not as an
// error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReadTextFile(const std::string& path)
{
    std::string text = ReadFile(path);
#ifdef _WIN32
    std::string lines;
    // A CR is dropped only directly before an LF: "a\r\nb" becomes "a\nb", while a lone CR, or one
    // at the very end, stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines += text[i];
    text = std::move(lines);
#endif
    return text;
}

#ifdef _WIN32
namespace {

void SetEnv(const char* name, const char* value)
{
    // Both of the C runtime's copies, and the one child processes inherit.
    _putenv_s(name, value ? value : "");
    _wputenv_s(WideFromUtf8(name).c_str(), WideFromUtf8(value ? value : "").c_str());
    // A null value deletes the variable here, whereas an empty one stays defined for child
    // processes. The C runtime calls above treat both as removal.
    SetEnvironmentVariableW(WideFromUtf8(name).c_str(), value ? WideFromUtf8(value).c_str() : nullptr);
}

double CpuSecondsOf(HANDLE process)
{
    FILETIME created, ended, system, user;
    if (!GetProcessTimes(process, &created, &ended, &system, &user)) return 0.0;
    // FILETIME splits a 64-bit count into two 32-bit halves: high 1 and low 0 make 4294967296
    // ticks, about 429.5 seconds.
    auto ticks = [](const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(system) + ticks(user)) * 1e-7;  // in 100 ns
}

}  // namespace

double ProcessCpuSeconds()
{
    return CpuSecondsOf(GetCurrentProcess());
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    // The old value is copied before the change, because the change may invalidate the pointer
    // getenv returned. An unset variable leaves m_old empty, and the destructor then unsets it
    // again.
    if (const char* old = std::getenv(name)) m_old = old;
    SetEnv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    SetEnv(m_name, m_old ? m_old->c_str() : nullptr);
}

std::string Quote(const std::string& arg)
{
    // The quoting CommandLineToArgvW and the C runtime undo.
    std::string q = "\"";
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote. One followed by a quote becomes three and
        // the quote (2 * 1 + 1); one before any other character stays single.
        q.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        q += c;
    }
    q.append(backslashes * 2, '\\');
    return q + "\"";
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& input, const std::string& env)
{
    TempDir io;
    WriteFile(io.Path("in"), input);
    // env holds NAME=VALUE words, as the shell takes them on Linux.
    std::vector<std::unique_ptr<ScopedEnv>> assignments;
    std::vector<std::string> words;
    std::istringstream envWords(env);
    for (std::string word; envWords >> word;) words.push_back(word);
    for (const std::string& word : words) {
        // The first '=' splits the word, so A=b=c sets A to b=c.
        const std::size_t eq = word.find('=');
        if (eq == std::string::npos) throw std::runtime_error("not an assignment: " + word);
        static std::vector<std::string> names;  // ScopedEnv keeps the name's pointer
        names.push_back(word.substr(0, eq));
        assignments.push_back(std::make_unique<ScopedEnv>(names.back().c_str(), word.substr(eq + 1).c_str()));
    }
    std::string command = Quote(SEQ2INR_BINARY);
    for (const auto& a : args) command.append(" ").append(Quote(a));

    // The child can use the three handles only if they are inheritable, which also needs the TRUE
    // passed to CreateProcessW.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto open = [&](const std::string& name, DWORD access, DWORD disposition) {
        return CreateFileW(WideFromUtf8(io.Path(name)).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = open("in", GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = open("out", GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = open("err", GENERIC_WRITE, CREATE_ALWAYS);
    std::wstring line = WideFromUtf8(command);
    PROCESS_INFORMATION process{};
    CliResult r;
    // Why the program did not exit normally goes after its own messages, so
    // that a failing comparison shows it.
    std::string abnormal;
    // CreateProcessW may write to its command line, hence the writable buffer. The null
    // environment argument lets the child inherit the variables set above.
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        // The times of an ended process can be queried only while its handle is open, so this
        // comes before CloseHandle.
        r.cpuSeconds = CpuSecondsOf(process.hProcess);
        DWORD code = 0;
        if (!GetExitCodeProcess(process.hProcess, &code))
            abnormal = "[no exit code: error " + std::to_string(GetLastError()) + "]\n";
        else if (code < 256)
            r.status = static_cast<int>(code);
        else
            abnormal = "[ended with exception code " + std::to_string(code) + "]\n";
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        abnormal = "[could not start: error " + std::to_string(GetLastError()) + "]\n";
    }
    for (HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) CloseHandle(h);
    // Standard output and error are text: the lines compare as on Linux.
    r.out = ReadTextFile(io.Path("out"));
    r.err = ReadTextFile(io.Path("err")) + abnormal;
    return r;
}
#else

// Only the pointer to the name is kept, so the name must outlive this object; the old value is
// copied.
ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name, m_old->c_str(), 1);
    else
        unsetenv(m_name);
}

std::string Quote(const std::string& arg)
{
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so each one closes the word, adds an escaped
    // quote and reopens it: don't becomes 'don'\''t'.
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& input, const std::string& env)
{
    TempDir io;
    WriteFile(io.Path("in"), input);
    // env goes in unquoted so that the shell sees assignments before the command, which then hold
    // for that command only. Program, arguments and paths are quoted and reach it literally.
    std::string command = env;
    command.append(" ").append(Quote(SEQ2INR_BINARY));
    for (const auto& a : args) command.append(" ").append(Quote(a));
    command.append(" <").append(Quote(io.Path("in")));
    command.append(" >").append(Quote(io.Path("out")));
    command.append(" 2>").append(Quote(io.Path("err")));
    // The children waited for so far: the shell and the program.
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const int raw = std::system(command.c_str());
    getrusage(RUSAGE_CHILDREN, &after);
    CliResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto seconds = [](const rusage& u) {
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
    };
    // The children's counters accumulate over the life of the test process, so only the difference
    // belongs to this run: 1.2 before and 1.5 after give 0.3 seconds.
    r.cpuSeconds = seconds(after) - seconds(before);
    r.out = ReadFile(io.Path("out"));
    r.err = ReadFile(io.Path("err"));
    return r;
}

double ProcessCpuSeconds()
{
    timespec t{};
    // This clock counts the CPU time of all threads in the process, not elapsed time.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
#endif
