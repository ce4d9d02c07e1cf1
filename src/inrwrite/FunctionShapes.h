#pragma once

struct CODEVSurf;
struct InrWriter;

// Shapes with no built-in LUMARA counterpart: user sags and user functions
// that name a $FCN definition (written once per file, as the state's
// `defined` records), and edge curves swept about Z or repeated. Each entity
// is counted where its opening line is written.

// Kind 4: XTO sag with the Y radius as the TORIC radius; then the bounds.
void WriteXToroidShape(InrWriter& w, const CODEVSurf& s);
// Kind 5: the XTO sag of the Y profile, turned by 90 degrees; then the bounds.
void WriteYToroidShape(InrWriter& w, const CODEVSurf& s);
// Hologram substrates 2 (XTO) and 3 (YTO), from hologram coefficients 66 to 70; no bounds.
void WriteToroidalSubstrateShape(InrWriter& w, const CODEVSurf& s);
// Kind 7: AAS user function; then PARAMETERIZE and the bounds.
void WriteAnamorphicAsphereShape(InrWriter& w, const CODEVSurf& s);
// Kind 11: SCN user function; then PARAMETERIZE and the bounds.
void WriteSpsScnShape(InrWriter& w, const CODEVSurf& s);
// Kind 6 (SPL) and kind 15 (SPS ESP): spline edge integrated from heights and slopes, swept about Z.
void WriteSplShape(InrWriter& w, const CODEVSurf& s);
void WriteSpsEspShape(InrWriter& w, const CODEVSurf& s);
// Kind 16: sampled CPC profile, swept (type 1) or repeated into four edges
// (types 2 and 3: each REPEAT is an entity of its own).
void WriteSpsCpcShape(InrWriter& w, const CODEVSurf& s);
