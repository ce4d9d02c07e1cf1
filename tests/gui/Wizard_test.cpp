#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include "GuiTestSupport.h"
#include "OptionDefaults.h"
#include "TestSupport.h"
#include "entry/CheckRequest.h"
#include "entry/Translate.h"
#include "gui/CApertDlg.h"
#include "gui/CCODEVPage.h"
#include "gui/CCPCDlg.h"
#include "gui/CDriverSheet.h"
#include "gui/CLUMARA2Page.h"
#include "gui/CLUMARAPage.h"
#include "gui/LensSection.h"
#include "prepare/TranslationOptions.h"

namespace {

const QString kCaption = QStringLiteral("CODE V to LUMARA Translator");

// Surfaces 0 to 3; surface 2 has no aperture.
const char* const kOpenLens =
    "DIM M\nWL 587.6\nEPD 10\nYAN 0 5\nSO 0 1E10\n"
    "S 40 4 517.642\n  CIR 6\nS -60 10\nS 0 0\n  CIR 10\nGO\n";
// Surfaces 0 to 3, every one with an aperture, nothing to report.
const char* const kCleanLens = "DIM M\nWL 587.6\nEPD 10\nYAN 0\nSO 0 1E10\nS 40 4\n  CIR 6\nS -60 10\n  CIR 6\nS 0 0\n  CIR 10\nGO\n";

std::string Quote(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The command-line program on the same lens, for comparison.
int RunCli(const std::vector<std::string>& args, const std::string& answers, const TempDir& dir)
{
    WriteFile(dir.Path("answers"), answers);
    std::string command = "SOURCE_DATE_EPOCH=0 " + Quote(SEQ2INR_BINARY);
    for (const auto& a : args) command += " " + Quote(a);
    command += " -q <" + Quote(dir.Path("answers")) + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

using ReportRows = std::vector<std::vector<QString>>;

class Wizard : public ::testing::Test {
protected:
    CDriverSheet& Open(const std::string& preset = {})
    {
        m_sheet = std::make_unique<CDriverSheet>(m_host, QString(), nullptr, preset);
        m_sheet->m_chooseSequenceFile = [this] { return QString::fromStdString(m_nextSequenceFile); };
        m_sheet->m_chooseInrFile = [this] { return QString::fromStdString(m_nextInrFile); };
        m_sheet->m_showHelp = [this](const QUrl& url) { m_helpShown.push_back(url); };
        m_sheet->show();
        // The scan runs beside the event loop; these cases look at its report.
        m_sheet->m_step1->WaitForScan();
        return *m_sheet;
    }
    std::string Lens(const std::string& name, const std::string& text)
    {
        WriteFile(m_dir.Path(name), text);
        return m_dir.Path(name);
    }
    void Press(QWizard::WizardButton button)
    {
        QTest::mouseClick(m_sheet->button(button), Qt::LeftButton);
        // Next on a path typed by hand scans it.
        m_sheet->m_step1->WaitForScan();
        // Lay out the page now shown, so that clicks land on its controls.
        QApplication::processEvents();
    }
    // Clicks a check box or radio button on its indicator: its text may not
    // fill the whole control.
    static void Choose(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    void Type(QLineEdit* box, const QString& text)
    {
        box->clear();
        QTest::keyClicks(box, text);
    }
    void Browse(const std::string& path)
    {
        m_nextSequenceFile = path;
        QTest::mouseClick(m_sheet->m_step1->m_browse, Qt::LeftButton);
        m_sheet->m_step1->WaitForScan();
    }
    ReportRows Rows() const
    {
        ReportRows rows;
        QTreeWidget* list = m_sheet->m_step1->m_list;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            std::vector<QString> row;
            for (int c = 0; c < 4; ++c) row.push_back(list->topLevelItem(i)->text(c));
            rows.push_back(row);
        }
        return rows;
    }
    // The message boxes seen since the last call.
    std::vector<QString> Messages()
    {
        std::vector<QString> texts = m_watcher.Texts();
        for (const SeenMessage& m : m_watcher.m_messages) {
            EXPECT_EQ(m.title, kCaption);
            EXPECT_EQ(m.icon, QMessageBox::Warning);
        }
        m_watcher.m_messages.clear();
        return texts;
    }

    ScopedEnv m_epoch{"SOURCE_DATE_EPOCH", "0"};
    ScopedEnv m_noCatalogs{"LUMARA_INSTALLATION_DIR", nullptr};
    TempDir m_dir;
    HostState m_host;
    ModalWatcher m_watcher;
    std::unique_ptr<CDriverSheet> m_sheet;
    std::string m_nextSequenceFile;
    std::string m_nextInrFile;
    std::vector<QUrl> m_helpShown;
};

TEST_F(Wizard, Step1ControlsAndButtons)
{
    CDriverSheet& sheet = Open();
    EXPECT_EQ(sheet.windowTitle(), kCaption + " - Step 1");
    CCODEVPage& page = *sheet.m_step1;
    const QStringList groups = {page.m_path->parentWidget()->property("title").toString(),
                                page.m_recommendation->parentWidget()->property("title").toString()};
    EXPECT_EQ(groups, QStringList({"Select CODEV Lens (sequence) File", "Recommendation"}));
    EXPECT_EQ(Plain(page.m_browse->text()), "Browse...");
    QHeaderView* header = page.m_list->header();
    const int charWidth = page.m_list->fontMetrics().averageCharWidth();
    const char* const titles[] = {"Surface", "Command", "Message", "Explanation"};
    const int chars[] = {8, 15, 25, 50};
    QApplication::processEvents();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(page.m_list->headerItem()->text(c), titles[c]);
        if (c < 3) {
            EXPECT_GE(header->sectionSize(c), chars[c] * charWidth) << c;
        }
        EXPECT_EQ(page.m_list->headerItem()->textAlignment(c) & Qt::AlignHorizontal_Mask, 0) << "left-aligned";
    }
    // The last column takes the rest of the width.
    EXPECT_TRUE(header->stretchLastSection());
    EXPECT_GE(header->sectionPosition(3) + header->sectionSize(3), page.m_list->viewport()->width());
    // Only Next is offered on step 1; keyboard order runs from the path to Browse.
    EXPECT_FALSE(sheet.button(QWizard::BackButton)->isEnabled());
    EXPECT_TRUE(sheet.button(QWizard::NextButton)->isEnabled());
    EXPECT_FALSE(sheet.button(QWizard::FinishButton)->isVisible());
    EXPECT_TRUE(sheet.button(QWizard::HelpButton)->isVisible());
    EXPECT_EQ(page.m_path->nextInFocusChain(), page.m_browse);
}

TEST_F(Wizard, Step1ReportAndRecommendation)
{
    struct Case {
        const char* lens;
        ReportRows rows;
        const char* recommendation;
        bool icon;
        int lastSurface;
        int zoomCount;
    };
    const Case cases[] = {
        {"FNO 5\nSO 0 1E10\nS 10 5 517.642\n  CIR 5\nS 0 0\nGO\n",
         {{"System", "FNO 5", "Unsupported CODE V command", "Image space f/number"},
          {"1", "S 10 5 517.642", "Model (fictitious) glass found", ""},
          {"2", "", "No apertures found", ""}},
         "Special surface types and/or materials were found; check LUMARA model", true, 2, 1},
        {"SO 0 1E10\nS 0 0\n  CIR 1\nPIK\nZOO 4\nZOO 9\nGO\n",
         {{"1", "PIK",
           "line 4: PIK on surface 1 was not honoured (parameter pickup); the surface keeps the values the file gives it",
           "Parameter pickup"},
          {"1", "ZOO 4", "Zoom system", ""}},
         "Unsupported commands were found and could affect translation accuracy", true, 1, 4},
        // A maker without a catalog file: never found.
        {"SO 0 1E10\nS 1 1 GLASS_NSG\n  CIR 1\nS 0 0\n  CIR 2\nGO\n",
         {{"1", "S 1 1 GLASS_NSG", "GLASS NOT FOUND", ""}},
         "Unknown material encountered; correct SEQ file or manually add to LUMARA INR file", true, 2, 1},
        // No LUMARA catalog to look in: not checked, and not called unknown.
        {"SO 0 1E10\nS 1 1 N-BK7_SCHOTT\n  CIR 1\nS 1 1 GLASS_OHARA_X\n  CIR 1\nS 0 0\n  CIR 2\nGO\n",
         {{"1", "S 1 1 N-BK7_SCHOTT", "Glass not checked: no LUMARA glass catalog found",
           "No catalog folder is named; the shipped glass table lists it (SCHOTT N-BK7)"},
          {"2", "S 1 1 GLASS_OHARA_X", "Glass not checked: no LUMARA glass catalog found",
           "No catalog folder is named; the shipped glass table does not list it either"}},
         "Catalog glasses were not checked: no LUMARA glass catalog folder is named; choose the folder of the LUMARA "
         "glass catalogs under \"LUMARA Glass Catalog Folder\" above, or start the translator with "
         "LUMARA_INSTALLATION_DIR set to the LUMARA folder (catalogs in its doc folder)",
         false, 3, 1},
        {"SO 0 1E10\nS 0 0\nGO\n", {{"1", "", "No apertures found", ""}},
         "Missing apertures on some surfaces; correct SEQ file or set default in next dialog", true, 1, 1},
        {"SO 0 1E10\nS 0 0\n  CIR 1\nMCO\nGO\n", {{"1", "MCO", "Lens module aberrations not supported", ""}},
         "CODE V lens is ready for translation", false, 1, 1},
    };
    CDriverSheet& sheet = Open();
    // With nothing chosen yet the report says what to do.
    EXPECT_EQ(Rows(), (ReportRows{{"", "", "No CODE V lens (sequence) file chosen", ""}}));
    EXPECT_EQ(sheet.m_step1->m_recommendation->text(),
              "Choose a CODE V lens (sequence) file with Browse... or type its path");
    EXPECT_FALSE(sheet.m_step1->m_icon->isVisibleTo(&sheet));
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = Lens("case" + std::to_string(i++) + ".seq", c.lens);
        Browse(path);
        EXPECT_EQ(sheet.m_step1->m_path->text().toStdString(), path);
        EXPECT_EQ(Rows(), c.rows) << c.lens;
        EXPECT_EQ(sheet.m_step1->m_recommendation->text(), c.recommendation) << c.lens;
        EXPECT_EQ(sheet.m_step1->m_icon->isVisibleTo(&sheet), c.icon) << c.lens;
        EXPECT_EQ(sheet.m_values.m_lastSurface, c.lastSurface) << c.lens;
        EXPECT_EQ(sheet.m_values.m_zoomCount, c.zoomCount) << c.lens;
        EXPECT_EQ(sheet.m_values.m_request.m_outputPath, DefaultInrPath(path));
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Wizard, Step1RecommendationTakesTheIconPlaceWhenReady)
{
    CDriverSheet& sheet = Open(Lens("warn.seq", kOpenLens));
    QLabel* icon = sheet.m_step1->m_icon;
    QLabel* text = sheet.m_step1->m_recommendation;
    QApplication::sendPostedEvents();
    ASSERT_TRUE(icon->isVisible());
    const int iconLeft = icon->x();
    EXPECT_GE(text->x(), iconLeft + icon->width());
    Browse(Lens("clean.seq", kCleanLens));
    QApplication::sendPostedEvents();
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(text->x(), iconLeft);
}

// What reading the file says is a row of the report: no message box before
// the wizard's window, and none at Finish for the same note.
TEST_F(Wizard, Step1NotesAreRowsShownOnce)
{
    const std::string blank = Lens("blank.seq", "SO 0 1E10\nS 0 0\n\nCIR 1\nGO\n");
    CDriverSheet& sheet = Open(blank);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Rows(), (ReportRows{{"", "", "1 blank line was skipped (line 3)", ""}}));
    // The scan goes on past it: the aperture after the blank line is seen.
    EXPECT_EQ(sheet.m_values.m_lastSurface, 1);
    Browse(blank);
    EXPECT_EQ(Rows().size(), 1u);
    Press(QWizard::NextButton);
    Press(QWizard::NextButton);
    Press(QWizard::FinishButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(Messages(), std::vector<QString>{QString::fromStdString(
                              "Translation is complete!\n\nCODE V file is " + blank + "\n\nLUMARA file is " +
                              m_dir.Path("blank.inr"))});
}

// Without a readable lens the report says why and what to do; a host's file
// cannot be browsed for, so the advice differs.
TEST_F(Wizard, Step1WithoutALensSaysWhy)
{
    const std::string missing = m_dir.Path("nonexistent.seq");
    for (const bool hostFile : {false, true}) {
        m_host.m_inputFlag = hostFile;
        m_host.m_inputPath = missing;
        CDriverSheet& sheet = Open(hostFile ? std::string() : missing);
        EXPECT_EQ(Rows(), (ReportRows{{"", QString::fromStdString(missing), "Cannot open CODE V lens (sequence) file",
                                       "No such file or directory"}}));
        EXPECT_EQ(sheet.m_step1->m_recommendation->text().toStdString(),
                  hostFile ? "The file cannot be read; cancel and give the translator another file"
                           : "The file cannot be read; correct the path or choose another file with Browse...");
        EXPECT_TRUE(sheet.m_step1->m_icon->isVisibleTo(&sheet));
        EXPECT_FALSE(sheet.m_step1->m_section->HasDrawing());
        EXPECT_TRUE(Messages().empty());
    }
}

// Columns as wide as what they hold; a cell shows its text whole when pointed at.
TEST_F(Wizard, Step1ColumnsFitTheirContent)
{
    const std::string statement = "S 12.3456789012 4.5678901234 VERY_LONG_GLASS_NAME_OHARA";
    CDriverSheet& sheet = Open(Lens("long.seq", "SO 0 1E10\n" + statement + "\n  CIR 1\nS 0 0\n  CIR 1\nGO\n"));
    QTreeWidget* list = sheet.m_step1->m_list;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list->topLevelItem(0);
    EXPECT_EQ(row->text(1).toStdString(), statement);
    EXPECT_EQ(row->toolTip(1).toStdString(), statement);
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(list->columnWidth(c), list->fontMetrics().horizontalAdvance(row->text(c))) << c;
    Messages();
}

// The catalog folder is named on step 1: the scan looks there at once, the
// recommendation names the field, and the next wizard of the session starts
// with the folder, as the environment variable would.
TEST_F(Wizard, Step1NamesTheCatalogFolderForTheSession)
{
    const std::string catalogs = m_dir.Path("lumara-doc");
    std::filesystem::create_directory(catalogs);
    WriteFile(catalogs + "/Schott.cat", "N-BK7 1.5168 64.17\n");
    const std::string lens = Lens("lens.seq", "SO 0 1E10\nS 1 1 N-BK7_SCHOTT\n  CIR 1\nS 0 0\n  CIR 2\nGO\n");
    {
        CDriverSheet& sheet = Open(lens);
        CCODEVPage& page = *sheet.m_step1;
        EXPECT_EQ(page.m_catalogPath->parentWidget()->property("title").toString(), "LUMARA Glass Catalog Folder");
        EXPECT_TRUE(page.m_catalogPath->text().isEmpty());
        EXPECT_EQ(Rows().size(), 1u);
        EXPECT_EQ(page.m_recommendation->text().indexOf("--catalog-dir"), -1);
        EXPECT_NE(page.m_recommendation->text().indexOf("\"LUMARA Glass Catalog Folder\" above"), -1);
        sheet.m_chooseCatalogDir = [&catalogs] { return QString::fromStdString(catalogs); };
        QTest::mouseClick(page.m_catalogBrowse, Qt::LeftButton);
        page.WaitForScan();
        EXPECT_EQ(page.m_catalogPath->text().toStdString(), catalogs);
        EXPECT_EQ(Rows(), ReportRows{});
        EXPECT_EQ(page.m_recommendation->text(), "CODE V lens is ready for translation");
    }
    m_sheet.reset();
    CDriverSheet& again = Open(lens);
    EXPECT_EQ(again.m_step1->m_catalogPath->text().toStdString(), catalogs);
    EXPECT_EQ(again.m_step1->m_recommendation->text(), "CODE V lens is ready for translation");
    // A folder typed by hand is taken when the box is left.
    Type(again.m_step1->m_catalogPath, QString::fromStdString(m_dir.Path("elsewhere")));
    Q_EMIT again.m_step1->m_catalogPath->editingFinished();
    again.m_step1->WaitForScan();
    EXPECT_EQ(m_host.m_catalogDir, m_dir.Path("elsewhere"));
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_TRUE(Messages().empty());
}

// At the window's own size every cell of the sample lenses' reports shows
// its whole text: on one line, or wrapped within the row's height, with no
// column past the list's right edge.
TEST_F(Wizard, Step1CorpusReportsReadWholeAtTheDefaultSize)
{
    const std::filesystem::path corpus = SEQ2INR_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "the sample lens folder " << corpus.lexically_normal().string() << " is absent";
    int cells = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".seq") continue;
        CDriverSheet& sheet = Open(entry.path().string());
        QApplication::processEvents();
        QTreeWidget* list = sheet.m_step1->m_list;
        const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        const int right = list->viewport()->width();
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            for (int c = 0; c < 4; ++c) {
                QTreeWidgetItem* row = list->topLevelItem(r);
                const QRect cell = list->visualItemRect(row).intersected(
                    QRect(list->header()->sectionViewportPosition(c), -100000, list->columnWidth(c), 200000));
                const QRect needed = list->fontMetrics().boundingRect(QRect(0, 0, cell.width() - margin, 100000),
                                                                      Qt::TextWordWrap, row->text(c));
                const std::string where = entry.path().filename().string() + " row " + std::to_string(r) +
                                          " column " + std::to_string(c) + ": " + row->text(c).toStdString();
                EXPECT_LE(needed.width(), cell.width() - margin) << where;
                EXPECT_LE(needed.height(), cell.height()) << where;
                EXPECT_LE(cell.right(), right) << where;
                ++cells;
            }
        Messages();
    }
    EXPECT_GT(cells, 0);
}

