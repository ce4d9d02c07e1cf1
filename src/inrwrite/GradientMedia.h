#pragma once

struct TranslationJob;
struct WriterState;
class InrStream;

// GRIN medium of the gradient-index glass that follows surface i.
void WriteGradientMedium(const TranslationJob& job, WriterState& state, InrStream& file, int i);
