#pragma once

#include <iosfwd>
#include <set>
#include <string>

#include "platform/UserInterface.h"

// The terminal back end: messages go to the error stream as
// "seq2inr: <text>", each text once per run (the pre-scan and the
// translation read the same file and meet the same things), and the prompts are asked on the terminal when asking
// is allowed, else answered from the command line's options.
class ConsoleUi : public UserInterface {
public:
    ConsoleUi(std::istream& in, std::ostream& out, std::ostream& err) : m_in(in), m_out(out), m_err(err) {}

    bool m_ask = false;        // ask questions on the terminal
    bool m_quiet = false;      // no completion message
    int m_cpcEdgePoints = 100; // answer to the CPC prompt when not asking
    std::string m_subject;     // names the input in messages when several are translated

    void ShowMessage(const std::string& text) override;
    void ShowCompletion(const std::string& text) override;
    bool AskAperture(ApertureRequest& request) override;
    bool AskCpcEdgePoints(int surfaceNumber, int& edgePoints) override;
    bool Aborted() const override { return m_aborted; }

private:
    // One answer line; false at end of input.
    bool ReadAnswer(const std::string& question, std::string& answer);
    bool AskNumber(const std::string& question, double defaultValue, double& value);

    std::istream& m_in;
    std::ostream& m_out;
    std::ostream& m_err;
    bool m_aborted = false;
    std::set<std::string> m_shown;
};
