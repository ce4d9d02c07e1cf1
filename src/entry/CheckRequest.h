#pragma once

#include <string>

#include "prepare/TranslationOptions.h"

// The rules a request must meet before anything is read, shared by the
// command line and the wizard: each front end shows the message its own way
// (the command line with its exit status, the wizard in a message box over
// the box to correct).

// The wizard box that holds a refused value; kOption: the box of m_option.
enum class RequestBox { kNone, kOutputPath, kOption, kZoomPosition, kOriginSurface };

struct RequestVerdict {
    std::string m_message;  // empty: the request can be translated
    int m_status = 0;       // the command line's exit status for it: 2, wrong usage
    RequestBox m_focus = RequestBox::kNone;
    const TranslationOption* m_option = nullptr;  // the option whose value is out of its range
    bool Ok() const { return m_message.empty(); }
};

// How a front end words a value out of its option's range: the command line
// names its flag, a wizard its box.
using RangeMessage = std::string (*)(const TranslationOption& option);

// What the pre-scan counted that a request is checked against.
struct LensCounts {
    int m_zoomCount = 1;
    int m_lastSurface = -1;
};

// The options alone: each value in its option's range (kTranslationOptions,
// as the row's m_check says), then the prompt together with sizing to the rays.
RequestVerdict CheckOptions(const TranslationRequest& request, RangeMessage words);
// The options, then with counts the zoom position and origin ranges, then
// the planned files that would replace the input. Without counts (before
// the scan) the files are checked only where they do not depend on them.
RequestVerdict CheckRequest(const TranslationRequest& request, const LensCounts* counts, RangeMessage words);

// Why nothing is written when an output file is the input file itself.
std::string OutputReplacesInputMessage(const std::string& inputPath);
