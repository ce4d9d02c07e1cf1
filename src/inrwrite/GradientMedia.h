#pragma once

struct Lens;
struct WriteOptions;
struct WriterState;
class InrStream;

// GRIN medium of the gradient-index glass that follows surface i.
void WriteGradientMedium(const Lens& lens, const WriteOptions& options, WriterState& state, InrStream& file, int i);
