// A host program of ours that loads the plug-in library as a Windows host
// would (LoadLibraryW, Conversion by name), checks the protocol, and drives
// the wizard of command 0 through window messages from a second thread, as
// a user would with the mouse and keyboard:
//   host.exe PLUGIN.dll SEQ2INR.exe EXAMPLES_DIR WORK_DIR
// Ends with "N passed, M failed"; status 1 when anything failed.

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include <commctrl.h>

#include <cstdio>
#include <cwctype>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "OptionDefaults.h"
#include "WizardDriver.h"
#include "prepare/TranslationOptions.h"

// Plain ints suffice although two threads count: while a script runs on the second thread, the
// main thread sits inside conversion, and RunWizard joins the script before the main thread calls
// Check again. A Check made on the main thread between starting and joining the script would break
// that.
static int g_passed = 0;
static int g_failed = 0;

// Has external linkage because WizardDriver.h declares it and calls it from the driver, for
// instance when a wait times out. A step that passes is counted silently; one that fails is
// printed and the run goes on, so one run can report several failures.
void Check(bool ok, const std::string& what)
{
    if (ok) {
        ++g_passed;
        return;
    }
    ++g_failed;
    std::printf("FAILED: %s\n", what.c_str());
    // Flushed at once, so the failures told so far are not lost in the buffer if the wizard later
    // hangs or the process ends abnormally.
    std::fflush(stdout);
}

namespace {

using ConversionEntry = int (*)(void*, unsigned int, int, char*);

// False means that the file could not be opened, and bytes then keeps what it held. An empty file
// gives true with no bytes, so callers that compare two outputs also test that one of them is not
// empty; otherwise two empty files would pass as equal.
bool ReadFileBytes(const std::wstring& path, std::string& bytes)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bytes.clear();
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return true;
}

// True for a folder as well as a file. A path whose parent folder is absent gives false, which the
// case with "no such folder" relies on.
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The command-line program on the same lens; stdin from a file of answers.
int RunCli(const std::wstring& program, const std::wstring& arguments, const std::wstring& answersPath)
{
    // The child process can use the two files as its standard streams only if their handles are
    // inheritable and CreateProcessW is told to inherit, hence TRUE here and in the call below.
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    const HANDLE input = CreateFileW(answersPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr);
    const HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = input;
    start.hStdOutput = nul;
    start.hStdError = nul;
    PROCESS_INFORMATION process = {};
    // Kept in a string of its own because CreateProcessW may write into the command line it is
    // given. The program's path is quoted here; paths inside arguments must be quoted by the
    // caller, as "wizard out" and similar folders contain blanks.
    std::wstring line = L"\"" + program + L"\" -q " + arguments;
    // Stays -1 when the program could not be started. The callers judge a run by the file it wrote
    // rather than by this status.
    int status = -1;
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &start, &process)) {
        WaitForSingleObject(process.hProcess, 60000);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        status = static_cast<int>(code);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(input);
    CloseHandle(nul);
    return status;
}

