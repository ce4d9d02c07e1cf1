#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "entry/CheckRequest.h"
#include "entry/OutputPlan.h"
#include "frontend/DriverSheet.h"
#include "frontend/PageRules.h"
#include "frontend/Step1Report.h"

namespace {

// A lens of two surfaces after the object (the image is surface 2) and three zoom positions.
constexpr const char* kZoomLens = "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nZOO 3\nZOO THI S1 5 6 7\nGO\n";

// What the wizard's pages do with a request, as their boxes hand it on:
// step 1 takes the file and its scan, step 2's Next and step 3's Finish
// check what they were given.
RequestVerdict ThroughTheWizard(const std::string& lens, const std::function<void(TranslationRequest&)>& set)
{
    SheetValues sheet;
    sheet.SetInputFile(lens);  // chosen with Browse, and scanned
    Step1Fields page;
    ScanForStep1(page, sheet, true);
    EXPECT_TRUE(LeaveStep1(lens, true, page, sheet).m_leave);
    set(sheet.m_request);
    std::string hostOutputPath;
    if (RequestVerdict step2 = LeaveStep2(sheet, hostOutputPath); !step2.Ok()) return step2;
    const ZoomChoice zoom = sheet.m_request;
    return LeaveStep3(sheet, zoom.m_zoomMode, zoom.m_zoomPosition, zoom.m_originSurface);
}

// A message as the command line prints it: each line after the program's name.
std::string AsPrinted(const std::string& message)
{
    std::string printed;
    std::size_t start = 0;
    for (std::size_t end; (end = message.find('\n', start)) != std::string::npos; start = end + 1)
        printed += "seq2inr: " + message.substr(start, end - start) + "\n";
    return printed + "seq2inr: " + message.substr(start) + "\n";
}

std::string WithoutCarriageReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

// The same request refused by the command line and by the wizard: the same
// rule, the same status, the same words where nothing but the lens is named
// (a value out of its option's range each front end words for itself, the
// command line naming its flag, the wizard its box); and what one accepts,
// so does the other.
TEST(RequestRules, CommandLineAndWizardGiveTheSameVerdict)
{
    TempDir dir;
    const std::string lens = dir.Path("zoom.seq");
    WriteFile(lens, kZoomLens);
    const struct {
        const char* name;
        std::vector<std::string> args;  // before the lens
        std::function<void(TranslationRequest&)> wizard;
        std::string message;  // empty: accepted
        RequestBox focus;
        std::string cliMessage = {};  // empty: the same
    } cases[] = {
        {"reflectivity 1.5", {"--reflectivity", "1.5"}, [](TranslationRequest& r) { r.m_mirrorReflectivity = 1.5; },
         "Default reflectivity on mirror surfaces must be from 0 to 1", RequestBox::kOption,
         "--reflectivity needs a number from 0 to 1"},
        {"reflectivity below 0", {"--reflectivity", "-0.25"},
         [](TranslationRequest& r) { r.m_mirrorReflectivity = -0.25; },
         "Default reflectivity on mirror surfaces must be from 0 to 1", RequestBox::kOption,
         "--reflectivity needs a number from 0 to 1"},
        {"prompt with estimate", {"--prompt", "--semi-diameter", "auto"},
         [](TranslationRequest& r) { r.m_promptApertures = 1, r.m_estimateApertures = ApertureEstimate::kAsked; },
         "--prompt and --semi-diameter auto exclude each other", RequestBox::kNone},
        {"zoom position past the last", {"--zoom-position", "4"},
         [](TranslationRequest& r) { r.m_zoomMode = kZoomOnePosition, r.m_zoomPosition = 4; },
         "Requested zoom position is out of range!\nMust be between 1 and 3", RequestBox::kZoomPosition},
        {"output equal to input", {"-o", lens}, [&lens](TranslationRequest& r) { r.m_outputPath = lens; },
         "the output would replace the input file " + lens, RequestBox::kOutputPath},
        {"origin out of range", {"--origin", "3"},
         [](TranslationRequest& r) { r.m_zoomMode = kZoomAllFromOrigin, r.m_originSurface = 3; },
         "Requested surface is out of range!\nMust be between 1 and 2", RequestBox::kOriginSurface},
        {"last zoom position", {"--zoom-position", "3", "-o", dir.Path("last.inr")},
         [&dir](TranslationRequest& r) {
             r.m_zoomMode = kZoomOnePosition, r.m_zoomPosition = 3, r.m_outputPath = dir.Path("last.inr");
         },
         "", RequestBox::kNone},
        {"reflectivity at its ends", {"--reflectivity", "0", "--origin", "2", "-o", dir.Path("ends.inr")},
         [&dir](TranslationRequest& r) {
             r.m_mirrorReflectivity = 0.0, r.m_zoomMode = kZoomAllFromOrigin, r.m_originSurface = 2;
             r.m_outputPath = dir.Path("ends.inr");
         },
         "", RequestBox::kNone},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(lens);
        const CliResult cli = RunCli(args);
        const RequestVerdict wizard = ThroughTheWizard(lens, c.wizard);
        EXPECT_EQ(wizard.m_message, c.message) << c.name;
        EXPECT_EQ(wizard.m_focus, c.focus) << c.name;
        if (c.message.empty()) {
            EXPECT_EQ(cli.status, 0) << c.name << ": " << cli.err;
            EXPECT_EQ(wizard.m_status, 0) << c.name;
            continue;
        }
        EXPECT_EQ(cli.status, 2) << c.name;
        EXPECT_EQ(wizard.m_status, 2) << c.name;
        // A usage error adds where to read about the options.
        const std::string err = WithoutCarriageReturns(cli.err);
        const std::string cliMessage = c.cliMessage.empty() ? c.message : c.cliMessage;
        EXPECT_TRUE(err == AsPrinted(cliMessage) || err == AsPrinted(cliMessage) + "Try 'seq2inr --help'.\n")
            << c.name << ": " << err;
    }
    // Neither wrote anything for a request it refused; the accepted ones
    // wrote the files their plans list.
    EXPECT_TRUE(std::filesystem::exists(dir.Path("LAST_ZOOM3.INR")));
    EXPECT_TRUE(std::filesystem::exists(dir.Path("ENDS_ZOOM1.INR")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("ZOOM_ZOOM4.INR")));
    EXPECT_EQ(ReadFile(lens), kZoomLens);
}

// A zoom file of the all-positions modes that would be the input: known
// only once the scan has counted the positions, then refused like the rest.
TEST(RequestRules, ZoomFileThatWouldBeTheInputIsRefusedOnceCounted)
{
    TempDir dir;
    const std::string lens = dir.Path("A_ZOOM2.INR");
    WriteFile(lens, kZoomLens);
    TranslationRequest request = TranslationRequest::ForCommandLine();
    request.m_inputPath = lens;
    request.m_outputPath = dir.Path("a.inr");
    request.m_zoomMode = kZoomAllPositions;
    EXPECT_TRUE(CheckRequest(request, nullptr, WizardRangeMessage).Ok());
    const LensCounts one{1, 2}, three{3, 2};
    EXPECT_TRUE(CheckRequest(request, &one, WizardRangeMessage).Ok());
    const RequestVerdict refused = CheckRequest(request, &three, WizardRangeMessage);
    EXPECT_EQ(refused.m_message, "the output would replace the input file " + lens);
    EXPECT_EQ(refused.m_status, 2);

    const CliResult cli = RunCli({"--zoom-mode", "2", "-o", dir.Path("a.inr"), lens});
    EXPECT_EQ(cli.status, 2);
    EXPECT_EQ(WithoutCarriageReturns(cli.err), AsPrinted(refused.m_message));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("A_ZOOM1.INR")));
}