// Pixels of the drawing's marginal ray colour (#d62728, thin lines blended
// with the white ground) on the widget as shown.
int MarginalRayPixels(QWidget* view)
{
    const QImage image = view->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > c.green() + 40 && c.red() > c.blue() + 40;
        }
    return count;
}

TEST_F(Wizard, Step1DrawsTheSectionUnderTheReport)
{
    CDriverSheet& sheet = Open();
    SectionView* view = sheet.m_step1->m_section;
    EXPECT_EQ(view->parentWidget()->property("title").toString(), "Section");
    EXPECT_FALSE(view->HasDrawing());

    // R1 40, R2 -60, 4 thick, n 1.517: power 0.517/40 + 0.517/60 - 4/1.517 * 0.517/40 * 0.517/60
    // = 0.0212480, EFL 47.0632; EPD 10 gives f/4.7063.
    const std::string open = Lens("open.seq", kOpenLens);
    Browse(open);
    // The report first, the drawing when it is ready.
    for (int waited = 0; sheet.m_step1->DrawingPending() && waited < 20000; waited += 10) QTest::qWait(10);
    EXPECT_TRUE(view->HasDrawing());
    EXPECT_GT(MarginalRayPixels(view), 20);
    // Under the report, both across the page, with a splitter between them.
    QWidget* list = sheet.m_step1->m_list;
    EXPECT_GE(view->mapTo(&sheet, QPoint()).y(), list->mapTo(&sheet, QPoint()).y() + list->height());
    EXPECT_EQ(list->parentWidget(), static_cast<QWidget*>(sheet.m_step1->m_splitter));
    EXPECT_EQ(view->parentWidget()->parentWidget(), static_cast<QWidget*>(sheet.m_step1->m_splitter));
    EXPECT_GE(list->width(), sheet.m_step1->width() - 40);
    const std::string svg = SectionOfFile(open, sheet.m_values.Counts(), sheet.m_values.m_request.m_glassDataPath);
    EXPECT_NE(svg.find("open.seq, EFL 47.0632, f/4.7063 - "), std::string::npos);
    // The drawing takes the panel's width; its caption is told in the page's
    // own font under it, not shrunk with the drawing.
    // (The page draws at the lens's own wavelength, 587.6 nm, where the model
    // glass is a little off its d-line index: hence not 47.0632.)
    EXPECT_TRUE(view->Caption().startsWith("open.seq, EFL 47.063")) << view->Caption().toStdString();
    EXPECT_TRUE(view->Caption().endsWith(" - red: marginal ray, green: chief ray (paraxial)"));
    EXPECT_EQ(view->font().pointSizeF(), QApplication::font().pointSizeF());
    EXPECT_GE(view->width(), view->parentWidget()->contentsRect().width() - 30);
    // As large as the panel allows: across its width or its height, and it
    // grows with the panel.
    const QRectF before = view->DrawingRect();
    EXPECT_TRUE(before.width() >= 0.95 * view->width() || before.height() >= 0.8 * view->height())
        << before.width() << "x" << before.height() << " in " << view->width() << "x" << view->height();
    sheet.resize(sheet.width() + 300, sheet.height() + 300);
    QApplication::processEvents();
    EXPECT_GT(view->DrawingRect().width(), before.width() + 50);
    // Drawing asks and says nothing: surface 2 has no aperture and gets the beam's size.
    EXPECT_EQ(m_watcher.m_rejected, 0);
    EXPECT_TRUE(Messages().empty());

    // A file without a lens clears the picture; the last lens is not left standing.
    Browse(Lens("empty.seq", "GO\n"));
    QApplication::processEvents();
    EXPECT_FALSE(view->HasDrawing());
    EXPECT_EQ(MarginalRayPixels(view), 0);
    Messages();
}

