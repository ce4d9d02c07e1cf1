#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "TestSupport.h"
#include "frontend/DriverSheet.h"
#include "frontend/FinishMessages.h"
#include "frontend/PageRules.h"
#include "frontend/Step1Background.h"
#include "frontend/WizardTranslation.h"
#include "frontend/Step1Report.h"
#include "platform/ScriptedUi.h"

namespace {

TEST(DriverSheet, HelpTopicByStep)
{
    const struct {
        int index;
        const char* topic;
    } cases[] = {
        {0, "Task/CODE_V_to_LUMARA_Translation_Step_1-task.html"},
        {1, "Task/CODE_V_to_LUMARA_Translation_Step_2-task.html"},
        {2, "Task/CODE_V_to_LUMARA_Translation_Step_3-task.html"},
        {3, "Task/CODE_V_to_LUMARA_Translation_Step_4-task.html"},
        {-1, "Task/CODE_V_to_LUMARA_Translation_Step_4-task.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(HelpTopic(c.index), c.topic) << c.index;
}

TEST(DriverSheet, InstallationDirFromTheEnvironment)
{
    {
        ScopedEnv env("LUMARA_INSTALLATION_DIR", "/opt/lumara");
        EXPECT_EQ(ReadInstallationDir(), "/opt/lumara");
    }
    ScopedEnv env("LUMARA_INSTALLATION_DIR", nullptr);
    EXPECT_EQ(ReadInstallationDir(), "");
}

TEST(PageRules, NumberBoxes)
{
    const struct {
        const char* text;
        bool isNumber;
        bool isWhole;
    } cases[] = {
        {"1", true, true},     {" -2 ", true, true}, {"2.5", true, false}, {"1e3", true, true},
        {"", false, false},    {"abc", false, false}, {"1x", false, false}, {"3000000000", true, false},
        {"nan", false, false},
    };
    for (const auto& c : cases) {
        double d = 0.0;
        int i = 0;
        EXPECT_EQ(ReadNumberBox(c.text, d), c.isNumber) << c.text;
        EXPECT_EQ(ReadWholeNumberBox(c.text, i), c.isWhole) << c.text;
    }
}

// Next on step 1 with a path typed by hand: the first press scans, the second leaves.
TEST(PageRules, Step1ScansATypedPathBeforeLeaving)
{
    SheetValues sheet;
    sheet.SetInputFile("/a/old.seq");
    Step1Fields page;
    page.m_prescanned = true;
    page.m_wavelengthCount = 3;
    page.m_fieldCount = 2;
    Step1Decision d = LeaveStep1("/a/new.seq", true, page, sheet);
    EXPECT_TRUE(d.m_rescan);
    EXPECT_FALSE(d.m_leave);
    EXPECT_EQ(sheet.m_request.m_outputPath, "/a/new.inr");
    page.m_prescanned = true;  // the page scanned it
    d = LeaveStep1("/a/new.seq", true, page, sheet);
    EXPECT_TRUE(d.m_leave);
    EXPECT_EQ(sheet.m_wavelengthCount, 3);
    EXPECT_EQ(sheet.m_fieldCount, 2);
}

// Finish translates the bytes step 1 scanned: the lens reported is the
// lens translated, also when the file changed or went away since (a FIFO
// gives its bytes once). A different file chosen is read anew.
TEST(PageRules, FinishTranslatesWhatStep1Read)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nGO\n");
    SheetValues sheet;
    sheet.SetInputFile(dir.Path("lens.seq"));
    Step1Fields page;
    ASSERT_TRUE(ScanForStep1(page, sheet, true).m_haveLens);
    std::filesystem::remove(dir.Path("lens.seq"));
    ScriptedUi ui;
    ASSERT_TRUE(TranslateFromWizard(sheet, ui, nullptr)) << ::testing::PrintToString(ui.m_messages);
    // Surface 1 of radius 10 and conic 0.
    EXPECT_NE(ReadTextFile(dir.Path("lens.inr")).find("\n  OPTICAL  Z  0  10.000000  0.000000,\n"), std::string::npos)
        << ReadTextFile(dir.Path("lens.inr"));

    WriteFile(dir.Path("other.seq"), "SO 0 1E10\nS 20 5\nCIR 4\nS 0 0\nCIR 4\nGO\n");
    sheet.SetInputFile(dir.Path("other.seq"));
    EXPECT_EQ(sheet.m_request.m_inputText, nullptr);
}

// Step 1 scans and draws beside the event loop: only the latest scan's
// report and drawing are handed out, each once, and a new scan drops the
// drawing still to come.
TEST(Step1Background, OnlyTheLatestScanIsTaken)
{
    TempDir dir;
    WriteFile(dir.Path("first.seq"), "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nGO\n");
    // Surfaces 0 to 3, two wavelengths.
    WriteFile(dir.Path("second.seq"), "WL 550 600\nSO 0 1E10\nS 10 5\nCIR 4\nS 20 5\nCIR 4\nS 0 0\nCIR 4\nGO\n");
    std::mutex mutex;
    std::condition_variable told;
    std::set<int> ready;
    const auto tell = [&](int job) {
        const std::lock_guard<std::mutex> lock(mutex);
        ready.insert(job);
        told.notify_all();
    };
    const auto waitFor = [&](int job) {
        std::unique_lock<std::mutex> lock(mutex);
        told.wait(lock, [&] { return ready.count(job) > 0; });
    };
    SheetValues sheet;
    Step1Fields page;
    Step1Background background;
    EXPECT_FALSE(background.ScanPending());
    EXPECT_EQ(background.WaitForReport(page, sheet), nullptr);

    sheet.SetInputFile(dir.Path("first.seq"));
    const int first = background.StartScan(page, sheet, true, tell);
    sheet.SetInputFile(dir.Path("second.seq"));
    const int second = background.StartScan(page, sheet, true, tell);
    EXPECT_TRUE(background.ScanPending());
    EXPECT_FALSE(page.m_prescanned);
    waitFor(first);
    waitFor(second);
    EXPECT_EQ(background.TakeReport(first, page, sheet), nullptr);
    EXPECT_TRUE(background.ScanPending());
    EXPECT_FALSE(page.m_prescanned);
    const std::unique_ptr<Step1Report> report = background.TakeReport(second, page, sheet);
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(background.ScanPending());
    EXPECT_EQ(report->m_lastSurface, 3);
    EXPECT_EQ(sheet.m_lastSurface, 3);
    EXPECT_EQ(page.m_wavelengthCount, 2);
    EXPECT_TRUE(page.m_prescanned);
    EXPECT_EQ(sheet.m_request.m_inputText, report->m_inputText);
    EXPECT_EQ(background.TakeReport(second, page, sheet), nullptr);

    const int drawn = background.StartDrawing(*report, sheet, tell);
    EXPECT_TRUE(background.DrawingPending());
    waitFor(drawn);
    const std::unique_ptr<SectionDrawing> drawing = background.TakeDrawing(drawn);
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->m_lines.empty());
    EXPECT_EQ(drawing->m_caption.m_text.rfind("second.seq", 0), 0u) << drawing->m_caption.m_text;
    EXPECT_FALSE(background.DrawingPending());
    EXPECT_EQ(background.TakeDrawing(drawn), nullptr);

    // Pressing Next waits for the scan under way; its drawing is dropped.
    const int dropped = background.StartDrawing(*report, sheet, tell);
    sheet.SetInputFile(dir.Path("first.seq"));
    background.StartScan(page, sheet, true, tell);
    EXPECT_FALSE(background.DrawingPending());
    const std::unique_ptr<Step1Report> waited = background.WaitForReport(page, sheet);
    ASSERT_NE(waited, nullptr);
    EXPECT_EQ(waited->m_lastSurface, 2);
    EXPECT_EQ(sheet.m_lastSurface, 2);
    waitFor(dropped);
    EXPECT_EQ(background.TakeDrawing(dropped), nullptr);
}

// Leaving step 1 with the same sequence file keeps the INR path step 2 was
// given; only a different file (also one chosen again after another) brings
// back its default, and step 2 then shows that default once.
TEST(PageRules, InrPathFollowsOnlyADifferentLens)
{
    const struct {
        const char* lens;        // left step 1 with
        const char* typed;       // then handed on from step 2 (nullptr: nothing)
        const char* outputPath;  // the sheet's INR path on leaving step 1
        bool step2TakesIt;
    } steps[] = {
        {"/a/lens.seq", nullptr, "/a/lens.inr", true},
        {"/a/lens.seq", "/out/my.inr", "/a/lens.inr", false},
        {"/a/lens.seq", nullptr, "/out/my.inr", false},
        {"/a/LENS.seq", nullptr, "/a/LENS.inr", true},  // names differ by letter case: another file
        {"/a/lens.seq", nullptr, "/a/lens.inr", true},
    };
    SheetValues sheet;
    int shown = -1;
    for (const auto& s : steps) {
        Step1Fields page;
        page.m_prescanned = true;
        // A different file is scanned first, then left.
        if (LeaveStep1(s.lens, true, page, sheet).m_rescan) page.m_prescanned = true;
        ASSERT_TRUE(LeaveStep1(s.lens, true, page, sheet).m_leave) << s.lens;
        EXPECT_EQ(sheet.m_request.m_outputPath, s.outputPath) << s.lens;
        EXPECT_EQ(Step2TakesSheetPath(sheet, shown), s.step2TakesIt) << s.lens;
        EXPECT_FALSE(Step2TakesSheetPath(sheet, shown)) << "shown once";
        if (s.typed) {
            sheet.m_request.m_outputPath = s.typed;
            std::string host;
            ASSERT_EQ(LeaveStep2(sheet, host).m_message, "");
        }
    }
}

// What step 1 shows for a path: a lens, or why there is none and what to do.
TEST(Step1Report, SaysWhyThereIsNoLensAndWhatToDo)
{
    TempDir dir;
    WriteFile(dir.Path("binary.seq"), std::string("SO 0 1E10\nS 1 1\n\0\n", 18));
    WriteFile(dir.Path("empty.seq"), "");
    WriteFile(dir.Path("blank.seq"), "FNO 5\nSO 0 1E10\nS 0 0\n\nCIR 1\nGO\n");
    std::filesystem::create_directory(dir.Path("folder.seq"));
    const std::string browse = "choose another file with Browse...";
    const std::string host = "cancel and give the translator another file";
    struct Case {
        std::string path;
        bool canBrowse;
        std::vector<Step1Row> rows;
        std::string recommendation;
        bool warning;
        bool haveLens;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"", true, {{"", "", "No CODE V lens (sequence) file chosen", ""}},
         "Choose a CODE V lens (sequence) file with Browse... or type its path", false, false, {}},
        {"", false, {{"", "", "No CODE V lens (sequence) file chosen", ""}},
         "Cancel and give the translator a CODE V lens (sequence) file", false, false, {}},
        {dir.Path("missing.seq"), true,
         {{"", dir.Path("missing.seq"), "Cannot open CODE V lens (sequence) file", "No such file or directory"}},
         "The file cannot be read; correct the path or " + browse, true, false, {}},
        {dir.Path("folder.seq"), false,
         {{"", dir.Path("folder.seq"), "Cannot open CODE V lens (sequence) file", "Is a directory"}},
         "The file cannot be read; " + host, true, false, {}},
        {dir.Path("binary.seq"), true,
         {{"", "", dir.Path("binary.seq") + " is not a CODE V sequence file (binary data on line 3)", ""}},
         "The file is not a CODE V lens (sequence) file; " + browse, true, false,
         {dir.Path("binary.seq") + " is not a CODE V sequence file (binary data on line 3)"}},
        {dir.Path("empty.seq"), true, {{"", "", "No CODE V surfaces found", ""}},
         "The file holds no lens; " + browse, true, false, {}},
        // A note of reading is a row, and the statement before the first
        // surface belongs to the system.
        {dir.Path("blank.seq"), true,
         {{"", "", "1 blank line was skipped (line 4)", ""},
          {"System", "FNO 5", "Unsupported CODE V command", "Image space f/number"}},
         "Unsupported commands were found and could affect translation accuracy", true, true,
         {"1 blank line was skipped (line 4)"}},
    };
    for (const Case& c : cases) {
        const Step1Report r = ReportForStep1(c.path, "", c.canBrowse);
        EXPECT_EQ(r.m_rows, c.rows) << c.path;
        EXPECT_EQ(r.m_recommendation, c.recommendation) << c.path;
        EXPECT_EQ(r.m_warning, c.warning) << c.path;
        EXPECT_EQ(r.m_haveLens, c.haveLens) << c.path;
        EXPECT_EQ(r.m_notes, c.notes) << c.path;
        EXPECT_NE(r.m_recommendation, "CODE V lens is ready for translation");
    }
}

