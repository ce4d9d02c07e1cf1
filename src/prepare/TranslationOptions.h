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
// boxes are made from these rows; each front end words them for itself. An
// option's default is its member's in the request (ForCommandLine() or
// ForWizard() where the front ends differ).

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
    const char* m_name;          // the command line's long name, without "--"
    char m_letter = '\0';        // its short letter; '\0': none
    const char* m_argument = nullptr;  // the name of its value in the help; nullptr: a switch
    const char* m_help = "";     // the command line's help; lines after the first start with '\n'
    bool m_helpShowsDefault = false;  // the help ends with " (default)"
    // The wizard's label of its box, '&' before the access key; nullptr: not in a wizard.
    const char* m_label = nullptr;
    OptionKind m_kind = OptionKind::kSwitch;
    OptionMember m_member = {};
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
    {.m_name = "force",
     .m_help = "replace an INR file that is write-protected",
     .m_member = &TranslationRequest::m_replaceProtected,
     .m_switchValue = 1},
    {.m_name = "verify",
     .m_help = "trace each INR file written against the lens and say whether\n"
               "they agree (exit status 1 if not); with a .seq and an .inr\n"
               "file, check that INR file and write nothing",
     .m_label = "&Verify the INR file against the lens",
     .m_member = &TranslationRequest::m_verify,
     .m_switchValue = 1},
    {.m_name = "annotate",
     .m_help = "write the annotated (wordier) INR templates",
     .m_label = "&Annotate LUMARA INR file",
     .m_member = &TranslationRequest::m_annotate,
     .m_switchValue = 1},
    {.m_name = "dummies",
     .m_help = "translate dummy surfaces",
     .m_label = "Translate &dummy surfaces",
     .m_member = &TranslationRequest::m_translateDummies,
     .m_switchValue = 1},
    {.m_name = "no-edges",
     .m_help = "do not create element edges, bevels and mirror substrates",
     .m_label = "Create &edges and bevels",
     .m_member = &TranslationRequest::m_edgesAndBevels,
     .m_switchValue = 0},
    {.m_name = "no-colour",
     .m_help = "do not make element colours consistent",
     .m_label = "Make element &color consistent",
     .m_member = &TranslationRequest::m_consistentColour,
     .m_switchValue = 0},
    // Its own row, so that the help, the manual page and the completion know it.
    {.m_name = "no-color",
     .m_help = "the same as --no-colour",
     .m_member = &TranslationRequest::m_consistentColour,
     .m_switchValue = 0},
    // The command line's "auto" (sizing to the rays) is its own.
    {.m_name = "semi-diameter",
     .m_argument = "X",
     .m_help = "surfaces without an aperture: auto (the default) sizes them to\n"
               "the real rays of every field; a number gives them that semidiameter",
     .m_label = "Assign default &semidiameter of",
     .m_kind = OptionKind::kNumber,
     .m_member = &TranslationRequest::m_defaultSemiDiameter,
     .m_range = {0, kNoLimit, true, false},
     .m_check = OptionCheck::kWhenNotAsking,
     .m_format = "%g",
     .m_fieldName = "Default aperture"},
    {.m_name = "prompt",
     .m_help = "ask for each missing aperture on the terminal",
     .m_label = "&Prompt on surface-by-surface basis during translation",
     .m_member = &TranslationRequest::m_promptApertures,
     .m_switchValue = 1},
    {.m_name = "fresnel",
     .m_help = "Fresnel transmission and reflection on refractive surfaces",
     .m_label = "&Transmission and reflection per Fresnel's equations",
     .m_member = &TranslationRequest::m_coatingMode,
     .m_switchValue = 1},
    {.m_name = "reflectivity",
     .m_argument = "R",
     .m_help = "default reflectivity of mirror surfaces",
     .m_helpShowsDefault = true,
     .m_label = "Default &reflectivity on mirror surfaces",
     .m_kind = OptionKind::kNumber,
     .m_member = &TranslationRequest::m_mirrorReflectivity,
     .m_range = {0, 1},
     .m_format = "%.1f"},
    {.m_name = "zoom-mode",
     .m_argument = "M",
     .m_help = "0 first position, 1 position N, 2 all positions,\n"
               "3 all positions with the origin at a surface",
     .m_helpShowsDefault = true,
     .m_kind = OptionKind::kChoice,
     .m_member = &TranslationRequest::m_zoomMode,
     .m_range = {kZoomFirst, kZoomAllFromOrigin},
     .m_choiceLabels = {"Translate &only first zoom position", "Translate only zoom &position",
                        "Translate &all zoom positions",
                        "Translate all zoom positions such that the origin is at &surface number"}},
    {.m_name = "zoom-position",
     .m_argument = "N",
     .m_help = "zoom position N alone (means --zoom-mode 1)",
     .m_kind = OptionKind::kWholeNumber,
     .m_member = &TranslationRequest::m_zoomPosition,
     .m_range = {1, 1000000, false, false},
     .m_check = OptionCheck::kAgainstTheLens},
    {.m_name = "origin",
     .m_argument = "N",
     .m_help = "all positions with the origin at surface N\n(means --zoom-mode 3)",
     .m_kind = OptionKind::kWholeNumber,
     .m_member = &TranslationRequest::m_originSurface,
     .m_range = {1, 100000000, false, false},
     .m_check = OptionCheck::kAgainstTheLens,
     .m_valueNoun = "a surface number"},
    {.m_name = "cpc-points",
     .m_argument = "N",
     .m_help = "edge points for SPS CPC surfaces when not asking",
     .m_helpShowsDefault = true,
     .m_kind = OptionKind::kWholeNumber,
     .m_member = &TranslationRequest::m_cpcEdgePoints,
     .m_range = {kFewestCpcEdgePoints, kMostCpcEdgePoints}},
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