TEST_F(Wizard, Step1LongLensComesInParts)
{
    // More report rows than go in at once (a glass not checked on every
    // element: no catalog folder) and more drawing points than are painted at
    // once: the rows go in by parts, in order, and the drawing is rendered
    // beside the event loop, shown when ready.
    CDriverSheet& sheet = Open();
    CCODEVPage& page = *sheet.m_step1;
    const int elements = static_cast<int>(CCODEVPage::kRowsAtOnce) + 100;
    std::string text = "DIM M\nWL 587.6\nEPD 10\nSO 0 1E10\n";
    for (int i = 0; i < elements; ++i) text += "S 50 4 N-BK7_SCHOTT\nCIR 10\nS -50 10\nCIR 10\n";
    Browse(Lens("long.seq", text + "SI 0 0\nCIR 10\nGO\n"));
    EXPECT_TRUE(page.ReportPending());
    EXPECT_EQ(page.m_list->topLevelItemCount(), static_cast<int>(CCODEVPage::kRowsAtOnce));
    SectionView* view = page.m_section;
    for (int waited = 0; (page.ReportPending() || page.DrawingPending() || view->RenderPending()) && waited < 120000;
         waited += 10)
        QTest::qWait(10);
    // Element i (from 0) has its glass on surface 2 i + 1.
    const ReportRows rows = Rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(elements));
    for (int i = 0; i < elements; ++i) {
        ASSERT_EQ(rows[i][0], QString::number(2 * i + 1)) << "row " << i;
        ASSERT_EQ(rows[i][1], "S 50 4 N-BK7_SCHOTT") << "row " << i;
    }
    ASSERT_TRUE(view->HasDrawing());
    EXPECT_FALSE(view->RenderPending());
    const QImage image = view->grab().toImage();
    const QRect figure = view->DrawingRect().toRect();
    int drawn = 0;
    for (int y = figure.top(); y <= figure.bottom(); ++y)
        for (int x = figure.left(); x <= figure.right(); ++x) drawn += image.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_GT(drawn, 100);
    Messages();
}

