/*
 * Stands between a translation and the wrapped interface: a message the user has already seen
 * listed is dropped, and the completion text waits until End() can join the default-aperture note
 * to it.
 */
#include "frontend/FinishMessages.h"

#include <algorithm>
#include <cstdio>

std::string DefaultAperturesNote(int count, double defaultSemiDiameter)
{
    if (count <= 0) return {};
    // The value as typed: 1.0, 2.5, 0.125.
    char value[40];
    std::snprintf(value, sizeof value, "%.15g", defaultSemiDiameter);
    std::string shown = value;
    // "%.15g" turns 1.0 into "1", so ".0" is put back; a point, an exponent, inf or nan already
    // marks a double.
    if (shown.find_first_of(".eni") == std::string::npos) shown += ".0";
    return std::to_string(count) + (count == 1 ? " surface" : " surfaces") +
           " without an aperture got the default semidiameter " + shown;
}

void FinishMessages::ShowMessage(const std::string& text)
{
    if (std::find(m_notesShown.begin(), m_notesShown.end(), text) != m_notesShown.end()) return;
    m_inner.ShowMessage(text);
}

void FinishMessages::End(int defaultApertures, double defaultSemiDiameter)
{
    const std::string note = DefaultAperturesNote(defaultApertures, defaultSemiDiameter);
    if (!m_completion.empty())
        m_inner.ShowCompletion(note.empty() ? m_completion : m_completion + "\n\n" + note);
    else if (!note.empty())
        m_inner.ShowMessage(note);
    // A second End() must not show the same completion again.
    m_completion.clear();
}
