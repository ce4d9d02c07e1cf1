/*
 * Asks for the number of edge points in a modal box. Run passes its object through the dialog's
 * init parameter; DialogProc keeps the pointer in DWLP_USER and writes m_edgePoints only after OK
 * with a valid number, so Cancel leaves the old value.
 */
#include "win32/CCPCDlg.h"

#include <string>

#include "frontend/PageRules.h"
#include "platform/UserInterface.h"
#include "win32/Win32Ui.h"
#include "win32/WideText.h"
#include "win32/WizardIds.h"

bool CCPCDlg::Run(HWND owner)
{
    return DialogBoxParamW(OwnModule(), MAKEINTRESOURCEW(IDD_CPC), owner, &DialogProc,
                           reinterpret_cast<LPARAM>(this)) == IDOK;
}

INT_PTR CALLBACK CCPCDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        const auto* self = reinterpret_cast<CCPCDlg*>(lParam);
        SetWindowTextW(window, Widen(CpcDialogTitle(self->m_surfaceNumber)).c_str());
        SetItemText(window, IDC_EDGE_POINTS, std::to_string(self->m_edgePoints));
        CentreOnOwner(window);
        SendDlgItemMessageW(window, IDC_EDGE_POINTS, EM_SETSEL, 0, -1);
        SetFocus(GetDlgItem(window, IDC_EDGE_POINTS));
        return FALSE;  // the focus is set
    }
    auto* self = reinterpret_cast<CCPCDlg*>(GetWindowLongPtrW(window, DWLP_USER));
    // Some messages arrive before WM_INITDIALOG, while the pointer is still null.
    if (self == nullptr || message != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        double value = 0.0;
        // The order matters: ReadNumberBox fills value before the range check looks at it. A
        // refusal keeps the box open for another try.
        if (!ReadNumberBox(ItemText(window, IDC_EDGE_POINTS), value) || !IsValidCpcEdgePoints(value)) {
            RefuseBox(window, IDC_EDGE_POINTS, "Enter a whole number from 10 to 1000000.");
            return TRUE;
        }
        self->m_edgePoints = static_cast<int>(value);
        EndDialog(window, IDOK);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(window, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}
