/*
 * Shows the media notice, the four zoom choices and the verify box, and runs the translation when
 * Finish is pressed. The widgets start from the sheet's request; the radio buttons keep m_zoomMode
 * current through ChooseMode, which also decides which number box can be edited. validatePage
 * reads the boxes, passes them to LeaveStep3 and translates only if that raises no objection, so
 * its return value decides whether the wizard may close.
 */
#include "gui/CLUMARA2Page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "entry/Translate.h"
#include "frontend/PageRules.h"
#include "prepare/TranslationOptions.h"
#include "frontend/WizardTranslation.h"
#include "gui/CDriverSheet.h"

CLUMARA2Page::CLUMARA2Page(CDriverSheet& sheet) : m_sheet(sheet)
{
    // The boxes show the sheet's request as it starts (ForWizard()).
    const TranslationRequest& shown = sheet.m_values.m_request;
    const TranslationOption& zoomMode = Option("zoom-mode");
    auto* options = new QGroupBox(QStringLiteral("Translation Options"), this);
    auto* media = new QGroupBox(QStringLiteral("Refractive media"), options);
    m_notice = new QLabel(QString::fromUtf8(kMediaNotice), media);
    m_notice->setTextFormat(Qt::PlainText);
    auto* mediaLayout = new QVBoxLayout(media);
    mediaLayout->addWidget(m_notice);

    auto* zoom = new QGroupBox(QStringLiteral("Zoom/Multiconfiguration"), options);
    auto* modes = new QButtonGroup(zoom);
    for (int k = 0; k < 4; ++k) {
        m_modes[k] = new QRadioButton(QString::fromUtf8(zoomMode.m_choiceLabels[k]), zoom);
        // The button's id is its mode number, the same index used for the labels and for m_modes.
        modes->addButton(m_modes[k], k);
        // A change of choice toggles two buttons, the one going off and the one coming on; only
        // the latter sets the mode.
        connect(m_modes[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on) ChooseMode(k);
        });
    }
    m_zoomPosition = new QLineEdit(QString::fromStdString(BoxText(Option("zoom-position"), shown)), zoom);
    m_originSurface = new QLineEdit(QString::fromStdString(BoxText(Option("origin"), shown)), zoom);
    m_zoomPosition->setMaximumWidth(80);
    m_originSurface->setMaximumWidth(80);
    m_zoomCount = new QLabel(zoom);
    auto* zoomLayout = new QGridLayout(zoom);
    zoomLayout->addWidget(m_zoomCount, 0, 0, 1, 3);
    zoomLayout->addWidget(m_modes[0], 1, 0, 1, 3);
    zoomLayout->addWidget(m_modes[1], 2, 0);
    zoomLayout->addWidget(m_zoomPosition, 2, 1);
    zoomLayout->addWidget(m_modes[2], 3, 0, 1, 3);
    zoomLayout->addWidget(m_modes[3], 4, 0);
    zoomLayout->addWidget(m_originSurface, 4, 1);
    zoomLayout->setColumnStretch(2, 1);

    auto* optionLayout = new QVBoxLayout(options);
    optionLayout->addWidget(media);
    optionLayout->addWidget(zoom);
    // Off unless asked: tracing the file written costs time on large lenses.
    m_verify = new QCheckBox(QString::fromUtf8(Option("verify").m_label), options);
    m_verify->setChecked(BoxTicked(Option("verify"), shown));
    optionLayout->addWidget(m_verify);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(options);
    layout->addStretch();

    // The mode indexes m_modes, so it must lie from 0 to 3. Checking the button can fire its
    // toggled handler at once, which enables or disables the number boxes; both must exist by now.
    const int mode = static_cast<int>(OptionValue(zoomMode, shown));
    m_modes[mode]->setChecked(true);
    ChooseMode(mode);
}

// The number of zoom positions depends on the file chosen in step 1, so the text cannot be fixed
// in the constructor.
void CLUMARA2Page::OnSetActive()
{
    m_zoomCount->setText(QString::fromStdString(ZoomCountText(m_sheet.m_values.m_zoomCount)));
}

void CLUMARA2Page::ChooseMode(int mode)
{
    m_zoomMode = mode;
    m_zoomPosition->setEnabled(ZoomPositionEnabled(mode));
    m_originSurface->setEnabled(OriginSurfaceEnabled(mode));
}

// Works in order: read both numbers, store the verify tick, let LeaveStep3 judge the request,
// translate. The first failure ends the attempt and keeps the page open, so the user deals with
// one complaint at a time. For example, a word in the zoom position box is refused before the
// origin box is looked at.
bool CLUMARA2Page::validatePage()
{
    // Both boxes are read whatever the mode; only the range check depends on it.
    if (!ReadWholeNumberBox(m_zoomPosition->text().toStdString(), m_zoomPositionValue)) {
        RefuseBox(m_zoomPosition, QString::fromUtf8(kNotAWholeNumberMessage));
        return false;
    }
    if (!ReadWholeNumberBox(m_originSurface->text().toStdString(), m_originSurfaceValue)) {
        RefuseBox(m_originSurface, QString::fromUtf8(kNotAWholeNumberMessage));
        return false;
    }
    // Written into the request before the translation below, which takes its settings from the
    // sheet's values.
    TickBox(Option("verify"), m_sheet.m_values.m_request, m_verify->isChecked());
    const RequestVerdict verdict =
        LeaveStep3(m_sheet.m_values, m_zoomMode, m_zoomPositionValue, m_originSurfaceValue);
    // An objection to one of this page's own numbers is shown at the box concerned. Other
    // objections fall through to the plain message below, as their boxes are not on this page.
    if (verdict.m_focus == RequestBox::kZoomPosition || verdict.m_focus == RequestBox::kOriginSurface) {
        RefuseBox(verdict.m_focus == RequestBox::kZoomPosition ? m_zoomPosition : m_originSurface,
                  QString::fromStdString(verdict.m_message));
        return false;
    }
    if (!verdict.Ok()) {
        // A value of an earlier step: said here, corrected there.
        m_sheet.m_ui.ShowMessage(verdict.m_message);
        return false;
    }
    m_translated = TranslateFromWizard(m_sheet.m_values, m_sheet.m_ui, &m_sheet.m_host);
    // A failed translation has said why; the wizard stays, with every value,
    // for the user to correct and try again, or to cancel.
    return m_translated;
}
