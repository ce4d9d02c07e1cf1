#pragma once

#include <optional>
#include <string>

struct TranslationJob;
class SequenceReader;
class CommandParser;
class UserInterface;

// Reads the zoom block that the statement `opening` (first token ZOO) opens
// and stores its lines in the job. Returns the statement that ended the block,
// which the caller goes on to process, or nothing at end of input.
std::optional<std::string> ReadZoomBlock(TranslationJob& job, SequenceReader& reader, const std::string& opening);

// Applies the zoom lines of position p (0: none), completes missing
// apertures and places every surface, relative to surface o when o is not 0.
void PrepareZoomPosition(TranslationJob& job, CommandParser& parser, UserInterface& ui, int position,
                         int originSurface);
