#pragma once

#include <QWizardPage>

class CDriverSheet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Step 3: the media notice and the zoom choice; Finish translates.
class CLUMARA2Page : public QWizardPage {
public:
    explicit CLUMARA2Page(CDriverSheet& sheet);

    // Every time the page is shown: how many zoom positions the lens has.
    void OnSetActive();

    // Finish: checks the zoom numbers, then runs the translation; the wizard
    // closes only when every file was written.
    bool validatePage() override;
    void cleanupPage() override {}

    CDriverSheet& m_sheet;
    QLabel* m_notice = nullptr;
    QLabel* m_zoomCount = nullptr;
    QRadioButton* m_modes[4] = {};  // first position, position n, all, all with origin
    QLineEdit* m_zoomPosition = nullptr;
    QLineEdit* m_originSurface = nullptr;
    QCheckBox* m_verify = nullptr;
    int m_zoomMode = 0;
    int m_zoomPositionValue = 1;
    int m_originSurfaceValue = 1;
    bool m_translated = false;  // the translation wrote every file

private:
    void ChooseMode(int mode);
};
