#pragma once

#include "win32/WizardPage.h"

// Step 3: the media notice and the zoom choice; Finish translates.
class CLUMARA2Page : public WizardPage {
public:
    explicit CLUMARA2Page(CDriverSheet& sheet);

    int m_zoomMode = 0;
    int m_zoomPositionValue = 1;
    int m_originSurfaceValue = 1;

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void OnSetActive() override;
    // Finish: checks the zoom numbers, then translates; a translation that
    // did not write every file keeps the wizard open, so that the user can
    // go back and correct the INR path.
    bool OnWizardFinish() override;

private:
    void ChooseMode(int mode);
};
