#pragma once

#include "entry/Translate.h"

struct HostState;
struct SheetValues;
class UserInterface;

// A translation for the plug-in's host: a host that named the input file
// hears no completion message for a single file, and learns the first file
// written (command 5 hands it back), also when a later one failed. Without
// a host, Translate() itself.
TranslationResult TranslateForHost(TranslationRequest request, UserInterface& ui, const ReadingContext* counts,
                                   HostState* host);

// Runs the translation the sheet's request describes; true when every INR
// file was written. The wizard's only call into the engine.
bool TranslateFromWizard(const SheetValues& sheet, UserInterface& ui, HostState* host);
