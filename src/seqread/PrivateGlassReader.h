#pragma once

struct Lens;
class SequenceReader;

// Reads the statements of a PRV block (after the PRV statement itself) into
// the lens's private glasses, up to and including its END.
int ReadPrivateGlasses(Lens& lens, SequenceReader& reader);
