#pragma once

#include "inrwrite/WriterState.h"

struct CODEVSurf;
class InrStream;

// The INTERFACE line of a surface, with its diffraction reference; role says
// which object of a hologram it closes.
void WriteInterfaceCoating(const CODEVSurf& s, HologramRole role, InrStream& file, int coatingMode, int annotate);
