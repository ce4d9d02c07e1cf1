#pragma once

#include <windows.h>

#include <string>

struct HostState;

// Runs the translation wizard modally over parent (a window of the caller,
// or null): 1 when it was cancelled or could not be shown, 0 after a Finish
// that translated.
int RunConversionWizard(HWND parent, HostState& host, const std::string& presetPath = {});
