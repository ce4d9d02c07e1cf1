#pragma once

#include <optional>
#include <string>

struct Lens;
class SequenceReader;
class UserInterface;

// Reads the zoom block that the statement `opening` (first token ZOO) opens,
// with zoomCount values per line, and stores its lines in the lens. Returns
// the statement that ended the block, which the caller goes on to process,
// or nothing at end of input. A value that is not wholly a number is told
// through ui with its line.
std::optional<std::string> ReadZoomBlock(Lens& lens, int zoomCount, SequenceReader& reader,
                                         const std::string& opening, UserInterface& ui);
