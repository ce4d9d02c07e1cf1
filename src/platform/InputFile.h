#pragma once

#include <cstdint>
#include <string>

// What is read as one sequence file, at most: no lens description comes
// near it, and a larger input is refused before it fills the memory.
inline constexpr std::uint64_t kLargestInput = std::uint64_t{1} << 30;
// How long a FIFO or device may keep the reader waiting for its next bytes.
inline constexpr int kInputWaitSeconds = 10;

struct InputLimits {
    std::uint64_t m_largest = kLargestInput;
    int m_waitMilliseconds = kInputWaitSeconds * 1000;
};

struct InputBytes {
    std::string m_bytes;  // what was read
    std::string m_error;  // why the input cannot be read; empty when it was
    bool Ok() const { return m_error.empty(); }
};

// Reads an input whole, once, so that every pass over it (pre-scan, reading,
// drawing) sees the same bytes; a FIFO or pipe could not be read twice.
// Refused: a folder; a file larger than limits.m_largest, at once by its
// size; a stream (FIFO, pipe, device) once it has given more than that, or
// when nothing came from it for the wait limit (a terminal is waited for);
// an input the memory cannot hold. Opening does not wait for a FIFO's
// writer. Reading stops after the first block that holds a NUL byte: such
// input is no text, and the statement reader says where it begins.
InputBytes ReadInputFile(const std::string& path, const InputLimits& limits = {});
// The same for standard input, which is waited for as long as it takes:
// whoever feeds it is the user's own.
InputBytes ReadStandardInput(const InputLimits& limits = {});

// True when path could be opened for reading; a FIFO is not waited on.
bool CanOpenForReading(const std::string& path);
