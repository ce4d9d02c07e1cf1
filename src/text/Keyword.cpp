/*
 * Compares and searches text without regard to the case of ASCII letters. Only the text side is
 * folded, through UpperChar, so the functions that take a keyword or marker expect it in upper
 * case already: Is("air", "air") is false. The prefix and substring tests cut a slice out of the
 * text and leave the comparison to Is.
 */
#include "text/Keyword.h"

namespace keyword {

namespace {
char UpperChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = UpperChar(c);
    return out;
}

bool Is(std::string_view token, std::string_view upperKeyword)
{
    if (token.size() != upperKeyword.size()) return false;
    for (std::size_t i = 0; i < token.size(); ++i)
        if (UpperChar(token[i]) != upperKeyword[i]) return false;
    return true;
}

bool StartsWith(std::string_view token, std::string_view upperKeyword)
{
    return token.size() >= upperKeyword.size() && Is(token.substr(0, upperKeyword.size()), upperKeyword);
}

std::string_view::size_type Find(std::string_view text, std::string_view upperMarker)
{
    // An empty marker is found at 0, even in an empty text, so Contains is then true.
    if (upperMarker.empty()) return 0;
    if (upperMarker.size() > text.size()) return std::string_view::npos;
    // Only where the first character matches is the rest compared; a first
    // character that is no letter ("_SCHOTT") is searched for directly.
    const char first = upperMarker[0];
    const bool letter = first >= 'A' && first <= 'Z';
    // The size test above keeps this unsigned difference from wrapping.
    const std::size_t last = text.size() - upperMarker.size();
    for (std::size_t i = 0; i <= last; ++i) {
        if (!letter) {
            // A failed search gives npos, which is larger than last and so leaves through the next
            // test.
            i = text.find(first, i);
            if (i > last) return std::string_view::npos;
        } else if (UpperChar(text[i]) != first) {
            continue;
        }
        if (Is(text.substr(i + 1, upperMarker.size() - 1), upperMarker.substr(1))) return i;
    }
    return std::string_view::npos;
}

bool Contains(std::string_view text, std::string_view upperMarker)
{
    return Find(text, upperMarker) != std::string_view::npos;
}

bool IsAir(std::string_view name)
{
    return Is(name, "AIR");
}

std::string MediumName(std::string_view token)
{
    std::string out;
    for (char c : token)
        if (c != '\'') out += c;
    // Tested after the quotes are gone, so a quoted 'air' is stored as AIR too.
    if (IsAir(out)) return "AIR";
    return out;
}

}  // namespace keyword
