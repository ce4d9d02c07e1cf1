/*
 * Runs the modal dialog that asks for the type, semi-sizes and decentres of one surface's
 * aperture. Run passes the object to DialogProc, which keeps the pointer in the window and sends
 * each event on: OnInitDialog fills the boxes from m_values, a click on a type goes to ChooseType,
 * and OK goes to TakeValues. These methods write straight into m_values, so it can change even
 * when the dialog is cancelled; the result of Run tells whether the answer was accepted.
 */
#include "win32/CApertDlg.h"

#include <cstdio>
#include <utility>

#include "frontend/PageRules.h"
#include "win32/Win32Ui.h"
#include "win32/WideText.h"
#include "win32/WizardIds.h"

namespace {

// In the order of the types' indices: Circular, Elliptical, Square, Rectangular.
const int kTypeIds[4] = {IDC_CIRCULAR, IDC_ELLIPTICAL, IDC_SQUARE, IDC_RECTANGULAR};

std::string Number(double value)
{
    // %g gives six significant digits and changes to an exponent when needed, so 12.3456789 shows
    // as 12.3457 and even the longest result fits the buffer.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

bool CApertDlg::Run(HWND owner)
{
    // A dialog that could not be created does not return IDOK either, so that case reads as a
    // cancel.
    return DialogBoxParamW(OwnModule(), MAKEINTRESOURCEW(IDD_APERTURE), owner, &DialogProc,
                           reinterpret_cast<LPARAM>(this)) == IDOK;
}

void CApertDlg::OnInitDialog(HWND window)
{
    SetWindowTextW(window, Widen(ApertureDialogTitle(m_values.m_surfaceNumber, m_values.m_label)).c_str());
    SetItemText(window, IDC_X_SEMI, Number(m_values.m_xSemi));
    SetItemText(window, IDC_Y_SEMI, Number(m_values.m_ySemi));
    SetItemText(window, IDC_X_DECENTER, Number(m_values.m_xDecenter));
    SetItemText(window, IDC_Y_DECENTER, Number(m_values.m_yDecenter));
    // Which surface of how many, and what the rays need beside the initial
    // values, which stay; a label with nothing to say is hidden.
    const std::pair<int, std::string> labels[] = {{IDC_APERTURE_PROGRESS, ApertureProgressText(m_values)},
                                                  {IDC_APERTURE_ESTIMATE, ApertureEstimateText(m_values)}};
    for (const auto& [id, text] : labels) {
        SetItemText(window, id, text);
        ShowWindow(GetDlgItem(window, id), text.empty() ? SW_HIDE : SW_SHOW);
    }
    // Checking a button from code sends no click, so ChooseType is called directly to store type 0
    // and disable the Y size.
    CheckDlgButton(window, IDC_CIRCULAR, BST_CHECKED);
    ChooseType(window, 0);
    CentreOnOwner(window);
    // A number typed at once replaces the first size.
    SendDlgItemMessageW(window, IDC_X_SEMI, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(window, IDC_X_SEMI));
}

void CApertDlg::ChooseType(HWND window, int type)
{
    m_values.m_apertureType = type;
    // Circular and square apertures have one size.
    EnableWindow(GetDlgItem(window, IDC_Y_SEMI), type == 1 || type == 3);
}

// Reads the boxes in table order and stops at the first that holds no number. The check of the
// sizes comes after the loop because it looks at m_values as a whole.
bool CApertDlg::TakeValues(HWND window)
{
    struct Box {
        int id;
        double* value;
    };
    const Box boxes[] = {{IDC_X_SEMI, &m_values.m_xSemi},
                         {IDC_Y_SEMI, &m_values.m_ySemi},
                         {IDC_X_DECENTER, &m_values.m_xDecenter},
                         {IDC_Y_DECENTER, &m_values.m_yDecenter}};
    for (const Box& b : boxes)
        if (!ReadNumberBox(ItemText(window, b.id), *b.value)) {
            RefuseBox(window, b.id, kNotANumberMessage);
            return false;
        }
    // The Y size is checked even when its box is disabled.
    const std::string problem = ValidateApertureAnswer(m_values);
    // The box to point at is chosen by the first letter of the message: "Y" leads to the Y size,
    // anything else to the X size. Rewording those messages can therefore move the user to another
    // box.
    if (!problem.empty()) {
        RefuseBox(window, problem.rfind("Y", 0) == 0 ? IDC_Y_SEMI : IDC_X_SEMI, problem);
        return false;
    }
    return true;
}

INT_PTR CALLBACK CApertDlg::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // Stored before OnInitDialog runs, because filling the boxes can already send
        // notifications to this procedure.
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<CApertDlg*>(lParam)->OnInitDialog(window);
        return FALSE;  // the focus is set
    }
    auto* self = reinterpret_cast<CApertDlg*>(GetWindowLongPtrW(window, DWLP_USER));
    // Some messages arrive before WM_INITDIALOG, when no object is stored yet.
    if (self == nullptr) return FALSE;
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        // The index in kTypeIds is itself the aperture type that ChooseType stores.
        for (int k = 0; k < 4; ++k)
            if (id == kTypeIds[k] && HIWORD(wParam) == BN_CLICKED) {
                self->ChooseType(window, k);
                return TRUE;
            }
        if (id == IDOK) {
            // After a refusal the dialog stays open so that the user can correct the box.
            if (self->TakeValues(window)) EndDialog(window, IDOK);
            return TRUE;
        }
        // Esc and the window's close button arrive here as well, as IDCANCEL.
        if (id == IDCANCEL) {
            EndDialog(window, IDCANCEL);
            return TRUE;
        }
    }
    return FALSE;
}