// A statement over several lines is shown whole, on one line.
TEST(Step1Report, StatementOnOneLine)
{
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 10 5 &\n GLASS_OHARA_X\n CIR 1\nS 0 0\n CIR 1\nGO\n");
    const Step1Report r = ReportForStep1(dir.Path("lens.seq"), "", true);
    const auto glassRow = std::find_if(r.m_rows.begin(), r.m_rows.end(), [](const Step1Row& row) { return row.m_surface == "1"; });
    ASSERT_NE(glassRow, r.m_rows.end());
    EXPECT_EQ(glassRow->m_command.find('\n'), std::string::npos);
    EXPECT_NE(glassRow->m_command.find("GLASS_OHARA_X"), std::string::npos);
    EXPECT_EQ(r.m_lastSurface, 2);
}

// Finish: the notes the report shows are not repeated; the completion message
// comes at the end, with how many surfaces got the default.
TEST(FinishMessages, NotesOnceAndDefaultAperturesAtTheEnd)
{
    const struct {
        int count;
        double semi;
        const char* note;
    } notes[] = {{0, 1.0, ""},
                 {1, 1.0, "1 surface without an aperture got the default semidiameter 1.0"},
                 {11, 2.5, "11 surfaces without an aperture got the default semidiameter 2.5"},
                 {2, 1e-3, "2 surfaces without an aperture got the default semidiameter 0.001"}};
    for (const auto& n : notes) EXPECT_EQ(DefaultAperturesNote(n.count, n.semi), n.note) << n.count;

    const std::vector<std::string> shown = {"1 blank line was skipped (line 4)"};
    ScriptedUi inner;
    FinishMessages ui(inner, shown);
    ui.ShowMessage("1 blank line was skipped (line 4)");
    ui.ShowMessage("NAO 1.5 was ignored");
    ui.ShowCompletion("Translation is complete!");
    EXPECT_EQ(inner.m_messages, std::vector<std::string>{"NAO 1.5 was ignored"});
    ui.End(2, 1.0);
    EXPECT_EQ(inner.m_messages,
              (std::vector<std::string>{"NAO 1.5 was ignored", "Translation is complete!\n\n2 surfaces without an "
                                                               "aperture got the default semidiameter 1.0"}));
    // No completion message (a host that named the file): the note alone;
    // nothing at all when no surface got the default.
    ScriptedUi quiet;
    FinishMessages hostRun(quiet, shown);
    hostRun.End(0, 1.0);
    EXPECT_TRUE(quiet.m_messages.empty());
    hostRun.End(1, 1.0);
    EXPECT_EQ(quiet.m_messages,
              std::vector<std::string>{"1 surface without an aperture got the default semidiameter 1.0"});
}

