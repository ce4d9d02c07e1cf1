/*
 * Gives AtomicFile its Windows form on Win32 file handles, with paths converted between UTF-8 and
 * UTF-16 at each system call. Open probes the path first, then either opens a device for direct
 * writing or creates a randomly named temporary file for the final target. Write and Commit pass
 * their text through the same line-end conversion, and Commit flushes, closes and moves the file
 * into place. m_handle, m_temp and m_slot hold the open state that Discard clears, while
 * m_readOnly carries the target's attribute from Open to Commit.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <cwctype>
#include <filesystem>
#include <random>
#include <string>

#include <windows.h>

#include "platform/LeftoverFiles.h"
#include "platform/FileNames.h"
#include "platform/SignalCleanup.h"

namespace {

// Several system codes share one errno text, so a sharing violation reads like a denied access.
// Other codes get the system's own message, or "error" and the number when there is none.
std::string SystemMessage(DWORD code)
{
    // The common failures in the words the program uses on every system.
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return std::strerror(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return std::strerror(EEXIST);
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_NAME: return std::strerror(EINVAL);
    default: break;
    }
    wchar_t* text = nullptr;
    // The system allocates this buffer, which is why LocalFree releases it. Inserts are ignored
    // because no arguments are passed for them.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string message = n > 0 ? Utf8FromWide(std::wstring_view(text, n)) : "error " + std::to_string(code);
    if (text != nullptr) LocalFree(text);
    // System messages end in a line break, which would split the line an error is printed on.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

// Call it directly after the failed call, since a later system call may replace the code.
std::string LastError()
{
    return SystemMessage(GetLastError());
}

// A handle that asks for nothing but the file's identity and attributes;
// folders open too.
HANDLE OpenForQuery(const std::wstring& path)
{
    // The backup flag is what lets a folder be opened. Sharing everything keeps the query from
    // getting in the way of programs that have the file open.
    return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path the handle's file has after every link is followed, so that a
// link stays a link and its target is replaced.
std::wstring FinalPath(HANDLE file, const std::wstring& fallback)
{
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        // On success the result is the length without the terminating null; when the buffer is too
        // small it is the size needed. The second round therefore has room, unless the path has
        // grown meanwhile.
        const DWORD n = GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), 0);
        if (n == 0) return fallback;
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(n + 1);
    }
    return fallback;
}

bool WriteAll(HANDLE file, const char* data, std::size_t size, std::string& error)
{
    while (size > 0) {
        // WriteFile takes a 32-bit count, so larger data goes in pieces: 2.5 GiB becomes two of 1
        // GiB and one of 0.5 GiB.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr)) {
            error = LastError();
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Text files end their lines with CR LF here, as a text-mode write gives them.
bool WriteText(HANDLE file, std::string_view text, std::string& error)
{
    // Each LF is converted without regard to its neighbours, so the result is the same however the
    // text is divided between calls. A CR LF already present would become CR CR LF, so the text
    // should use bare LF.
    std::string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return WriteAll(file, converted.data(), converted.size(), error);
}

}  // namespace

AtomicFile::~AtomicFile()
{
    Discard();
}

// Closes the handle before deleting, so that the temporary name goes at once. After a successful
// Commit there is nothing left for it to do.
void AtomicFile::Discard()
{
    if (m_handle != nullptr) CloseHandle(m_handle);
    if (!m_temp.empty()) {
        CleanupSignalBlock block;
        DeleteFileW(WideFromUtf8(m_temp).c_str());
        UnregisterTempFile(m_slot);
    }
    m_handle = nullptr;
    m_slot = -1;
    m_temp.clear();
    m_direct = false;
}

bool AtomicFile::Open(const std::string& path, std::string& error)
{
    Discard();
    m_removedLeftovers.clear();
    m_readOnly = false;
    const std::wstring wide = WideFromUtf8(path);
    // Devices (CON, NUL, a pipe: \\.\...) take the text as it comes.
    const bool device = wide.rfind(L"\\\\.\\", 0) == 0;
    HANDLE probe = device ? INVALID_HANDLE_VALUE : OpenForQuery(wide);
    const bool exists = probe != INVALID_HANDLE_VALUE;
    if (!device && !exists) {
        const DWORD code = GetLastError();
        // Only a missing file may be created. A missing folder reports ERROR_PATH_NOT_FOUND and
        // ends here.
        if (code != ERROR_FILE_NOT_FOUND) {
            error = SystemMessage(code);
            return false;
        }
    }
    // A device without the prefix is recognised by the type of its probe handle. The probe asked
    // for no write access, so the device is opened again for writing.
    if (device || (exists && GetFileType(probe) != FILE_TYPE_DISK)) {
        if (exists) CloseHandle(probe);
        const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            error = LastError();
            return false;
        }
        m_handle = file;
        m_direct = true;
        return true;
    }

    std::wstring target = wide;
    if (exists) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(probe, &info) != 0;
        // Saved now, because FinalPath and CloseHandle may replace the last error before it is
        // reported.
        const DWORD code = GetLastError();
        if (known) target = FinalPath(probe, wide);
        CloseHandle(probe);
        if (!known) {
            error = SystemMessage(code);
            return false;
        }
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            error = "Is a directory";
            return false;
        }
        // Whether a read-only file may be replaced was decided before
        // (IsWriteProtected); the replacement stays read-only.
        m_readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    }
    m_target = Utf8FromWide(target);
    // Either separator may end the folder part, and it stays in the string: out\a.svg gives out\.
    const auto slash = m_target.find_last_of("\\/");
    m_removedLeftovers = RemoveLeftoverTempFiles(slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1));

    std::random_device seed;
    std::mt19937 random(seed());
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // CREATE_NEW, not the random name, guarantees that no existing file is overwritten; a taken
    // name just costs another attempt. The letters number 62, as sizeof also counts the
    // terminating null.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temp = TempFilePrefix(m_target);
        for (int i = 0; i < 6; ++i) temp += kLetters[random() % (sizeof kLetters - 1)];
        CleanupSignalBlock block;
        // Shared for deletion, so that the console handler can remove it
        // while it is still open.
        const HANDLE file = CreateFileW(WideFromUtf8(temp).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            error = SystemMessage(code);
            return false;
        }
        m_handle = file;
        m_temp = temp;
        m_slot = RegisterTempFile(m_temp.c_str());
        return true;
    }
    error = SystemMessage(ERROR_FILE_EXISTS);
    return false;
}

bool AtomicFile::Write(std::string_view text, std::string& error)
{
    if (m_handle == nullptr) {
        error = "file not open";
        return false;
    }
    if (WriteText(m_handle, text, error)) return true;
    // A direct stream has no temporary file to remove, so closing it is enough; what was already
    // sent cannot be taken back.
    if (m_direct) {
        CloseHandle(m_handle);
        m_handle = nullptr;
        m_direct = false;
    } else {
        Discard();
    }
    return false;
}

bool AtomicFile::Commit(std::string_view text, std::string& error)
{
    if (m_handle == nullptr) {
        error = "file not open";
        return false;
    }
    if (m_direct) {
        const bool written = WriteText(m_handle, text, error);
        CloseHandle(m_handle);
        m_handle = nullptr;
        m_direct = false;
        return written;
    }
    if (!WriteText(m_handle, text, error)) {
        Discard();
        return false;
    }
    // The data must reach the disk before the move, or a crash could leave the target's name on
    // incomplete contents.
    if (!FlushFileBuffers(m_handle)) {
        error = LastError();
        Discard();
        return false;
    }
    const bool closed = CloseHandle(m_handle) != 0;
    // Cleared even if closing failed, so that Discard does not close the handle a second time.
    m_handle = nullptr;
    CleanupSignalBlock block;
    const std::wstring target = WideFromUtf8(m_target);
    // A read-only file cannot be moved over: its attribute is lifted for the
    // move, and given back to the earlier file if the move fails.
    DWORD attributes = 0;
    // The attributes are read again here since the file may have changed after Open. If it is
    // gone, there is nothing to lift or give back and the move goes ahead.
    if (m_readOnly) {
        attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesW(target.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    if (!closed || !MoveFileExW(WideFromUtf8(m_temp).c_str(), target.c_str(),
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The message is taken first, because restoring the attributes and discarding make system
        // calls of their own.
        error = LastError();
        if (m_readOnly && attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesW(target.c_str(), attributes);
        Discard();
        return false;
    }
    // The temporary file was created with normal attributes, so the moved file needs the read-only
    // one set again.
    if (m_readOnly) SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    UnregisterTempFile(m_slot);
    m_slot = -1;
    m_temp.clear();
    return true;
}

// A missing path and a folder both give false; on a folder the attribute does not prevent writing.
bool IsWriteProtected(const std::string& path)
{
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Volume and index together identify a file, so differently spelled paths and hard links match. If
// either path cannot be opened the answer is false, even for equal strings.
bool IsSameFile(const std::string& a, const std::string& b)
{
    BY_HANDLE_FILE_INFORMATION info[2]{};
    const std::string* paths[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        const HANDLE file = OpenForQuery(WideFromUtf8(*paths[i]));
        if (file == INVALID_HANDLE_VALUE) return false;
        const bool known = GetFileInformationByHandle(file, &info[i]) != 0;
        CloseHandle(file);
        if (!known) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

std::string WrittenFileKey(const std::string& path)
{
    const std::wstring wide = WideFromUtf8(path);
    const HANDLE file = OpenForQuery(wide);
    if (file != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        if (known)
            return "file " + std::to_string(info.dwVolumeSerialNumber) + ":" + std::to_string(info.nFileIndexHigh) +
                   ":" + std::to_string(info.nFileIndexLow);
    }
    // Letter case does not tell names apart here.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(wide), ec);
    std::wstring normal = (ec ? std::filesystem::path(wide) : absolute).lexically_normal().wstring();
    for (wchar_t& c : normal) c = static_cast<wchar_t>(std::towlower(c));
    return "path " + Utf8FromWide(normal);
}
