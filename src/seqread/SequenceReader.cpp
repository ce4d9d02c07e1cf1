#include "seqread/SequenceReader.h"

#include <cstdio>

#include "platform/UserInterface.h"

namespace {

bool IsLineEndJunk(char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Cuts a trailing remark: a "!" that starts a word outside quotes runs to
// the end of the line, as in the files the lens-design program writes
// ("s 0 2.25 ! refl"). Blanks before the remark go with it, so that a
// continuation "&" stays the last character. Returns true when something
// was cut.
bool CutRemark(std::string& line)
{
    bool inSingle = false, inDouble = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\'' && !inDouble) inSingle = !inSingle;
        else if (c == '"' && !inSingle) inDouble = !inDouble;
        else if (c == '!' && i > 0 && !inSingle && !inDouble && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
            const bool hadNewline = !line.empty() && line.back() == '\n';
            std::size_t end = i;
            while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
            line.erase(end);
            if (hadNewline) line += '\n';
            return true;
        }
    }
    return false;
}

bool IsBlank(const std::string& line)
{
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') return false;
    return true;
}

}  // namespace

bool SequenceReader::Open(const std::string& path)
{
    Close();
    ResetReadingState();
    m_path = path;
    m_file = std::fopen(path.c_str(), "rb");
    m_fromText = false;
    return m_file != nullptr;
}

void SequenceReader::OpenText(const std::string& text)
{
    Close();
    ResetReadingState();
    m_path.clear();
    m_text = text;
    m_textPos = 0;
    m_fromText = true;
}

// Opening a file starts again: nothing pending, line number 0.
void SequenceReader::ResetReadingState()
{
    m_line.clear();
    m_position = 0;
    m_pending = false;
    m_lineNumber = 0;
    m_stoppedAtBlankLine = false;
    m_skippedLines = 0;
}

void SequenceReader::Close()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

int SequenceReader::NextChar()
{
    if (m_fromText) return m_textPos < m_text.size() ? static_cast<unsigned char>(m_text[m_textPos++]) : EOF;
    return m_file ? std::getc(m_file) : EOF;
}

// A carriage return followed by a newline reads as the newline alone, as a
// text-mode stream delivers it; the pair counts as one character of the line.
int SequenceReader::NextTextChar()
{
    const int c = NextChar();
    if (c != '\r') return c;
    if (m_fromText) {
        if (m_textPos < m_text.size() && m_text[m_textPos] == '\n') {
            ++m_textPos;
            return '\n';
        }
        return c;
    }
    if (m_file == nullptr) return c;
    const int next = std::getc(m_file);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, m_file);
    return c;
}

// One physical line of at most 511 characters; a longer line arrives in
// pieces. A carriage return before the newline is dropped (text mode), and
// the line ends at a NUL byte as a C string would.
bool SequenceReader::ReadPhysicalLine(std::string& line)
{
    line.clear();
    int c = EOF;
    bool gotAny = false;
    while (line.size() < kLineCapacity && (c = NextTextChar()) != EOF) {
        gotAny = true;
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    if (!gotAny) return false;
    ++m_lineNumber;
    const auto nul = line.find('\0');
    if (nul != std::string::npos) line.erase(nul);
    return true;
}

bool SequenceReader::ReadLogicalLine()
{
    for (;;) {
        std::string line;
        if (!ReadPhysicalLine(line)) return false;
        // Comment lines, and lines that hold nothing but a remark.
        while ((!line.empty() && line[0] == '!') || (CutRemark(line) && IsBlank(line))) {
            if (!ReadPhysicalLine(line)) return false;
        }
        bool tooLong = false;
        while (line.size() >= 2 && line[line.size() - 2] == '&') {
            std::string next;
            if (!ReadPhysicalLine(next)) return false;
            if (next.empty() || next[0] != '!') CutRemark(next);
            line.erase(line.size() - 2);
            line += next;
            if (line.size() > kLineCapacity) tooLong = true;
        }
        if (tooLong) {
            // The joined line would not fit the line buffer: refuse it whole
            // rather than translate a cut statement.
            ++m_skippedLines;
            char message[128];
            std::snprintf(message, sizeof message,
                          "Line %d is longer than 511 characters and was skipped", m_lineNumber);
            m_ui.ShowMessage(message);
            continue;
        }
        m_line = std::move(line);
        m_position = 0;
        return true;
    }
}

bool SequenceReader::ReadStatement(std::string& statement)
{
    // A blank line ends the input for every consumer that reads on, also
    // for the driver after a block reader met it.
    if (m_stoppedAtBlankLine) return false;
    if (!m_pending) {
        if (!ReadLogicalLine()) return false;
    }

    // The first ";" ends the statement unless it lies between the first pair
    // of single quotes from here.
    const std::size_t q1 = m_line.find('\'', m_position);
    const std::size_t q2 = q1 == std::string::npos ? std::string::npos : m_line.find('\'', q1 + 1);
    std::size_t semi = m_line.find(';', m_position);
    if (semi != std::string::npos && q2 != std::string::npos && semi > q1 && semi < q2)
        semi = m_line.find(';', q2 + 1);

    if (semi != std::string::npos) {
        statement.assign(m_line, m_position, semi - m_position);
        m_pending = true;
        m_position = semi + 1;
        return true;
    }

    m_pending = false;
    while (!m_line.empty() && IsLineEndJunk(m_line.back())) m_line.pop_back();
    if (m_line.empty()) {
        char message[128];
        std::snprintf(message, sizeof message,
                      "Blank or unrecognizable line encountered on line %d\nDelete before proceeding!",
                      m_lineNumber);
        m_ui.ShowMessage(message);
        m_stoppedAtBlankLine = true;
        return false;
    }
    statement.assign(m_line, m_position < m_line.size() ? m_position : m_line.size(), std::string::npos);
    return true;
}
