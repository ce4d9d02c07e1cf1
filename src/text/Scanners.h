#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Cut a statement into tokens at blank, newline and tab.
std::vector<std::string> Tokenize(std::string_view statement);
// The same with a caller's own delimiter set.
std::vector<std::string> Tokenize(std::string_view statement, std::string_view delimiters);
// The same into a caller's vector, whose strings are reused: a loop over
// many statements then allocates almost nothing.
void Tokenize(std::string_view statement, std::string_view delimiters, std::vector<std::string>& tokens);
void Tokenize(std::string_view statement, std::vector<std::string>& tokens);

// Leading decimal number of a text: optional blanks, sign, digits with an
// optional point, optional exponent. Anything else reads as 0, and so does a
// number too large for a double: no infinity comes out. Conversion is
// independent of the locale.
double ToReal(std::string_view text);
// True when the leading number is too large for a double (ToReal gave 0).
bool LeadingNumberOverflows(std::string_view text);
// Length of the leading decimal number (after leading blanks), 0 when none.
std::size_t LeadingNumberLength(std::string_view text);
// Leading decimal integer; values beyond the int range are clamped.
int ToInt(std::string_view text);

// A text that is one finite decimal number and nothing else (user answers
// and command-line values, where trailing junk is refused).
bool ParseWholeNumber(std::string_view text, double& value);

// Missing tokens read as 0.
inline double RealAt(std::span<const std::string> tokens, std::size_t i)
{
    return i < tokens.size() ? ToReal(tokens[i]) : 0.0;
}
inline int IntAt(std::span<const std::string> tokens, std::size_t i)
{
    return i < tokens.size() ? ToInt(tokens[i]) : 0;
}

// A double truncated toward zero into an int; NaN gives 0 and values beyond
// the int range are clamped, so no conversion is undefined.
int TruncToInt(double value);

// Result of the qualifier scanner.
struct Qualifier {
    char m_letter = '\0';  // upper case; 'a' for EDG, OBS and HOL
    int m_number = 0;
    std::string m_text;
};

// Surface indices the S forms stand for.
struct QualifierContext {
    int m_stopSurface = 1;
    int m_lastSurface = -1;
};

std::optional<Qualifier> ScanQualifier(std::string_view token, const QualifierContext& context);
inline std::optional<Qualifier> ScanQualifier(std::span<const std::string> tokens, std::size_t i,
                                              const QualifierContext& context)
{
    if (i >= tokens.size()) return std::nullopt;
    return ScanQualifier(tokens[i], context);
}

// "EDG" 1, "OBS" 2, "HOL" 3, anything else 0.
int ApertureKind(std::string_view text);
