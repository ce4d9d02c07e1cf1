#pragma once

struct HostState;
struct SheetValues;
class UserInterface;

// Runs the translation the wizard's values describe; true when every INR
// file was written. The wizard's only call into the engine.
bool TranslateFromWizard(const SheetValues& sheet, int zoomMode, int zoomPosition, int originSurface,
                         UserInterface& ui, HostState* host);
