#pragma once

#include "seqread/Statement.h"

// What the command table and the handler files of its families share: the
// m_param values that tell members of a family apart, and the reading of a
// coefficient number that shapes and holograms both use.

enum ApertureCommand { kCIR, kCIG, kREX, kREY, kREG, kELX, kELY, kELG, kADX, kADY };
enum SurfaceValueField { kGSS, kCUM, kTHM, kMFL, kMRD };

// The coefficient number: the C qualifier of a zoom line, or the first
// argument of an ordinary statement followed by the value.
inline bool CoefficientTarget(const Statement& a, int& index, double& value)
{
    if (a.IsZoomLine()) {
        if (!a.ZoomCoefficient(index)) return false;
        value = a.Real(0);
        return true;
    }
    const Qualifier* q = a.QualifierAt(0);
    if (!q || !q->m_text.empty() || q->m_letter == 'a') return false;
    index = q->m_number;
    value = a.Real(0);
    return true;
}