// The window comes before the scan: a file that gives its bytes late (a
// FIFO, as a slow disk or a long lens would) leaves the window shown and
// answering, the report empty and the recommendation saying why; the report
// comes from the event loop when the bytes do.
TEST_F(Wizard, Step1WindowComesBeforeTheScan)
{
    const std::string slow = m_dir.Path("slow.seq");
    ASSERT_EQ(mkfifo(slow.c_str(), 0600), 0);
    m_sheet = std::make_unique<CDriverSheet>(m_host, QString(), nullptr, slow);
    m_sheet->show();
    CCODEVPage& page = *m_sheet->m_step1;
    const bool exposed = QTest::qWaitForWindowExposed(m_sheet.get());
    const bool pending = page.ScanPending();
    const int rows = page.m_list->topLevelItemCount();
    const QString waiting = page.m_recommendation->text();
    const bool icon = page.m_icon->isVisibleTo(m_sheet.get());
    // The page answers the user meanwhile.
    Type(page.m_path, QStringLiteral("typed"));
    const QString typed = page.m_path->text();
    // The scan waits for the bytes: they come now, whatever was seen (opened
    // without waiting, so that a scan that gave up fails here, not hangs).
    const int fifo = open(slow.c_str(), O_WRONLY | O_NONBLOCK);
    EXPECT_GE(fifo, 0) << "the scan stopped waiting for the file";
    if (fifo >= 0) {
        EXPECT_EQ(write(fifo, kOpenLens, std::strlen(kOpenLens)), static_cast<ssize_t>(std::strlen(kOpenLens)));
        close(fifo);
    }
    EXPECT_TRUE(exposed);
    EXPECT_TRUE(pending);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(waiting, "Scanning the CODE V lens (sequence) file...");
    EXPECT_FALSE(icon);
    EXPECT_EQ(typed, "typed");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page.ScanPending(); }, 60000));
    EXPECT_EQ(Rows(), (ReportRows{{"1", "S 40 4 517.642", "Model (fictitious) glass found", ""},
                                  {"2", "", "No apertures found", ""}}));
    EXPECT_EQ(page.m_recommendation->text(),
              "Special surface types and/or materials were found; check LUMARA model");
    EXPECT_TRUE(page.m_icon->isVisibleTo(m_sheet.get()));
    EXPECT_TRUE(page.m_prescanned);
    EXPECT_EQ(m_sheet->m_values.m_lastSurface, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page.DrawingPending(); }, 60000));
    EXPECT_TRUE(page.m_section->HasDrawing());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Wizard, Step1NextRules)
{
    CDriverSheet& sheet = Open();
    CCODEVPage& page = *sheet.m_step1;
    const std::string open = Lens("open.seq", kOpenLens);
    std::filesystem::create_directory(m_dir.Path("folder.seq"));
    struct Case {
        std::string typed;
        const char* message;  // nullptr: no message
        ReportRows rows;
    };
    const Case refused[] = {
        {"", "You have not selected an CODE V lens (sequence) file to translate",
         {{"", "", "No CODE V lens (sequence) file chosen", ""}}},
        {m_dir.Path("missing.seq"), "Cannot open CODE V lens (sequence) file",
         {{"", QString::fromStdString(m_dir.Path("missing.seq")), "Cannot open CODE V lens (sequence) file",
           "No such file or directory"}}},
        {m_dir.Path("folder.seq"), "Cannot open CODE V lens (sequence) file",
         {{"", QString::fromStdString(m_dir.Path("folder.seq")), "Cannot open CODE V lens (sequence) file",
           "Is a directory"}}},
    };
    for (const Case& c : refused) {
        Browse(open);  // a report to be emptied
        ASSERT_FALSE(Rows().empty());
        Type(page.m_path, QString::fromStdString(c.typed));
        Press(QWizard::NextButton);
        EXPECT_EQ(Messages(), std::vector<QString>{c.message}) << c.typed;
        EXPECT_EQ(sheet.currentId(), 0);
        // The report says why, for the path as typed.
        EXPECT_EQ(Rows(), c.rows) << c.typed;
        EXPECT_FALSE(page.m_prescanned);
        EXPECT_EQ(sheet.focusWidget(), page.m_path);
    }
    // A path typed by hand is scanned and shown first; the second Next leaves.
    Browse(Lens("clean.seq", kCleanLens));
    Type(page.m_path, QString::fromStdString(open));
    Press(QWizard::NextButton);
    EXPECT_EQ(sheet.currentId(), 0);
    EXPECT_EQ(Rows(), (ReportRows{{"1", "S 40 4 517.642", "Model (fictitious) glass found", ""},
                            {"2", "", "No apertures found", ""}}));
    EXPECT_EQ(sheet.m_values.m_request.m_inputPath, open);
    Press(QWizard::NextButton);
    EXPECT_EQ(sheet.currentId(), 1);
    EXPECT_EQ(sheet.m_values.m_wavelengthCount, 1);
    EXPECT_EQ(sheet.m_values.m_fieldCount, 2);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Wizard, Step2ControlsDefaultsAndEnabling)
{
    CDriverSheet& sheet = Open(Lens("lens.seq", kCleanLens));
    Press(QWizard::NextButton);
    ASSERT_EQ(sheet.currentId(), 1);
    EXPECT_EQ(sheet.windowTitle(), kCaption + " - Step 2");
    CLUMARAPage& p = *sheet.m_step2;
    EXPECT_EQ(p.m_outputPath->text().toStdString(), m_dir.Path("lens.inr"));
    struct Check {
        QAbstractButton* button;
        const char* text;
        bool checked;
    };
    const Check checks[] = {
        {p.m_annotate, "Annotate LUMARA INR file", false},
        {p.m_translateDummies, "Translate dummy surfaces", false},
        {p.m_edgesAndBevels, "Create edges and bevels", true},
        {p.m_consistentColour, "Make element color consistent", true},
        {p.m_prompt, "Prompt on surface-by-surface basis during translation", true},
        {p.m_assignDefault, "Assign default semidiameter of", false},
        {p.m_estimate, "Estimate from the real rays", false},
        {p.m_idealized, "Idealized (100%) transmission on all refractive surfaces", true},
        {p.m_fresnel, "Transmission and reflection per Fresnel's equations", false},
    };
    for (const Check& c : checks) {
        EXPECT_EQ(Plain(c.button->text()), c.text);
        EXPECT_EQ(c.button->isChecked(), c.checked) << c.text;
    }
    EXPECT_EQ(p.m_prompt->parentWidget()->property("title").toString(), "Unassigned Apertures");
    EXPECT_EQ(p.m_fresnel->parentWidget()->property("title").toString(), "Coatings");
    EXPECT_EQ(p.m_defaultSemiDiameter->text(), "1");
    EXPECT_FALSE(p.m_defaultSemiDiameter->isEnabled());
    EXPECT_EQ(p.m_mirrorReflectivity->text(), "1.0");
    EXPECT_TRUE(sheet.button(QWizard::BackButton)->isEnabled());
    EXPECT_TRUE(sheet.button(QWizard::NextButton)->isVisible());

    // The estimate falls back on the default semidiameter, so both use the box.
    for (QAbstractButton* choice : {p.m_assignDefault, p.m_estimate}) {
        Choose(choice);
        EXPECT_TRUE(p.m_defaultSemiDiameter->isEnabled());
        Choose(p.m_prompt);
        EXPECT_FALSE(p.m_defaultSemiDiameter->isEnabled());
    }
    EXPECT_EQ(p.m_estimate->parentWidget(), p.m_prompt->parentWidget());
    // The two radio pairs are separate groups.
    Choose(p.m_fresnel);
    EXPECT_TRUE(p.m_prompt->isChecked());
    EXPECT_TRUE(p.m_fresnel->isChecked());
}

// Every box of a translation option carries its row's label and starts at
// the wizard's default of the hand-made rows.
TEST_F(Wizard, OptionBoxesStartAtTheirDefaults)
{
    CDriverSheet& sheet = Open(Lens("lens.seq", kCleanLens));
    const CLUMARAPage& step2 = *sheet.m_step2;
    const CLUMARA2Page& step3 = *sheet.m_step3;
    // The number boxes, and for each the control that carries its label.
    const struct {
        const char* name;
        QLineEdit* box;
        QWidget* label;
    } numbers[] = {
        {"semi-diameter", step2.m_defaultSemiDiameter, step2.m_assignDefault},
        {"reflectivity", step2.m_mirrorReflectivity, nullptr},
        {"zoom-position", step3.m_zoomPosition, nullptr},
        {"origin", step3.m_originSurface, nullptr},
    };
    for (const OptionDefaults& expected : kOptionDefaults) {
        SCOPED_TRACE(expected.name);
        const TranslationOption* option = nullptr;
        for (const TranslationOption& o : kTranslationOptions)
            if (std::string_view(o.m_name) == expected.name) option = &o;
        ASSERT_NE(option, nullptr);
        QLineEdit* box = nullptr;
        QWidget* label = nullptr;
        for (const auto& n : numbers)
            if (std::string_view(n.name) == expected.name) box = n.box, label = n.label;
        if (box) {
            EXPECT_EQ(box->text().toStdString(), expected.wizard);
            if (!label) continue;
            EXPECT_EQ(static_cast<QAbstractButton*>(label)->text().toStdString(), option->m_label);
            continue;
        }
        if (!option->m_label) continue;
        // A switch: the one button with its label.
        std::vector<QAbstractButton*> buttons;
        for (QAbstractButton* b : sheet.findChildren<QAbstractButton*>())
            if (b->text().toStdString() == option->m_label) buttons.push_back(b);
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_EQ(buttons[0]->isChecked(), std::string_view(expected.wizard) == "1");
    }
    // The reflectivity's label names its box.
    QLabel* reflectivityLabel = nullptr;
    for (QLabel* l : sheet.findChildren<QLabel*>())
        if (l->buddy() == step2.m_mirrorReflectivity) reflectivityLabel = l;
    ASSERT_NE(reflectivityLabel, nullptr);
    EXPECT_EQ(reflectivityLabel->text().toStdString(), Option("reflectivity").m_label);
    // The zoom mode's buttons, each with its label; the default's chosen.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(step3.m_modes[k]->text().toStdString(), Option("zoom-mode").m_choiceLabels[k]);
        EXPECT_EQ(step3.m_modes[k]->isChecked(), k == 0);
    }
}

