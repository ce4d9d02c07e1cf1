/*
 * Puts the program's messages and questions on screen as modal windows, and holds the helpers for
 * refusing an entry, finding the own module and placing a dialog. The two prompts copy the
 * dialog's values to the caller only after Run() returned true.
 */
#include "win32/Win32Ui.h"

#include <algorithm>

#include "win32/CApertDlg.h"
#include "win32/CCPCDlg.h"
#include "win32/WideText.h"

void ShowTranslatorMessage(HWND owner, const std::string& text)
{
    MessageBoxW(owner, Widen(text).c_str(), Widen(UserInterface::kCaption).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void RefuseBox(HWND dialog, int boxId, const std::string& message)
{
    // The top-level window owns the message, so the whole wizard is blocked while it is open, not
    // just the page.
    ShowTranslatorMessage(GetAncestor(dialog, GA_ROOT), message);
    const HWND box = GetDlgItem(dialog, boxId);
    // Through the dialog manager, so that the default button is kept right.
    SendMessageW(GetAncestor(dialog, GA_ROOT), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
    // Selects the whole text, so that typing replaces the refused entry.
    SendMessageW(box, EM_SETSEL, 0, -1);
}

HMODULE OwnModule()
{
    HMODULE module = nullptr;
    // An address inside this code finds the library even within a host, where a null module name
    // would give the host's program. The reference count is unchanged, so the handle must not be
    // freed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

void Win32Ui::ShowMessage(const std::string& text)
{
    ShowTranslatorMessage(m_owner, text);
}

bool Win32Ui::AskAperture(ApertureRequest& request)
{
    CApertDlg dialog(request);
    if (!dialog.Run(m_owner)) return false;
    request = dialog.m_values;
    return true;
}

bool Win32Ui::AskCpcEdgePoints(int surfaceNumber, int& edgePoints)
{
    CCPCDlg dialog(surfaceNumber, edgePoints);
    if (!dialog.Run(m_owner)) return false;
    edgePoints = dialog.m_edgePoints;
    return true;
}

UserInterface::Replace Win32Ui::AskReplaceProtected(const std::string& path)
{
    // No is the default: the protection was set on purpose.
    const std::string text = "The LUMARA lens file " + path + " is write-protected.\n\nReplace it?";
    const int answer = MessageBoxW(m_owner, Widen(text).c_str(), Widen(UserInterface::kCaption).c_str(),
                                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    return answer == IDYES ? Replace::kReplace : Replace::kKeep;
}

void CentreOnOwner(HWND dialog)
{
    RECT area, work, own;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const HWND owner = GetWindow(dialog, GW_OWNER);
    // A missing, hidden or minimized owner gives no useful place, so the work area stands in.
    if (owner == nullptr || !IsWindowVisible(owner) || IsIconic(owner) || !GetWindowRect(owner, &area)) area = work;
    GetWindowRect(dialog, &own);
    const LONG width = own.right - own.left, height = own.bottom - own.top;
    // An owner from 100 to 900 and a dialog 400 wide give 100 + (800 - 400) / 2 = 300. The inner
    // max keeps the upper bound from dropping below the lower one, which std::clamp requires, when
    // the dialog is wider than the work area.
    const LONG left = std::clamp(area.left + (area.right - area.left - width) / 2, work.left,
                                 std::max(work.left, work.right - width));
    const LONG top = std::clamp(area.top + (area.bottom - area.top - height) / 2, work.top,
                                std::max(work.top, work.bottom - height));
    SetWindowPos(dialog, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
