#pragma once

struct TranslationJob;
struct WriterState;
class InrStream;

// Wall and bevels that close the lens element ending at surface i.
void WriteElementEdges(const TranslationJob& job, WriterState& state, InrStream& file, int i);

// Back surface and wall of a mirror substrate at surface i.
void WriteMirrorSubstrate(const TranslationJob& job, WriterState& state, InrStream& file, int i);
