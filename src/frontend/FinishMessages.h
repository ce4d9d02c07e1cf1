#pragma once

#include <string>
#include <vector>

#include "platform/UserInterface.h"

// How many surfaces got the default semidiameter, as the end of a wizard
// run says it; empty for none.
std::string DefaultAperturesNote(int count, double defaultSemiDiameter);

// The user interface of a translation started by Finish: passes everything
// on to the wizard's own, except the notes the step-1 report already shows
// (they are not repeated in message boxes), and holds the completion
// message back until End() can add how many surfaces got the default.
class FinishMessages : public UserInterface {
public:
    FinishMessages(UserInterface& inner, const std::vector<std::string>& notesShown)
        : m_inner(inner), m_notesShown(notesShown)
    {
    }

    void ShowMessage(const std::string& text) override;
    void ShowCompletion(const std::string& text) override { m_completion = text; }
    bool AskAperture(ApertureRequest& request) override { return m_inner.AskAperture(request); }
    bool AskCpcEdgePoints(int surfaceNumber, int& edgePoints) override
    {
        return m_inner.AskCpcEdgePoints(surfaceNumber, edgePoints);
    }
    Replace AskReplaceProtected(const std::string& path) override { return m_inner.AskReplaceProtected(path); }
    bool Aborted() const override { return m_inner.Aborted(); }

    // After a translation that wrote every file: the completion message with
    // the note on default apertures below it, or the note alone when the run
    // had no completion message (a host that named the file).
    void End(int defaultApertures, double defaultSemiDiameter);

private:
    UserInterface& m_inner;
    const std::vector<std::string>& m_notesShown;
    std::string m_completion;
};
