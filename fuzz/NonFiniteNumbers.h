#pragma once

// Finds a value that is not a number where an output holds numbers: "inf",
// "infinity" or "nan" (any case, any sign) as a word of an INR file outside
// its comments and quoted names, of JSON outside its strings, or of an SVG
// file's attribute values. Used by the fuzz harnesses on what they produce
// and by the tests on their fixtures and on the fuzz corpus.

#include <cctype>
#include <string>
#include <string_view>

enum class OutputKind { kInr, kJson, kSvg };

namespace nonfinite {

inline bool IsWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || (static_cast<unsigned char>(c) >= 0x80);
}

inline bool IsNonFiniteWord(std::string_view word)
{
    std::string lower;
    for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "inf" || lower == "infinity" || lower == "nan";
}

// The line around offset at, for the report.
inline std::string LineAt(std::string_view text, std::size_t at)
{
    const std::size_t start = text.rfind('\n', at);
    const std::size_t begin = start == std::string_view::npos ? 0 : start + 1;
    const std::size_t end = text.find('\n', at);
    return std::string(text.substr(begin, (end == std::string_view::npos ? text.size() : end) - begin));
}

}  // namespace nonfinite

// The line that holds the first such word, or empty when there is none.
inline std::string FindNonFiniteNumber(std::string_view text, OutputKind kind)
{
    using namespace nonfinite;
    bool inTag = false;  // SVG: inside <...>
    char quote = '\0';   // the quote of the string being read
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Numbers stand outside strings, and in SVG inside attribute values.
        const bool numbers = kind == OutputKind::kSvg ? quote != '\0' : quote == '\0';
        if (quote != '\0') {
            if (kind == OutputKind::kJson && c == '\\') {
                i += 2;
                continue;
            }
            if (c == quote) {
                quote = '\0';
                ++i;
                continue;
            }
        } else if (kind == OutputKind::kInr && text.compare(i, 2, "!!") == 0) {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end;
            continue;
        } else if (kind == OutputKind::kSvg) {
            if (c == '<') inTag = true;
            if (c == '>') inTag = false;
            if (inTag && (c == '"' || c == '\'')) {
                quote = c;
                ++i;
                continue;
            }
        } else if (c == '"' || (kind == OutputKind::kInr && c == '\'')) {
            quote = c;
            ++i;
            continue;
        }
        if (!numbers || !IsWordCharacter(c)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsWordCharacter(text[end])) ++end;
        if (IsNonFiniteWord(text.substr(i, end - i))) return LineAt(text, i);
        i = end;
    }
    return {};
}
