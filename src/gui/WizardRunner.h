#pragma once

#include <string>

struct HostState;

// Runs the translation wizard modally: 1 when it was cancelled (or could
// not be shown), 0 after Finish. parentWindow is a native window id of the
// caller (an X11 window on xcb) that the wizard stays above, or null.
// Without a running QApplication one is made for the run; when no display
// can be opened, that is reported on the error stream and the run counts as
// cancelled.
int RunConversionWizard(void* parentWindow, HostState& host, const std::string& presetPath = {});
