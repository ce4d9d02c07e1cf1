/*
 * Writes an output file so that its name shows either the earlier contents or the complete new
 * ones, using POSIX calls. Open picks the way: a pipe or character device gets its bytes directly,
 * while a regular or new file gets a temporary file for the link-resolved target. Write may then
 * be called repeatedly, and Commit syncs, closes and renames. m_fd, m_temp and m_slot carry the
 * state between these calls, and Discard resets them after a failure, on reopening and at
 * destruction. The free functions at the end check and compare output paths.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/LeftoverFiles.h"
#include "platform/SignalCleanup.h"

namespace {

// Follows symbolic links to the file a write should replace; the last link
// may point to a file that does not exist yet.
bool ResolveLinks(std::string path, std::string& target, std::string& error)
{
    // The limit turns a cycle of links into ELOOP instead of an endless loop.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        // A path that lstat cannot read counts as resolved, so the missing end of a dangling link
        // becomes the target.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = path;
            return true;
        }
        std::string link(4096, '\0');
        const ssize_t n = readlink(path.c_str(), link.data(), link.size());
        // readlink cuts a long result silently, so one that fills all 4096 bytes is taken as too
        // long.
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            error = std::strerror(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        link.resize(static_cast<std::size_t>(n));
        // A relative link counts from the folder that holds it: out/a.svg pointing to b.svg
        // becomes out/b.svg.
        if (link.empty() || link[0] != '/') {
            const auto slash = path.find_last_of('/');
            link = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
        }
        path = link;
    }
    error = std::strerror(ELOOP);
    return false;
}

// write may take only part of the data, so the loop moves on by what was taken; an interrupted
// call is repeated.
bool WriteAll(int fd, std::string_view text, std::string& error)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

AtomicFile::~AtomicFile()
{
    Discard();
}

// Works from any state: after a successful Commit both m_fd and m_temp are empty, so the renamed
// file is not touched.
void AtomicFile::Discard()
{
    if (m_fd >= 0) close(m_fd);
    if (!m_temp.empty()) {
        CleanupSignalBlock block;
        unlink(m_temp.c_str());
        UnregisterTempFile(m_slot);
    }
    m_fd = -1;
    m_slot = -1;
    m_temp.clear();
    m_direct = false;
}

bool AtomicFile::Open(const std::string& path, std::string& error)
{
    Discard();
    m_removedLeftovers.clear();
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) {
        error = std::strerror(errno);
        return false;
    }
    if (exists && S_ISDIR(info.st_mode)) {
        error = std::strerror(EISDIR);
        return false;
    }
    if (exists && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))) {
        // Nothing to replace: a reader takes the text as it comes.
        const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        m_fd = fd;
        m_direct = true;
        return true;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }

    if (!ResolveLinks(path, m_target, error)) return false;
    const auto slash = m_target.find_last_of('/');
    m_removedLeftovers = RemoveLeftoverTempFiles(slash == std::string::npos ? std::string() : m_target.substr(0, slash + 1));
    std::string temp = TempFilePrefix(m_target) + "XXXXXX";
    {
        // One block covers creation and registration, so that a signal's cleanup cannot fall
        // between them and miss the new file.
        CleanupSignalBlock block;
        const int fd = mkstemp(temp.data());
        if (fd < 0) {
            error = std::strerror(errno);
            return false;
        }
        m_fd = fd;
        m_written = 0;
        m_temp = temp;
        m_slot = RegisterTempFile(m_temp.c_str());
    }
    // The owner is set before the mode, because changing it can clear the set-user and set-group
    // bits.
    if (exists) {
        // The replacement keeps what the user set on the file.
        if (fchown(m_fd, info.st_uid, info.st_gid) != 0) (void)!fchown(m_fd, static_cast<uid_t>(-1), info.st_gid);
        fchmod(m_fd, info.st_mode & 07777);
    } else {
        // mkstemp creates the file for its owner only; give it the usual mode.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(m_fd, 0666 & ~mask);
    }
    return true;
}

bool AtomicFile::Write(std::string_view text, std::string& error)
{
    if (m_fd < 0) {
        error = "file not open";
        return false;
    }
    if (WriteAll(m_fd, text, error)) {
        // Each whole megabyte written starts on its way to the disk now, so
        // the sync at the commit has little left to wait for (smaller steps
        // cost more in requests than they save).
        constexpr off_t kStep = off_t{1} << 20;
        // With 1,000,000 bytes written and 200,000 more, from is 0 and to is 1,048,576, so the
        // first megabyte is started.
        const off_t from = m_written / kStep * kStep;
        m_written += static_cast<off_t>(text.size());
        const off_t to = m_written / kStep * kStep;
        if (!m_direct && to > from) sync_file_range(m_fd, from, to - from, SYNC_FILE_RANGE_WRITE);
        return true;
    }
    if (m_direct) {
        close(m_fd);
        m_fd = -1;
        m_direct = false;
    } else {
        Discard();
    }
    return false;
}

bool AtomicFile::Commit(std::string_view text, std::string& error)
{
    if (m_fd < 0) {
        error = "file not open";
        return false;
    }
    if (m_direct) {
        const bool written = WriteAll(m_fd, text, error);
        const int closed = close(m_fd);
        m_fd = -1;
        m_direct = false;
        if (written && closed != 0) error = std::strerror(errno);
        return written && closed == 0;
    }
    if (!WriteAll(m_fd, text, error)) {
        Discard();
        return false;
    }
    // Syncing before the rename keeps a crash from leaving the new name on incomplete data. EINVAL
    // means the file does not support syncing and is let pass.
    if (fsync(m_fd) != 0 && errno != EINVAL) {
        error = std::strerror(errno);
        Discard();
        return false;
    }
    const int closed = close(m_fd);
    m_fd = -1;
    CleanupSignalBlock block;
    if (closed != 0 || std::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        error = std::strerror(errno);
        Discard();
        return false;
    }
    UnregisterTempFile(m_slot);
    m_slot = -1;
    m_temp.clear();
    return true;
}

bool IsWriteProtected(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // The owner's bit is tested first because root passes the access check below even without it.
    if ((info.st_mode & S_IWUSR) == 0) return true;
    // A read-only file system is not a protection the user set; the write
    // fails on its own with that reason.
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The prefixes keep the two kinds of key apart. Hard links to one file share a key; a file not yet
// made gets its normalized path, so /tmp/x/../a.svg gives "path /tmp/a.svg".
std::string WrittenFileKey(const std::string& path)
{
    std::string target, error;
    if (!ResolveLinks(path, target, error)) target = path;
    struct stat info {};
    if (stat(target.c_str(), &info) == 0)
        return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(target, ec);
    return "path " + (ec ? std::filesystem::path(target) : absolute).lexically_normal().string();
}
