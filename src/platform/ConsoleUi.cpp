/*
 * Turns messages into prefixed output lines and asks the translator's questions on the terminal.
 * Messages and run notes go to the error stream through Lines, after a set of texts already said
 * has filtered out repeats; the completion text goes to the output stream and is not filtered.
 * Both prompts build on AskNumber and ReadAnswer, which write to the error stream too, so the
 * output stream carries no questions. End of input during a question sets m_aborted, and from then
 * on both prompts return false at once.
 */
#include "platform/ConsoleUi.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "text/Keyword.h"
#include "text/Scanners.h"

namespace {

std::string Trim(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// True when the text names the path as a word of its own ("in/a.seq: ...",
// "... file: in/a.seq: ..."), not as part of a longer name.
bool NamesPath(const std::string& text, const std::string& path)
{
    // Goes on after a hit inside a longer word: for "a.seq" in "data.seq: a.seq: bad" the hit at 3
    // follows a 't' and fails, the one at 10 counts.
    for (std::size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + 1)) {
        const std::size_t end = at + path.size();
        const bool startsWord = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n';
        const bool endsWord = end == text.size() || text[end] == ' ' || text[end] == ':' || text[end] == '\n' ||
                              text[end] == ';' || text[end] == ',';
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace

bool RunNotes::FirstTime(const std::string& text)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    // The insert is test and record in one step under the lock, so two inputs offering the same
    // text at once cannot both get true.
    return m_told.insert(text).second;
}

// One line a line of text, each with the prefix and, when named, the input
// (unless the line names it itself), so that every line of an input can be
// found by its name; blank lines carry nothing.
std::string ConsoleUi::Lines(const std::string& text, bool named) const
{
    std::string lines;
    std::size_t start = 0;
    // The bound includes text.size() so that a last line without a newline is taken; start then
    // becomes size + 1 and ends the loop. After a final newline the extra round finds an empty
    // line, which is dropped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!Trim(line).empty())
            lines += "seq2inr: " + (named && !NamesPath(line, m_subject) ? m_subject + ": " : "") + line + '\n';
        start = end + 1;
    }
    return lines;
}

void ConsoleUi::ShowMessage(const std::string& text)
{
    // The text is remembered without prefix or subject, in the same set that ShowRunNote uses when
    // it has no m_runNotes.
    if (!m_shown.insert(text).second) return;
    m_err << Lines(text, !m_subject.empty()) << std::flush;
}

void ConsoleUi::ShowRunNote(const std::string& text)
{
    // The hold comes before m_runNotes: here only this input's own repeats are dropped, and the
    // receiver has to drop those between inputs.
    if (m_holdRunNote) {
        if (m_shown.insert(text).second) m_holdRunNote(Lines(text, false));
        return;
    }
    // With shared notes the run's set alone decides and m_shown stays untouched.
    if (m_runNotes != nullptr ? !m_runNotes->FirstTime(text) : !m_shown.insert(text).second) return;
    m_err << Lines(text, false) << std::flush;
}

void ConsoleUi::ShowCompletion(const std::string& text)
{
    if (!m_quiet) m_out << Lines(text, !m_subject.empty()) << std::flush;
}

bool ConsoleUi::ReadAnswer(const std::string& question, std::string& answer)
{
    m_err << question;
    m_err.flush();
    // Fails only when nothing could be read; a last line without a newline is still an answer. The
    // newline written then ends the question's line on the terminal.
    if (!std::getline(m_in, answer)) {
        m_err << '\n';
        m_aborted = true;
        return false;
    }
    answer = Trim(answer);
    return true;
}

bool ConsoleUi::AskNumber(const std::string& question, double defaultValue, double& value)
{
    for (;;) {
        std::string answer;
        if (!ReadAnswer(question, answer)) return false;
        // A blank answer takes the default, which is why the question texts show it in
        // parentheses.
        if (answer.empty()) {
            value = defaultValue;
            return true;
        }
        if (ParseWholeNumber(answer, value)) return true;
        m_err << "Please enter a number.\n";
    }
}

bool ConsoleUi::AskAperture(ApertureRequest& request)
{
    // Without permission to ask, an aperture has no option to fall back on, so the prompt counts
    // as cancelled, unlike AskCpcEdgePoints, which then answers from m_cpcEdgePoints.
    if (!m_ask || m_aborted) return false;
    // As the wizard's prompt: which of how many, and what the rays need.
    std::string heading = ApertureDialogTitle(request.m_surfaceNumber, request.m_label);
    if (const std::string progress = ApertureProgressText(request); !progress.empty()) heading += " - " + progress;
    m_err << heading << '\n';
    if (const std::string estimate = ApertureEstimateText(request); !estimate.empty()) m_err << estimate << '\n';
    for (;;) {
        std::string type;
        if (!ReadAnswer("Aperture type: [c]ircular, [e]lliptical, [s]quare or [r]ectangular (c): ", type))
            return false;
        // The answers in the order of the dialog's radio buttons.
        static const char* const kTypes[] = {"circular", "elliptical", "square", "rectangular"};
        const std::string answer = keyword::Upper(type.empty() ? std::string("c") : type);
        int chosen = -1;
        // The index in kTypes becomes m_apertureType, so the order matters. Case is ignored and a
        // letter or the whole word will do: "S" and "square" both give 2.
        for (int k = 0; k < 4; ++k)
            if (answer == keyword::Upper(std::string(1, kTypes[k][0])) || answer == keyword::Upper(kTypes[k])) chosen = k;
        if (chosen < 0) {
            m_err << "Please answer c, e, s or r.\n";
            continue;
        }
        request.m_apertureType = chosen;
        const bool twoSizes = request.m_apertureType == 1 || request.m_apertureType == 3;
        if (!AskNumber("Radial or X semidiameter (1.0): ", 1.0, request.m_xSemi)) return false;
        // Circular and square have one size, so Y follows X; elliptical (1) and rectangular (3)
        // overwrite it with the next answer.
        request.m_ySemi = request.m_xSemi;
        if (twoSizes && !AskNumber("Y semidiameter (1.0): ", 1.0, request.m_ySemi)) return false;
        if (!AskNumber("X decentration (0): ", 0.0, request.m_xDecenter)) return false;
        if (!AskNumber("Y decentration (0): ", 0.0, request.m_yDecenter)) return false;
        // Checked once all values are in, as a whole; a problem starts again from the type. The
        // answers are written straight into request, so a false return can leave it partly
        // changed.
        const std::string problem = ValidateApertureAnswer(request);
        if (problem.empty()) return true;
        m_err << problem << '\n';
    }
}

bool ConsoleUi::AskCpcEdgePoints(int surfaceNumber, int& edgePoints)
{
    if (m_aborted) return false;
    if (!m_ask) {
        edgePoints = m_cpcEdgePoints;
        return true;
    }
    m_err << CpcDialogTitle(surfaceNumber) << '\n'
          << "This surface is a SPS CPC surface  in CODE V.\n"
          << "The translator will represent the surface as a series of connected EDGE points.\n";
    for (;;) {
        double value = 0.0;
        if (!AskNumber("Number of connected EDGE points (100): ", 100.0, value)) return false;
        if (IsValidCpcEdgePoints(value)) {
            // Converted only after the check has accepted the value, so that a fraction or a
            // number too big for int is asked for again.
            edgePoints = static_cast<int>(value);
            return true;
        }
        m_err << "Please enter a whole number from 10 to 1000000.\n";
    }
}
