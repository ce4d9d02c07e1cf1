#include "seqread/CommandParser.h"

#include <cmath>

#include "lens/Lens.h"
#include "seqread/CommandFamilies.h"

// Where a surface sits: thickness, the image solve, decenters and returns.

void CommandParser::Thickness(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s || !a.Has(0)) return;
    s->m_thickness = a.Real(0);
}

// The thickness is worked out for each zoom position, once its values are in.
void CommandParser::ImageSolve(Lens& lens, const Statement& a)
{
    if (CODEVSurf* s = lens.Surface(m_current)) s->m_imageSolveLine = a.m_line > 0 ? a.m_line : -1;
}

void CommandParser::Decenter(Lens& lens, const Statement& a)
{
    const int element = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    if (s->m_decenterMode == kDecenterNone && s->m_decenter.empty()) {
        s->m_decenterMode = kDecenterPlain;
        s->m_decenter.assign(6, 0.0);
    }
    if (s->m_decenter.size() < 6) return;  // after RET on a surface without decenters
    const double v = a.Real(0);
    s->m_decenter[element] = (element == 3 || element == 4) ? -v : v;
}

// DAR, BEN and REV name the kind of decenter; values given before them on
// the same surface stay.
void CommandParser::DecenterKind(Lens& lens, const Statement& a)
{
    const int mode = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    s->m_decenterMode = mode;
    if (s->m_decenter.empty()) s->m_decenter.assign(6, 0.0);
    if (mode == kDecenterAndReturn) {
        s->m_hasReturn = 1;
        s->m_returnSurface = m_current;
    }
}

void CommandParser::Return(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    const Qualifier* q = a.QualifierAt(0);
    if (!q || q->m_letter != 'S' || !q->m_text.empty()) return;
    s->m_decenterMode = kDecenterReturn;
    s->m_returnSurface = q->m_number;
    s->m_hasReturn = 1;
}
