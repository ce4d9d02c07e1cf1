#pragma once

// What every translation option starts at and takes, worked out by hand from
// its meaning: one row per row of kTranslationOptions. The command line's
// help, the request's defaults and both wizards' boxes are checked against
// these rows (tests/TranslationOptions_test.cpp, tests/gui/Wizard_test.cpp,
// tests/windows/host.cpp).

struct OptionDefaults {
    const char* name;
    const char* commandLine;  // the command line's default, as a box or the help writes it
    const char* wizard;       // the wizard's: a switch's box ticked when "1"
    const char* inHelp;       // what the help says the default is, in parentheses; nullptr: nothing
    // The values at and just past each end of the range; nullptr: no such end (or a switch).
    const char* below;
    const char* lowest;
    const char* highest;
    const char* above;
};

inline constexpr OptionDefaults kOptionDefaults[] = {
    {"force", "0", "0", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"verify", "0", "0", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"annotate", "0", "0", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"dummies", "0", "0", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"no-edges", "1", "1", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"no-colour", "1", "1", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"no-color", "1", "1", nullptr, nullptr, nullptr, nullptr, nullptr},
    // Above 0 and unbounded: the smallest positive semidiameter is taken.
    {"semi-diameter", "1", "1", nullptr, "0", "1e-300", nullptr, nullptr},
    // The command line sizes missing apertures to the rays; the wizard asks.
    {"prompt", "0", "1", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"fresnel", "0", "0", nullptr, nullptr, nullptr, nullptr, nullptr},
    {"reflectivity", "1.0", "1.0", "1.0", "-0.001", "0", "1", "1.001"},
    {"zoom-mode", "0", "0", "0", "-1", "0", "3", "4"},
    {"zoom-position", "1", "1", nullptr, "0", "1", "1000000", "1000001"},
    {"origin", "1", "1", nullptr, "0", "1", "100000000", "100000001"},
    {"cpc-points", "100", "100", "100", "9", "10", "1000000", "1000001"},
};
