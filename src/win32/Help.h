#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Where Help of a wizard step leads: the host's compiled help file when it
// lies beside the host's program, else our own page of that step.
struct HelpTarget {
    bool m_compiledHelp = false;  // m_path is "<file>::/<topic>" for the help viewer
    std::wstring m_path;
};
// hostFolder ends with a separator; pageFolders are the folders that may
// hold our pages, best first (the first is taken when none has the page).
HelpTarget ChooseHelp(const std::wstring& hostFolder, const std::vector<std::wstring>& pageFolders, int pageIndex);

// Shows the help of a wizard step, owned by the wizard.
void OpenHelp(HWND owner, int pageIndex);
