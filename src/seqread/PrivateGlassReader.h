#pragma once

struct TranslationJob;
class SequenceReader;

// Reads the statements of a PRV block (after the PRV statement itself) into
// the job's private glasses, up to and including its END.
int ReadPrivateGlasses(TranslationJob& job, SequenceReader& reader);