TEST_F(Wizard, Step2NextRules)
{
    struct Case {
        const char* outputPath;
        int choice;  // 0 prompt, 1 default semidiameter, 2 estimate
        const char* semi;
        const char* reflectivity;
        const char* message;        // nullptr: accepted
        const char* hostOutputPath; // afterwards
    };
    const Case cases[] = {
        {"", 0, "1", "1.0", "You have not selected an LUMARA filename", "before"},
        {"/x/a.inr", 1, "-1", "1.0", "Default aperture must be greater than 0", "/x/a.inr"},
        {"/x/a.inr", 1, "0", "1.0", "Default aperture must be greater than 0", "/x/a.inr"},
        {"/x/a.inr", 2, "0", "1.0", "Default aperture must be greater than 0", "/x/a.inr"},  // the estimate's fallback
        {"/x/a.inr", 0, "abc", "1.0", "Enter a number.", "before"},
        {"/x/a.inr", 0, "1", "high", "Enter a number.", "before"},
        {"/x/a.inr", 0, "0", "1.0", nullptr, "/x/a.inr"},  // the semidiameter is not used when prompting
        // The reflectivity's range is the command line's, in the words of its box.
        {"/x/b.inr", 1, " 2.5 ", "7.5", "Default reflectivity on mirror surfaces must be from 0 to 1", "/x/b.inr"},
        {"/x/b.inr", 0, "1", "-0.1", "Default reflectivity on mirror surfaces must be from 0 to 1", "/x/b.inr"},
        {"/x/b.inr", 1, " 2.5 ", "0.75", nullptr, "/x/b.inr"},
        {"/x/c.inr", 2, "0.5", "1.0", nullptr, "/x/c.inr"},
    };
    for (const Case& c : cases) {
        Open(Lens("lens.seq", kCleanLens));
        Press(QWizard::NextButton);
        CLUMARAPage& p = *m_sheet->m_step2;
        m_host.m_outputPath = "before";
        Type(p.m_outputPath, c.outputPath);
        QAbstractButton* const choices[] = {p.m_prompt, p.m_assignDefault, p.m_estimate};
        Choose(choices[c.choice]);
        p.m_defaultSemiDiameter->setText(c.semi);
        Type(p.m_mirrorReflectivity, c.reflectivity);
        Press(QWizard::NextButton);
        EXPECT_EQ(m_host.m_outputPath, c.hostOutputPath) << c.outputPath << c.semi;
        if (c.message) {
            EXPECT_EQ(Messages(), std::vector<QString>{c.message});
            EXPECT_EQ(m_sheet->currentId(), 1);
            EXPECT_EQ(p.m_outputPath->text(), c.outputPath);
            continue;
        }
        EXPECT_TRUE(Messages().empty());
        ASSERT_EQ(m_sheet->currentId(), 2);
        EXPECT_EQ(m_sheet->m_values.m_request.m_outputPath, c.outputPath);
        EXPECT_EQ(m_sheet->m_values.m_request.m_promptApertures, c.choice == 0 ? 1 : 0);
        EXPECT_EQ(m_sheet->m_values.m_request.m_estimateApertures,
                  c.choice == 2 ? ApertureEstimate::kAsked : ApertureEstimate::kNo);
        EXPECT_EQ(m_sheet->m_values.m_request.m_defaultSemiDiameter, std::stod(c.semi));
        EXPECT_EQ(m_sheet->m_values.m_request.m_mirrorReflectivity, std::stod(c.reflectivity));
    }
    // A refused number puts the focus on its box.
    Open(Lens("lens.seq", kCleanLens));
    Press(QWizard::NextButton);
    Type(m_sheet->m_step2->m_mirrorReflectivity, "x");
    Press(QWizard::NextButton);
    EXPECT_EQ(m_sheet->focusWidget(), m_sheet->m_step2->m_mirrorReflectivity);
    // So does a number out of range.
    Type(m_sheet->m_step2->m_mirrorReflectivity, "1.5");
    Messages();
    m_sheet->m_step2->m_outputPath->setFocus();
    Press(QWizard::NextButton);
    EXPECT_EQ(Messages(), std::vector<QString>{"Default reflectivity on mirror surfaces must be from 0 to 1"});
    EXPECT_EQ(m_sheet->focusWidget(), m_sheet->m_step2->m_mirrorReflectivity);
    Messages();
}

TEST_F(Wizard, BackAndForthKeepsTheInrPathOfTheSameLens)
{
    CDriverSheet& sheet = Open(Lens("first.seq", kCleanLens));
    Press(QWizard::NextButton);
    CLUMARAPage& p = *sheet.m_step2;
    m_nextInrFile = m_dir.Path("chosen.inr");
    QTest::mouseClick(p.m_browse, Qt::LeftButton);
    EXPECT_EQ(p.m_outputPath->text().toStdString(), m_nextInrFile);
    Choose(p.m_annotate);
    Press(QWizard::NextButton);
    EXPECT_EQ(sheet.m_values.m_request.m_outputPath, m_nextInrFile);
    // Back from step 3 shows the values as they were handed on.
    Press(QWizard::BackButton);
    EXPECT_EQ(p.m_outputPath->text().toStdString(), m_nextInrFile);
    // Leaving step 1 again with the same lens keeps the chosen path.
    Press(QWizard::BackButton);
    Press(QWizard::NextButton);
    EXPECT_EQ(sheet.currentId(), 1);
    EXPECT_EQ(p.m_outputPath->text().toStdString(), m_nextInrFile);
    EXPECT_TRUE(p.m_annotate->isChecked());
    // A path typed and not yet handed on stays too, and is what Finish writes.
    const std::string typed = m_dir.Path("out/my_triplet.inr");
    std::filesystem::create_directory(m_dir.Path("out"));
    Type(p.m_outputPath, QString::fromStdString(typed));
    Press(QWizard::BackButton);
    Press(QWizard::NextButton);
    EXPECT_EQ(p.m_outputPath->text().toStdString(), typed);
    // The same file chosen again with Browse is the same lens.
    Press(QWizard::BackButton);
    Browse(m_dir.Path("first.seq"));
    Press(QWizard::NextButton);
    EXPECT_EQ(p.m_outputPath->text().toStdString(), typed);
    Press(QWizard::NextButton);
    Press(QWizard::FinishButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(typed));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("first.inr")));
    Messages();

    // A different file chosen in step 1 shows its own default.
    CDriverSheet& again = Open(m_dir.Path("first.seq"));
    Press(QWizard::NextButton);
    Type(again.m_step2->m_outputPath, QString::fromStdString(typed));
    Press(QWizard::BackButton);
    Browse(Lens("second.SEQ", kCleanLens));
    Press(QWizard::NextButton);
    EXPECT_EQ(again.m_step2->m_outputPath->text().toStdString(), m_dir.Path("second.inr"));
    EXPECT_TRUE(again.m_step2->m_edgesAndBevels->isChecked());
    EXPECT_TRUE(Messages().empty());
}

// Finish that cannot write keeps the wizard open with every value; the user
// corrects the path and finishes, or cancels.
TEST_F(Wizard, FinishThatCannotWriteStaysOpen)
{
    for (const bool correct : {true, false}) {
        SCOPED_TRACE(correct);
        CDriverSheet& sheet = Open(Lens("lens.seq", kCleanLens));
        Press(QWizard::NextButton);
        Type(sheet.m_step2->m_outputPath, "/nonexistent/dir/out.inr");
        Choose(sheet.m_step2->m_annotate);
        Press(QWizard::NextButton);
        Choose(sheet.m_step3->m_modes[2]);
        Press(QWizard::FinishButton);
        EXPECT_EQ(Messages(), std::vector<QString>{"Cannot open LUMARA lens file: /nonexistent/dir/OUT_ZOOM1.INR: "
                                                   "No such file or directory"});
        ASSERT_TRUE(sheet.isVisible());
        EXPECT_EQ(sheet.currentId(), 2);
        EXPECT_TRUE(sheet.m_step3->m_modes[2]->isChecked());
        if (!correct) {
            Press(QWizard::CancelButton);
            EXPECT_EQ(sheet.result(), QDialog::Rejected);
            continue;
        }
        Press(QWizard::BackButton);
        EXPECT_EQ(sheet.m_step2->m_outputPath->text(), "/nonexistent/dir/out.inr");
        EXPECT_TRUE(sheet.m_step2->m_annotate->isChecked());
        Type(sheet.m_step2->m_outputPath, QString::fromStdString(m_dir.Path("out.inr")));
        Press(QWizard::NextButton);
        Press(QWizard::FinishButton);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_TRUE(std::filesystem::exists(m_dir.Path("OUT_ZOOM1.INR")));
        ASSERT_EQ(Messages().size(), 1u);
    }
}

