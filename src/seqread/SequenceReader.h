#pragma once

#include <cstdio>
#include <string>

class UserInterface;

// Turns a sequence file into a stream of statements: comment lines, "&"
// continuation lines and ";" separators are handled here. One reader serves
// one pass over a file; the block readers share it with the driver.
class SequenceReader {
public:
    static constexpr std::size_t kLineCapacity = 511;

    explicit SequenceReader(UserInterface& ui) : m_ui(ui) {}
    ~SequenceReader() { Close(); }
    SequenceReader(const SequenceReader&) = delete;
    SequenceReader& operator=(const SequenceReader&) = delete;

    bool Open(const std::string& path);
    // Read from text in memory instead of a file.
    void OpenText(const std::string& text);
    void Close();

    // The next statement; false at end of input or at a blank line, and on
    // every later call after either.
    bool ReadStatement(std::string& statement);

    int LineNumber() const { return m_lineNumber; }
    // True once a blank line has ended the input.
    bool StoppedAtBlankLine() const { return m_stoppedAtBlankLine; }
    // Number of logical lines skipped for being too long.
    int SkippedLines() const { return m_skippedLines; }
    const std::string& Path() const { return m_path; }

private:
    void ResetReadingState();
    bool ReadPhysicalLine(std::string& line);
    bool ReadLogicalLine();
    int NextChar();
    int NextTextChar();

    UserInterface& m_ui;
    std::string m_path;
    std::FILE* m_file = nullptr;
    std::string m_text;  // input held in memory
    std::size_t m_textPos = 0;
    bool m_fromText = false;

    std::string m_line;  // current logical line
    std::size_t m_position = 0;
    bool m_pending = false;
    int m_lineNumber = 0;
    bool m_stoppedAtBlankLine = false;
    int m_skippedLines = 0;
};
