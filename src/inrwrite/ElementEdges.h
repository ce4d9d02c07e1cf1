#pragma once

struct InrWriter;

// Wall and bevels that close the lens element ending at surface i.
void WriteElementEdges(InrWriter& w, int i);

// Back surface and wall of a mirror substrate at surface i.
void WriteMirrorSubstrate(InrWriter& w, int i);