TEST_F(Wizard, Step3ControlsAndEnabling)
{
    CDriverSheet& sheet = Open(Lens("lens.seq", kCleanLens));
    Press(QWizard::NextButton);
    Press(QWizard::NextButton);
    ASSERT_EQ(sheet.currentId(), 2);
    EXPECT_EQ(sheet.windowTitle(), kCaption + " - Step 3");
    CLUMARA2Page& p = *sheet.m_step3;
    EXPECT_EQ(p.m_notice->text(),
              "CODE V's glass data is not accessible by this translator.  It is therefore up to the \n"
              "user to check the translated LUMARA file for valid MEDIA.");
    EXPECT_EQ(p.m_notice->parentWidget()->property("title").toString(), "Refractive media");
    EXPECT_EQ(p.m_modes[0]->parentWidget()->property("title").toString(), "Zoom/Multiconfiguration");
    EXPECT_TRUE(sheet.button(QWizard::BackButton)->isEnabled());
    EXPECT_TRUE(sheet.button(QWizard::FinishButton)->isVisible());
    EXPECT_FALSE(sheet.button(QWizard::NextButton)->isVisible());
    EXPECT_EQ(p.m_zoomPosition->text(), "1");
    EXPECT_EQ(p.m_originSurface->text(), "1");
    EXPECT_EQ(p.m_zoomCount->text(), "The lens has 1 zoom position.");
    EXPECT_EQ(p.m_zoomCount->parentWidget(), p.m_modes[0]->parentWidget());
    struct Mode {
        const char* text;
        bool positionEnabled;
        bool originEnabled;
    };
    const Mode modes[] = {
        {"Translate only first zoom position", false, false},
        {"Translate only zoom position", true, false},
        {"Translate all zoom positions", false, false},
        {"Translate all zoom positions such that the origin is at surface number", false, true},
    };
    EXPECT_TRUE(p.m_modes[0]->isChecked());
    for (int k : {1, 2, 3, 0}) {
        EXPECT_EQ(Plain(p.m_modes[k]->text()), modes[k].text);
        Choose(p.m_modes[k]);
        EXPECT_EQ(p.m_zoomMode, k);
        EXPECT_EQ(p.m_zoomPosition->isEnabled(), modes[k].positionEnabled) << k;
        EXPECT_EQ(p.m_originSurface->isEnabled(), modes[k].originEnabled) << k;
    }
    // Another lens chosen in step 1: its own count.
    Press(QWizard::BackButton);
    Press(QWizard::BackButton);
    Browse(std::string(SEQ2INR_EXAMPLES_DIR) + "/zoom3.seq");
    Press(QWizard::NextButton);
    Press(QWizard::NextButton);
    EXPECT_EQ(p.m_zoomCount->text(), "The lens has 3 zoom positions.");
    Messages();
}

TEST_F(Wizard, Step3RangeChecks)
{
    // Surfaces 0 to 7, no zoom data.
    const std::string lens = Lens("seven.seq", "DIM M\nWL 587.6\nEPD 2\nYAN 0\nSO 0 1E10\nS 1 1\nCIR 1\nS 1 1\nCIR 1\nS 1 1\nCIR 1\nS 1 1\nCIR 1\nS 1 1\nCIR 1\nS 1 1\nCIR 1\n"
                    "S 0 0\nCIR 1\nGO\n");
    struct Case {
        int mode;
        const char* position;
        const char* origin;
        const char* message;  // nullptr: translated
        bool focusOnPosition;
    };
    const Case cases[] = {
        {1, "2", "1", "Requested zoom position is out of range!\nMust be between 1 and 1", true},
        {1, "0", "1", "Requested zoom position is out of range!\nMust be between 1 and 1", true},
        {3, "1", "0", "Requested surface is out of range!\nMust be between 1 and 7", false},
        {3, "1", "8", "Requested surface is out of range!\nMust be between 1 and 7", false},
        {1, "1.5", "1", "Enter a whole number.", true},
        {0, "1", "x", "Enter a whole number.", false},
        {3, "1", "7", nullptr, false},
        {1, "1", "1", nullptr, false},
        {0, "5", "99", nullptr, false},  // out of range in the boxes of other modes
    };
    for (const Case& c : cases) {
        Open(lens);
        Press(QWizard::NextButton);
        Press(QWizard::NextButton);
        CLUMARA2Page& p = *m_sheet->m_step3;
        // Numbers typed while a box was enabled stay in it.
        Choose(p.m_modes[1]);
        Type(p.m_zoomPosition, c.position);
        Choose(p.m_modes[3]);
        Type(p.m_originSurface, c.origin);
        Choose(p.m_modes[c.mode]);
        Press(QWizard::FinishButton);
        const std::vector<QString> messages = Messages();
        if (c.message) {
            EXPECT_EQ(messages, std::vector<QString>{c.message}) << c.mode << c.position << c.origin;
            EXPECT_TRUE(m_sheet->isVisible());
            QLineEdit* refused = c.focusOnPosition ? p.m_zoomPosition : p.m_originSurface;
            if (refused->isEnabled()) {
                EXPECT_EQ(m_sheet->focusWidget(), refused);
            }
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.mode << c.position << c.origin;
            EXPECT_TRUE(messages[0].startsWith("Translation is complete!")) << messages[0].toStdString();
            EXPECT_FALSE(m_sheet->isVisible());
            EXPECT_EQ(m_sheet->result(), QDialog::Accepted);
        }
    }
}

// An INR path that is the sequence file itself: refused on Finish before
// anything is read, in the words of the command line, and the wizard stays.
TEST_F(Wizard, FinishRefusesAnOutputThatWouldReplaceTheInput)
{
    const std::string lens = Lens("lens.seq", kCleanLens);
    Open(lens);
    Press(QWizard::NextButton);
    Type(m_sheet->m_step2->m_outputPath, QString::fromStdString(lens));
    Press(QWizard::NextButton);
    ASSERT_EQ(m_sheet->currentId(), 2);
    Press(QWizard::FinishButton);
    EXPECT_EQ(Messages(), std::vector<QString>{QString::fromStdString(OutputReplacesInputMessage(lens))});
    EXPECT_TRUE(m_sheet->isVisible());
    EXPECT_EQ(m_sheet->currentId(), 2);
    EXPECT_EQ(ReadFile(lens), kCleanLens);
    EXPECT_EQ(m_host.m_outputPath, lens);  // step 2 handed it on; no file was written
}

// Options of one whole run, as set in the wizard and on the command line.
struct RunCase {
    const char* lens;  // a file of examples/, or a fixture
    bool annotate, dummies, noEdges, noColour, fresnel;
    const char* reflectivity;
    const char* semi;  // nullptr: prompt; "auto": estimated from the paraxial rays
    int zoomMode;
    const char* zoomPosition;
    std::vector<std::string> files;  // written, relative to the folder
    const char* defaultsNote = nullptr;  // below the completion message
};

