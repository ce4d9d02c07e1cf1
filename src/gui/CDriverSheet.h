#pragma once

#include <QString>
#include <QUrl>
#include <QWizard>
#include <functional>
#include <memory>
#include <string>

#include "entry/Conversion.h"
#include "frontend/DriverSheet.h"
#include "gui/QtUi.h"

class CCODEVPage;
class CLUMARAPage;
class CLUMARA2Page;

// The translation wizard: step 1 the sequence file and its pre-scan report,
// step 2 the INR file and the options, step 3 the zoom choice and Finish.
class CDriverSheet : public QWizard {
public:
    // presetPath (when the host gave none) fills step 1 as if it had been
    // chosen with Browse.
    CDriverSheet(HostState& host, const QString& caption, QWidget* parent = nullptr,
                 const std::string& presetPath = {});
    ~CDriverSheet() override;

    void SetInputFile(const std::string& path) { m_values.SetInputFile(path); }
    void OnHelp();
    // Shows a help page in the desktop's viewer; a box owned by owner says
    // so, naming the page, when it cannot.
    static void ShowHelpPage(QWidget* owner, const QUrl& url);
    // The folder of the installed help pages.
    static QString HelpDirectory();
    // The glass table beside the program, else the installed one, else the source tree's.
    static std::string GlassDataPath();

    SheetValues m_values;  // hand-over fields of the steps
    HostState& m_host;
    QtUi m_ui;
    CCODEVPage* m_step1 = nullptr;
    CLUMARAPage* m_step2 = nullptr;
    CLUMARA2Page* m_step3 = nullptr;

    // The file dialogs and the help viewer; an empty path means the dialog
    // was cancelled. Tests put their own in place.
    std::function<QString()> m_chooseSequenceFile;
    std::function<QString()> m_chooseInrFile;
    std::function<QString()> m_chooseCatalogDir;
    std::function<void(const QUrl&)> m_showHelp;

private:
    void Activate(int id);
};

// The file dialogs of the two Browse buttons, set up but not shown.
std::unique_ptr<class QFileDialog> MakeSequenceFileDialog(QWidget* parent);
std::unique_ptr<class QFileDialog> MakeInrFileDialog(QWidget* parent);
