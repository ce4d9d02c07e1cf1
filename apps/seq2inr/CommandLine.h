#pragma once

#include <string>
#include <vector>

#include "Inspect.h"
#include "prepare/TranslationOptions.h"

// Everything the command line asks for.
struct CliOptions {
    std::vector<std::string> inputs;  // "-" is standard input
    std::string output;               // "-" is standard output; a folder with several inputs
    bool outputGiven = false;
    std::string catalogDir;
    bool haveCatalogDir = false;
    bool prescan = false;
    bool json = false;
    bool strict = false;
    bool verbose = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
    InspectRequest inspect;
    std::string glassData;
    // Per input, the paths are filled in; the rest is as the options say.
    TranslationRequest translation = TranslationRequest::ForCommandLine();
    int jobs = 0;  // 0: one per core
    bool zoomModeGiven = false;
    bool zoomPositionGiven = false;
    bool originGiven = false;
};

// Parses argv. Returns an empty text when the options are fine, else what
// is wrong with them (a usage error).
std::string ParseCommandLine(int argc, char** argv, CliOptions& options);

// A translation option's value out of its range, as the command line says it:
// "--reflectivity needs a number from 0 to 1".
std::string CommandLineRangeMessage(const TranslationOption& option);

// The --help text, made from the option table.
std::string UsageText();
// The --version text: version and build.
std::string VersionText();
