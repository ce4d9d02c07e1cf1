/*
 * Names temporary files after the process that writes them and clears away those whose process has
 * ended. TempFileOwner reads back the id that TempFilePrefix put in, so the two must agree on the
 * format. RemoveLeftoverTempFiles deletes a file only when its name parses and ProcessIsRunning
 * denies the id.
 */
#include "platform/LeftoverFiles.h"

#include <filesystem>

#include "platform/FileNames.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#include <unistd.h>
#endif

namespace {

constexpr std::string_view kMark = ".tmp-seq2inr-";
constexpr std::size_t kLetters = 6;

unsigned long ThisProcess()
{
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string TempFilePrefix(const std::string& target)
{
    return target + std::string(kMark) + std::to_string(ThisProcess()) + "-";
}

unsigned long TempFileOwner(std::string_view name)
{
    // The last mark counts, since the target's own name may contain one; at position 0 there would
    // be no target.
    const std::size_t mark = name.rfind(kMark);
    if (mark == std::string_view::npos || mark == 0) return 0;
    const std::string_view rest = name.substr(mark + kMark.size());
    // At least one digit, a dash and six letters: "4711-aB3xYz" has 11 characters, so the dash
    // must be at 4 and the digits are 0 to 3.
    if (rest.size() < kLetters + 2 || rest[rest.size() - kLetters - 1] != '-') return 0;
    for (std::size_t i = rest.size() - kLetters; i < rest.size(); ++i)
        if (!IsLetterOrDigit(rest[i])) return 0;
    unsigned long pid = 0;
    for (std::size_t i = 0; i + kLetters + 1 < rest.size(); ++i) {
        if (rest[i] < '0' || rest[i] > '9' || pid > 0xFFFFFFFFul) return 0;
        pid = pid * 10 + static_cast<unsigned long>(rest[i] - '0');
    }
    return pid;
}

bool ProcessIsRunning(unsigned long pid)
{
#ifdef _WIN32
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // An invalid parameter means no such process; other errors, such as denied access, count as
    // running, so the file is kept.
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    // An ended process can still be opened while someone holds a handle to it, hence the look at
    // its exit code.
    const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
#else
    // Another user's process answers EPERM: it runs.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#endif
}

std::vector<std::string> RemoveLeftoverTempFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> removed;
    std::error_code ec;
    const fs::path dir = PathFromUtf8(folder.empty() ? "." : folder);
    // An error on opening or advancing ends the loop quietly, keeping what was removed so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = Utf8FromPath(it->path().filename());
        const unsigned long owner = TempFileOwner(name);
        // Zero has to be sorted out first: kill with id 0 addresses the caller's own process group
        // and would succeed.
        if (owner == 0 || owner == ThisProcess() || ProcessIsRunning(owner)) continue;
        std::error_code kind;
        // is_regular_file follows links, so a link to a file needs the second test to be left
        // alone.
        if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) removed.push_back(folder.empty() ? name : Utf8FromPath(it->path()));
    }
    return removed;
}
