/*
 * Builds the wizard step that collects the output path and the translation options, and moves them
 * between its boxes and the sheet's TranslationRequest. The constructor fills the boxes from that
 * request, and validatePage() writes them back when the user goes on. Tick boxes and number boxes
 * go both ways through the rows of Switches() and Numbers(), while the path and the aperture
 * choice are handled on their own. The sheet is held by reference, so it must outlive the page.
 */
#include "gui/CLUMARAPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "entry/Translate.h"
#include "frontend/PageRules.h"
#include "prepare/TranslationOptions.h"
#include "gui/CDriverSheet.h"

namespace {

QString Label(const TranslationOption& option)
{
    return QString::fromUtf8(option.m_label);
}

}  // namespace

CLUMARAPage::CLUMARAPage(CDriverSheet& sheet) : m_sheet(sheet)
{
    // The boxes show the sheet's request as it starts (ForWizard()).
    const TranslationRequest& shown = sheet.m_values.m_request;
    auto* fileGroup = new QGroupBox(QStringLiteral("Select LUMARA File"), this);
    m_outputPath = new QLineEdit(fileGroup);
    m_browse = new QPushButton(QStringLiteral("Bro&wse..."), fileGroup);
    auto* fileRow = new QHBoxLayout(fileGroup);
    fileRow->addWidget(m_outputPath);
    fileRow->addWidget(m_browse);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnSelectFile(); });

    auto* options = new QGroupBox(QStringLiteral("Translation Options"), this);
    m_annotate = new QCheckBox(Label(Option("annotate")), options);
    m_translateDummies = new QCheckBox(Label(Option("dummies")), options);
    m_edgesAndBevels = new QCheckBox(Label(Option("no-edges")), options);
    m_consistentColour = new QCheckBox(Label(Option("no-colour")), options);

    auto* apertures = new QGroupBox(QStringLiteral("Unassigned Apertures"), options);
    m_prompt = new QRadioButton(Label(Option("prompt")), apertures);
    m_assignDefault = new QRadioButton(Label(Option("semi-diameter")), apertures);
    m_defaultSemiDiameter = new QLineEdit(apertures);
    m_defaultSemiDiameter->setMaximumWidth(100);
    m_estimate = new QRadioButton(QStringLiteral("Esti&mate from the real rays"), apertures);
    auto* apertureChoice = new QButtonGroup(apertures);
    // The ids are the enum's values, so the choice read from the request finds its button by a
    // cast alone.
    apertureChoice->addButton(m_prompt, static_cast<int>(ApertureChoice::kPrompt));
    apertureChoice->addButton(m_assignDefault, static_cast<int>(ApertureChoice::kDefaultSemiDiameter));
    apertureChoice->addButton(m_estimate, static_cast<int>(ApertureChoice::kEstimate));
    const ApertureChoice choice = ApertureChoiceOf(shown);
    apertureChoice->button(static_cast<int>(choice))->setChecked(true);
    // Set by hand, because the toggled connection is made only after the button was checked and
    // misses that first change.
    m_defaultSemiDiameter->setEnabled(choice != ApertureChoice::kPrompt);
    // The estimate falls back on the default where the rays give no size.
    connect(m_prompt, &QRadioButton::toggled, m_defaultSemiDiameter, [this](bool on) { m_defaultSemiDiameter->setEnabled(!on); });
    auto* apertureLayout = new QGridLayout(apertures);
    apertureLayout->addWidget(m_prompt, 0, 0, 1, 3);
    apertureLayout->addWidget(m_assignDefault, 1, 0);
    apertureLayout->addWidget(m_defaultSemiDiameter, 1, 1);
    apertureLayout->addWidget(m_estimate, 2, 0, 1, 3);
    // The empty third column takes the spare width, which keeps the number box next to its radio
    // button.
    apertureLayout->setColumnStretch(2, 1);

    auto* coatings = new QGroupBox(QStringLiteral("Coatings"), options);
    m_idealized = new QRadioButton(QStringLiteral("&Idealized (100%) transmission on all refractive surfaces"), coatings);
    m_fresnel = new QRadioButton(Label(Option("fresnel")), coatings);
    auto* coatingChoice = new QButtonGroup(coatings);
    coatingChoice->addButton(m_idealized, 0);
    coatingChoice->addButton(m_fresnel, 1);
    // Checked before the rows are applied: an exclusive group does not let a button be unticked by
    // setChecked(false), so the fresnel row can only take the choice over, and without this line
    // neither button might be on.
    m_idealized->setChecked(true);
    m_mirrorReflectivity = new QLineEdit(coatings);
    m_mirrorReflectivity->setMaximumWidth(100);
    auto* reflectivityLabel = new QLabel(Label(Option("reflectivity")), coatings);
    reflectivityLabel->setBuddy(m_mirrorReflectivity);
    auto* coatingLayout = new QGridLayout(coatings);
    coatingLayout->addWidget(m_idealized, 0, 0, 1, 3);
    coatingLayout->addWidget(m_fresnel, 1, 0, 1, 3);
    coatingLayout->addWidget(reflectivityLabel, 2, 0);
    coatingLayout->addWidget(m_mirrorReflectivity, 2, 1);
    coatingLayout->setColumnStretch(2, 1);

    auto* checks = new QGridLayout;
    checks->addWidget(m_annotate, 0, 0);
    checks->addWidget(m_translateDummies, 1, 0);
    checks->addWidget(m_edgesAndBevels, 0, 1);
    checks->addWidget(m_consistentColour, 1, 1);
    auto* optionLayout = new QVBoxLayout(options);
    optionLayout->addLayout(checks);
    optionLayout->addWidget(apertures);
    optionLayout->addWidget(coatings);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileGroup);
    layout->addWidget(options);
    layout->addStretch();

    // Has to come after all the boxes are made, since the rows copy the member pointers as they
    // are at the call.
    for (const SwitchBox& s : Switches()) s.box->setChecked(BoxTicked(s.option, shown));
    for (const NumberBox& n : Numbers()) n.box->setText(QString::fromStdString(BoxText(n.option, shown)));
}

