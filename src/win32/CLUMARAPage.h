#pragma once

#include "win32/WizardPage.h"

// Step 2: the INR file and the translation options.
class CLUMARAPage : public WizardPage {
public:
    explicit CLUMARAPage(CDriverSheet& sheet);

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    // Every time the page is shown: the sheet's INR path, which step 1
    // derives again whenever it is left.
    void OnSetActive() override;
    // Next: checks the entries and hands them to the sheet.
    bool OnWizardNext() override;
};
