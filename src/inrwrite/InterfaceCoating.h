#pragma once

struct CODEVSurf;
class InrStream;

// The INTERFACE line of a surface, with its diffraction reference.
void WriteInterfaceCoating(CODEVSurf& s, InrStream& file, int coatingMode, int annotate);
