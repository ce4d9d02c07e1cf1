#include "platform/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/FileNames.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kBlock = 65536;

std::string Bytes(std::uint64_t n)
{
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// "1 GiB" for the limit as the user meets it.
std::string Limit(std::uint64_t largest)
{
    if (largest >= (std::uint64_t{1} << 30) && largest % (std::uint64_t{1} << 30) == 0)
        return std::to_string(largest >> 30) + " GiB";
    return Bytes(largest);
}

std::string TooLarge(std::uint64_t size, std::uint64_t largest)
{
    return "it holds " + Bytes(size) + ", more than a sequence file can (" + Limit(largest) + " at most)";
}

std::string NoEnd(std::uint64_t largest)
{
    return "it gave more than " + Limit(largest) + " without an end, more than a sequence file can hold";
}

std::string NoMemory(std::uint64_t read)
{
    return "there is not enough memory to hold it (" + Bytes(read) + " read)";
}

// Appends one block; false (with the reason) when the input is refused.
// binary: the block held a NUL byte, and reading stops after it.
bool Take(InputBytes& in, const char* block, std::size_t n, const InputLimits& limits, bool& binary)
{
    if (in.m_bytes.size() + n > limits.m_largest) {
        in.m_error = NoEnd(limits.m_largest);
        return false;
    }
    try {
        in.m_bytes.append(block, n);
    } catch (const std::bad_alloc&) {
        in.m_error = NoMemory(in.m_bytes.size());
        return false;
    }
    binary = std::memchr(block, '\0', n) != nullptr;
    return true;
}

void Reserve(InputBytes& in, std::uint64_t size)
{
    try {
        in.m_bytes.reserve(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        // Grown as it comes instead; the append says when memory ends.
    }
}

#ifdef _WIN32

InputBytes ReadStream(std::FILE* file, const InputLimits& limits)
{
    InputBytes in;
    struct _stat64 info {};
    if (_fstat64(_fileno(file), &info) == 0 && (info.st_mode & _S_IFREG) != 0) {
        if (static_cast<std::uint64_t>(info.st_size) > limits.m_largest) {
            in.m_error = TooLarge(static_cast<std::uint64_t>(info.st_size), limits.m_largest);
            return in;
        }
        Reserve(in, static_cast<std::uint64_t>(info.st_size));
    }
    static thread_local char block[kBlock];
    bool binary = false;
    std::size_t n = 0;
    while (!binary && (n = std::fread(block, 1, sizeof block, file)) > 0)
        if (!Take(in, block, n, limits, binary)) return in;
    if (std::ferror(file)) in.m_error = std::strerror(errno);
    return in;
}

}  // namespace

InputBytes ReadInputFile(const std::string& path, const InputLimits& limits)
{
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {{}, std::strerror(EISDIR)};
    std::FILE* file = OpenFileUtf8(path, "rb");
    if (file == nullptr) return {{}, std::strerror(errno)};
    InputBytes in = ReadStream(file, limits);
    std::fclose(file);
    return in;
}

InputBytes ReadStandardInput(const InputLimits& limits)
{
    _setmode(_fileno(stdin), _O_BINARY);
    return ReadStream(stdin, limits);
}

bool CanOpenForReading(const std::string& path)
{
    std::FILE* file = OpenFileUtf8(path, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

#else

// mayWait: a stream is waited for as long as it takes.
InputBytes ReadDescriptor(int fd, const InputLimits& limits, bool mayWait)
{
    InputBytes in;
    struct stat info {};
    if (fstat(fd, &info) != 0) return {{}, std::strerror(errno)};
    if (S_ISDIR(info.st_mode)) return {{}, std::strerror(EISDIR)};
    const bool stream = !S_ISREG(info.st_mode);
    if (!stream) {
        if (static_cast<std::uint64_t>(info.st_size) > limits.m_largest) {
            in.m_error = TooLarge(static_cast<std::uint64_t>(info.st_size), limits.m_largest);
            return in;
        }
        Reserve(in, static_cast<std::uint64_t>(info.st_size));
    }
    // A FIFO opened without waiting for its writer reads as ended until one
    // comes: poll first, which waits for the writer (or its end).
    const int wait = !stream || mayWait || isatty(fd) ? -1 : limits.m_waitMilliseconds;
    static thread_local char block[kBlock];
    bool binary = false;
    while (!binary) {
        if (stream) {
            pollfd ready{fd, POLLIN, 0};
            const int polled = poll(&ready, 1, wait);
            if (polled < 0 && errno == EINTR) continue;
            if (polled < 0) return {std::move(in.m_bytes), std::strerror(errno)};
            if (polled == 0) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%g", limits.m_waitMilliseconds / 1000.0);
                in.m_error = std::string("nothing came from it for ") + seconds + " seconds";
                return in;
            }
        }
        const ssize_t n = read(fd, block, sizeof block);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            in.m_error = std::strerror(errno);
            return in;
        }
        if (n == 0) break;
        if (!Take(in, block, static_cast<std::size_t>(n), limits, binary)) {
            if (!stream) in.m_error = TooLarge(in.m_bytes.size() + static_cast<std::size_t>(n), limits.m_largest);
            return in;
        }
    }
    return in;
}

}  // namespace

InputBytes ReadInputFile(const std::string& path, const InputLimits& limits)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {{}, std::strerror(errno)};
    InputBytes in = ReadDescriptor(fd, limits, false);
    close(fd);
    return in;
}

InputBytes ReadStandardInput(const InputLimits& limits)
{
    return ReadDescriptor(STDIN_FILENO, limits, true);
}

bool CanOpenForReading(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

#endif
