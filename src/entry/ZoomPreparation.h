#pragma once

struct Lens;
struct TranslationOptions;
class CommandParser;
class UserInterface;

// Makes the lens ready for the INR file of one zoom position: applies the
// zoom lines of that position (0: none) through the parser that read the
// lens, completes missing apertures, places every surface (relative to
// surface originSurface when that is not 0) and names the materials.
void PrepareZoomPosition(Lens& lens, CommandParser& parser, const TranslationOptions& options, UserInterface& ui,
                         int position, int originSurface);
