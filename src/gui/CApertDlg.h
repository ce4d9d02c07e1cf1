#pragma once

#include <QDialog>

#include "platform/UserInterface.h"

class QLabel;
class QLineEdit;
class QRadioButton;
class QPushButton;

// The aperture prompt for a surface without an aperture.
class CApertDlg : public QDialog {
public:
    CApertDlg(const ApertureRequest& request, QWidget* parent = nullptr);

    // OK: the numbers are read and checked; a refused value keeps the dialog open.
    void accept() override;

    ApertureRequest m_values;
    QRadioButton* m_types[4] = {};  // Circular, Elliptical, Square, Rectangular
    QLineEdit* m_xSemi = nullptr;
    QLineEdit* m_ySemi = nullptr;
    QLineEdit* m_xDecenter = nullptr;
    QLineEdit* m_yDecenter = nullptr;
    QPushButton* m_ok = nullptr;
    QLabel* m_progress = nullptr;  // "surface 4, 3 of 11", when counted
    QLabel* m_estimate = nullptr;  // the rays' estimate, when there is one

private:
    void ChooseType(int type);
};