TEST(PageRules, AperturePromptTexts)
{
    const struct {
        int surface, index, count;
        double estimate;
        const char* progress;
        const char* estimateText;
    } cases[] = {
        {4, 3, 11, 35.7449, "surface 4, 3 of 11", "Estimated from the rays: 35.74"},
        {1, 1, 1, 0.012344, "surface 1, 1 of 1", "Estimated from the rays: 0.01234"},
        {7, 2, 2, 1234.4, "surface 7, 2 of 2", "Estimated from the rays: 1234"},
        {7, 2, 2, 5.0, "surface 7, 2 of 2", "Estimated from the rays: 5.000"},
        {2, 0, 0, 0.0, "", ""},                       // not counted, no estimate
        {2, 1, 3, -1.0, "surface 2, 1 of 3", ""},     // no size is no estimate
        {2, 1, 3, std::nan(""), "surface 2, 1 of 3", ""},
    };
    for (const auto& c : cases) {
        ApertureRequest r;
        r.m_surfaceNumber = c.surface;
        r.m_askedIndex = c.index;
        r.m_askedCount = c.count;
        r.m_estimate = c.estimate;
        EXPECT_EQ(ApertureProgressText(r), c.progress) << c.estimate;
        EXPECT_EQ(ApertureEstimateText(r), c.estimateText) << c.estimate;
    }
}

TEST(PageRules, ZoomCountText)
{
    EXPECT_EQ(ZoomCountText(1), "The lens has 1 zoom position.");
    EXPECT_EQ(ZoomCountText(3), "The lens has 3 zoom positions.");
    EXPECT_EQ(ZoomCountText(0), "The lens has 0 zoom positions.");
}

}  // namespace
