#pragma once

struct Lens;
struct WriteOptions;
struct WriterState;
struct CODEVSurf;
class InrStream;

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
// them, named after the front face and placed with placedWith. Adds two
// entities; the outer ring is then .1 and the inner .2.
void WriteBevel(const Lens& lens, const WriteOptions& options, WriterState& state, InrStream& file, double z,
                const BevelRing& inner, const BevelRing& outer, const char* suffix, const CODEVSurf& front,
                int frontIndex, const CODEVSurf& placedWith, BevelTemplates templates);
