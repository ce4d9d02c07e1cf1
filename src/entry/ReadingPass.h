#pragma once

struct TranslationJob;
class CommandParser;
class SequenceReader;
class UserInterface;

// The reading pass: every statement goes to the private-glass reader, the
// zoom block reader or the command parser, until GO or the end of the file.
// True when at least two surfaces were read.
bool ReadSequence(TranslationJob& job, CommandParser& parser, SequenceReader& reader, UserInterface& ui);
