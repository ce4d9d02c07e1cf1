#pragma once

#include <functional>
#include <iosfwd>
#include <mutex>
#include <set>
#include <string>

#include "platform/UserInterface.h"

// The terminal back end: messages go to the error stream as
// "seq2inr: <text>", each text once per run (the pre-scan and the
// translation read the same file and meet the same things), and the prompts are asked on the terminal when asking
// is allowed, else answered from the command line's options.
// Notes that concern a whole run (where the catalogs are, say) rather than
// one input: said once, by whichever input meets them first. Shared by the
// inputs of one run, also when they are translated side by side.
class RunNotes {
public:
    // True the first time a text is offered.
    bool FirstTime(const std::string& text);

private:
    std::mutex m_lock;
    std::set<std::string> m_told;
};

class ConsoleUi : public UserInterface {
public:
    ConsoleUi(std::istream& in, std::ostream& out, std::ostream& err) : m_in(in), m_out(out), m_err(err) {}

    bool m_ask = false;        // ask questions on the terminal
    bool m_quiet = false;      // no completion message
    int m_cpcEdgePoints = 100; // answer to the CPC prompt when not asking
    std::string m_subject;     // names the input in messages when several are translated
    RunNotes* m_runNotes = nullptr;  // the run's notes, when there are several inputs
    // When set, a run note is handed over as printed lines instead of being
    // said here, for a caller that orders the messages of inputs translated
    // side by side (it then says each note once).
    std::function<void(const std::string& lines)> m_holdRunNote;

    // Every line carries the program's prefix and names the input (when
    // several are translated) unless the line already names it.
    void ShowMessage(const std::string& text) override;
    // A note about the run, without the input's name; once per run.
    void ShowRunNote(const std::string& text);
    void ShowCompletion(const std::string& text) override;
    bool AskAperture(ApertureRequest& request) override;
    bool AskCpcEdgePoints(int surfaceNumber, int& edgePoints) override;
    bool Aborted() const override { return m_aborted; }

private:
    std::string Lines(const std::string& text, bool named) const;
    // One answer line; false at end of input.
    bool ReadAnswer(const std::string& question, std::string& answer);
    bool AskNumber(const std::string& question, double defaultValue, double& value);

    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_aborted = false;
    std::set<std::string> m_shown;
};
