// The promises about files on Windows: Unicode names, a second name of the
// input, read-only and locked targets, console interrupts, and the plug-in's
// one export.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "TestSupport.h"
#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/InstallationDir.h"

namespace {

namespace fs = std::filesystem;

const char* const kLens = "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nGO\n";

std::set<std::string> Entries(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(PathFromUtf8(dir))) names.insert(Utf8FromPath(e.path().filename()));
    return names;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// seq2inr --prompt on lens.seq in dir, written here with no aperture on
// surface 2, its standard input a pipe this test holds and its messages in
// io's "err": started with flags, it is there once it has made its
// temporary file and asks for the aperture (or after 30 s).
class WaitingRun {
public:
    WaitingRun(const TempDir& dir, const TempDir& io, DWORD flags = 0);
    ~WaitingRun() { Close(); }
    WaitingRun(const WaitingRun&) = delete;
    WaitingRun& operator=(const WaitingRun&) = delete;
    // Ends this test's hold on the process and on the pipe.
    void Close();
    PROCESS_INFORMATION m_process{};

private:
    HANDLE m_answers = nullptr;  // the pipe's write end
};

WaitingRun::WaitingRun(const TempDir& dir, const TempDir& io, DWORD flags)
{
    WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nGO\n");
    const std::size_t before = Entries(dir.m_path).size();
    HANDLE readEnd = nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    if (!CreatePipe(&readEnd, &m_answers, &inherit, 0)) throw std::runtime_error("no pipe");
    SetHandleInformation(m_answers, HANDLE_FLAG_INHERIT, 0);
    const HANDLE err = CreateFileW(WideFromUtf8(io.Path("err")).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = readEnd;
    startup.hStdOutput = err;
    startup.hStdError = err;
    std::wstring line = WideFromUtf8(Quote(SEQ2INR_BINARY) + " --prompt " + Quote(dir.Path("lens.seq")));
    const bool started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup, &m_process);
    CloseHandle(readEnd);
    CloseHandle(err);
    if (!started) {
        Close();
        throw std::runtime_error("seq2inr did not start: error " + std::to_string(GetLastError()));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((Entries(dir.m_path).size() <= before ||
            ReadFile(io.Path("err")).find("Aperture type") == std::string::npos) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void WaitingRun::Close()
{
    for (HANDLE* h : {&m_process.hThread, &m_process.hProcess, &m_answers}) {
        if (*h != nullptr) CloseHandle(*h);
        *h = nullptr;
    }
}

// Every line ends with CR LF and nothing else carries a CR.
bool AllLinesEndWithCrLf(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return false;
    }
    return !text.empty();
}

TEST(WindowsFiles, UnicodeNamesAndFoldersWithBlanks)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(dir.Path("Ordner mit Leerzeichen")).c_str(), nullptr));
    const std::string input = dir.Path("Ordner mit Leerzeichen/Linse \xC3\xA4.seq");
    WriteFile(input, kLens);
    ASSERT_TRUE(Exists(input));

    // The default INR path keeps the name; the header names the input as given.
    const CliResult r = RunCli({"-q", input});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string inr = ReadFile(dir.Path("Ordner mit Leerzeichen/Linse \xC3\xA4.inr"));
    EXPECT_TRUE(AllLinesEndWithCrLf(inr));
    EXPECT_NE(inr.find("\r\n!!CODE V file " + input + "\r\n"), std::string::npos);

    // Standard output is text too: the same bytes as the file.
    const CliResult piped = RunCli({"-o", "-", input});
    EXPECT_EQ(piped.out, ReadTextFile(dir.Path("Ordner mit Leerzeichen/Linse \xC3\xA4.inr")));

