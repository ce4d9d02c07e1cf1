#pragma once

struct CODEVSurf;
struct InrWriter;

// One OVAL ring of a bevel: semi-widths and the rectangular flag, written as
// the OVAL type.
struct BevelRing {
    double semiX = 0.0;
    double semiY = 0.0;
    int rectangular = 0;
};

// A tilted element whose front face is larger has its own annotated ring texts.
enum class BevelTemplates { kNormal, kAlternative };

// Flat ring at z that closes the step between the rim of the smaller face and
// the element wall: inner ring, outer ring, then the object spanned between
// them, named after the front face (surface frontIndex) and placed with
// placedWith. Adds two entities; the outer ring is then .1 and the inner .2.
void WriteBevel(InrWriter& w, int frontIndex, double z, const BevelRing& inner, const BevelRing& outer,
                const char* suffix, const CODEVSurf& placedWith, BevelTemplates templates);
