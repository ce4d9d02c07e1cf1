/*
 * Puts the three pages into one modal wizard and supplies the file and folder dialogs they call.
 * Run blocks inside the property sheet function; while the sheet is being created, SheetCallback
 * centres it and passes its window to Attach by way of g_starting. m_window and the owner in m_ui
 * are therefore set only while the sheet is up, and the pages share their choices through
 * m_values.
 */
#include "win32/CDriverSheet.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>

#include "entry/Translate.h"
#include "optics/LensView.h"
#include "platform/ExecutablePath.h"
#include "win32/Help.h"
#include "win32/WideText.h"

namespace {

std::string RunFileDialog(HWND owner, bool save)
{
    // The zero fill also makes the first character null, which tells the dialog that there is no
    // initial file name.
    std::wstring path(32768, L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    if (save) {
        // The filter is a list of label and pattern pairs ended by two nulls; the literal's own
        // terminator is the second.
        dialog.lpstrFilter = L"LUMARA Files (*.inr)\0*.inr\0All Files\0*.*\0";
        dialog.lpstrDefExt = L"inr";
        // OFN_NOCHANGEDIR keeps browsing from changing the current directory of the whole process.
        dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
        if (!GetSaveFileNameW(&dialog)) return {};
    } else {
        dialog.lpstrFilter = L"CODE V Lens (sequence) Files (*.seq)\0*.seq\0All Files\0*.*\0";
        dialog.lpstrDefExt = L"seq";
        dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
        if (!GetOpenFileNameW(&dialog)) return {};
    }
    // Cut to the text before the null; otherwise the path would carry the rest of the buffer
    // along.
    path.resize(wcslen(path.c_str()));
    return Narrow(path);
}

// The folder dialog opens on the folder given as its data.
int CALLBACK StartInFolder(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data != 0) SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

// The sheet being created; the property sheet's callback carries no context.
CDriverSheet* g_starting = nullptr;

// Once the sheet has its size: over the middle of its owner, or of the
// screen's work area when it has none.
int CALLBACK SheetCallback(HWND window, UINT message, LPARAM)
{
    if (message != PSCB_INITIALIZED || window == nullptr) return 0;
    RECT area;
    const HWND owner = GetWindow(window, GW_OWNER);
    // An owner that is missing, hidden or minimised, or whose rectangle cannot be read, gives no
    // useful middle, so the work area stands in.
    if (owner == nullptr || !IsWindowVisible(owner) || IsIconic(owner) || !GetWindowRect(owner, &area))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT own;
    GetWindowRect(window, &own);
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    // A sheet larger than the area keeps its top left corner on the screen: 1200 wide over an area
    // from 0 to 1000 gives -100, which becomes 0.
    const LONG left = std::max(0L, area.left + (area.right - area.left - width) / 2);
    const LONG top = std::max(0L, area.top + (area.bottom - area.top - height) / 2);
    SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (g_starting) g_starting->Attach(window);
    return 0;
}

}  // namespace

std::string ChooseSequenceFile(HWND owner)
{
    return RunFileDialog(owner, false);
}

std::string ChooseInrFile(HWND owner)
{
    return RunFileDialog(owner, true);
}

std::string BrowseForCatalogDir(HWND owner, const std::string& start)
{
    // The dialog gets a pointer into this string, so it has to live until SHBrowseForFolderW
    // returns.
    const std::wstring first = Widen(start);
    BROWSEINFOW dialog = {};
    dialog.hwndOwner = owner;
    dialog.lpszTitle = L"LUMARA Glass Catalog Folder";
    dialog.ulFlags = BIF_RETURNONLYFSDIRS;
    dialog.lpfn = &StartInFolder;
    dialog.lParam = first.empty() ? 0 : reinterpret_cast<LPARAM>(first.c_str());
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&dialog);
    if (chosen == nullptr) return {};
    std::wstring path(32768, L'\0');
    const bool named = SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
    // The item list belongs to the caller and is freed before the check, so that both ways out
    // release it.
    CoTaskMemFree(chosen);
    if (!named) return {};
    path.resize(wcslen(path.c_str()));
    return Narrow(path);
}

CDriverSheet::CDriverSheet(HostState& host, const std::string& presetPath)
    : m_host(host), m_presetPath(presetPath), m_step1(*this), m_step2(*this), m_step3(*this)
{
    m_chooseSequenceFile = &ChooseSequenceFile;
    m_chooseInrFile = &ChooseInrFile;
    m_chooseCatalogDir = &BrowseForCatalogDir;
    m_showHelp = &OpenHelp;
    // The path is set first because the glass table is built from it.
    m_values.m_request.m_glassDataPath = DefaultGlassDataPath(ModuleDir());
    m_values.m_request.m_glassTable = std::make_shared<SharedGlassTable>(m_values.m_request.m_glassDataPath);
}

void CDriverSheet::Attach(HWND window)
{
    m_window = window;
    m_ui.m_owner = window;
}

void CDriverSheet::Activated(int pageIndex)
{
    static const DWORD kButtons[] = {PSWIZB_NEXT, PSWIZB_BACK | PSWIZB_NEXT, PSWIZB_BACK | PSWIZB_FINISH};
    static const wchar_t* const kCaptions[] = {L"CODE V to LUMARA Translator - Step 1",
                                               L"CODE V to LUMARA Translator - Step 2",
                                               L"CODE V to LUMARA Translator - Step 3"};
    // Both tables have three entries, so any other index is turned away before it is used.
    if (pageIndex < 0 || pageIndex > 2) return;
    PropSheet_SetWizButtons(m_window, kButtons[pageIndex]);
    SetWindowTextW(m_window, kCaptions[pageIndex]);
}

void CDriverSheet::OnHelp(int pageIndex)
{
    m_showHelp(m_window, pageIndex);
}

int CDriverSheet::Run(HWND parent, PropertySheetFunction propertySheet)
{
    // These descriptions are locals, which is enough because the call below returns only when the
    // wizard has closed.
    PROPSHEETPAGEW pages[3];
    m_step1.Describe(pages[0]);
    m_step2.Describe(pages[1]);
    m_step3.Describe(pages[2]);
    PROPSHEETHEADERW header = {};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_WIZARD | PSH_PROPSHEETPAGE | PSH_HASHELP | PSH_USECALLBACK;
    header.pfnCallback = &SheetCallback;
    header.hwndParent = parent;
    header.hInstance = OwnModule();
    header.pszCaption = L"";
    header.nPages = 3;
    header.ppsp = pages;
    // Reset for each run, so that a Finish from an earlier one cannot count for this one.
    m_finished = false;
    g_starting = this;
    const INT_PTR result = propertySheet(&header);
    g_starting = nullptr;
    m_window = nullptr;
    m_ui.m_owner = nullptr;
    // Success needs both a positive result from the sheet and m_finished; anything else, a failed
    // creation (-1) included, gives 1.
    return result > 0 && m_finished ? 0 : 1;
}