TEST_F(Wizard, FinishWritesWhatTheCommandLineWrites)
{
    const RunCase cases[] = {
        {"cooke_triplet.seq", false, false, false, false, false, "1.0", nullptr, 0, "1", {"lens.inr"}},
        {"cooke_triplet.seq", true, true, true, true, true, "0.9", "2.5", 0, "1", {"lens.inr"}},
        {"open", false, true, false, true, false, "0.5", "3", 0, "1", {"lens.inr"},
         "1 surface without an aperture got the default semidiameter 3.0"},
        {"zoom3.seq", true, false, false, false, true, "1.0", "1", 2, "1",
         {"LENS_ZOOM1.INR", "LENS_ZOOM2.INR", "LENS_ZOOM3.INR"}},
        {"zoom3.seq", false, false, true, false, false, "1.0", "1", 1, "2", {"LENS_ZOOM2.INR"}},
        {"open", false, false, false, false, false, "1.0", "auto", 0, "1", {"lens.inr"}},
        {"zoom3.seq", false, false, false, false, false, "1.0", "auto", 2, "1",
         {"LENS_ZOOM1.INR", "LENS_ZOOM2.INR", "LENS_ZOOM3.INR"}},
    };
    int i = 0;
    for (const RunCase& c : cases) {
        // Both write into the same folder, one after the other, as the file
        // names are part of what is written.
        TempDir gui;
        const TempDir& cli = gui;
        const std::string source = std::string(c.lens) == "open" ? Lens("open.seq", kOpenLens)
                                                                 : std::string(SEQ2INR_EXAMPLES_DIR) + "/" + c.lens;
        WriteFile(gui.Path("lens.seq"), ReadFile(source));
        SCOPED_TRACE(++i);

        CDriverSheet& sheet = Open(gui.Path("lens.seq"));
        Press(QWizard::NextButton);
        CLUMARAPage& p = *sheet.m_step2;
        const std::pair<QCheckBox*, bool> flips[] = {{p.m_annotate, c.annotate},
                                                     {p.m_translateDummies, c.dummies},
                                                     {p.m_edgesAndBevels, c.noEdges},
                                                     {p.m_consistentColour, c.noColour}};
        for (const auto& [box, flip] : flips)
            if (flip) Choose(box);
        if (c.fresnel) Choose(p.m_fresnel);
        Type(p.m_mirrorReflectivity, c.reflectivity);
        if (c.semi && std::string(c.semi) == "auto") {
            Choose(p.m_estimate);
        } else if (c.semi) {
            Choose(p.m_assignDefault);
            Type(p.m_defaultSemiDiameter, c.semi);
        }
        Press(QWizard::NextButton);
        Choose(sheet.m_step3->m_modes[c.zoomMode]);
        if (c.zoomMode == 1) Type(sheet.m_step3->m_zoomPosition, c.zoomPosition);
        Press(QWizard::FinishButton);
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(m_watcher.m_rejected, 0);  // no prompt was shown

        const std::vector<QString> messages = Messages();
        const std::string first = gui.Path(c.files.front()), last = gui.Path(c.files.back());
        std::string expected =
            c.files.size() == 1
                ? "Translation is complete!\n\nCODE V file is " + gui.Path("lens.seq") + "\n\nLUMARA file is " + first
                : "Translation is complete!\n\nCODE V file is " + gui.Path("lens.seq") + "\n\nLUMARA files are " +
                      first + "\nthrough " + last;
        if (c.defaultsNote) expected += std::string("\n\n") + c.defaultsNote;
        EXPECT_EQ(messages, std::vector<QString>{QString::fromStdString(expected)});

        std::vector<std::string> written;
        for (const std::string& file : c.files) {
            ASSERT_TRUE(std::filesystem::exists(gui.Path(file))) << file;
            written.push_back(ReadFile(gui.Path(file)));
            std::filesystem::remove(gui.Path(file));
        }
        std::vector<std::string> args = {"-o", cli.Path("lens.inr"), cli.Path("lens.seq")};
        if (c.annotate) args.push_back("--annotate");
        if (c.dummies) args.push_back("--dummies");
        if (c.noEdges) args.push_back("--no-edges");
        if (c.noColour) args.push_back("--no-colour");
        if (c.fresnel) args.push_back("--fresnel");
        args.insert(args.end(), {"--reflectivity", c.reflectivity});
        if (c.semi) args.insert(args.end(), {"--semi-diameter", c.semi});
        args.insert(args.end(), {"--zoom-mode", std::to_string(c.zoomMode)});
        if (c.zoomMode == 1) args.insert(args.end(), {"--zoom-position", c.zoomPosition});
        ASSERT_EQ(RunCli(args, "", cli), 0);
        for (std::size_t f = 0; f < c.files.size(); ++f)
            EXPECT_EQ(written[f], ReadFile(cli.Path(c.files[f]))) << c.files[f];
    }
}

TEST_F(Wizard, PromptsDuringTranslationAnswerLikeTheTerminal)
{
    TempDir gui;
    const TempDir& cli = gui;
    const std::string lens = "DIM M\nWL 587.6\nEPD 10\nYAN 0\nSO 0 1E10\nS 40 4 517.642\n  CIR 6\n"
                             "S -60 10\nS 0 5\nSPS CPC\nSCO C81 2\n  CIR 3\nS 0 0\n  CIR 10\nGO\n";
    WriteFile(gui.Path("lens.seq"), lens);
    CDriverSheet& sheet = Open(gui.Path("lens.seq"));
    std::vector<QString> titles;
    m_watcher.m_handlers.push_back([&](QWidget* w) {  // the CPC prompt while reading
        titles.push_back(w->windowTitle());
        auto* cpc = dynamic_cast<CCPCDlg*>(w);
        ASSERT_NE(cpc, nullptr);
        cpc->m_edgePointsBox->setText("50");
        Click(cpc->m_ok);
    });
    m_watcher.m_handlers.push_back([&](QWidget* w) {  // the aperture prompt for surface 2
        titles.push_back(w->windowTitle());
        auto* aperture = dynamic_cast<CApertDlg*>(w);
        ASSERT_NE(aperture, nullptr);
        aperture->m_types[3]->click();  // Rectangular
        aperture->m_xSemi->setText("3");
        aperture->m_ySemi->setText("2");
        aperture->m_xDecenter->setText("0.5");
        Click(aperture->m_ok);
    });
    Press(QWizard::NextButton);
    Press(QWizard::NextButton);
    Press(QWizard::FinishButton);
    EXPECT_EQ(titles, (std::vector<QString>{"CPC Sampling for CODE V Surface 3", "Setting Aperture for CODE V Surface 2"}));
    EXPECT_EQ(m_watcher.m_rejected, 0);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);

    const std::string written = ReadFile(gui.Path("lens.inr"));
    ASSERT_EQ(RunCli({"--prompt", "-o", cli.Path("lens.inr"), cli.Path("lens.seq")}, "50\nr\n3\n2\n0.5\n0\n", cli), 0);
    EXPECT_EQ(written, ReadFile(cli.Path("lens.inr")));
}

// The prompt keeps its initial values, shows what the rays need and which
// surface of how many it asks for; escaped, the surface gets the default and
// the run says so at the end.
TEST_F(Wizard, ApertureQuestionEscapedGivesTheDefaultAndSaysSo)
{
    TempDir gui;
    const TempDir& cli = gui;
    WriteFile(gui.Path("lens.seq"), kOpenLens);
    CDriverSheet& sheet = Open(gui.Path("lens.seq"));
    QStringList shown;
    m_watcher.m_handlers.push_back([&shown](QWidget* w) {
        auto* dialog = dynamic_cast<CApertDlg*>(w);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->m_progress, nullptr);
        ASSERT_NE(dialog->m_estimate, nullptr);
        shown << dialog->m_progress->text() << dialog->m_estimate->text() << dialog->m_xSemi->text()
              << dialog->m_ySemi->text();
        QMetaObject::invokeMethod(dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); }, Qt::QueuedConnection);
    });
    Press(QWizard::NextButton);
    Press(QWizard::NextButton);
    Press(QWizard::FinishButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], "surface 2, 1 of 1");
    EXPECT_TRUE(shown[1].startsWith("Estimated from the rays: ")) << shown[1].toStdString();
    EXPECT_GT(shown[1].mid(25).toDouble(), 0.0) << shown[1].toStdString();
    EXPECT_EQ(shown[2], "1");
    EXPECT_EQ(shown[3], "1");
    EXPECT_EQ(Messages(), std::vector<QString>{QString::fromStdString(
                              "Translation is complete!\n\nCODE V file is " + gui.Path("lens.seq") +
                              "\n\nLUMARA file is " + gui.Path("lens.inr") +
                              "\n\n1 surface without an aperture got the default semidiameter 1.0")});
    const std::string written = ReadFile(gui.Path("lens.inr"));
    // The wizard's default semidiameter; the command line's own default is the estimate.
    ASSERT_EQ(RunCli({"--semi-diameter", "1.0", "-o", cli.Path("lens.inr"), cli.Path("lens.seq")}, "", cli), 0);
    EXPECT_EQ(written, ReadFile(cli.Path("lens.inr")));
}

