#pragma once

class CommandParser;
class SequenceReader;
class UserInterface;

// The reading pass: every statement goes to the private-glass reader, the
// zoom block reader or the command parser, until GO or the end of the file.
// The lens filled is the parser's. True when at least two surfaces were read.
bool ReadSequence(CommandParser& parser, SequenceReader& reader, UserInterface& ui);
