#pragma once

#include <string>

// What the aperture prompt asks for and returns.
struct ApertureRequest {
    int m_surfaceNumber = 0;
    std::string m_label;
    // Which of the surfaces asked for this zoom position (1-based), of how
    // many; 0 when not counted.
    int m_askedIndex = 0;
    int m_askedCount = 0;
    // The semidiameter the paraxial rays need here; 0 when the lens cannot
    // be traced. Shown beside the initial values, never put in their place.
    double m_estimate = 0.0;
    // Answer: 0 circular, 1 elliptical, 2 square, 3 rectangular.
    int m_apertureType = 0;
    double m_xSemi = 1.0;
    double m_ySemi = 1.0;
    double m_xDecenter = 0.0;
    double m_yDecenter = 0.0;
};

// Every question the engine puts to a user goes through this interface, so
// the engine itself never blocks: the wizard shows dialogs, the command line
// asks on a terminal or answers from its options, tests script the answers.
class UserInterface {
public:
    static constexpr const char* kCaption = "CODE V to LUMARA Translator";

    virtual ~UserInterface() = default;

    // A modal message with the translator's caption, an exclamation icon and OK.
    virtual void ShowMessage(const std::string& text) = 0;

    // The message that ends a successful translation.
    virtual void ShowCompletion(const std::string& text) { ShowMessage(text); }

    // The aperture prompt. False when the user did not confirm with OK.
    virtual bool AskAperture(ApertureRequest& request) = 0;

    // The CPC sampling prompt; edgePoints holds the offered value (100) on
    // entry. False when the user did not confirm with OK.
    virtual bool AskCpcEdgePoints(int surfaceNumber, int& edgePoints) = 0;

    // Whether to replace the write-protected file at path. kNotAsked: this
    // back end does not ask, and the file is kept.
    enum class Replace { kNotAsked, kReplace, kKeep };
    virtual Replace AskReplaceProtected(const std::string& path)
    {
        (void)path;
        return Replace::kNotAsked;
    }

    // True once a question could not be answered at all (no terminal, end
    // of input): the translation must then stop without writing.
    virtual bool Aborted() const { return false; }
};

// Validation shared by every back end of the two prompts; an empty result
// means the values are acceptable.
std::string ValidateApertureAnswer(const ApertureRequest& request);
// A whole number of edge points from the fewest to the most.
inline constexpr int kFewestCpcEdgePoints = 10;
inline constexpr int kMostCpcEdgePoints = 1000000;
bool IsValidCpcEdgePoints(double edgePoints);
std::string ApertureDialogTitle(int surfaceNumber, const std::string& label);
std::string CpcDialogTitle(int surfaceNumber);
// "surface 4, 3 of 11"; empty when the request is not counted.
std::string ApertureProgressText(const ApertureRequest& request);
// "Estimated from the rays: 35.74"; empty without an estimate.
std::string ApertureEstimateText(const ApertureRequest& request);
