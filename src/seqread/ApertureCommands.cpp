/*
 * Stores one aperture statement in the record of the current surface, for plain statements and
 * zoom lines alike. The kind and label are settled first, then checked against those the surface
 * already holds, and only a match lets the values and the shape through.
 */
#include "seqread/CommandParser.h"

#include <string>

#include "lens/Lens.h"
#include "seqread/CommandFamilies.h"

// Apertures of a surface: circles, rectangles, ellipses and their decenters.

void CommandParser::Aperture(Lens& lens, const Statement& a)
{
    const int command = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;

    int kind = a.ZoomApertureKind();
    std::string label = a.ZoomLabel();
    const std::size_t v = 0;  // index of the value
    if (!a.IsZoomLine()) {
        // An aperture kind or a label first, then possibly a label.
        if (const Qualifier* q = a.QualifierAt(0)) {
            if (q->m_letter == 'a') kind = ApertureKind(q->m_text);
            else if (q->m_letter == 'L' && !q->m_text.empty()) label = q->m_text;
        }
        if (const Qualifier* q2 = a.QualifierAt(1); q2 && q2->m_letter == 'L' && !q2->m_text.empty())
            label = q2->m_text;
    }
    if (kind == 2 || kind == 3) return;  // obscurations and holes are not translated

    // While the first size is still zero, the statement at hand sets the label and kind. After CIR
    // 5, a CIR 8 with another label returns below and the 5 stays.
    if (s->m_aperture[0] == 0.0) {
        s->m_apertureLabel = label;
        s->m_apertureKind = kind;
    }
    if (s->m_apertureLabel != label || s->m_apertureKind != kind) return;

    auto& ap = s->m_aperture;
    const double value = a.Real(v);
    int shape = kApertureNone;
    switch (command) {
    case kCIR:
        // A circle fills both half sizes, so CIR 5 gives 5 and 5 and leaves entries 2 to 4 as they
        // were.
        ap[0] = ap[1] = value;
        shape = kApertureCircular;
        break;
    case kCIG:
        ap[0] = ap[1] = value;
        ap[2] = a.Real(v + 1);
        ap[3] = a.Real(v + 2);
        ap[4] = a.Real(v + 3);
        shape = kApertureCircular;
        break;
    case kREX: ap[0] = value; shape = kApertureRectangular; break;
    case kREY: ap[1] = value; shape = kApertureRectangular; break;
    case kELX: ap[0] = value; shape = kApertureElliptical; break;
    case kELY: ap[1] = value; shape = kApertureElliptical; break;
    case kREG:
    case kELG:
        ap[0] = value;
        ap[1] = a.Real(v + 1);
        ap[2] = a.Real(v + 2);
        ap[3] = a.Real(v + 3);
        ap[4] = a.Real(v + 4);
        shape = command == kREG ? kApertureRectangular : kApertureElliptical;
        break;
    // A decenter alone leaves shape at none, so the surface keeps the shape it had.
    case kADX: ap[2] = value; break;
    case kADY: ap[3] = value; break;
    }
    // A zoom line changes the numbers only.
    if (shape != kApertureNone && !a.IsZoomLine()) s->m_apertureShape = shape;
}