// The text of one cell of the step-1 report.
std::wstring Cell(HWND list, int row, int column)
{
    // The list view writes straight into this buffer, which works because the wizard runs in the
    // same process. A text longer than 1023 characters arrives cut off; a cell that gives no text
    // comes back empty. The row travels in the message itself, so the item names just the column.
    wchar_t text[1024] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 1024;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Replaces an earlier file and writes the bytes as given, with no line-end conversion. An empty
// text makes an empty file, which serves as a standard input that ends at once. The file must not
// be write-protected, so callers set that attribute after writing.
void WriteText(const std::wstring& path, const std::string& text)
{
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Control ids of the wizard, as its dialogs give them.
enum {
    kSeqPath = 7034, kReport = 7035, kRecommendation = 7036, kBrowse = 7033,
    kInrPath = 7018, kAnnotate = 7009, kEdges = 7017, kAssignDefault = 7010, kDefaultSemi = 7015,
    kFresnel = 7021, kReflectivity = 7013,
    kFirstPosition = 7006, kOnePosition = 7007, kZoomPosition = 7008, kAllPositions = 7000,
    kSection = 7047, kXSemi = 7029, kSquare = 7027, kZoomCount = 7042, kApertureProgress = 7043, kApertureEstimate = 7044,
    // The file dialogs: the file-type list and the file name (a combo box, or an edit box).
    kFileTypes = 0x470, kFileNameCombo = 0x47C, kFileNameEdit = 0x480, kReadOnlyBox = 0x410,
};

// Waits until the step-1 report of a lens has rows (every lens of these
// cases has some): not the page before any file, nor while it scans (Next
// is posted, so the page may not have seen it yet).
void WaitForReport(Driver& d, HWND page)
{
    d.WaitFor(
        [&] {
            // The text and the row count are read afresh at each poll. A page that still shows the
            // report of an earlier lens passes at once, so a script that changes from one scanned
            // lens to another has to wait for something that differs between them, as the FNO case
            // does with its first row.
            const std::wstring said = WindowText(GetDlgItem(page, kRecommendation));
            const bool lens = said != L"Scanning the CODE V lens (sequence) file..." &&
                              said != L"Choose a CODE V lens (sequence) file with Browse... or type its path";
            return lens && SendDlgItemMessageW(page, kReport, LVM_GETITEMCOUNT, 0, 0) > 0 ? kDone : nullptr;
        },
        "the report");
}

// Pixels of a window's client area on the screen that are clearly coloured
// (a drawing's rays), not grey, black or white.
int ColouredPixels(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    const int width = r.right, height = r.bottom;
    // A minimized or missing panel has no area; 0 makes the caller's wait go on instead of asking
    // for an empty bitmap.
    if (width <= 0 || height <= 0) return 0;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height lays the rows out from the top down. With 32 bits per pixel a row needs no
    // padding, so the loop below can walk all width * height pixels in steps of 4 bytes.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC screen = GetDC(window);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    // Copied from the window's own device context, so the count covers what has been painted, not
    // what the panel is about to paint.
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory context before it is deleted; GDI does not delete an
    // object that is still selected. Its bits stay readable until DeleteObject, which therefore
    // comes after the count.
    SelectObject(memory, old);
    int count = 0;
    const auto* pixel = static_cast<const unsigned char*>(bits);
    for (int i = 0; bits && i < width * height; ++i, pixel += 4) {
        const int hi = std::max({pixel[0], pixel[1], pixel[2]}), lo = std::min({pixel[0], pixel[1], pixel[2]});
        // The spread between the strongest and weakest channel tells colour from grey: 200, 120,
        // 120 spreads by 80 and counts, while 128, 128, 128 spreads by 0 and does not. The limit
        // of 40 leaves out greys with a slight tint. The fourth byte is ignored.
        count += hi - lo > 40;
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return count;
}

// Runs command 0 on this thread while script drives it from another.
int RunWizard(ConversionEntry conversion, HWND hostWindow, const std::function<void(Driver&)>& script)
{
    // The thread id is taken here, before the second thread exists, because the driver looks for
    // windows of the thread that runs the wizard. Taken inside the script it would name the wrong
    // thread and no window would be found.
    Driver driver(GetCurrentThreadId());
    std::thread user([&] { script(driver); });
    // Blocks until the wizard closes, so a script has to end it with Cancel or with a Finish that
    // succeeds. The join afterwards makes the results that the script stored in its caller's
    // variables complete before they are checked.
    const int result = conversion(hostWindow, 0, 0, nullptr);
    user.join();
    return result;
}

// Asks the plug-in for its INR path after a run. It has to be called before FreeLibrary, since the
// path belongs to the state of that load.
std::wstring Command5(ConversionEntry conversion)
{
    std::vector<char> buffer(MAX_PATH * 4, 'x');
    conversion(nullptr, 5, 0, buffer.data());
    std::string text(buffer.data());
    std::wstring wide(text.begin(), text.end());  // the paths of these cases are ASCII
    return wide;
}

// The boxes of translation options on a page start at the wizard's
// defaults of the hand-made rows, each with its row's label.
struct OptionBox {
    // Looked up by content in both kTranslationOptions and kOptionDefaults; a name that is in one
    // table alone is reported as a failure.
    const char* name;
    int id;       // the check box or radio button, or the number box
    int labelId;  // a number box's label; 0: the box is a switch
};
// Label and value may sit in different controls. For {"semi-diameter", 7015, 7010} the label is
// read from the check box 7010 and the number from the box 7015; for {"annotate", 7009, 0} both
// the label and the tick come from 7009. Must run before the script changes anything on the page,
// as it compares with the starting values.
void CheckOptionBoxes(HWND page, const std::vector<OptionBox>& boxes)
{
    for (const OptionBox& box : boxes) {
        const TranslationOption* option = nullptr;
        for (const TranslationOption& o : kTranslationOptions)
            if (std::string(o.m_name) == box.name) option = &o;
        const OptionDefaults* expected = nullptr;
        for (const OptionDefaults& d : kOptionDefaults)
            if (std::string(d.name) == box.name) expected = &d;
        // One unknown name is told and skipped, so the remaining boxes are still checked.
        if (!option || !expected) {
            Check(false, std::string("an option and a row of defaults for ") + box.name);
            continue;
        }
        const int labelId = box.labelId ? box.labelId : box.id;
        // An option without a label in the table has its value checked all the same.
        if (option->m_label)
            Check(Utf8(WindowText(GetDlgItem(page, labelId))) == option->m_label,
                  std::string("the label of ") + box.name);
        // Compared as text, not as a number: a default written "1.0" would not match a box that
        // shows "1".
        if (box.labelId)
            Check(Utf8(WindowText(GetDlgItem(page, box.id))) == expected->wizard,
                  std::string("the box of ") + box.name + " starts at " + expected->wizard);
        else
            Check((IsDlgButtonChecked(page, box.id) == BST_CHECKED) == (std::string(expected->wizard) == "1"),
                  std::string("the box of ") + box.name + (std::string(expected->wizard) == "1" ? " ticked" : " not ticked"));
    }
}

}  // namespace

// Loads the plug-in, tries the plain commands, then plays one wizard run after another and
// compares the files with those of the command-line program. The order matters: cases that share a
// load share the plug-in's state, and the folders are emptied once, at the start. Returns 2 for
// wrong arguments, 1 after a failure and 0 otherwise.
int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) {
        std::printf("usage: host PLUGIN.dll SEQ2INR.exe EXAMPLES_DIR WORK_DIR\n");
        return 2;
    }
    // Full Windows paths, whatever form the caller gave.
    const auto full = [](const wchar_t* path) {
        wchar_t buffer[MAX_PATH];
        // The result is the length when the path fits, the size needed when it does not, and 0 on
        // failure. Only a length from 1 to MAX_PATH - 1 means that the buffer holds the path;
        // otherwise the argument is used as it was given.
        const DWORD n = GetFullPathNameW(path, MAX_PATH, buffer, nullptr);
        return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring(path);
    };
    const std::wstring plugin = full(argv[1]), cli = full(argv[2]), examples = full(argv[3]) + L"\\",
                       work = full(argv[4]) + L"\\";
    // The C library keeps its own copy of the environment.
    SetEnvironmentVariableW(L"SOURCE_DATE_EPOCH", L"0");
    // Both copies are set before the plug-in is loaded and before the command-line program starts,
    // which inherits the environment. A time that either takes from this variable is then the
    // same, and their files can be compared byte for byte.
    _wputenv(L"SOURCE_DATE_EPOCH=0");
    // The same file name in two folders gives the same object names.
    const std::wstring wizardOut = work + L"Linse \u00e4\\", plainOut = work + L"wizard out\\", cliOut = work + L"cli\\";
    // Made first because the three folders lie inside it, and CreateDirectoryW makes one level at
    // a time. If it exists already the call merely fails, which does no harm here.
    CreateDirectoryW(work.c_str(), nullptr);
    for (const std::wstring& folder : {wizardOut, plainOut, cliOut}) {
        CreateDirectoryW(folder.c_str(), nullptr);
        WIN32_FIND_DATAW found;
        // Files of an earlier run must go: an old cancelled.inr would fail the test that Cancel
        // writes nothing, and an old output could pass for a new one. The search also returns the
        // entries "." and "..", which DeleteFileW does not remove.
        const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) continue;
        do {
            // A write-protected file of an earlier run too.
            SetFileAttributesW((folder + found.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW((folder + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // An empty file of answers: a program that reads its standard input from it meets the end at
    // once instead of waiting.
    WriteText(work + L"none", "");

    // Created on the main thread, the same one that later runs the wizard, so that the wizard's
    // message loop also serves this window. It stays alive through all the cases as the owner to
    // be disabled and enabled again.
    const HWND hostWindow = CreateWindowExW(0, L"STATIC", L"Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                            nullptr, nullptr, nullptr, nullptr);

    // A fresh load per case group: the protocol's state lives from load to unload.
    const auto load = [&](HMODULE& module) -> ConversionEntry {
        // The handle goes back through the parameter because the caller must free it: unloading is
        // what resets the protocol between groups.
        module = LoadLibraryW(plugin.c_str());
        Check(module != nullptr, "LoadLibraryW of the plug-in");
        // Cast by way of void* since a direct cast between unrelated function pointer types draws
        // a warning from some compilers.
        return module ? reinterpret_cast<ConversionEntry>(reinterpret_cast<void*>(GetProcAddress(module, "Conversion")))
                      : nullptr;
    };

    HMODULE module = nullptr;
    ConversionEntry conversion = load(module);
    if (!conversion) {
        // The added 1 stands for the missing entry point, for which load makes no Check of its
        // own.
        std::printf("%d passed, %d failed\n", g_passed, g_failed + 1);
        return 1;
    }

    // Commands 1 to 9 and the high bits.
    {
        char buffer[MAX_PATH] = "untouched";
        Check(conversion(nullptr, 9, 0, buffer) == 0 && std::string(buffer) == "CODEV Files (*.seq);*.seq",
              "command 9 gives the file filter");
        for (unsigned command : {1u, 6u, 7u, 8u, 10u, 0x10001u})
            Check(conversion(nullptr, command, 2, buffer) == 0, "command " + std::to_string(command) + " returns 0");
        // Starts as "x" so that an empty string afterwards shows that the command wrote it.
        char out[MAX_PATH] = "x";
        Check(conversion(nullptr, 3, 0, out) == 0 && out[0] == '\0', "command 3 before 2 gives an empty path");
        char name[] = "D:\\Lens\\given.inr";
        conversion(nullptr, 4, 0, name);
        // 0x10005 is 0x10000 + 5: its low 16 bits hold the 5. The path handed over with command 4
        // must come back unchanged, which shows both that 5 was carried out and that the higher
        // bit was ignored.
        Check(conversion(nullptr, 0x10005, 0, out) == 0 && std::string(out) == name, "command 0x10005 acts as 5");
    }

    const std::wstring cooke = examples + L"cooke_triplet.seq", zoom = examples + L"zoom3.seq";

    // Cancel on step 2: 1, nothing written; Next on a typed path scans and stays first.
    {
        const std::wstring target = plainOut + L"cancelled.inr";
        std::wstring report;
        const int result = RunWizard(conversion, hostWindow, [&](Driver& d) {
            HWND page = d.Step(1);
            if (!page) return;
            Check(!IsWindowEnabled(hostWindow), "the host's window is disabled while the wizard runs");
            Check(GetWindow(d.m_sheet, GW_OWNER) == hostWindow, "the wizard is owned by the host's window");
            d.Press(PSBTN_NEXT);
            Check(d.AnswerMessage() == L"You have not selected an CODE V lens (sequence) file to translate",
                  "Next without a sequence file is refused");
            // Typed by hand, a path is scanned first: the page stays with its report.
            d.Type(page, kSeqPath, cooke);
            d.Press(PSBTN_NEXT);
            WaitForReport(d, page);
            report = WindowText(GetDlgItem(page, kRecommendation));
            Check(WindowText(d.m_sheet) == L"CODE V to LUMARA Translator - Step 1", "Next on a typed path stays on step 1");
            // Browse: the system's open dialog with the sequence-file filter.
            d.Click(page, kBrowse);
            // Recognised by its file-type list rather than by its caption, which depends on the
            // language of Windows.
            const HWND open = d.WaitFor([&] { return d.TopLevel([](HWND w) { return GetDlgItem(w, kFileTypes) != nullptr; }); },
                                        "the open dialog");
            if (!open) return;
            wchar_t filter[256] = {};
            SendMessageW(GetDlgItem(open, kFileTypes), CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(filter));
            Check(std::wstring(filter) == L"CODE V Lens (sequence) Files (*.seq)", "the open dialog's first filter");
            Check(!IsWindowVisible(GetDlgItem(open, kReadOnlyBox)), "the open dialog hides \"Open as read-only\"");
            // A name typed in the dialog and confirmed, as a user would.
            const HWND name = GetDlgItem(open, kFileNameCombo) ? GetDlgItem(open, kFileNameCombo) : GetDlgItem(open, kFileNameEdit);
            // The name control is a combo box in one form of the dialog and an edit box in the
            // other; WM_SETTEXT fills either. The confirmation is posted, so the script does not
            // have to wait inside the dialog's handling of it.
            SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(zoom.c_str()));
            PostMessageW(open, WM_COMMAND, IDOK, 0);
            d.WaitFor([&] { return WindowText(GetDlgItem(page, kSeqPath)) == zoom ? kDone : nullptr; }, "the chosen path");
            // A chosen file is scanned at once, so Next leaves.
            d.Press(PSBTN_NEXT);
            page = d.Step(2);
            if (!page) return;
            // The load still holds the path given with command 4, yet the box is expected to show
            // one derived from the file chosen here: zoom3.seq gives zoom3.inr in the same folder.
            Check(WindowText(GetDlgItem(page, kInrPath)) == examples + L"zoom3.inr", "step 2 shows the default INR path");
            // A path of the test's own, so that the absence of the file after Cancel says
            // something, and a wizard that wrote after all would not touch the examples folder.
            d.Type(page, kInrPath, target);
            d.Press(PSBTN_CANCEL);
        });
        Check(result == 1, "Cancel returns 1");
        Check(!report.empty(), "step 1 shows a recommendation for a typed path");
        Check(!Exists(target), "Cancel writes nothing");
        Check(IsWindowEnabled(hostWindow), "the host's window is enabled again after the wizard");
    }
    FreeLibrary(module);

    // Finish writes what the command line writes for the same options; the
    // host's input path keeps the file fixed.
    conversion = load(module);
    {
        // A named, writable string, because Conversion takes a plain char pointer for all
        // commands. The path is handed over before command 0, so step 1 opens with the file
        // already given.
        std::string given = Utf8(cooke);
        conversion(nullptr, 2, 0, given.data());
        const std::wstring target = wizardOut + L"triplet.inr";
        std::vector<std::wstring> messages;
        // Three states: -1 not measured, 1 all texts fit, 0 some text is too wide. A script that
        // returns early leaves -1, and the check after the run fails instead of passing without a
        // measurement.
        int columnsFit = -1;
        const int result = RunWizard(conversion, hostWindow, [&](Driver& d) {
            HWND page = d.Step(1);
            if (!page) return;
            Check(!IsWindowVisible(GetDlgItem(page, kBrowse)), "Browse is hidden when the host gave the file");
            // The report's columns are as wide as their texts.
            const HWND list = GetDlgItem(page, kReport);
            // Without this wait the loops below could find an empty list and report that
            // everything fits.
            d.WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0 ? list : nullptr; }, "report rows");
            columnsFit = 1;
            for (int c = 0; c < 4; ++c) {
                const int width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
                for (int r = 0; r < SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); ++r) {
                    wchar_t text[1024] = {};
                    LVITEMW item = {};
                    item.iSubItem = c;
                    item.pszText = text;
                    item.cchTextMax = 1024;
                    SendMessageW(list, LVM_GETITEMTEXTW, r, reinterpret_cast<LPARAM>(&item));
                    // Both numbers are pixels: a text of 121 in a column of 120 turns the result
                    // to 0, and no later cell turns it back.
                    if (SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text)) > width) columnsFit = 0;
                }
            }
            // Common controls 6, as the plug-in's manifest asks, whatever the host's own.
            {
                // The module whose code runs the list view.
                HMODULE owner = nullptr;
                // The address of the window procedure leads to the module that contains it. The
                // reference count is left as it is, so no FreeLibrary is due for this handle.
                GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(GetWindowLongPtrW(list, GWLP_WNDPROC)), &owner);
                wchar_t from[MAX_PATH] = {};
                GetModuleFileNameW(owner, from, MAX_PATH);
                std::wstring path = from;
                // Lowered first so the search does not depend on how Windows spells the folder. A
                // side-by-side path with both "common-controls" and "_6." in it passes; the plain
                // comctl32.dll of the system folder does not.
                for (wchar_t& c : path) c = towlower(c);
                Check(path.find(L"common-controls") != std::wstring::npos && path.find(L"_6.") != std::wstring::npos,
                      "the report is a list view of common controls 6 (" + Utf8(from) + ")");
            }
            d.Press(PSBTN_NEXT);
            page = d.Step(2);
            if (!page) return;
            CheckOptionBoxes(page, {{"annotate", kAnnotate, 0},
                                    {"dummies", 7023, 0},
                                    {"no-edges", kEdges, 0},
                                    {"no-colour", 7016, 0},
                                    {"prompt", 7022, 0},
                                    {"semi-diameter", kDefaultSemi, kAssignDefault},
                                    {"fresnel", kFresnel, 0},
                                    {"reflectivity", kReflectivity, 7061}});
            d.Type(page, kInrPath, target);
            // The steps from here must match the flags given to RunCli below: this click is
            // --annotate, the next --no-edges, then --semi-diameter 2.5, --fresnel and
            // --reflectivity 0.9. Changing one side alone makes the byte comparison fail.
            d.Click(page, kAnnotate);
            d.Click(page, kEdges);  // off
            d.Click(page, kAssignDefault);
            d.Type(page, kDefaultSemi, L"2.5");
            d.Click(page, kFresnel);
            d.Type(page, kReflectivity, L"0.9");
            d.Press(PSBTN_NEXT);
            page = d.Step(3);
            if (!page) return;
            CheckOptionBoxes(page, {{"zoom-position", kZoomPosition, kOnePosition},
                                    {"origin", 7002, 7001},
                                    {"verify", 7060, 0}});
            {
                // In the order of the option's values, because k indexes its labels too: 0 first
                // position, 1 one position, 2 all positions. The all-positions case counts on the
                // same order when it passes --zoom-mode 2.
                const int modes[] = {kFirstPosition, kOnePosition, kAllPositions, 7001};
                for (int k = 0; k < 4; ++k) {
                    Check(Utf8(WindowText(GetDlgItem(page, modes[k]))) == Option("zoom-mode").m_choiceLabels[k],
                          "the label of zoom mode " + std::to_string(k));
                    Check((IsDlgButtonChecked(page, modes[k]) == BST_CHECKED) == (k == 0),
                          "zoom mode " + std::to_string(k) + (k == 0 ? " chosen" : " not chosen"));
                }
            }
            d.Press(PSBTN_FINISH);
            messages = d.AnswerUntilClosed();
        });
        Check(result == 0, "Finish returns 0");
        Check(columnsFit == 1, "every report text fits its column");
        const std::wstring expected = cliOut + L"triplet.inr";
        // Written again before use, so the command-line run starts with an answers file known to
        // be empty.
        WriteText(work + L"none", "");
        RunCli(cli, L"--annotate --no-edges --semi-diameter 2.5 --fresnel --reflectivity 0.9 -o \"" + expected + L"\" \"" + cooke + L"\"",
               work + L"none");
        std::string fromWizard, fromCli;
        Check(ReadFileBytes(target, fromWizard), "the wizard wrote its INR file");
        Check(ReadFileBytes(expected, fromCli) && !fromCli.empty(), "the command line wrote its INR file");
        Check(fromWizard == fromCli, "the wizard's INR file equals the command line's");
    }

    FreeLibrary(module);

    // All zoom positions: one file per position, each as the command line writes it.
    conversion = load(module);
    {
        const int result = RunWizard(conversion, hostWindow, [&](Driver& d) {
            HWND page = d.Step(1);
            if (!page) return;
            d.Type(page, kSeqPath, zoom);
            d.Press(PSBTN_NEXT);
            // Two presses of Next are needed for a typed path: the first starts the scan and stays
            // on step 1, the second moves on. Press merely posts its message, so without this wait
            // the second could arrive before the scan is done.
            WaitForReport(d, page);
            d.Press(PSBTN_NEXT);
            page = d.Step(2);
            if (!page) return;
            d.Type(page, kInrPath, plainOut + L"zoom.inr");
            // The reflectivity's range is the command line's, in the words of its box.
            d.Type(page, kReflectivity, L"1.5");
            d.Press(PSBTN_NEXT);
            Check(d.AnswerMessage() == L"Default reflectivity on mirror surfaces must be from 0 to 1",
                  "a reflectivity above 1 is refused");
            // Step also fetches the current page again, so it both proves that the wizard did not
            // move on and renews the driver's window handles.
            Check(d.Step(2) != nullptr, "the wizard stays on step 2 after a refusal");
            d.Type(page, kReflectivity, L"1");
            d.Press(PSBTN_NEXT);
            page = d.Step(3);
            if (!page) return;
            d.Click(page, kOnePosition);
            // One past the end: the lens has 3 positions, so 4 is the smallest whole number above
            // the range.
            d.Type(page, kZoomPosition, L"4");
            d.Press(PSBTN_FINISH);
            Check(d.AnswerMessage() == L"Requested zoom position is out of range!\nMust be between 1 and 3",
                  "a zoom position out of range is refused");
            Check(d.Step(3) != nullptr, "the wizard stays on step 3 after a refusal");
            d.Click(page, kAllPositions);
            d.Press(PSBTN_FINISH);
            d.AnswerUntilClosed();
        });
        Check(result == 0, "Finish with all zoom positions returns 0");
        RunCli(cli, L"--zoom-mode 2 -o \"" + cliOut + L"zoom.inr\" \"" + zoom + L"\"", work + L"none");
        // The INR name zoom.inr becomes ZOOM_ZOOM1.INR, ZOOM_ZOOM2.INR and ZOOM_ZOOM3.INR. Opening
        // the files would usually work in any letter case on Windows, but the check of command 5
        // below compares the spelling exactly.
        for (const wchar_t* position : {L"1", L"2", L"3"}) {
            std::string fromWizard, fromCli;
            Check(ReadFileBytes(plainOut + L"ZOOM_ZOOM" + position + L".INR", fromWizard) &&
                      ReadFileBytes(cliOut + L"ZOOM_ZOOM" + position + L".INR", fromCli) && fromWizard == fromCli,
                  "zoom position " + Utf8(position) + " equals the command line's");
        }
        Check(Command5(conversion) == plainOut + L"ZOOM_ZOOM1.INR", "command 5 names the first zoom file");
    }
    FreeLibrary(module);

    // A failed write keeps the wizard open; Cancel then returns 1 and nothing is written.
    conversion = load(module);
    {
        const std::wstring target = work + L"no such folder\\lens.inr";
        std::wstring error;
        bool stayed = false;
        const int result = RunWizard(conversion, hostWindow, [&](Driver& d) {
            HWND page = d.Step(1);
            if (!page) return;
            d.Type(page, kSeqPath, cooke);
            d.Press(PSBTN_NEXT);
            WaitForReport(d, page);
            d.Press(PSBTN_NEXT);
            page = d.Step(2);
            if (!page) return;
            d.Type(page, kInrPath, target);
            d.Click(page, kAssignDefault);
            d.Press(PSBTN_NEXT);
            page = d.Step(3);
            if (!page) return;
            d.Press(PSBTN_FINISH);
            error = d.AnswerMessage();
            // Time for the wizard to close if it were going to. Without the pause, Step(3) could
            // find a window that is about to vanish and report that it stayed.
            Sleep(200);
            stayed = d.Step(3) != nullptr;
            d.Press(PSBTN_CANCEL);
        });
        // rfind with start 0 tests the beginning of the text, so what follows the fixed words,
        // such as the path, may vary.
        Check(error.rfind(L"Cannot open LUMARA lens file", 0) == 0, "a failed write is told: " + Utf8(error));
        Check(stayed, "a failed write keeps the wizard open on step 3");
        Check(result == 1, "Cancel after a failed write returns 1");
        Check(!Exists(target), "nothing is written after a failed write");
    }

    // A statement before the first surface is reported as "System"; a
    // write-protected INR file is replaced only on Yes: No keeps it and the
    // wizard; Back to step 1 and on with the same lens keeps the typed path.
    {
        const std::wstring system = work + L"fno.seq", target = plainOut + L"protected.inr",
                           typed = plainOut + L"typed.inr";
        // FNO stands before SO, so it belongs to no surface and must show up as a System row. The
        // lens used for the rest of the case is the triplet, typed later on the same page.
        WriteText(system, "FNO 5\nSO 0 1E10\nS 10 5 517.642\n  CIR 5\nS 0 0\nGO\n");
        WriteText(target, "kept");
        // Set after the content is written, because a write-protected file could not be opened for
        // writing. The attribute is cleared again at the end of the case, and the clean-up at the
        // start handles a run that did not get that far.
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
        std::wstring firstRow, zoomCount, question, keptPath;
        bool stayed = false;
        const int result = RunWizard(conversion, hostWindow, [&](Driver& d) {
            HWND page = d.Step(1);
            if (!page) return;
            d.Type(page, kSeqPath, system);
            d.Press(PSBTN_NEXT);
            WaitForReport(d, page);
            const HWND list = GetDlgItem(page, kReport);
            firstRow = Cell(list, 0, 0) + L"|" + Cell(list, 0, 1);
            d.Type(page, kSeqPath, cooke);
            d.Press(PSBTN_NEXT);
            // WaitForReport would return at once here, since the FNO lens has left its rows on the
            // page. A changed first row shows that the triplet's report has taken their place, and
            // only then may Next follow.
            d.WaitFor([&] { return Cell(list, 0, 1) != L"FNO 5" ? kDone : nullptr; }, "the new report");
            d.Press(PSBTN_NEXT);
            page = d.Step(2);
            if (!page) return;
            d.Type(page, kInrPath, target);
            d.Click(page, kAssignDefault);
            d.Press(PSBTN_NEXT);
            page = d.Step(3);
            if (!page) return;
            zoomCount = WindowText(GetDlgItem(page, kZoomCount));
            d.Press(PSBTN_FINISH);
            // Answered with No here, unlike the other messages. The full text is kept so that the
            // path named in the question can be checked too.
            question = d.AnswerMessage(IDNO);
            Sleep(200);
            stayed = d.Step(3) != nullptr;
            d.Press(PSBTN_BACK);
            page = d.Step(2);
            if (!page) return;
            // Typed but not yet handed on with Next.
            d.Type(page, kInrPath, typed);
            d.Press(PSBTN_BACK);
            d.Step(1);
            d.Press(PSBTN_NEXT);
            page = d.Step(2);
            if (!page) return;
            // Going back to step 1 and on again must not replace the typed path by the default
            // one, nor by the protected target that was handed on earlier.
            keptPath = WindowText(GetDlgItem(page, kInrPath));
            d.Press(PSBTN_CANCEL);
        });
        Check(firstRow == L"System|FNO 5", "a statement before the first surface is a System row: " + Utf8(firstRow));
        Check(zoomCount == L"The lens has 1 zoom position.", "step 3 says the zoom count: " + Utf8(zoomCount));
        Check(question == L"The LUMARA lens file " + target + L" is write-protected.\n\nReplace it?",
              "a write-protected INR file is asked about: " + Utf8(question));
        Check(stayed, "No keeps the wizard on step 3");
        Check(keptPath == typed, "back to step 1 with the same lens keeps the typed INR path: " + Utf8(keptPath));
        Check(result == 1, "Cancel after No returns 1");
        std::string bytes;
        Check(ReadFileBytes(target, bytes) && bytes == "kept", "No keeps the write-protected file");
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    // The aperture prompt: refused values keep it open; the answer is what
    // the command line writes for the same answers.
    {
        const std::wstring lens = work + L"open.seq";
        // Surface 1 has CIR 6 and surface 3 has CIR 10, but surface 2, the one with radius -60,
        // has no aperture. That gives exactly one prompt, whose title names surface 2 and whose
        // progress reads 1 of 1.
        WriteText(lens, "DIM M\nWL 587.6\nEPD 10\nYAN 0 5\nSO 0 1E10\nS 40 4 517.642\n  CIR 6\nS -60 10\nS 0 0\n  CIR 10\nGO\n");
        const std::wstring target = plainOut + L"open.inr";
        std::wstring refusal, progress, estimate;
        bool focusOnSize = false, sizeSelected = false, centred = false;
        const int result = RunWizard(conversion, hostWindow, [&](Driver& d) {
            HWND page = d.Step(1);
            if (!page) return;
            d.Type(page, kSeqPath, lens);
            d.Press(PSBTN_NEXT);
            WaitForReport(d, page);
            d.Press(PSBTN_NEXT);
            page = d.Step(2);
            if (!page) return;
            d.Type(page, kInrPath, target);
            d.Press(PSBTN_NEXT);
            page = d.Step(3);
            if (!page) return;
            d.Press(PSBTN_FINISH);
            const HWND prompt = d.WaitFor([&] { return d.Titled(L"Setting Aperture for CODE V Surface 2"); }, "the aperture prompt");
            if (!prompt) return;
            // A number typed at once goes into the X size, replacing it; the
            // prompt stands over the middle of the wizard.
            GUITHREADINFO focus = {};
            // GetGUIThreadInfo fails unless the size is filled in. It is used because GetFocus
            // tells only about the calling thread, and the prompt belongs to the wizard's thread.
            focus.cbSize = sizeof focus;
            GetGUIThreadInfo(GetWindowThreadProcessId(prompt, nullptr), &focus);
            focusOnSize = focus.hwndFocus == GetDlgItem(prompt, kXSemi);
            // Started the wrong way round, 1 and 0, so that a message that fills in nothing cannot
            // look like a full selection. A box holding "4.25" passes with 0 and 4; an empty box
            // fails because to must be above 0.
            DWORD from = 1, to = 0;
            SendDlgItemMessageW(prompt, kXSemi, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            sizeSelected = from == 0 && to == WindowText(GetDlgItem(prompt, kXSemi)).size() && to > 0;
            RECT own, owner;
            GetWindowRect(prompt, &own);
            GetWindowRect(d.m_sheet, &owner);
            // Left plus right is twice the middle, so a difference of 4 allows the centres to be 2
            // pixels apart. Edges at 100 and 300 against 0 and 402 give 400 and 402, which passes.
            centred = std::abs((own.left + own.right) - (owner.left + owner.right)) <= 4 &&
                      std::abs((own.top + own.bottom) - (owner.top + owner.bottom)) <= 4;
            progress = WindowText(GetDlgItem(prompt, kApertureProgress));
            // A hidden estimate is taken as empty, so text sitting in an invisible control does
            // not satisfy the check after the run.
            estimate = IsWindowVisible(GetDlgItem(prompt, kApertureEstimate)) ? WindowText(GetDlgItem(prompt, kApertureEstimate))
                                                                              : std::wstring();
            d.Type(prompt, kXSemi, L"0");
            // Click posts its message. A sent one would not return until the refusal's message box
            // was closed, and the script that has to close it would be stuck here.
            d.Click(prompt, IDOK);
            refusal = d.AnswerMessage();
            d.Click(prompt, kSquare);
            d.Type(prompt, kXSemi, L"3");
            d.Click(prompt, IDOK);
            d.AnswerUntilClosed();
        });
        Check(focusOnSize, "the aperture prompt opens with the focus on the X semidiameter");
        Check(sizeSelected, "the aperture prompt opens with the X semidiameter's text selected");
        Check(centred, "the aperture prompt stands over the middle of the wizard");
        Check(refusal == L"Radial or X Semidiameter must be greater than 0", "an X semidiameter of 0 is refused");
        // Surface 2 is the only one without an aperture.
        Check(progress == L"surface 2, 1 of 1", "the prompt says which surface of how many: " + Utf8(progress));
        Check(estimate.rfind(L"Estimated from the rays: ", 0) == 0, "the prompt shows the rays' estimate: " + Utf8(estimate));
        Check(result == 0, "Finish after the aperture prompt returns 0");
        const std::wstring expected = cliOut + L"open.inr";
        // The s and the 3 repeat the square shape and the size 3 that the script entered. The
        // refused 0 is left out, since it must leave no trace in the wizard's file.
        WriteText(work + L"answers", "s\n3\n0\n0\n");
        RunCli(cli, L"--prompt -o \"" + expected + L"\" \"" + lens + L"\"", work + L"answers");
        std::string fromWizard, fromCli;
        Check(ReadFileBytes(target, fromWizard) && ReadFileBytes(expected, fromCli) && !fromCli.empty() &&
                  fromWizard == fromCli,
              "the prompted INR file equals the command line's with the same answers");
    }
    FreeLibrary(module);

    // A long lens named by the host: the window comes first, saying that the
    // file is being scanned; then every row of the report (the list asks for
    // the rows it shows) and the drawing, painted beside the event loop.
    conversion = load(module);
    {
        // Large enough that the scan is expected to be still running when the script first reads
        // the page; with a short lens the report could be there already and the first check would
        // fail.
        const int surfaces = 100000;
        std::string text = "EPD 10\nSO 0 1E10\n";
        for (int i = 0; i < surfaces; ++i) text += "S 0 1\n";
        const std::wstring lens = work + L"long.seq";
        WriteText(lens, text + "GO\n");
        std::string given = Utf8(lens);
        // Naming the file before command 0 makes the scan begin without a press of Next, so the
        // script can look at the page while it is under way.
        conversion(nullptr, 2, 0, given.data());
        std::wstring first, report, lastRow, caption;
        LRESULT firstRows = -1, rows = -1;
        int coloured = 0;
        const int result = RunWizard(conversion, hostWindow, [&](Driver& d) {
            const HWND page = d.Step(1);
            if (!page) return;
            first = WindowText(GetDlgItem(page, kRecommendation));
            firstRows = SendDlgItemMessageW(page, kReport, LVM_GETITEMCOUNT, 0, 0);
            WaitForReport(d, page);
            rows = SendDlgItemMessageW(page, kReport, LVM_GETITEMCOUNT, 0, 0);
            // Rows count from 0, so the last of 100000 is asked for as 99999, while its first cell
            // shows surface 100000.
            lastRow = Cell(GetDlgItem(page, kReport), static_cast<int>(rows) - 1, 0) + L"|" +
                      Cell(GetDlgItem(page, kReport), static_cast<int>(rows) - 1, 2);
            report = WindowText(GetDlgItem(page, kRecommendation));
            // The panel's text stays empty until there is a drawing, so it serves as the signal.
            // The text alone does not prove that the picture has been painted, which the pixel
            // count after it checks.
            d.WaitFor([&] { return WindowText(GetDlgItem(page, kSection)).empty() ? nullptr : kDone; }, "the drawing");
            caption = WindowText(GetDlgItem(page, kSection));
            // Its rays on the screen, once the panel has painted the picture.
            d.WaitFor(
                [&] {
                    // Kept outside the wait so the last count is still there for the message when
                    // the limit of 50 is not reached in time.
                    coloured = ColouredPixels(GetDlgItem(page, kSection));
                    return coloured > 50 ? kDone : nullptr;
                },
                "the drawing on the screen");
            d.Press(PSBTN_CANCEL);
        });
        Check(first == L"Scanning the CODE V lens (sequence) file..." && firstRows == 0,
              "the window of a long lens comes before its report: " + Utf8(first));
        // The SO line gets no row: the 100000 S lines alone make up the count.
        Check(rows == surfaces, "every surface of the long lens has its row: " + std::to_string(rows));
        Check(lastRow == L"100000|No apertures found", "the last row of the long lens: " + Utf8(lastRow));
        Check(report == L"Missing apertures on some surfaces; correct SEQ file or set default in next dialog",
              "the long lens's recommendation: " + Utf8(report));
        Check(caption.rfind(L"long.seq", 0) == 0, "the long lens is drawn: " + Utf8(caption));
        Check(coloured > 50, "the long lens's rays are on the screen: " + std::to_string(coloured) + " pixels");
        Check(result == 1, "Cancel on the long lens returns 1");
    }
    FreeLibrary(module);
    // Must happen on the thread that created the window, and after the last wizard that it owned
    // has closed.
    DestroyWindow(hostWindow);

    std::printf("%d passed, %d failed\n", g_passed, g_failed);
    return g_failed == 0 ? 0 : 1;
}
