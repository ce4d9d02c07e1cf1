#pragma once

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include "platform/UserInterface.h"
#include "prepare/TranslationRequest.h"

// The options of a translation, each declared once: the command line's rows,
// its help, manual page and completion, the request checks and both wizards'
// boxes are made from these rows. An option's default is its member's in the
// request (ForCommandLine() or ForWizard() where the front ends differ).

// How an option's value is given.
enum class OptionKind {
    kSwitch,       // no value: the member takes m_switchValue
    kNumber,       // a number in the range
    kWholeNumber,  // a whole number in the range
    kChoice,       // one of the whole numbers of the range, each with a meaning of its own
};

inline constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// The values an option takes, from m_low (or above it) to m_high.
struct OptionRange {
    double m_low = 0.0;
    double m_high = 0.0;
    bool m_aboveLow = false;   // m_low itself is refused
    bool m_highNamed = true;   // false: a limit of the program, not said in the range's words
};

// When the request checks (CheckOptions) hold the value to its range.
enum class OptionCheck {
    kAlways,
    kWhenNotAsking,   // the value is used only when missing apertures are not asked for
    kAgainstTheLens,  // checked against the counts of the lens instead (CheckRequest)
};

using OptionMember = std::variant<int TranslationRequest::*, double TranslationRequest::*, bool TranslationRequest::*>;

struct TranslationOption {
    const char* m_name;    // the command line's long name, without "--"
    char m_letter;         // its short letter; '\0': none
    const char* m_label;   // the wizard's label of its box, '&' before the access key; nullptr: not in a wizard
    OptionKind m_kind;
    OptionMember m_member;
    double m_switchValue = 0.0;  // kSwitch: what the member takes
    OptionRange m_range = {};
    OptionCheck m_check = OptionCheck::kAlways;
    // How the range's words name the value; nullptr: by its kind ("a number", "a whole number").
    const char* m_valueNoun = nullptr;
    // How a value is written (the wizard's box, the help's default); nullptr: as a whole number.
    const char* m_format = nullptr;
    // What a wizard's message calls the value; nullptr: its label.
    const char* m_fieldName = nullptr;
    // kChoice: the wizard's label of each value, in order.
    std::array<const char*, 4> m_choiceLabels = {};
};

// One row per option, in the order of the command line's help.
inline constexpr TranslationOption kTranslationOptions[] = {
    {"force", '\0', nullptr, OptionKind::kSwitch, &TranslationRequest::m_replaceProtected, 1},
    {"verify", '\0', "&Verify the INR file against the lens", OptionKind::kSwitch, &TranslationRequest::m_verify, 1},
    {"annotate", '\0', "&Annotate LUMARA INR file", OptionKind::kSwitch, &TranslationRequest::m_annotate, 1},
    {"dummies", '\0', "Translate &dummy surfaces", OptionKind::kSwitch, &TranslationRequest::m_translateDummies, 1},
    {"no-edges", '\0', "Create &edges and bevels", OptionKind::kSwitch, &TranslationRequest::m_edgesAndBevels, 0},
    {"no-colour", '\0', "Make element &color consistent", OptionKind::kSwitch, &TranslationRequest::m_consistentColour,
     0},
    {"no-color", '\0', nullptr, OptionKind::kSwitch, &TranslationRequest::m_consistentColour, 0},
    {"semi-diameter", '\0', "Assign default &semidiameter of", OptionKind::kNumber,
     &TranslationRequest::m_defaultSemiDiameter, 0, {0, kNoLimit, true, false}, OptionCheck::kWhenNotAsking, nullptr, "%g",
     "Default aperture"},
    {"prompt", '\0', "&Prompt on surface-by-surface basis during translation", OptionKind::kSwitch,
     &TranslationRequest::m_promptApertures, 1},
    {"fresnel", '\0', "&Transmission and reflection per Fresnel's equations", OptionKind::kSwitch,
     &TranslationRequest::m_coatingMode, 1},
    {"reflectivity", '\0', "Default &reflectivity on mirror surfaces", OptionKind::kNumber,
     &TranslationRequest::m_mirrorReflectivity, 0, {0, 1}, OptionCheck::kAlways, nullptr, "%.1f"},
    {"zoom-mode", '\0', nullptr, OptionKind::kChoice, &TranslationRequest::m_zoomMode, 0, {kZoomFirst, kZoomAllFromOrigin},
     OptionCheck::kAlways, nullptr, nullptr, nullptr,
     {"Translate &only first zoom position", "Translate only zoom &position", "Translate &all zoom positions",
      "Translate all zoom positions such that the origin is at &surface number"}},
    {"zoom-position", '\0', nullptr, OptionKind::kWholeNumber, &TranslationRequest::m_zoomPosition, 0,
     {1, 1000000, false, false}, OptionCheck::kAgainstTheLens},
    {"origin", '\0', nullptr, OptionKind::kWholeNumber, &TranslationRequest::m_originSurface, 0,
     {1, 100000000, false, false}, OptionCheck::kAgainstTheLens, "a surface number"},
    {"cpc-points", '\0', nullptr, OptionKind::kWholeNumber, &TranslationRequest::m_cpcEdgePoints, 0,
     {kFewestCpcEdgePoints, kMostCpcEdgePoints}},
};

// The option of that name; a name of no row does not compile.
consteval const TranslationOption& Option(std::string_view name)
{
    for (const TranslationOption& option : kTranslationOptions)
        if (name == option.m_name) return option;
    throw "no translation option of that name";
}

// The option's value in the request, as a double; and setting it.
double OptionValue(const TranslationOption& option, const TranslationRequest& request);
void SetOption(const TranslationOption& option, TranslationRequest& request, double value);
// The value written as the option writes it: "1.0", "100".
std::string OptionText(const TranslationOption& option, double value);
// Whether a value is one the option takes: its kind (whole numbers) and its range; never NaN.
bool OptionTakes(const TranslationOption& option, double value);
// What the value must be, in the words of a message: "a number from 0 to 1",
// "a whole number of at least 1", "0, 1, 2 or 3"; RangeWords without the noun:
// "from 0 to 1", "greater than 0".
std::string ValueWords(const TranslationOption& option);
std::string RangeWords(const TranslationOption& option);
// A label without its access-key marks.
std::string PlainLabel(const char* label);
