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
#include "gui/CDriverSheet.h"

CLUMARAPage::CLUMARAPage(CDriverSheet& sheet) : m_sheet(sheet)
{
    auto* fileGroup = new QGroupBox(QStringLiteral("Select LUMARA File"), this);
    m_outputPath = new QLineEdit(fileGroup);
    m_browse = new QPushButton(QStringLiteral("Bro&wse..."), fileGroup);
    auto* fileRow = new QHBoxLayout(fileGroup);
    fileRow->addWidget(m_outputPath);
    fileRow->addWidget(m_browse);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnSelectFile(); });

    auto* options = new QGroupBox(QStringLiteral("Translation Options"), this);
    m_annotate = new QCheckBox(QStringLiteral("&Annotate LUMARA INR file"), options);
    m_translateDummies = new QCheckBox(QStringLiteral("Translate &dummy surfaces"), options);
    m_edgesAndBevels = new QCheckBox(QStringLiteral("Create &edges and bevels"), options);
    m_consistentColour = new QCheckBox(QStringLiteral("Make element &color consistent"), options);
    m_edgesAndBevels->setChecked(true);
    m_consistentColour->setChecked(true);

    auto* apertures = new QGroupBox(QStringLiteral("Unassigned Apertures"), options);
    m_prompt = new QRadioButton(QStringLiteral("&Prompt on surface-by-surface basis during translation"), apertures);
    m_assignDefault = new QRadioButton(QStringLiteral("Assign default &semidiameter of"), apertures);
    m_defaultSemiDiameter = new QLineEdit(QStringLiteral("1"), apertures);
    m_defaultSemiDiameter->setMaximumWidth(100);
    m_estimate = new QRadioButton(QStringLiteral("Esti&mate from the real rays"), apertures);
    auto* apertureChoice = new QButtonGroup(apertures);
    apertureChoice->addButton(m_prompt, 0);
    apertureChoice->addButton(m_assignDefault, 1);
    apertureChoice->addButton(m_estimate, 2);
    m_prompt->setChecked(true);
    m_defaultSemiDiameter->setEnabled(false);
    // The estimate falls back on the default where the rays give no size.
    connect(m_prompt, &QRadioButton::toggled, m_defaultSemiDiameter, [this](bool on) { m_defaultSemiDiameter->setEnabled(!on); });
    auto* apertureLayout = new QGridLayout(apertures);
    apertureLayout->addWidget(m_prompt, 0, 0, 1, 3);
    apertureLayout->addWidget(m_assignDefault, 1, 0);
    apertureLayout->addWidget(m_defaultSemiDiameter, 1, 1);
    apertureLayout->addWidget(m_estimate, 2, 0, 1, 3);
    apertureLayout->setColumnStretch(2, 1);

    auto* coatings = new QGroupBox(QStringLiteral("Coatings"), options);
    m_idealized = new QRadioButton(QStringLiteral("&Idealized (100%) transmission on all refractive surfaces"), coatings);
    m_fresnel = new QRadioButton(QStringLiteral("&Transmission and reflection per Fresnel's equations"), coatings);
    auto* coatingChoice = new QButtonGroup(coatings);
    coatingChoice->addButton(m_idealized, 0);
    coatingChoice->addButton(m_fresnel, 1);
    m_idealized->setChecked(true);
    m_mirrorReflectivity = new QLineEdit(QStringLiteral("1.0"), coatings);
    m_mirrorReflectivity->setMaximumWidth(100);
    auto* reflectivityLabel = new QLabel(QStringLiteral("Default &reflectivity on mirror surfaces"), coatings);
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
}

void CLUMARAPage::OnSetActive()
{
    if (Step2TakesSheetPath(m_sheet.m_values, m_shownLensChoice))
        m_outputPath->setText(QString::fromLocal8Bit(m_sheet.m_values.m_request.m_outputPath.c_str()));
}

void CLUMARAPage::OnSelectFile()
{
    const QString chosen = m_sheet.m_chooseInrFile();
    if (!chosen.isEmpty()) m_outputPath->setText(chosen);
}

bool CLUMARAPage::validatePage()
{
    TranslationRequest& request = m_sheet.m_values.m_request;
    // Both number boxes are read, the disabled one too.
    if (!ReadNumberBox(m_defaultSemiDiameter->text().toStdString(), request.m_defaultSemiDiameter)) {
        RefuseBox(m_defaultSemiDiameter, QString::fromUtf8(kNotANumberMessage));
        return false;
    }
    if (!ReadNumberBox(m_mirrorReflectivity->text().toStdString(), request.m_mirrorReflectivity)) {
        RefuseBox(m_mirrorReflectivity, QString::fromUtf8(kNotANumberMessage));
        return false;
    }
    request.m_outputPath = m_outputPath->text().toLocal8Bit().toStdString();
    request.m_annotate = m_annotate->isChecked();
    request.m_translateDummies = m_translateDummies->isChecked();
    request.m_edgesAndBevels = m_edgesAndBevels->isChecked();
    request.m_consistentColour = m_consistentColour->isChecked();
    SetApertureChoice(request, m_assignDefault->isChecked() ? ApertureChoice::kDefaultSemiDiameter
                               : m_estimate->isChecked()    ? ApertureChoice::kEstimate
                                                            : ApertureChoice::kPrompt);
    request.m_coatingMode = m_fresnel->isChecked() ? 1 : 0;

    const RequestVerdict verdict = LeaveStep2(m_sheet.m_values, m_sheet.m_host.m_outputPath);
    if (verdict.Ok()) return true;
    ShowTranslatorMessage(&m_sheet, QString::fromStdString(verdict.m_message));
    QLineEdit* const box = verdict.m_focus == RequestBox::kOutputPath           ? m_outputPath
                           : verdict.m_focus == RequestBox::kMirrorReflectivity ? m_mirrorReflectivity
                                                                                : m_defaultSemiDiameter;
    box->setFocus();
    return false;
}