// Ties each two-state option to its button, for filling and for reading alike. m_idealized has no
// row, because it is simply fresnel left off. The rows refer to the options instead of copying
// them, so Option() must give objects that outlive the returned vector.
std::vector<CLUMARAPage::SwitchBox> CLUMARAPage::Switches() const
{
    return {{Option("annotate"), m_annotate},       {Option("dummies"), m_translateDummies},
            {Option("no-edges"), m_edgesAndBevels}, {Option("no-colour"), m_consistentColour},
            {Option("fresnel"), m_fresnel}};
}

std::vector<CLUMARAPage::NumberBox> CLUMARAPage::Numbers() const
{
    return {{Option("semi-diameter"), m_defaultSemiDiameter}, {Option("reflectivity"), m_mirrorReflectivity}};
}

// Not a QWizardPage virtual, so Qt does not call it by itself. When Step2TakesSheetPath() says no,
// the text already in the box stays. The path is held as local 8-bit bytes in the request, and
// validatePage() converts it back the same way.
void CLUMARAPage::OnSetActive()
{
    if (Step2TakesSheetPath(m_sheet.m_values, m_shownLensChoice))
        m_outputPath->setText(QString::fromLocal8Bit(m_sheet.m_values.m_request.m_outputPath.c_str()));
}

void CLUMARAPage::OnSelectFile()
{
    const QString chosen = m_sheet.m_chooseInrFile();
    // An empty answer leaves the present path as it is.
    if (!chosen.isEmpty()) m_outputPath->setText(chosen);
}

// Returning false keeps the wizard on this page. The number boxes come first, and the first one
// refused ends the check before the path, the ticks and the aperture choice are stored.
// LeaveStep2() comes last because it judges the request as a whole, with all the entries in it.
bool CLUMARAPage::validatePage()
{
    TranslationRequest& request = m_sheet.m_values.m_request;
    // Both number boxes are read, the disabled one too.
    for (const NumberBox& n : Numbers()) {
        if (const char* refused = ReadBox(n.option, n.box->text().toStdString(), request)) {
            RefuseBox(n.box, QString::fromUtf8(refused));
            return false;
        }
    }
    request.m_outputPath = m_outputPath->text().toLocal8Bit().toStdString();
    for (const SwitchBox& s : Switches()) TickBox(s.option, request, s.box->isChecked());
    // Prompting is what remains when neither of the other two buttons is on.
    SetApertureChoice(request, m_assignDefault->isChecked() ? ApertureChoice::kDefaultSemiDiameter
                               : m_estimate->isChecked()    ? ApertureChoice::kEstimate
                                                            : ApertureChoice::kPrompt);

    const RequestVerdict verdict = LeaveStep2(m_sheet.m_values, m_sheet.m_host.m_outputPath);
    if (verdict.Ok()) return true;
    ShowTranslatorMessage(&m_sheet, QString::fromStdString(verdict.m_message));
    // The path box gets the focus unless the verdict names a number option. The match is by
    // address, not by content: a verdict pointing at the reflectivity option selects
    // m_mirrorReflectivity, and a null pointer matches no row.
    QLineEdit* box = m_outputPath;
    for (const NumberBox& n : Numbers())
        if (verdict.m_option == &n.option) box = n.box;
    box->setFocus();
    return false;
}
