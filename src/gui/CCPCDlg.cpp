/*
 * Asks how many connected points should stand for a CPC surface and keeps the answer in
 * m_edgePoints. The box starts with the caller's number, and OK or Enter runs accept, which either
 * stores a checked value and closes the dialog or refuses the box and leaves both open and
 * unchanged.
 */
#include "gui/CCPCDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/PageRules.h"
#include "gui/QtUi.h"
#include "platform/UserInterface.h"

CCPCDlg::CCPCDlg(int surfaceNumber, int edgePoints, QWidget* parent)
    : QDialog(parent), m_surfaceNumber(surfaceNumber), m_edgePoints(edgePoints)
{
    setWindowTitle(QString::fromStdString(CpcDialogTitle(surfaceNumber)));
    m_edgePointsBox = new QLineEdit(QString::number(edgePoints), this);
    m_edgePointsBox->setMaximumWidth(100);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CCPCDlg::accept);

    auto* series = new QLabel(QStringLiteral("The translator will represent the surface as a series of "), this);
    series->setBuddy(m_edgePointsBox);
    auto* row = new QHBoxLayout;
    row->addWidget(series);
    row->addWidget(m_edgePointsBox);
    row->addWidget(new QLabel(QStringLiteral("connected EDGE points."), this));
    row->addStretch();
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("This surface is a SPS CPC surface  in CODE V."), this));
    layout->addLayout(row);
    layout->addLayout(okRow);
    KeepMnemonicsOutOfBoxes(this);
    m_edgePointsBox->setFocus();
    // With the number selected, typing replaces it at once.
    m_edgePointsBox->selectAll();
}

void CCPCDlg::accept()
{
    double value = 0.0;
    // The range is tested only if the text could be read as a number, so value is meaningful by
    // then.
    if (!ReadNumberBox(m_edgePointsBox->text().toStdString(), value) || !IsValidCpcEdgePoints(value)) {
        RefuseBox(m_edgePointsBox, QStringLiteral("Enter a whole number from 10 to 1000000."));
        return;
    }
    // Stored before the dialog closes, so a caller sees the new number as soon as it returns. The
    // cast loses nothing for a whole number up to 1000000.
    m_edgePoints = static_cast<int>(value);
    QDialog::accept();
}
