#pragma once

struct Lens;
struct WriteOptions;
struct CODEVSurf;
struct WriterState;
class InrStream;

// Ruled plane of a linear grating, or construction function and phase
// surface of a holographic element, written before the surface's shape.
void WriteGratingOrHologram(const CODEVSurf& s, InrStream& file, int i, const Lens& lens, const WriteOptions& options,
                            WriterState& state);
