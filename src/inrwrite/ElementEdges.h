#pragma once

struct Lens;
struct WriteOptions;
struct WriterState;
class InrStream;

// Wall and bevels that close the lens element ending at surface i.
void WriteElementEdges(const Lens& lens, const WriteOptions& options, WriterState& state, InrStream& file, int i);

// Back surface and wall of a mirror substrate at surface i.
void WriteMirrorSubstrate(const Lens& lens, const WriteOptions& options, WriterState& state, InrStream& file, int i);
