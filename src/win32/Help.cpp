#include "win32/Help.h"

#include <shellapi.h>

#include "win32/Win32Ui.h"
#include "win32/WideText.h"
#include "frontend/DriverSheet.h"
#include "platform/ExecutablePath.h"

namespace {

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The help viewer's entry, loaded once when first needed and kept, as its
// windows live on after the call.
using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
HtmlHelpFunction HtmlHelpEntry()
{
    static HtmlHelpFunction entry = [] {
        const HMODULE viewer = LoadLibraryW(L"hhctrl.ocx");
        return viewer ? reinterpret_cast<HtmlHelpFunction>(
                            reinterpret_cast<void*>(GetProcAddress(viewer, "HtmlHelpW")))
                      : nullptr;
    }();
    return entry;
}

constexpr UINT kDisplayTopic = 0;  // the help viewer's "display topic" command

}  // namespace

HelpTarget ChooseHelp(const std::wstring& hostFolder, const std::vector<std::wstring>& pageFolders, int pageIndex)
{
    const std::wstring topic = Widen(HelpTopic(pageIndex));
    const std::wstring compiled = hostFolder + L"lumara_help_master.chm";
    if (IsFile(compiled)) return {true, compiled + L"::/" + topic};
    std::wstring first;
    for (const std::wstring& folder : pageFolders) {
        std::wstring page = folder + L"\\" + topic;
        for (wchar_t& c : page)
            if (c == L'/') c = L'\\';
        if (IsFile(page)) return {false, page};
        if (first.empty()) first = page;
    }
    return {false, first};
}

namespace {

// A folder as the names below are joined to it; empty when the system did not tell.
std::wstring WithSeparator(const std::string& folder)
{
    return folder.empty() ? std::wstring() : Widen(folder) + L"\\";
}

}  // namespace

void OpenHelp(HWND owner, int pageIndex)
{
    // Beside the program or plug-in as the zip lays them out, as installed
    // below a prefix, or in the source tree of a build.
    const std::wstring own = WithSeparator(ModuleDir());
    const HelpTarget target = ChooseHelp(WithSeparator(ExecutableDir(nullptr)),
                                         {own + L"help", own + L"..\\share\\seq2inr\\help", Widen(SEQ2INR_HELP_SOURCE_DIR)},
                                         pageIndex);
    // What cannot be shown is said in a box of the wizard, naming the page.
    if (target.m_compiledHelp) {
        const HtmlHelpFunction show = HtmlHelpEntry();
        if (show == nullptr || show(owner, target.m_path.c_str(), kDisplayTopic, 0) == nullptr)
            ShowTranslatorMessage(owner, "Cannot show the help page " + Narrow(target.m_path) +
                                             ": the help viewer is not installed or cannot open it");
        return;
    }
    if (target.m_path.empty() || !IsFile(target.m_path)) {
        ShowTranslatorMessage(owner, "Cannot show the help: the page " +
                                         (target.m_path.empty() ? HelpTopic(pageIndex) : Narrow(target.m_path)) +
                                         " is not installed");
        return;
    }
    const auto opened = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", target.m_path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= 32)
        ShowTranslatorMessage(owner, "Cannot show the help page " + Narrow(target.m_path) +
                                         ": no web browser or help viewer was found");
}