// The wizard asks before it replaces a write-protected INR file; No keeps it.
TEST_F(Wizard, WriteProtectedInrFileIsReplacedOnlyWhenTheUserSaysYes)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), kCleanLens);
        WriteFile(dir.Path("lens.inr"), "earlier\n");
        chmod(dir.Path("lens.inr").c_str(), 0444);
        CDriverSheet& sheet = Open(dir.Path("lens.seq"));
        QString question;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        m_watcher.m_handlers.push_back([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            question = box->windowTitle() + "|" + box->text();
            defaultButton = box->standardButton(box->defaultButton());
            Click(box->button(yes ? QMessageBox::Yes : QMessageBox::No));
        });
        Press(QWizard::NextButton);
        Press(QWizard::NextButton);
        Press(QWizard::FinishButton);
        EXPECT_EQ(question, kCaption + "|The LUMARA lens file " + QString::fromStdString(dir.Path("lens.inr")) +
                                " is write-protected.\n\nReplace it?");
        EXPECT_EQ(defaultButton, QMessageBox::No);
        EXPECT_EQ(m_watcher.m_rejected, 0);
        EXPECT_EQ(ReadFile(dir.Path("lens.inr")).rfind("!!CODE V to LUMARA translation ", 0) == 0, yes);
        struct stat info {};
        stat(dir.Path("lens.inr").c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, 0444u);
        if (yes) {
            EXPECT_EQ(sheet.result(), QDialog::Accepted);
            EXPECT_EQ(Messages().size(), 1u);  // the completion message
        } else {
            EXPECT_EQ(ReadFile(dir.Path("lens.inr")), "earlier\n");
            Messages();
        }
        m_sheet.reset();
    }
}

TEST_F(Wizard, CancelWritesNothing)
{
    CDriverSheet& sheet = Open(Lens("lens.seq", kCleanLens));
    Press(QWizard::NextButton);
    Press(QWizard::NextButton);
    Press(QWizard::CancelButton);
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_FALSE(sheet.isVisible());
    // Escape cancels as well.
    CDriverSheet& again = Open(m_dir.Path("lens.seq"));
    QTest::keyClick(again.m_step1->m_path, Qt::Key_Escape);
    EXPECT_EQ(again.result(), QDialog::Rejected);
    EXPECT_FALSE(again.isVisible());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("lens.inr")));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(Wizard, HostInputFileIsFixedAndTranslatedQuietly)
{
    m_host.m_inputPath = Lens("host.seq", kCleanLens);
    m_host.m_inputFlag = 1;
    m_host.m_outputPath = "/earlier/out.inr";
    CDriverSheet& sheet = Open();
    EXPECT_FALSE(sheet.m_step1->m_browse->isVisible());
    EXPECT_FALSE(sheet.m_step1->m_path->isEnabled());
    EXPECT_EQ(sheet.m_step1->m_path->text().toStdString(), m_host.m_inputPath);
    EXPECT_EQ(m_host.m_outputPath, m_dir.Path("host.inr"));
    Press(QWizard::NextButton);
    Type(sheet.m_step2->m_outputPath, QString::fromStdString(m_dir.Path("other.inr")));
    Press(QWizard::NextButton);
    EXPECT_EQ(m_host.m_outputPath, m_dir.Path("other.inr"));
    Press(QWizard::FinishButton);
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path("other.inr")));
    EXPECT_TRUE(Messages().empty());  // a host that gave the file is not interrupted
}

TEST_F(Wizard, FileDialogs)
{
    const auto open = MakeSequenceFileDialog(nullptr);
    EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(open->defaultSuffix(), "seq");
    EXPECT_EQ(open->nameFilters(), QStringList({"CODE V Lens (sequence) Files (*.seq)", "All Files (*)"}));
    const auto save = MakeInrFileDialog(nullptr);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->defaultSuffix(), "inr");
    EXPECT_EQ(save->nameFilters(), QStringList({"LUMARA Files (*.inr)", "All Files (*)"}));
    EXPECT_FALSE(save->testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(Wizard, HelpShowsTheTopicOfTheActiveStep)
{
    CDriverSheet& sheet = Open(Lens("lens.seq", kCleanLens));
    for (int step = 1; step <= 3; ++step) {
        Press(QWizard::HelpButton);
        ASSERT_EQ(m_helpShown.size(), static_cast<std::size_t>(step));
        const QString file = m_helpShown.back().toLocalFile();
        EXPECT_TRUE(file.endsWith(QString("/Task/CODE_V_to_LUMARA_Translation_Step_%1-task.html").arg(step)))
            << file.toStdString();
        EXPECT_TRUE(std::filesystem::exists(file.toStdString())) << file.toStdString();
        if (step < 3) Press(QWizard::NextButton);
    }
    EXPECT_EQ(sheet.currentId(), 2);
}

// A help page that cannot be shown is said in a box of the wizard that names it.
TEST_F(Wizard, HelpThatCannotBeShownSaysSoNamingThePage)
{
    CDriverSheet& sheet = Open();
    const std::string page = m_dir.Path("Task/CODE_V_to_LUMARA_Translation_Step_1-task.html");
    CDriverSheet::ShowHelpPage(&sheet, QUrl::fromLocalFile(QString::fromStdString(page)));
    ASSERT_EQ(m_watcher.m_messages.size(), 1u);
    EXPECT_EQ(m_watcher.m_messages[0].owner, &sheet);
    EXPECT_EQ(Messages(), (std::vector<QString>{"Cannot show the help: the page " + QString::fromStdString(page) +
                                                " is not installed"}));
}

TEST_F(Wizard, KeyboardAlone)
{
    CDriverSheet& sheet = Open(Lens("lens.seq", kCleanLens));
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    // Enter is Next, and Finish on the last step.
    QTest::keyClick(sheet.m_step1->m_path, Qt::Key_F, Qt::AltModifier);  // Finish is not shown on step 1
    EXPECT_EQ(sheet.m_step1->m_path->text().toStdString(), m_dir.Path("lens.seq"));
    QTest::keyClick(sheet.m_step1->m_path, Qt::Key_Return);
    ASSERT_EQ(sheet.currentId(), 1);
    // Mnemonics reach the options; a mnemonic clicks its control after a short animation.
    const auto chosen = [](QAbstractButton* b) { return QTest::qWaitFor([b] { return b->isChecked(); }, 2000); };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(chosen(sheet.m_step2->m_translateDummies));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(chosen(sheet.m_step2->m_assignDefault));
    QTest::keyClick(sheet.m_step2->m_outputPath, Qt::Key_Return);
    ASSERT_EQ(sheet.currentId(), 2);
    // The mnemonic of a button the page does not show types nothing into a box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(chosen(sheet.m_step3->m_modes[1]));
    sheet.m_step3->m_zoomPosition->setFocus();
    QTest::keyClick(sheet.m_step3->m_zoomPosition, Qt::Key_N, Qt::AltModifier);
    QTest::keyClick(sheet.m_step3->m_zoomPosition, Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(sheet.m_step3->m_zoomPosition->text(), "1");
    EXPECT_EQ(sheet.currentId(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(chosen(sheet.m_step3->m_modes[2]));
    QTest::keyClick(sheet.m_step3->m_modes[2], Qt::Key_Return);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path("LENS_ZOOM1.INR")));
    EXPECT_EQ(Messages().size(), 1u);
}

}  // namespace

int main(int argc, char** argv)
{
    // Tests never need a screen, and a list of the tests must work without one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && !text.contains("propagateSizeHints")) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Verification is asked for on step 3, off by default; its verdict closes
// the completion message.
TEST_F(Wizard, Step3VerifyBoxAndItsVerdict)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), ReadFile(std::string(SEQ2INR_EXAMPLES_DIR) + "/cooke_triplet.seq"));
    CDriverSheet& sheet = Open(dir.Path("lens.seq"));
    Press(QWizard::NextButton);
    Press(QWizard::NextButton);
    CLUMARA2Page& p = *sheet.m_step3;
    EXPECT_EQ(Plain(p.m_verify->text()), "Verify the INR file against the lens");
    EXPECT_FALSE(p.m_verify->isChecked());
    Choose(p.m_verify);
    Press(QWizard::FinishButton);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    const std::vector<QString> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string completion = messages.front().toStdString();
    const std::string head = "Translation is complete!\n\nCODE V file is " + dir.Path("lens.seq") +
                             "\n\nLUMARA file is " + dir.Path("lens.inr") +
                             "\n\nVerified: 111 rays at 3 fields, the INR file agrees with the lens to ";
    EXPECT_EQ(completion.substr(0, head.size()), head) << completion;
    EXPECT_EQ(completion.substr(completion.size() - 3), " mm") << completion;
}
