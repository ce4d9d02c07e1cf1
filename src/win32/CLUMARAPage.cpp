#include "win32/CLUMARAPage.h"

#include "entry/Translate.h"
#include "win32/CDriverSheet.h"
#include "win32/WideText.h"
#include "win32/WizardIds.h"
#include "frontend/PageRules.h"

CLUMARAPage::CLUMARAPage(CDriverSheet& sheet) : WizardPage(sheet, IDD_STEP2, 1) {}

void CLUMARAPage::OnInitDialog()
{
    CheckDlgButton(m_window, IDC_EDGES, BST_CHECKED);
    CheckDlgButton(m_window, IDC_CONSISTENT_COLOUR, BST_CHECKED);
    CheckDlgButton(m_window, IDC_PROMPT, BST_CHECKED);
    CheckDlgButton(m_window, IDC_IDEALIZED, BST_CHECKED);
    SetItemText(m_window, IDC_DEFAULT_SEMI, "1");
    EnableWindow(GetDlgItem(m_window, IDC_DEFAULT_SEMI), FALSE);
    SetItemText(m_window, IDC_REFLECTIVITY, "1.0");
}

void CLUMARAPage::OnCommand(int id, int code)
{
    if (code != BN_CLICKED) return;
    switch (id) {
    case IDC_INR_BROWSE: {
        const std::string path = m_sheet.m_chooseInrFile(m_sheet.m_window);
        if (!path.empty()) SetItemText(m_window, IDC_INR_PATH, path);
        break;
    }
    // The estimate falls back on the default where the rays give no size.
    case IDC_PROMPT:
    case IDC_ASSIGN_DEFAULT:
    case IDC_ESTIMATE:
        EnableWindow(GetDlgItem(m_window, IDC_DEFAULT_SEMI), IsDlgButtonChecked(m_window, IDC_PROMPT) != BST_CHECKED);
        break;
    default:
        break;
    }
}

void CLUMARAPage::OnSetActive()
{
    if (Step2TakesSheetPath(m_sheet.m_values, m_shownLensChoice)) SetItemText(m_window, IDC_INR_PATH, m_sheet.m_values.m_request.m_outputPath);
}

bool CLUMARAPage::OnWizardNext()
{
    TranslationRequest& request = m_sheet.m_values.m_request;
    // Both number boxes are read, the disabled one too.
    if (!ReadNumberBox(ItemText(m_window, IDC_DEFAULT_SEMI), request.m_defaultSemiDiameter)) {
        RefuseBox(m_window, IDC_DEFAULT_SEMI, kNotANumberMessage);
        return false;
    }
    if (!ReadNumberBox(ItemText(m_window, IDC_REFLECTIVITY), request.m_mirrorReflectivity)) {
        RefuseBox(m_window, IDC_REFLECTIVITY, kNotANumberMessage);
        return false;
    }
    const auto ticked = [this](int id) { return IsDlgButtonChecked(m_window, id) == BST_CHECKED ? 1 : 0; };
    request.m_outputPath = ItemText(m_window, IDC_INR_PATH);
    request.m_annotate = ticked(IDC_ANNOTATE);
    request.m_translateDummies = ticked(IDC_DUMMIES);
    request.m_edgesAndBevels = ticked(IDC_EDGES);
    request.m_consistentColour = ticked(IDC_CONSISTENT_COLOUR);
    SetApertureChoice(request, ticked(IDC_ASSIGN_DEFAULT) ? ApertureChoice::kDefaultSemiDiameter
                               : ticked(IDC_ESTIMATE)     ? ApertureChoice::kEstimate
                                                          : ApertureChoice::kPrompt);
    request.m_coatingMode = ticked(IDC_FRESNEL);

    const RequestVerdict verdict = LeaveStep2(m_sheet.m_values, m_sheet.m_host.m_outputPath);
    if (verdict.Ok()) return true;
    RefuseBox(m_window,
              verdict.m_focus == RequestBox::kOutputPath           ? IDC_INR_PATH
              : verdict.m_focus == RequestBox::kMirrorReflectivity ? IDC_REFLECTIVITY
                                                                   : IDC_DEFAULT_SEMI,
              verdict.m_message);
    return false;
}
