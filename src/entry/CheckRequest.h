#pragma once

#include <string>

#include "prepare/TranslationRequest.h"

// The rules a request must meet before anything is read, shared by the
// command line and the wizard: each front end shows the message its own way
// (the command line with its exit status, the wizard in a message box over
// the box to correct).

// The wizard box that holds a refused value.
enum class RequestBox { kNone, kOutputPath, kDefaultSemiDiameter, kMirrorReflectivity, kZoomPosition, kOriginSurface };

struct RequestVerdict {
    std::string m_message;  // empty: the request can be translated
    int m_status = 0;       // the command line's exit status for it: 2, wrong usage
    RequestBox m_focus = RequestBox::kNone;
    bool Ok() const { return m_message.empty(); }
};

// What the pre-scan counted that a request is checked against.
struct LensCounts {
    int m_zoomCount = 1;
    int m_lastSurface = -1;
};

// The options alone: the default semidiameter when not asking, the mirror
// reflectivity, and the prompt together with sizing to the rays.
RequestVerdict CheckOptions(const TranslationRequest& request);
// The options, then with counts the zoom position and origin ranges, then
// the planned files that would replace the input. Without counts (before
// the scan) the files are checked only where they do not depend on them.
RequestVerdict CheckRequest(const TranslationRequest& request, const LensCounts* counts);

// The rule of the reflectivity and the message that refuses it.
bool ReflectivityInRange(double reflectivity);
extern const char* const kReflectivityMessage;

// Why nothing is written when an output file is the input file itself.
std::string OutputReplacesInputMessage(const std::string& inputPath);
