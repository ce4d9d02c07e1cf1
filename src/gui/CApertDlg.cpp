/*
 * Asks the user for one surface's aperture shape, semidiameters and decentration in a modal-style
 * form. The constructor copies the request into m_values and fills the boxes from it. Choosing a
 * shape changes m_values at once, while the four numbers stay as text until OK. accept() then
 * parses them into m_values, has the whole answer validated, and closes the dialog only if both
 * steps succeed; otherwise it points at the box to correct and stays open.
 */
#include "gui/CApertDlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frontend/PageRules.h"
#include "gui/QtUi.h"

namespace {

// Shows the value with QString::number's default six significant digits, so 12.3456789 appears as
// 12.3457. accept() reads this text, not the number passed in here. The parent widget owns the
// box.
QLineEdit* NumberBox(double value, QWidget* parent)
{
    auto* box = new QLineEdit(QString::number(value), parent);
    box->setMaximumWidth(120);
    return box;
}

}  // namespace

CApertDlg::CApertDlg(const ApertureRequest& request, QWidget* parent) : QDialog(parent), m_values(request)
{
    setWindowTitle(QString::fromStdString(ApertureDialogTitle(request.m_surfaceNumber, request.m_label)));
    // Each dialog starts as circular, whatever type the request carried.
    m_values.m_apertureType = 0;

    auto* typeGroup = new QGroupBox(QStringLiteral("Aperture Type"), this);
    auto* typeLayout = new QVBoxLayout(typeGroup);
    auto* buttons = new QButtonGroup(this);
    // A text's position is the type number stored in m_apertureType, so a new order here must be
    // matched in ChooseType(), which tests for 1 and 3.
    const char* const kTypeTexts[] = {"&Circular", "&Elliptical", "&Square", "&Rectangular"};
    for (int k = 0; k < 4; ++k) {
        m_types[k] = new QRadioButton(QString::fromUtf8(kTypeTexts[k]), typeGroup);
        buttons->addButton(m_types[k], k);
        typeLayout->addWidget(m_types[k]);
        connect(m_types[k], &QRadioButton::toggled, this, [this, k](bool on) {
            // A change of shape toggles two buttons, one off and one on; only the one switched on
            // sets the type.
            if (on) ChooseType(k);
        });
    }

    auto* sizeGroup = new QGroupBox(QStringLiteral("Aperture Dimensions"), this);
    auto* sizeLayout = new QGridLayout(sizeGroup);
    m_xSemi = NumberBox(m_values.m_xSemi, sizeGroup);
    m_ySemi = NumberBox(m_values.m_ySemi, sizeGroup);
    auto* xLabel = new QLabel(QStringLiteral("Radial or \nX Semidiameter"), sizeGroup);
    auto* yLabel = new QLabel(QStringLiteral("Y Semidiameter"), sizeGroup);
    xLabel->setBuddy(m_xSemi);
    yLabel->setBuddy(m_ySemi);
    sizeLayout->addWidget(xLabel, 0, 0);
    sizeLayout->addWidget(m_xSemi, 0, 1);
    sizeLayout->addWidget(yLabel, 1, 0);
    sizeLayout->addWidget(m_ySemi, 1, 1);
    // What the rays need stands beside the initial values, which stay.
    const std::string estimate = ApertureEstimateText(request);
    if (!estimate.empty()) {
        m_estimate = new QLabel(QString::fromStdString(estimate), sizeGroup);
        sizeLayout->addWidget(m_estimate, 0, 2);
    }

    auto* shiftGroup = new QGroupBox(QStringLiteral("Aperture Decentration"), this);
    auto* shiftLayout = new QGridLayout(shiftGroup);
    m_xDecenter = NumberBox(m_values.m_xDecenter, shiftGroup);
    m_yDecenter = NumberBox(m_values.m_yDecenter, shiftGroup);
    shiftLayout->addWidget(new QLabel(QStringLiteral("X "), shiftGroup), 0, 0);
    shiftLayout->addWidget(m_xDecenter, 0, 1);
    shiftLayout->addWidget(new QLabel(QStringLiteral("Y "), shiftGroup), 1, 0);
    shiftLayout->addWidget(m_yDecenter, 1, 1);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CApertDlg::accept);

    // These inner layouts have no parent until addLayout() hands them to an outer one, which then
    // owns them.
    auto* right = new QVBoxLayout;
    right->addWidget(sizeGroup);
    right->addWidget(shiftGroup);
    auto* top = new QHBoxLayout;
    top->addWidget(typeGroup);
    top->addLayout(right);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    const std::string progress = ApertureProgressText(request);
    if (!progress.empty()) {
        // Which surface of how many, so that the user knows how long this goes on.
        m_progress = new QLabel(QString::fromStdString(progress), this);
        layout->addWidget(m_progress);
    }
    layout->addLayout(top);
    layout->addLayout(okRow);

    // Checking the button runs ChooseType() through its toggled signal, so this has to wait until
    // both size boxes exist.
    m_types[0]->setChecked(true);
    ChooseType(0);
    KeepMnemonicsOutOfBoxes(this);
    m_xSemi->setFocus();
}

// Disabling the Y box leaves its text in place, so going from elliptical to square and back keeps
// the number typed.
void CApertDlg::ChooseType(int type)
{
    m_values.m_apertureType = type;
    m_xSemi->setEnabled(true);
    // Circular and square apertures have one size.
    m_ySemi->setEnabled(type == 1 || type == 3);
}

void CApertDlg::accept()
{
    struct Box {
        QLineEdit* box;
        double* value;
    };
    // The order here decides which box is reported first when several are not numbers. Each press
    // of OK reads all four again.
    const Box boxes[] = {{m_xSemi, &m_values.m_xSemi},
                         {m_ySemi, &m_values.m_ySemi},
                         {m_xDecenter, &m_values.m_xDecenter},
                         {m_yDecenter, &m_values.m_yDecenter}};
    for (const Box& b : boxes)
        if (!ReadNumberBox(b.box->text().toStdString(), *b.value)) {
            RefuseBox(b.box, QString::fromUtf8(kNotANumberMessage));
            return;
        }
    // The Y size is checked even when its box is disabled.
    const std::string problem = ValidateApertureAnswer(m_values);
    if (!problem.empty()) {
        // The message's first letter picks the box: text starting with "Y" points at the Y size,
        // anything else at the X size. Rewording those messages can therefore move the focus.
        RefuseBox(problem.rfind("Y", 0) == 0 ? m_ySemi : m_xSemi, QString::fromStdString(problem));
        return;
    }
    QDialog::accept();
}
