#pragma once

#include "win32/WizardPage.h"

// Step 2: the INR file and the translation options.
class CLUMARAPage : public WizardPage {
public:
    explicit CLUMARAPage(CDriverSheet& sheet);

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    // Every time the page is shown: the sheet's INR path, the first time and
    // after a different lens was chosen; otherwise what the box holds stays.
    void OnSetActive() override;
    // Next: checks the entries and hands them to the sheet.
    bool OnWizardNext() override;

private:
    int m_shownLensChoice = -1;  // the sheet's lens choice the INR box shows
};
