/*
 * Fills the zoom and verify controls from the sheet's request, greys the number boxes the chosen
 * mode does not use, and on Finish reads everything back. The mode is an index from 0 to 3 that
 * picks the button in kModeIds and the label of the option, and is handed on to LeaveStep3(). The
 * translation starts only after both numbers have parsed and LeaveStep3() has accepted them.
 */
#include "win32/CLUMARA2Page.h"

#include "entry/Translate.h"
#include "frontend/WizardTranslation.h"
#include "win32/CDriverSheet.h"
#include "win32/WideText.h"
#include "win32/WizardIds.h"
#include "frontend/PageRules.h"
#include "prepare/TranslationOptions.h"

namespace {

// In the order of the zoom modes.
const int kModeIds[4] = {IDC_FIRST_POSITION, IDC_ONE_POSITION, IDC_ALL_POSITIONS, IDC_ALL_WITH_ORIGIN};

}  // namespace

CLUMARA2Page::CLUMARA2Page(CDriverSheet& sheet) : WizardPage(sheet, IDD_STEP3, 2) {}

void CLUMARA2Page::OnInitDialog()
{
    // The boxes show the sheet's request as it starts (ForWizard()).
    const TranslationRequest& shown = m_sheet.m_values.m_request;
    SetItemText(m_window, IDC_MEDIA_NOTICE, kMediaNotice);
    const TranslationOption& zoomMode = Option("zoom-mode");
    // The index k ties button, label and mode number together, so kModeIds and the option's choice
    // labels must keep the same order.
    for (int k = 0; k < 4; ++k) SetItemText(m_window, kModeIds[k], zoomMode.m_choiceLabels[k]);
    SetItemText(m_window, IDC_ZOOM_POSITION, BoxText(Option("zoom-position"), shown));
    SetItemText(m_window, IDC_ORIGIN_SURFACE, BoxText(Option("origin"), shown));
    SetItemText(m_window, IDC_VERIFY, Option("verify").m_label);
    CheckDlgButton(m_window, IDC_VERIFY, BoxTicked(Option("verify"), shown) ? BST_CHECKED : BST_UNCHECKED);
    const int mode = static_cast<int>(OptionValue(zoomMode, shown));
    CheckDlgButton(m_window, kModeIds[mode], BST_CHECKED);
    // Checking a button from code sends no BN_CLICKED, so OnCommand() does not run and the mode
    // has to be set here.
    ChooseMode(mode);
}

void CLUMARA2Page::OnSetActive()
{
    // The lens may have changed since the page was last shown.
    SetItemText(m_window, IDC_ZOOM_COUNT, ZoomCountText(m_sheet.m_values.m_zoomCount));
}

void CLUMARA2Page::ChooseMode(int mode)
{
    m_zoomMode = mode;
    EnableWindow(GetDlgItem(m_window, IDC_ZOOM_POSITION), ZoomPositionEnabled(mode));
    EnableWindow(GetDlgItem(m_window, IDC_ORIGIN_SURFACE), OriginSurfaceEnabled(mode));
}

void CLUMARA2Page::OnCommand(int id, int code)
{
    if (code != BN_CLICKED) return;
    // For example, a click that leaves IDC_ALL_POSITIONS checked matches k = 2 and calls
    // ChooseMode(2).
    for (int k = 0; k < 4; ++k)
        if (id == kModeIds[k] && IsDlgButtonChecked(m_window, id) == BST_CHECKED) ChooseMode(k);
}

bool CLUMARA2Page::OnWizardFinish()
{
    // Both boxes are read whatever the mode; only the range check depends on it.
    if (!ReadWholeNumberBox(ItemText(m_window, IDC_ZOOM_POSITION), m_zoomPositionValue)) {
        RefuseBox(m_window, IDC_ZOOM_POSITION, kNotAWholeNumberMessage);
        return false;
    }
    if (!ReadWholeNumberBox(ItemText(m_window, IDC_ORIGIN_SURFACE), m_originSurfaceValue)) {
        RefuseBox(m_window, IDC_ORIGIN_SURFACE, kNotAWholeNumberMessage);
        return false;
    }
    TickBox(Option("verify"), m_sheet.m_values.m_request, IsDlgButtonChecked(m_window, IDC_VERIFY) == BST_CHECKED);
    const RequestVerdict verdict =
        LeaveStep3(m_sheet.m_values, m_zoomMode, m_zoomPositionValue, m_originSurfaceValue);
    // Only these two boxes belong to this page, so only for them can the focus go to the entry to
    // correct.
    if (verdict.m_focus == RequestBox::kZoomPosition || verdict.m_focus == RequestBox::kOriginSurface) {
        RefuseBox(m_window, verdict.m_focus == RequestBox::kZoomPosition ? IDC_ZOOM_POSITION : IDC_ORIGIN_SURFACE,
                  verdict.m_message);
        return false;
    }
    if (!verdict.Ok()) {
        // A value of an earlier step: said here, corrected there.
        m_sheet.m_ui.ShowMessage(verdict.m_message);
        return false;
    }
    // False makes the sheet's Finish handler keep the wizard open.
    return TranslateFromWizard(m_sheet.m_values, m_sheet.m_ui, &m_sheet.m_host);
}
