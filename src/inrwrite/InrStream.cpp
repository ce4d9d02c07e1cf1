#include "inrwrite/InrStream.h"

#include <cstdarg>

#include "text/FastFormat.h"

namespace {

bool IsKeyword(std::string_view word)
{
    if (word.size() < 2) return false;
    for (char c : word)
        if (c < 'A' || c > 'Z') return false;
    return true;
}

// The first upper-case word of a line: the LUMARA command it holds
// (SURFACE, TUBE, OVAL, SHIFT...), in the plain and the annotated form.
std::string_view KeywordOf(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && !(line[i] >= 'A' && line[i] <= 'Z') && !(line[i] >= 'a' && line[i] <= 'z')) ++i;
        std::size_t end = i;
        while (end < line.size() && ((line[end] >= 'A' && line[end] <= 'Z') || (line[end] >= 'a' && line[end] <= 'z')))
            ++end;
        const std::string_view word = line.substr(i, end - i);
        if (IsKeyword(word)) return word;
        i = end;
    }
    return {};
}

}  // namespace

void InrStream::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    PrintfV(format, args);
    va_end(args);
}

void InrStream::PrintfV(const char* format, va_list args)
{
    if (!m_refusal.empty()) return;
    const std::size_t nonFinite = AppendFormatV(m_text, format, args);
    if (nonFinite != std::string::npos) {
        Refuse(nonFinite);
        return;
    }
    SpillWhenFull();
}

void InrStream::Refuse(std::size_t at)
{
    // The text before the value, with the end of what was handed on.
    const std::string before = m_tail + m_text.substr(0, at);
    std::size_t end = at;
    while (end < m_text.size() && m_text[end] != ' ' && m_text[end] != ',' && m_text[end] != '\n') ++end;
    const std::string value = m_text.substr(at, end - at);

    // The construct is the command of the value's line, or of the line it
    // continues (coefficient lines hold numbers only).
    std::string_view rest = before;
    std::string_view keyword;
    while (keyword.empty() && !rest.empty()) {
        const std::size_t start = rest.find_last_of('\n');
        const std::string_view line = start == std::string_view::npos ? rest : rest.substr(start + 1);
        keyword = KeywordOf(line);
        rest = start == std::string_view::npos ? std::string_view() : rest.substr(0, start);
    }
    const std::string construct = keyword.empty() ? std::string("a line") : "the " + std::string(keyword) + " line";
    if (m_part > 0)
        m_refusal = "Surface " + std::to_string(m_part) + ": " + construct;
    else
        m_refusal = (construct == "a line" ? std::string("A line") : "The " + std::string(keyword) + " line") +
                    (m_part == kRaytrace ? " of the example ray trace" : " of the preamble");
    m_refusal += " would hold " + value + ", a number that is not finite";
    m_text.clear();
    m_tail.clear();
}
