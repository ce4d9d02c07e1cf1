/*
 * Turns the current surface of the lens into a grating or hologram and fills in its parameters,
 * one statement per handler. Each handler looks the surface up by m_current and does nothing when
 * there is none. Grating and Hologram set the shape and size or reset its data, so they come
 * before the statements that fill in details. HologramPhaseType likewise sizes the table that
 * HologramPhaseCoefficient writes into.
 */
#include "seqread/CommandParser.h"

#include "lens/Lens.h"
#include "lens/ShapeTraits.h"
#include "seqread/CommandFamilies.h"
#include "text/Keyword.h"

// Gratings and holograms.

void CommandParser::Grating(Lens& lens, const Statement&)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    s->m_shapeKind = kShapeGrating;
    s->m_diffractType = kDiffractLinearGrating;
    s->m_coeffs.assign(static_cast<std::size_t>(TraitsOf(kShapeGrating)->coefficients), 0.0);
    // Direction, order and spacing go back to their starting values, so a second grating statement
    // on the same surface discards what was set before it.
    s->m_gratingDir = {0.0, 1.0, 0.0};
    s->m_diffractOrder = 0;
    s->m_gratingSpacing = 0.0;
}

void CommandParser::GratingOrder(Lens& lens, const Statement& a)
{
    if (CODEVSurf* s = lens.Surface(m_current)) s->m_diffractOrder = a.Int(0);
}

void CommandParser::GratingSpacing(Lens& lens, const Statement& a)
{
    if (CODEVSurf* s = lens.Surface(m_current)) s->m_gratingSpacing = a.Real(0);
}

void CommandParser::GratingDirection(Lens& lens, const Statement& a)
{
    const int element = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    // The cast turns a negative element into a huge number, so this one test rejects both ends of
    // the range.
    if (s && static_cast<std::size_t>(element) < s->m_gratingDir.size()) s->m_gratingDir[element] = a.Real(0);
}

void CommandParser::Hologram(Lens& lens, const Statement&)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    s->m_shapeKind = kShapeHologram;
    s->m_hoePoints.assign(6, 0.0);
}

void CommandParser::HologramWavelength(Lens& lens, const Statement& a)
{
    if (CODEVSurf* s = lens.Surface(m_current)) s->m_hoeWavelength = a.Real(0);
}

void CommandParser::HologramSubstrate(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s) return;
    // A word the argument table does not hold leaves the substrate as it was.
    if (const ArgumentRow* substrate = FindArgument(*a.m_row, a.Word(0))) s->m_hoeSubstrate = substrate->m_value;
}

void CommandParser::HologramVirtual(Lens& lens, const Statement& a)
{
    // Parameter 1 selects the first flag, any other value the second; REA stores 0 and every other
    // word 1.
    const int which = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    if (!s || !a.Has(0)) return;
    (which == 1 ? s->m_hoeVirtual1 : s->m_hoeVirtual2) = keyword::Is(a.Word(0), "REA") ? 0 : 1;
}

void CommandParser::HologramPoint(Lens& lens, const Statement& a)
{
    const int element = a.m_row->m_param;
    CODEVSurf* s = lens.Surface(m_current);
    if (s && static_cast<std::size_t>(element) < s->m_hoePoints.size()) s->m_hoePoints[element] = a.Real(0);
}

void CommandParser::HologramPhaseType(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    if (!s || !a.Has(0)) return;
    if (keyword::Is(a.Word(0), "XY")) {
        s->m_diffractType = kDiffractXyPhase;
        s->m_phaseCoeffCount = 65;
        s->m_phaseCoeffs.assign(76, 0.0);
    } else if (keyword::Is(a.Word(0), "R")) {
        s->m_diffractType = kDiffractRadialPhase;
        s->m_phaseCoeffCount = 10;
        s->m_phaseCoeffs.assign(76, 0.0);
    } else {
        s->m_diffractType = kDiffractNone;
    }
}

void CommandParser::HologramPhaseCoefficient(Lens& lens, const Statement& a)
{
    CODEVSurf* s = lens.Surface(m_current);
    int index = 0;
    double value = 0.0;
    if (!s || !CoefficientTarget(a, index, value)) return;
    // Indices 0 to 75 fit once XY or R has sized the table; others are dropped.
    if (index < 0 || static_cast<std::size_t>(index) >= s->m_phaseCoeffs.size()) return;
    s->m_phaseCoeffs[index] = value;
}
