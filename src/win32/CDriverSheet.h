#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "win32/CCODEVPage.h"
#include "win32/CLUMARA2Page.h"
#include "win32/CLUMARAPage.h"
#include "win32/Win32Ui.h"
#include "entry/Conversion.h"
#include "frontend/DriverSheet.h"

// The translation wizard: a property sheet in wizard mode with step 1 the
// sequence file and its pre-scan report, step 2 the INR file and the
// options, step 3 the zoom choice and Finish.
class CDriverSheet {
public:
    // presetPath (when the host gave none) fills step 1 as if it had been
    // chosen with Browse.
    CDriverSheet(HostState& host, const std::string& presetPath = {});

    // Modal over parent through the given property sheet of the common
    // controls: 1 when cancelled, 0 after a Finish that translated.
    using PropertySheetFunction = INT_PTR(WINAPI*)(LPCPROPSHEETHEADERW);
    int Run(HWND parent, PropertySheetFunction propertySheet);

    void SetInputFile(const std::string& path) { m_values.SetInputFile(path); }
    void OnHelp(int pageIndex);
    // Called by the pages.
    void Attach(HWND window);
    void Activated(int pageIndex);

    SheetValues m_values;  // hand-over fields of the steps
    HostState& m_host;
    Win32Ui m_ui;
    std::string m_presetPath;
    HWND m_window = nullptr;
    bool m_finished = false;
    CCODEVPage m_step1;
    CLUMARAPage m_step2;
    CLUMARA2Page m_step3;

    // The file dialogs (an empty path: cancelled) and the help viewer.
    std::function<std::string(HWND owner)> m_chooseSequenceFile;
    std::function<std::string(HWND owner)> m_chooseInrFile;
    std::function<std::string(HWND owner, const std::string& start)> m_chooseCatalogDir;
    std::function<void(HWND owner, int pageIndex)> m_showHelp;
};

// The Browse dialogs; empty when cancelled.
std::string ChooseSequenceFile(HWND owner);
std::string ChooseInrFile(HWND owner);
std::string BrowseForCatalogDir(HWND owner, const std::string& start);
