#pragma once

#include <string>

#include <vector>

#include "frontend/PageRules.h"
#include "frontend/Step1Section.h"
#include "win32/WizardPage.h"

// Step 1: the sequence file and the pre-scan report of what will not
// translate cleanly, with one recommendation.
class CCODEVPage : public WizardPage, public Step1Fields {
public:
    explicit CCODEVPage(CDriverSheet& sheet);

    void PreScan();
    void ShowReport(const Step1Report& report);

    // Report column widths before anything is in them, in average character
    // widths of the page font.
    static constexpr int kColumnChars[4] = {8, 15, 25, 50};

    int m_rowCounter = 0;

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int code) override;
    void OnSetActive() override;
    bool OnWizardNext() override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
    void OnDeferred() override;
    bool OnControlNotify(NMHDR& header, LRESULT& result) override;

private:
    void OnSelectFile();
    // The catalog folder chosen with its Browse... or typed: scanned again.
    void OnSelectCatalogDir();
    void OnCatalogDirTyped();
    // The section drawing in its panel, as large as the panel allows, its
    // labels in the page's font.
    void PaintSection(const DRAWITEMSTRUCT& item);
    void ClearReport();
    void AddRow(const Step1Row& r);
    void FitColumns();
    void ShowRecommendation(const std::string& text, bool warning);

    std::vector<Step1Row> m_rows;  // as shown, for the rows' tips
    SectionDrawing m_drawing;      // of the scanned file; no lines without a lens
    RECT m_iconPlace = {};  // of the icon and the text beside it, in page coordinates
    RECT m_textPlace = {};
};
