#include "seqread/SequenceReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/InputFile.h"
#include "platform/UserInterface.h"
#include "text/Scanners.h"

namespace {

bool IsLineEndJunk(char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Cuts a trailing remark: a "!" that starts a word outside quotes runs to
// the end of the line, as in the files the lens-design program writes
// ("s 0 2.25 ! refl"). Blanks before the remark go with it, so that a
// continuation "&" stays the last character. Returns true when something
// was cut.
bool CutRemark(std::string& line)
{
    if (line.find('!') == std::string::npos) return false;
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

// Nothing but blanks before a "!".
bool IsRemarkOnly(const std::string& line)
{
    const std::size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '!';
}

bool BreaksToken(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == ';'; }

}  // namespace

// A number too large for a double reads as 0; the user hears of each one,
// with its line, since the value in the file is certainly not 0. Quoted
// text (titles, names) holds no numbers.
void SequenceReader::TellNumbersTooLarge(const std::string& line)
{
    // Only an exponent or some 309 digits make a number that large.
    // One pass over the characters: find_first_of searches the set once per character.
    if (line.size() < 309 && std::none_of(line.begin(), line.end(), [](char c) { return (c | 0x20) == 'e'; }))
        return;
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted || BreaksToken(line[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && !BreaksToken(line[i]) && line[i] != '\'') ++i;
        const std::string_view token(line.data() + start, i - start);
        if ((token.size() < 309 && token.find_first_of("eE") == std::string_view::npos) ||
            !LeadingNumberOverflows(token))
            continue;
        char number[32];
        std::snprintf(number, sizeof number, "line %d: ", m_lineNumber);
        m_ui.ShowMessage(number + std::string(token.substr(0, LeadingNumberLength(token))) +
                         " is too large and was read as 0");
    }
}

std::string BlankLinesMessage(int count, int firstLine)
{
    char message[96];
    if (count == 1)
        std::snprintf(message, sizeof message, "1 blank line was skipped (line %d)", firstLine);
    else
        std::snprintf(message, sizeof message, "%d blank lines were skipped (first: line %d)", count, firstLine);
    return message;
}

bool SequenceReader::Open(const std::string& path)
{
    Close();
    m_path = path;
    InputBytes in = ReadInputFile(path);
    m_openError = in.m_error;
    m_owned = in.Ok() ? std::move(in.m_bytes) : std::string();
    m_text = m_owned;
    Start();
    return in.Ok();
}

void SequenceReader::OpenText(const std::string& text, const std::string& name)
{
    Close();
    m_path = name;
    m_openError.clear();
    m_owned.clear();
    m_text = text;
    Start();
}

void SequenceReader::OpenText(std::string&& text, const std::string& name)
{
    Close();
    m_path = name;
    m_openError.clear();
    m_owned = std::move(text);
    m_text = m_owned;
    Start();
}

// Opening starts again: nothing pending, line number 0. A byte-order mark
// is not part of the first line. NUL bytes mean the input is not text at
// all: it reads as empty rather than as statements cut at the NULs.
void SequenceReader::Start()
{
    m_textPos = m_text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    m_line.clear();
    m_position = 0;
    m_pending = false;
    m_quotesKnown = false;
    m_lineNumber = 0;
    m_statementLine = 0;
    m_blankLines = 0;
    m_firstBlankLine = 0;
    m_blankLinesTold = false;
    m_binaryLine = 0;
    const std::size_t nul = m_text.find('\0');
    if (nul != std::string_view::npos) {
        m_binaryLine = 1;
        for (std::size_t i = 0; i < nul; ++i)
            if (m_text[i] == '\n') ++m_binaryLine;
        char line[32];
        std::snprintf(line, sizeof line, "%d", m_binaryLine);
        m_ui.ShowMessage((m_path.empty() ? std::string("The input") : m_path) +
                         " is not a CODE V sequence file (binary data on line " + line + ")");
        m_textPos = m_text.size();
    }
}

void SequenceReader::Close()
{
    if (m_blankLines > 0 && !m_blankLinesTold) {
        m_blankLinesTold = true;
        m_ui.ShowMessage(BlankLinesMessage(m_blankLines, m_firstBlankLine));
    }
}

// One physical line with its newline; a carriage return before the newline
// is dropped, as a text-mode stream does.
bool SequenceReader::ReadPhysicalLine(std::string& line)
{
    line.clear();
    if (m_textPos >= m_text.size()) return false;
    const std::size_t newline = m_text.find('\n', m_textPos);
    const std::size_t end = newline == std::string_view::npos ? m_text.size() : newline + 1;
    line.assign(m_text.data() + m_textPos, end - m_textPos);
    m_textPos = end;
    if (line.size() >= 2 && line[line.size() - 1] == '\n' && line[line.size() - 2] == '\r')
        line.erase(line.size() - 2, 1);
    ++m_lineNumber;
    return true;
}

void SequenceReader::CountBlankLine()
{
    if (m_blankLines++ == 0) m_firstBlankLine = m_lineNumber;
}

bool SequenceReader::ReadLogicalLine()
{
    for (;;) {
        std::string& line = m_nextLine;
        if (!ReadPhysicalLine(line)) return false;
        // Comment lines, and lines that hold nothing but a remark.
        while ((!line.empty() && line[0] == '!') || (CutRemark(line) && IsBlank(line))) {
            if (!ReadPhysicalLine(line)) return false;
        }
        TellNumbersTooLarge(line);
        const int firstLine = m_lineNumber;
        while (line.size() >= 2 && line[line.size() - 2] == '&') {
            std::string next;
            if (!ReadPhysicalLine(next)) return false;
            // A line holding only a remark, indented or not, ends the
            // statement: what follows it is a statement of its own.
            if (IsRemarkOnly(next)) {
                line.erase(line.size() - 2);
                while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
                line += '\n';
                break;
            }
            CutRemark(next);
            // A blank line inside a statement separates nothing either: the
            // statement goes on with the next line that holds something.
            if (IsBlank(next)) {
                CountBlankLine();
                continue;
            }
            TellNumbersTooLarge(next);
            line.erase(line.size() - 2);
            line += next;
        }
        if (IsBlank(line)) {
            // Editors leave blank lines anywhere; they separate nothing.
            CountBlankLine();
            continue;
        }
        m_line.swap(line);
        m_position = 0;
        m_quotesKnown = false;
        m_statementLine = firstLine;
        return true;
    }
}

bool SequenceReader::ReadStatement(std::string& statement)
{
    if (!m_pending) {
        if (!ReadLogicalLine()) return false;
    }

    // The first ";" ends the statement unless it lies between the first pair
    // of single quotes from here.
    if (!m_quotesKnown || (m_quote1 != std::string::npos && m_quote1 < m_position)) {
        m_quote1 = m_line.find('\'', m_position);
        m_quote2 = m_quote1 == std::string::npos ? std::string::npos : m_line.find('\'', m_quote1 + 1);
        m_quotesKnown = true;
    }
    const std::size_t q1 = m_quote1, q2 = m_quote2;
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
    statement.assign(m_line, m_position < m_line.size() ? m_position : m_line.size(), std::string::npos);
    return true;
}
