/*
 * Writes a text to a temporary file and renames it over the target. Open must come before Commit;
 * m_fd and m_temp record what is still pending, and Discard clears both, so the failure paths and
 * the destructor can share it.
 */
#include "entry/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

AtomicFile::~AtomicFile()
{
    Discard();
}

void AtomicFile::Discard()
{
    if (m_fd >= 0) close(m_fd);
    if (!m_temp.empty()) unlink(m_temp.c_str());
    m_fd = -1;
    m_temp.clear();
}

bool AtomicFile::Open(const std::string& path, std::string& error)
{
    Discard();
    m_path = path;
    // Placed in the target's directory because rename cannot cross file systems.
    std::string temp = path + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // mkstemp creates the file for its owner only; give it the usual mode.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    m_fd = fd;
    m_temp = temp;
    return true;
}

bool AtomicFile::Commit(const std::string& text, std::string& error)
{
    if (m_fd < 0) {
        error = "file not open";
        return false;
    }
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped.
        const ssize_t n = write(m_fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            Discard();
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (fsync(m_fd) != 0 && errno != EINVAL) {
        error = std::strerror(errno);
        Discard();
        return false;
    }
    const int closed = close(m_fd);
    m_fd = -1;
    if (closed != 0 || std::rename(m_temp.c_str(), m_path.c_str()) != 0) {
        error = std::strerror(errno);
        Discard();
        return false;
    }
    // After the rename the temporary name is gone; clearing it keeps Discard from unlinking it.
    m_temp.clear();
    return true;
}
