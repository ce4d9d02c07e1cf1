/*
 * Carries the INR path, the option switches, two numbers and the aperture choice between the
 * controls and the sheet's request. Two tables pair each option with its control ids, and the same
 * tables drive filling the page, reading it back and finding the box a refusal belongs to. Next
 * stores the entries in the request first and then lets LeaveStep2() judge them.
 */
#include "win32/CLUMARAPage.h"

#include "entry/Translate.h"
#include "win32/CDriverSheet.h"
#include "win32/WideText.h"
#include "win32/WizardIds.h"
#include "frontend/PageRules.h"
#include "prepare/TranslationOptions.h"

namespace {

// The boxes of translation options: a switch's box, or a number box with the
// control of its label.
struct SwitchBox {
    const TranslationOption& option;
    int id;
};
struct NumberBox {
    // A reference, not a copy: OnWizardNext() compares its address with the option named in the
    // verdict.
    const TranslationOption& option;
    int id;
    int labelId;
};
const SwitchBox kSwitches[] = {
    {Option("annotate"), IDC_ANNOTATE}, {Option("dummies"), IDC_DUMMIES},   {Option("no-edges"), IDC_EDGES},
    {Option("no-colour"), IDC_CONSISTENT_COLOUR}, {Option("fresnel"), IDC_FRESNEL},
};
// IDC_ASSIGN_DEFAULT is both the label of the semi-diameter box and one of the three aperture
// buttons.
const NumberBox kNumbers[] = {
    {Option("semi-diameter"), IDC_DEFAULT_SEMI, IDC_ASSIGN_DEFAULT},
    {Option("reflectivity"), IDC_REFLECTIVITY, IDC_REFLECTIVITY_LABEL},
};

}  // namespace

CLUMARAPage::CLUMARAPage(CDriverSheet& sheet) : WizardPage(sheet, IDD_STEP2, 1) {}

void CLUMARAPage::OnInitDialog()
{
    // The boxes show the sheet's request as it starts (ForWizard()).
    const TranslationRequest& shown = m_sheet.m_values.m_request;
    for (const SwitchBox& s : kSwitches) {
        SetItemText(m_window, s.id, s.option.m_label);
        CheckDlgButton(m_window, s.id, BoxTicked(s.option, shown) ? BST_CHECKED : BST_UNCHECKED);
    }
    // The table holds only the IDC_FRESNEL side of this pair, so its opposite is checked here;
    // Next reads IDC_FRESNEL alone.
    if (!BoxTicked(Option("fresnel"), shown)) CheckDlgButton(m_window, IDC_IDEALIZED, BST_CHECKED);
    for (const NumberBox& n : kNumbers) {
        SetItemText(m_window, n.labelId, n.option.m_label);
        SetItemText(m_window, n.id, BoxText(n.option, shown));
    }
    SetItemText(m_window, IDC_PROMPT, Option("prompt").m_label);
    const ApertureChoice choice = ApertureChoiceOf(shown);
    CheckDlgButton(m_window,
                   choice == ApertureChoice::kPrompt ? IDC_PROMPT
                   : choice == ApertureChoice::kEstimate ? IDC_ESTIMATE
                                                         : IDC_ASSIGN_DEFAULT,
                   BST_CHECKED);
    EnableWindow(GetDlgItem(m_window, IDC_DEFAULT_SEMI), choice != ApertureChoice::kPrompt);
}

void CLUMARAPage::OnCommand(int id, int code)
{
    if (code != BN_CLICKED) return;
    switch (id) {
    case IDC_INR_BROWSE: {
        const std::string path = m_sheet.m_chooseInrFile(m_sheet.m_window);
        // An empty path from the chooser leaves the box as it was.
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
    for (const NumberBox& n : kNumbers) {
        // ReadBox() gives null for an accepted text, else the message to show. A refusal returns
        // before the path, the switches and the aperture choice are stored.
        if (const char* refused = ReadBox(n.option, ItemText(m_window, n.id), request)) {
            RefuseBox(m_window, n.id, refused);
            return false;
        }
    }
    const auto ticked = [this](int id) { return IsDlgButtonChecked(m_window, id) == BST_CHECKED; };
    request.m_outputPath = ItemText(m_window, IDC_INR_PATH);
    for (const SwitchBox& s : kSwitches) TickBox(s.option, request, ticked(s.id));
    // With neither of the two buttons ticked, the choice is the prompt.
    SetApertureChoice(request, ticked(IDC_ASSIGN_DEFAULT) ? ApertureChoice::kDefaultSemiDiameter
                               : ticked(IDC_ESTIMATE)     ? ApertureChoice::kEstimate
                                                          : ApertureChoice::kPrompt);

    // Must follow the storing above, since the verdict is reached on the sheet's values and not on
    // the controls.
    const RequestVerdict verdict = LeaveStep2(m_sheet.m_values, m_sheet.m_host.m_outputPath);
    if (verdict.Ok()) return true;
    // The path box takes the refusal unless the verdict names the option of one of the number
    // boxes.
    int box = IDC_INR_PATH;
    for (const NumberBox& n : kNumbers)
        if (verdict.m_option == &n.option) box = n.id;
    RefuseBox(m_window, box, verdict.m_message);
    return false;
}
