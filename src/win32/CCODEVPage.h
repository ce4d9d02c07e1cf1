#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontend/PageRules.h"
#include "frontend/Step1Background.h"
#include "frontend/Step1Section.h"
#include "win32/WizardPage.h"

// Step 1: the sequence file and the pre-scan report of what will not
// translate cleanly, with one recommendation.
class CCODEVPage : public WizardPage, public Step1Fields {
public:
    explicit CCODEVPage(CDriverSheet& sheet);
    ~CCODEVPage() override;

    // Scans beside the event loop: the report and then the drawing come
    // when ready.
    void PreScan();
    // Shows the report of the scan under way once it is done (Next judges
    // by it).
    void WaitForScan();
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
    void OnWorkDone(int kind, int job) override;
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
    void FitColumns();
    void ShowRecommendation(const std::string& text, bool warning);
    void Scanned(std::unique_ptr<Step1Report> report);
    void Drawn(std::unique_ptr<SectionDrawing> drawing, HBITMAP picture);
    void ShowDrawing(SectionDrawing drawing, HBITMAP picture);

    // The list holds no rows of its own (a virtual list): it asks for the
    // cells of the rows it shows, so a long lens's report goes in at once.
    std::vector<Step1Row> m_rows;
    SectionDrawing m_drawing;   // of the scanned file; no lines without a lens
    HBITMAP m_picture = nullptr;  // of a large m_drawing, painted beside the event loop at the panel's size
    RECT m_iconPlace = {};  // of the icon and the text beside it, in page coordinates
    RECT m_textPlace = {};

    // Pictures the drawing's worker painted, by job, until the page takes
    // them. Kept longer than the worker (declared before it).
    struct Pictures {
        ~Pictures();
        std::mutex m_mutex;
        std::map<int, HBITMAP> m_byJob;
        HBITMAP Take(int job);
    };
    Pictures m_pictures;
    Step1Background m_background;
};
