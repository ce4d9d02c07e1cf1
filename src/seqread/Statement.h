#pragma once

#include <string>
#include <vector>

#include "text/Scanners.h"

struct CommandRow;

// One statement of the sequence file as a command sees it: the command word,
// the qualifiers its table row lets it take (on a stored zoom line, the zoom
// qualifiers), then its values. On a zoom line the values start at the value
// of the zoom position being applied.
struct Statement {
    std::string m_word;  // as written
    std::vector<Qualifier> m_qualifiers;
    // An ordinary statement of a surface command may name the surface it
    // changes (THI S3 25); the current surface stays where it is.
    bool m_namesSurface = false;
    int m_surface = -1;          // the surface named, -1 for one that cannot exist
    std::string m_surfaceToken;  // as written
    std::vector<std::string> m_values;
    int m_line = 0;          // line of the file it starts on (of a zoom line: its ZOO statement's); 0 unknown
    std::string m_text;      // the whole statement, for the commands that take quoted text
    int m_zoomPosition = 0;  // 0: an ordinary statement
    const CommandRow* m_row = nullptr;

    bool IsZoomLine() const { return m_zoomPosition > 0; }
    bool Has(std::size_t i) const { return i < m_values.size(); }
    double Real(std::size_t i) const { return RealAt(m_values, i); }
    int Int(std::size_t i) const { return IntAt(m_values, i); }
    const std::string& Word(std::size_t i) const;
    // The qualifier at place i, or nullptr.
    const Qualifier* QualifierAt(std::size_t i) const { return i < m_qualifiers.size() ? &m_qualifiers[i] : nullptr; }

    // What the qualifiers of a zoom line say: a field (F first), a
    // coefficient (C second), a label (L second or third), an aperture kind
    // (EDG, OBS or HOL second), and the number of the last of the first two
    // (the wavelength of WL W2). False or 0 where the line gives none.
    bool ZoomField(int& field) const;
    bool ZoomCoefficient(int& index) const;
    std::string ZoomLabel() const;
    int ZoomApertureKind() const;
    bool ZoomLastNumber(int& number) const;
};
