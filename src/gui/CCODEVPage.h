#pragma once

#include <QWizardPage>
#include <memory>
#include <string>
#include <vector>

#include "frontend/PageRules.h"
#include "frontend/Step1Background.h"

class CDriverSheet;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTreeWidget;
class SectionView;

// Step 1: the sequence file and the pre-scan report of what will not
// translate cleanly, with one recommendation.
class CCODEVPage : public QWizardPage, public Step1Fields {
public:
    explicit CCODEVPage(CDriverSheet& sheet);
    ~CCODEVPage() override;

    void OnInitDialog(const std::string& presetPath);
    void OnSelectFile();
    // The catalog folder chosen with its Browse... or typed: scanned again.
    void OnSelectCatalogDir();
    void OnCatalogDirTyped();
    // Next: refuses an empty or unreadable path, and scans a path typed by
    // hand before letting the user go on.
    bool validatePage() override;
    // Scans beside the event loop: the report and then the drawing come
    // when ready.
    void PreScan();
    bool ScanPending() const { return m_background.ScanPending(); }
    // Shows the report of the scan under way once it is done (Next judges
    // by it).
    void WaitForScan();
    // A negative surface number with no text empties the report.
    void AddReportRow(int surface, const std::string& command, const std::string& message,
                      const std::string& explanation);
    void ShowReport(const Step1Report& report);
    // Whether the drawing of the file last chosen is still to come.
    bool DrawingPending() const { return m_background.ScanPending() || m_background.DrawingPending(); }
    // Whether rows of the report shown last are still to go in.
    bool ReportPending() const { return m_reportPending; }
    // The most rows that go into the report at once: a long lens's report
    // goes in by parts, so that the page shows and answers meanwhile.
    static constexpr std::size_t kRowsAtOnce = 2000;

    // Report column widths before anything is in them, in average character
    // widths of the page font.
    static constexpr int kColumnChars[4] = {8, 15, 25, 50};

    CDriverSheet& m_sheet;
    QLineEdit* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QLineEdit* m_catalogPath = nullptr;
    QPushButton* m_catalogBrowse = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_recommendation = nullptr;
    SectionView* m_section = nullptr;  // the lens as the pre-scanned file draws it
    QSplitter* m_splitter = nullptr;   // between the report and the drawing
    int m_rowCounter = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRow(const Step1Row& row);
    void AddRowsLater(std::shared_ptr<const std::vector<Step1Row>> rows, std::size_t from);
    // Every column to its text within the list's width (FitReportColumns).
    void FitColumns();

    void Scanned(std::unique_ptr<Step1Report> report);

    int m_reportScan = 0;  // rows of an earlier report still to go in are left out
    bool m_reportPending = false;
    Step1Background m_background;
};
