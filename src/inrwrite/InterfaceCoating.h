#pragma once

struct CODEVSurf;
struct InrWriter;

// The INTERFACE line of surface i as s, with its diffraction reference; the
// surface's hologram role says which object of a hologram it closes.
// coatingMode: the user's choice, or 0 where the object is always TRANSMIT.
void WriteInterfaceCoating(InrWriter& w, const CODEVSurf& s, int i, int coatingMode);
