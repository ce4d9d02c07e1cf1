#pragma once

#include <string>
#include <string_view>

class UserInterface;

// Turns a sequence file into a stream of statements: comment lines, "&"
// continuation lines, ";" separators and blank lines are handled here. One
// reader serves one pass over a file; the block readers share it with the
// driver. Lines may be of any length.
class SequenceReader {
public:
    explicit SequenceReader(UserInterface& ui) : m_ui(ui) {}
    ~SequenceReader() { Close(); }
    SequenceReader(const SequenceReader&) = delete;
    SequenceReader& operator=(const SequenceReader&) = delete;

    // False when the file cannot be read (ReadInputFile's refusals);
    // OpenError() then says why. A file holding binary data opens, reads as
    // empty and is reported.
    bool Open(const std::string& path);
    // Read from text in memory instead of a file; name (the file it came
    // from, if any) is what messages call it. The text is read where it
    // lies, not copied: it must outlive the reading. A temporary is kept.
    void OpenText(const std::string& text, const std::string& name = {});
    void OpenText(std::string&& text, const std::string& name = {});
    // Tells the user once about the blank lines skipped.
    void Close();

    // The next statement; false at end of input, and on every later call.
    bool ReadStatement(std::string& statement);

    int LineNumber() const { return m_lineNumber; }
    // The line the last statement returned starts on (a statement continued
    // with "&" may end on a later one).
    int StatementLine() const { return m_statementLine; }
    const std::string& Path() const { return m_path; }
    const std::string& OpenError() const { return m_openError; }
    // Line of the first NUL byte, 0 for a text file.
    int BinaryLine() const { return m_binaryLine; }
    int BlankLines() const { return m_blankLines; }
    int FirstBlankLine() const { return m_firstBlankLine; }

private:
    void Start();
    bool ReadPhysicalLine(std::string& line);
    bool ReadLogicalLine();
    void CountBlankLine();
    void TellNumbersTooLarge(const std::string& line);

    UserInterface& m_ui;
    std::string m_path;
    std::string m_openError;
    std::string m_owned;     // the input when read from a file or given to keep
    std::string_view m_text;  // the whole input
    std::size_t m_textPos = 0;

    std::string m_line;      // current logical line
    std::string m_nextLine;  // the line being read; kept for its capacity
    std::size_t m_position = 0;
    bool m_pending = false;
    // The first quote pair at or after m_position, kept while it lies ahead,
    // so many statements on one line do not each search to its end.
    bool m_quotesKnown = false;
    std::size_t m_quote1 = 0, m_quote2 = 0;
    int m_lineNumber = 0;
    int m_statementLine = 0;
    int m_binaryLine = 0;
    int m_blankLines = 0;
    int m_firstBlankLine = 0;
    bool m_blankLinesTold = false;
};

// The text of the message about skipped blank lines.
std::string BlankLinesMessage(int count, int firstLine);