// The files a request writes, as the command line's checks and the driver's
// loop both read them.
TEST(OutputPlan, FilesPositionsAndOrigins)
{
    struct File {
        std::string path;
        int position, origin;
        bool operator==(const File&) const = default;
    };
    const struct {
        int mode, position, origin, zoomCount;
        std::vector<File> files;
        bool oneFile;
        std::string refusal;
    } cases[] = {
        // The first position alone is the lens as given, unless a position
        // other than 1 was asked for with it.
        {kZoomFirst, 1, 1, 3, {{"/d/a.inr", 0, 0}}, true, ""},
        {kZoomFirst, 2, 1, 3, {{"/d/a.inr", 1, 0}}, true, ""},
        {kZoomOnePosition, 2, 5, 3, {{"/d/A_ZOOM2.INR", 2, 0}}, true, ""},
        {kZoomAllPositions, 1, 5, 2, {{"/d/A_ZOOM1.INR", 1, 0}, {"/d/A_ZOOM2.INR", 2, 0}}, false, ""},
        {kZoomAllFromOrigin, 1, 5, 2, {{"/d/A_ZOOM1.INR", 1, 5}, {"/d/A_ZOOM2.INR", 2, 5}}, false, ""},
        {kZoomAllPositions, 1, 1, 1, {{"/d/A_ZOOM1.INR", 1, 0}}, true, ""},
        {kZoomAllPositions, 1, 1, 0, {}, true, "The lens has 0 zoom positions; nothing was translated"},
        {7, 1, 1, 1, {}, true, "Unknown zoom mode; nothing was translated"},
    };
    for (const auto& c : cases) {
        TranslationRequest request;
        request.m_outputPath = "/d/a.inr";
        request.m_zoomMode = c.mode;
        request.m_zoomPosition = c.position;
        request.m_originSurface = c.origin;
        const OutputPlan plan = PlanOutput(request, c.zoomCount);
        std::vector<File> files;
        for (const PlannedFile& f : plan.m_files) {
            files.push_back({f.m_path, f.m_position, f.m_origin});
            // Object names come from each file's own name.
            EXPECT_NE(f.m_writing.m_namePrefix, "") << f.m_path;
        }
        EXPECT_EQ(files, c.files) << c.mode << " " << c.zoomCount;
        EXPECT_EQ(plan.m_oneFile, c.oneFile) << c.mode << " " << c.zoomCount;
        EXPECT_EQ(plan.m_refusal, c.refusal) << c.mode << " " << c.zoomCount;
    }
    // A damaged count: refused, and the files listed stop at the most there can be.
    TranslationRequest request;
    request.m_outputPath = "/d/a.inr";
    request.m_zoomMode = kZoomAllPositions;
    const OutputPlan plan = PlanOutput(request, 20000);
    EXPECT_EQ(plan.m_files.size(), 10000u);
    EXPECT_EQ(plan.m_refusal, "The lens has 20000 zoom positions; nothing was translated");
}

}  // namespace