    // Messages name the file in UTF-8 (they go to a file here, not a console).
    const CliResult missing = RunCli({"-q", dir.Path("fehlt \xC3\xA4.seq")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("fehlt \xC3\xA4.seq"), std::string::npos) << missing.err;
}

TEST(WindowsFiles, TheInputReachedThroughASecondNameIsRefused)
{
    const struct {
        const char* name;
        std::string output;  // relative to the folder
        std::function<void(const TempDir&)> setUp;
    } cases[] = {
        {"hard link", "hard.inr",
         [](const TempDir& d) {
             ASSERT_TRUE(CreateHardLinkW(WideFromUtf8(d.Path("hard.inr")).c_str(),
                                         WideFromUtf8(d.Path("lens.seq")).c_str(), nullptr));
         }},
        {"other case", "LENS.SEQ", {}},
        {"backslashes and a dot folder", ".\\lens.seq", {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), kLens);
        if (c.setUp) c.setUp(dir);
        const std::set<std::string> entries = Entries(dir.m_path);
        const std::string output = dir.m_path + "\\" + c.output;
        EXPECT_TRUE(IsSameFile(output, dir.Path("lens.seq"))) << c.name;
        const CliResult r = RunCli({"-q", "-o", output, dir.Path("lens.seq")});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_EQ(r.err, "seq2inr: the output would replace the input file " + dir.Path("lens.seq") + "\n") << c.name;
        EXPECT_EQ(ReadFile(dir.Path("lens.seq")), kLens) << c.name;
        EXPECT_EQ(Entries(dir.m_path), entries) << c.name;
    }
    // Two files of one content are two files.
    TempDir dir;
    WriteFile(dir.Path("a.seq"), kLens);
    WriteFile(dir.Path("b.seq"), kLens);
    EXPECT_FALSE(IsSameFile(dir.Path("a.seq"), dir.Path("b.seq")));
}

// A target the program may not replace keeps its bytes, and no temporary
// file is left beside it.
TEST(WindowsFiles, TargetsThatCannotBeReplacedKeepTheEarlierFile)
{
    const struct {
        const char* name;
        // Makes the target unreplaceable; what it returns undoes that.
        std::function<std::function<void()>(const std::wstring&)> protect;
        const char* message;
    } cases[] = {
        {"read-only",
         [](const std::wstring& target) -> std::function<void()> {
             SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
             return [target] { SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL); };
         },
         ": it is write-protected; use --force to replace it\n"},
        // Another program has it open and does not share its deletion.
        {"open elsewhere",
         [](const std::wstring& target) -> std::function<void()> {
             const HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr);
             return [held] { CloseHandle(held); };
         },
         nullptr},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), kLens);
        WriteFile(dir.Path("lens.inr"), "earlier\n");
        const std::function<void()> undo = c.protect(WideFromUtf8(dir.Path("lens.inr")));
        const CliResult r = RunCli({"-q", dir.Path("lens.seq")});
        const std::set<std::string> entries = Entries(dir.m_path);
        undo();
        EXPECT_EQ(r.status, 1) << c.name;
        const std::string told = "seq2inr: Cannot ";
        EXPECT_EQ(r.err.rfind(told, 0), 0u) << c.name << ": " << r.err;
        if (c.message != nullptr) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        EXPECT_EQ(ReadFile(dir.Path("lens.inr")), "earlier\n") << c.name;
        EXPECT_EQ(entries, (std::set<std::string>{"lens.inr", "lens.seq"})) << c.name;
    }
}

// --force replaces a read-only file, and the new one is read-only too.
TEST(WindowsFiles, ForceReplacesAReadOnlyFileAndKeepsItReadOnly)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), kLens);
    WriteFile(dir.Path("lens.inr"), "earlier\n");
    const std::wstring target = WideFromUtf8(dir.Path("lens.inr"));
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    const CliResult r = RunCli({"-q", "--force", dir.Path("lens.seq")});
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const std::set<std::string> entries = Entries(dir.m_path);
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir.Path("lens.inr")).rfind("!!CODE V to LUMARA translation ", 0), 0u);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(entries, (std::set<std::string>{"lens.inr", "lens.seq"}));
}

// Ctrl-C and Ctrl-Break while the program waits for an answer, with its
// temporary file open: the file goes, the earlier one stays.
TEST(WindowsFiles, ConsoleInterruptsLeaveNoTemporaryFile)
{
    if (GetConsoleWindow() == nullptr && !AllocConsole() && GetLastError() != ERROR_ACCESS_DENIED)
        GTEST_SKIP() << "no console to send the events through";
    // This process lets Ctrl-C pass; the program under test handles it.
    SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
    for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
        TempDir dir, io;
        WriteFile(dir.Path("lens.inr"), "earlier\n");
        // Ctrl-Break goes to a process group; Ctrl-C to everyone on the console.
        WaitingRun run(dir, io, event == CTRL_BREAK_EVENT ? CREATE_NEW_PROCESS_GROUP : 0);
        const PROCESS_INFORMATION& process = run.m_process;
        EXPECT_EQ(Entries(dir.m_path).size(), 3u) << "no temporary file appeared";
        const bool sent = GenerateConsoleCtrlEvent(event, event == CTRL_BREAK_EVENT ? process.dwProcessId : 0);
        if (!sent || WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        run.Close();
        if (!sent) {
            // Ended by force instead, which nothing can clean up after.
            for (const std::string& name : Entries(dir.m_path))
                if (name.rfind("lens.inr.tmp", 0) == 0) DeleteFileW(WideFromUtf8(dir.Path(name)).c_str());
            GTEST_SKIP() << "this console does not deliver control events (error " << GetLastError() << ")";
        }
        EXPECT_EQ(code, static_cast<DWORD>(STATUS_CONTROL_C_EXIT)) << event;
        EXPECT_EQ(Entries(dir.m_path), (std::set<std::string>{"lens.inr", "lens.seq"})) << event;
        EXPECT_EQ(ReadFile(dir.Path("lens.inr")), "earlier\n");
    }
}

