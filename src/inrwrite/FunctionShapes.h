#pragma once

struct CODEVSurf;
struct FunctionDefinitions;
class InrStream;

// Shapes with no built-in LUMARA counterpart: user sags and user functions
// that name a $FCN definition (written once per file, as `defined` records),
// and edge curves swept about Z or repeated. The caller counts the entity.

// Kind 4: XTO sag with the Y radius as the TORIC radius; then the bounds.
void WriteXToroidShape(const CODEVSurf& s, InrStream& file, bool annotate, FunctionDefinitions& defined);
// Kind 5: the XTO sag of the Y profile, turned by 90 degrees; then the bounds.
void WriteYToroidShape(const CODEVSurf& s, InrStream& file, bool annotate, FunctionDefinitions& defined);
// Hologram substrates 2 (XTO) and 3 (YTO), from hologram coefficients 66 to 70; no bounds.
void WriteToroidalSubstrateShape(const CODEVSurf& s, InrStream& file, bool annotate,
                                 FunctionDefinitions& defined);
// Kind 7: AAS user function; then PARAMETERIZE and the bounds.
void WriteAnamorphicAsphereShape(const CODEVSurf& s, InrStream& file, bool annotate,
                                 FunctionDefinitions& defined);
// Kind 11: SCN user function; then PARAMETERIZE and the bounds.
void WriteSpsScnShape(const CODEVSurf& s, InrStream& file, bool annotate, FunctionDefinitions& defined);
// Kind 6 (SPL) and kind 15 (SPS ESP): spline edge integrated from heights and slopes, swept about Z.
void WriteSplShape(const CODEVSurf& s, InrStream& file, bool annotate);
void WriteSpsEspShape(const CODEVSurf& s, InrStream& file, bool annotate);
// Kind 16: sampled CPC profile, swept (type 1) or repeated into four edges
// (types 2 and 3, which add three entities to entityCount).
void WriteSpsCpcShape(const CODEVSurf& s, InrStream& file, bool annotate, int& entityCount);
