#pragma once

#include <string>

// An output file written whole or not at all: Open creates a temporary file
// beside the target, Commit writes the text and renames it over the target.
// A file never committed is removed, so a failed run leaves an earlier file
// of the same name untouched.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open(const std::string& path, std::string& error);
    bool Commit(const std::string& text, std::string& error);

private:
    void Discard();

    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
};
