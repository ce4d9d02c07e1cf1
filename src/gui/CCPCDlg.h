#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The CPC sampling prompt: how many connected edge points represent a CPC surface.
class CCPCDlg : public QDialog {
public:
    CCPCDlg(int surfaceNumber, int edgePoints, QWidget* parent = nullptr);

    // OK: a whole number from 10 to 1000000, else the dialog stays open.
    void accept() override;

    int m_surfaceNumber;
    int m_edgePoints;
    QLineEdit* m_edgePointsBox = nullptr;
    QPushButton* m_ok = nullptr;
};
