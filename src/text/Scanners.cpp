/*
 * Turns statement text into tokens, numbers and surface qualifiers. The tokenizers all end in
 * TokenizeBy, which looks each character up in a table of delimiters. For reals, NumberLength
 * decides how much of the text is the number and Convert hands just that part to std::from_chars;
 * ToReal, LeadingNumberOverflows and ParseWholeNumber all rest on that one conversion. ToReal and
 * ToInt do not report bad input but give 0 or a clamped value, so a caller that must know asks one
 * of the checking functions.
 */
#include "text/Scanners.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "text/Keyword.h"

namespace {

// One flag per byte value. Characters are cast to unsigned char before they index it, since a
// negative char would reach outside the array.
struct DelimiterTable {
    bool is[256] = {};
};

constexpr DelimiterTable TableOf(std::string_view delimiters)
{
    DelimiterTable table;
    for (char d : delimiters) table.is[static_cast<unsigned char>(d)] = true;
    return table;
}

// The sets every statement is cut by, built by the compiler: no table to
// fill per statement, no guard to test.
constexpr std::string_view kStatementDelimiters = " \n\t";
constexpr std::string_view kLineDelimiters = " \n\t\r\f";
constexpr DelimiterTable kStatementTable = TableOf(kStatementDelimiters);
constexpr DelimiterTable kLineTable = TableOf(kLineDelimiters);

// Overwrites the strings already in tokens from the front, so their buffers serve again. With " a
// b" and five old strings, slots 0 and 1 are assigned and the final resize drops the other three.
void TokenizeBy(std::string_view statement, const DelimiterTable& table, std::vector<std::string>& tokens)
{
    auto isDelimiter = [&table](char c) { return table.is[static_cast<unsigned char>(c)]; };
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < statement.size()) {
        while (i < statement.size() && isDelimiter(statement[i])) ++i;
        const std::size_t start = i;
        while (i < statement.size() && !isDelimiter(statement[i])) ++i;
        // Only trailing delimiters were left; without this test they would add an empty token.
        if (i == start) continue;
        if (count == tokens.size()) tokens.emplace_back();
        tokens[count++].assign(statement.substr(start, i - start));
    }
    tokens.resize(count);
}

}  // namespace

void Tokenize(std::string_view statement, std::string_view delimiters, std::vector<std::string>& tokens)
{
    // Every statement is cut into tokens, some several times: one table
    // look-up per character instead of a search of the delimiters.
    if (delimiters == kStatementDelimiters) return TokenizeBy(statement, kStatementTable, tokens);
    if (delimiters == kLineDelimiters) return TokenizeBy(statement, kLineTable, tokens);
    // The tests above compare the text of the set, so the same characters in another order come
    // here and give the same tokens, at the cost of building a table.
    TokenizeBy(statement, TableOf(delimiters), tokens);
}

std::vector<std::string> Tokenize(std::string_view statement, std::string_view delimiters)
{
    std::vector<std::string> tokens;
    tokens.reserve(8);
    Tokenize(statement, delimiters, tokens);
    return tokens;
}

std::vector<std::string> Tokenize(std::string_view statement)
{
    return Tokenize(statement, kStatementDelimiters);
}

void Tokenize(std::string_view statement, std::vector<std::string>& tokens)
{
    Tokenize(statement, kStatementDelimiters, tokens);
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::size_t SkipSpace(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return i;
}

// Length of the number starting at text[0] (no leading blanks).
std::size_t NumberLength(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // A sign or a point alone is no number, while "5." and ".5" are.
    if (digits == 0) return 0;
    // The exponent counts only if it has a digit: "2e" has length 1 and "2e+5x" has length 4, so a
    // stray letter does not spoil the number before it.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Power of ten of the first nonzero digit of an unsigned decimal number
// (digits, optional point, optional exponent): negative for a number below 1.
// Only its sign is used, to tell overflow from underflow.
long long DecimalExponent(std::string_view number)
{
    const auto e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
        // Growth stops once the value reaches 1000000000, so an exponent with any number of digits
        // cannot overflow.
        for (; i < number.size() && IsDigit(number[i]); ++i)
            if (exponent < 1000000000LL) exponent = exponent * 10 + (number[i] - '0');
        if (negative) exponent = -exponent;
    }
    const auto point = mantissa.find('.');
    const std::size_t wholeDigits = point == std::string_view::npos ? mantissa.size() : point;
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.' || mantissa[i] == '0') continue;
        // Places before the point count up from 0, those after it down from -1. In "0.05e3" the 5
        // is at index 3 with one whole digit, which gives -2; the exponent 3 makes the result 1.
        const long long position = i < wholeDigits ? static_cast<long long>(wholeDigits - i) - 1
                                                   : -static_cast<long long>(i - wholeDigits);
        return position + exponent;
    }
    return -1;  // all zeros
}

}  // namespace

