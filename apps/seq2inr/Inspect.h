#pragma once

#include <iosfwd>
#include <string>

struct ReadingContext;
struct AperturePolicy;
struct TranslationRequest;
class UserInterface;

// What the program shows of the optics instead of translating.
struct InspectRequest {
    bool m_info = false;
    bool m_json = false;
    std::string m_plotPath;  // empty: no drawing
};

// Reads the lens of options.m_inputPath and prints the first-order report
// and/or draws the section. Returns the exit status.
int Inspect(const TranslationRequest& options, const ReadingContext& counts, const InspectRequest& request,
            UserInterface& ui, std::ostream& out);

// After a translation: tells the user how many surfaces got the default
// semidiameter and how to give them another (surface 1 given the entrance
// pupil's is not counted).
void TellAboutDefaultApertures(int count, const AperturePolicy& apertures, UserInterface& ui);