// A run ended by force while its temporary file is open leaves that file;
// the next run that writes into the folder removes it and says so, and
// leaves the file of a run still going.
TEST(WindowsFiles, TemporaryFilesOfKilledRunsAreRemovedByTheNext)
{
    TempDir dir, io;
    WaitingRun run(dir, io);
    TerminateProcess(run.m_process.hProcess, 9);
    WaitForSingleObject(run.m_process.hProcess, INFINITE);
    // Held until the end, the ended process's number goes to no other.
    const DWORD pid = run.m_process.dwProcessId;
    std::set<std::string> left = Entries(dir.m_path);
    left.erase("lens.seq");
    ASSERT_EQ(left.size(), 1u) << "no temporary file was left";
    const std::string debris = *left.begin();
    EXPECT_EQ(debris.rfind("lens.inr.tmp-seq2inr-" + std::to_string(pid) + "-", 0), 0u) << debris;

    const std::string live = "other.inr.tmp-seq2inr-" + std::to_string(GetCurrentProcessId()) + "-a1B2c3";
    WriteFile(dir.Path(live), "still being written\n");
    WriteFile(dir.Path("a.seq"), kLens);
    const CliResult r = RunCli({"-q", "-o", dir.Path("a.inr"), dir.Path("a.seq")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "seq2inr: Removed " + dir.Path(debris) +
                         ", left by a translation that was ended before it finished\n");
    EXPECT_EQ(Entries(dir.m_path), (std::set<std::string>{"a.inr", "a.seq", "lens.seq", live}));
}

TEST(WindowsFiles, InstallationFolderFromTheEnvironmentFirst)
{
    // The value itself is the host installation's; with the variable set it
    // is not asked for.
    {
        ScopedEnv set("LUMARA_INSTALLATION_DIR", "D:\\Programme\\LUMARA \xC3\xA4");
        EXPECT_EQ(LumaraInstallationDir(), "D:\\Programme\\LUMARA \xC3\xA4");
    }
    ScopedEnv unset("LUMARA_INSTALLATION_DIR", nullptr);
    EXPECT_EQ(LumaraInstallationDir(), InstallationDirFromRegistry());
}

// The 64-bit view of the registry first, then the 32-bit one.
TEST(WindowsFiles, InstallationFolderFromTheRegistryViews)
{
    const wchar_t* const key = L"SOFTWARE\\Veltrane\\LUMARA\\801.1";
    auto set = [&](REGSAM view, const wchar_t* value) {
        HKEY opened = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &opened, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const LSTATUS status =
            RegSetValueExW(opened, L"InstallationDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
        RegCloseKey(opened);
        return status == ERROR_SUCCESS;
    };
    // The keys this test made, from the leaf up; a key that holds others stays.
    auto remove = [&](REGSAM view) {
        for (const wchar_t* made : {key, L"SOFTWARE\\Veltrane\\LUMARA", L"SOFTWARE\\Veltrane"})
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, made, view, 0);
    };
    if (!InstallationDirFromRegistry().empty()) GTEST_SKIP() << "an installation is registered here";
    if (!set(KEY_WOW64_32KEY, L"C:\\Alt\\LUMARA")) GTEST_SKIP() << "HKEY_LOCAL_MACHINE is not writable";
    EXPECT_EQ(InstallationDirFromRegistry(), "C:\\Alt\\LUMARA");
    if (set(KEY_WOW64_64KEY, L"C:\\Programme\\LUMARA \u00e4")) {
        EXPECT_EQ(InstallationDirFromRegistry(), "C:\\Programme\\LUMARA \xC3\xA4");
        ScopedEnv unset("LUMARA_INSTALLATION_DIR", nullptr);
        EXPECT_EQ(LumaraInstallationDir(), "C:\\Programme\\LUMARA \xC3\xA4");
    }
    remove(KEY_WOW64_64KEY);
    remove(KEY_WOW64_32KEY);
    EXPECT_EQ(InstallationDirFromRegistry(), "");
}

TEST(WindowsPlugIn, ExportsConversionAlone)
{
    const HMODULE library = LoadLibraryW(WideFromUtf8(SEQ2INR_PLUGIN).c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_NE(GetProcAddress(library, "Conversion"), nullptr);
    for (const char* hidden : {"SetConversionWizard", "_Z19ConversionHostStatev"})
        EXPECT_EQ(GetProcAddress(library, hidden), nullptr) << hidden;
    FreeLibrary(library);
}

}  // namespace
