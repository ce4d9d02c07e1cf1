#pragma once

struct InrWriter;

// Ruled plane of a linear grating, or construction function and phase
// surface of a holographic element, written before the shape of surface i.
void WriteGratingOrHologram(InrWriter& w, int i);
