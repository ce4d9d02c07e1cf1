/*
 * Reads, sets, checks and describes an option from its table row, so a caller need not know which
 * request member lies behind it. Values travel as doubles whether the member is an int, a double
 * or a bool. SetOption does not check the range, so OptionTakes has to be consulted beforehand.
 */
#include "prepare/TranslationOptions.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

namespace {

// A bound as the words name it: whole numbers without a fraction or an exponent.
std::string Bound(double value)
{
    char buffer[64];
    // With "%g" alone 1000000 would come out as 1e+06.
    std::snprintf(buffer, sizeof buffer, value == std::floor(value) ? "%.0f" : "%g", value);
    return buffer;
}

}  // namespace

double OptionValue(const TranslationOption& option, const TranslationRequest& request)
{
    return std::visit([&request](auto member) { return static_cast<double>(request.*member); }, option.m_member);
}

void SetOption(const TranslationOption& option, TranslationRequest& request, double value)
{
    std::visit(
        [&request, value](auto member) {
            using Value = std::remove_reference_t<decltype(request.*member)>;
            // Converting to int drops a fraction, and converting to bool turns any nonzero value
            // into true.
            request.*member = static_cast<Value>(value);
        },
        option.m_member);
}

std::string OptionText(const TranslationOption& option, double value)
{
    char buffer[64];
    if (option.m_format)
        std::snprintf(buffer, sizeof buffer, option.m_format, value);
    else
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    return buffer;
}

bool OptionTakes(const TranslationOption& option, double value)
{
    const OptionRange& range = option.m_range;
    if (option.m_kind == OptionKind::kSwitch) return true;
    if (option.m_kind != OptionKind::kNumber && value != std::floor(value)) return false;
    // Written so that a NaN fails.
    const bool aboveLow = range.m_aboveLow ? value > range.m_low : value >= range.m_low;
    return aboveLow && value <= range.m_high;
}

std::string RangeWords(const TranslationOption& option)
{
    const OptionRange& range = option.m_range;
    if (option.m_kind == OptionKind::kChoice) {
        std::string words;
        // A range of 0 to 3 gives "0, 1, 2 or 3". The loop needs a finite upper bound that whole
        // steps from m_low reach exactly, or " or " never appears.
        for (double value = range.m_low; value <= range.m_high; ++value)
            words += (words.empty() ? "" : value == range.m_high ? " or " : ", ") + Bound(value);
        return words;
    }
    if (range.m_highNamed) return "from " + Bound(range.m_low) + " to " + Bound(range.m_high);
    // The upper limit goes unmentioned here, yet OptionTakes still enforces it.
    return (range.m_aboveLow ? "greater than " : "of at least ") + Bound(range.m_low);
}

std::string ValueWords(const TranslationOption& option)
{
    if (option.m_kind == OptionKind::kChoice) return RangeWords(option);
    const char* noun = option.m_valueNoun                         ? option.m_valueNoun
                       : option.m_kind == OptionKind::kWholeNumber ? "a whole number"
                                                                  : "a number";
    return std::string(noun) + " " + RangeWords(option);
}

std::string PlainLabel(const char* label)
{
    std::string plain;
    // "&&" is a "&" of the text.
    for (const char* c = label; *c; ++c) {
        // The mark is skipped and the character after it copied, so "&Verify" gives "Verify". A
        // lone "&" at the end is dropped, and the break keeps the loop from stepping past the
        // terminator.
        if (*c == '&' && *++c == '\0') break;
        plain += *c;
    }
    return plain;
}
