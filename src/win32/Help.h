#pragma once

#include <windows.h>

#include <string>

// Where Help of a wizard step leads: the host's compiled help file when it
// lies beside the host's program, else our own page of that step.
struct HelpTarget {
    bool m_compiledHelp = false;  // m_path is "<file>::/<topic>" for the help viewer
    std::wstring m_path;
};
// hostFolder and ownFolder end with a separator.
HelpTarget ChooseHelp(const std::wstring& hostFolder, const std::wstring& ownFolder, int pageIndex);

// Shows the help of a wizard step, owned by the wizard.
void OpenHelp(HWND owner, int pageIndex);