std::size_t LeadingNumberLength(std::string_view text)
{
    return NumberLength(text.substr(SkipSpace(text)));
}

namespace {

// The leading number and whether it is too large for a double.
double Convert(std::string_view text, bool& overflow)
{
    overflow = false;
    text.remove_prefix(SkipSpace(text));
    const std::size_t length = NumberLength(text);
    if (length == 0) return 0.0;
    std::string_view number = text.substr(0, length);
    bool negative = false;
    // std::from_chars accepts no leading plus, so the sign is taken off here and applied again on
    // return.
    if (number[0] == '+' || number[0] == '-') {
        negative = number[0] == '-';
        number.remove_prefix(1);
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // The same error code stands for too large and too small. "1e400" has the decimal exponent 400
    // and sets overflow; "1e-400" has -400 and does not.
    if (result.ec == std::errc::result_out_of_range) {
        // Too small is near enough 0; too large is a bad number, which reads as 0.
        overflow = DecimalExponent(number) >= 0;
        value = 0.0;
    }
    return negative ? -value : value;
}

}  // namespace

double ToReal(std::string_view text)
{
    bool overflow = false;
    return Convert(text, overflow);
}

bool LeadingNumberOverflows(std::string_view text)
{
    bool overflow = false;
    Convert(text, overflow);
    return overflow;
}

bool ParseWholeNumber(std::string_view text, double& value)
{
    // LeadingNumberLength leaves out leading blanks, so " 5" gives 1 against a size of 2 and is
    // refused, as "5x" is. On this path value is left untouched; on overflow it has become 0.
    if (text.empty() || LeadingNumberLength(text) != text.size()) return false;
    bool overflow = false;
    value = Convert(text, overflow);
    return !overflow && std::isfinite(value);
}

int ToInt(std::string_view text)
{
    text.remove_prefix(SkipSpace(text));
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Held at one above INT_MAX, so that a long run of digits cannot overflow the long long
        // while "-2147483648" still comes out exactly.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}

int TruncToInt(double value)
{
    if (std::isnan(value)) return 0;
    // The limits are tested before the cast, which is undefined for a result outside int; both are
    // exact as doubles.
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    return static_cast<int>(value);
}

// Tries the three whole words first, then a listed letter followed by a quote, by one of the S
// forms or by a number. A letter alone is no qualifier.
std::optional<Qualifier> ScanQualifier(std::string_view token, const QualifierContext& context)
{
    if (token.empty()) return std::nullopt;
    if (keyword::Is(token, "EDG") || keyword::Is(token, "OBS") || keyword::Is(token, "HOL"))
        return Qualifier{'a', 0, keyword::Upper(token)};

    const char letter = keyword::Upper(token.substr(0, 1))[0];
    // strchr also finds the terminating zero of the list, so a zero character has to be refused
    // separately.
    if (std::strchr("ABCEFGHIJLPQRSTUWZ", letter) == nullptr || letter == '\0') return std::nullopt;
    if (token.size() < 2) return std::nullopt;

    Qualifier q;
    q.m_letter = letter;
    const char second = token[1];
    if (second == '\'') {
        q.m_text = std::string(token.substr(1));
        return q;
    }
    // SO is surface 0, while SS and SI take their surface from the context. Any other S token,
    // such as "S12", goes on to the number test below.
    if (letter == 'S') {
        const char s = keyword::Upper(token.substr(1, 1))[0];
        if (s == 'O') { q.m_number = 0; return q; }
        if (s == 'S') { q.m_number = context.m_stopSurface; return q; }
        if (s == 'I') { q.m_number = context.m_lastSurface; return q; }
    }
    if (IsDigit(second)) {
        q.m_number = ToInt(token.substr(1));
        return q;
    }
    return std::nullopt;
}

int ApertureKind(std::string_view text)
{
    if (keyword::Is(text, "EDG")) return 1;
    if (keyword::Is(text, "OBS")) return 2;
    if (keyword::Is(text, "HOL")) return 3;
    return 0;
}
