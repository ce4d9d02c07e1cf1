/*
 * Runs a TranslationDriver for each way of calling the engine: translating to files, translating
 * to texts in memory, verifying an existing INR file, or only reading the lens. Each path first
 * needs the zoom and surface counts, taken from the caller or from a pre-scan, because the driver
 * is built with them. The driver's messages pass through a RecordingUi in all but the read-only
 * path, so they reach both the caller's interface and the result. Once the driver has run, its
 * state is copied into the result before it goes out of scope.
 */
#include "entry/Translate.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "entry/TranslationDriver.h"
#include "platform/FileNames.h"
#include "platform/InputFile.h"
#include "platform/ScriptedUi.h"
#include "platform/UserInterface.h"
#include "prescan/PreScan.h"
#include "text/Keyword.h"
#include "text/Paths.h"

namespace {

// Passes everything on to the caller's user interface and keeps a copy of
// each message for the result.
class RecordingUi : public UserInterface {
public:
    // Holds references only, so both the inner interface and the message list must outlive this
    // object.
    RecordingUi(UserInterface& inner, std::vector<std::string>& messages) : m_inner(inner), m_messages(messages) {}

    void ShowMessage(const std::string& text) override
    {
        m_messages.push_back(text);
        m_inner.ShowMessage(text);
    }
    // Completion texts are passed on but not recorded; m_messages holds only what went through
    // ShowMessage.
    void ShowCompletion(const std::string& text) override { m_inner.ShowCompletion(text); }
    bool AskAperture(ApertureRequest& request) override { return m_inner.AskAperture(request); }
    bool AskCpcEdgePoints(int surfaceNumber, int& edgePoints) override
    {
        return m_inner.AskCpcEdgePoints(surfaceNumber, edgePoints);
    }
    Replace AskReplaceProtected(const std::string& path) override { return m_inner.AskReplaceProtected(path); }
    bool Aborted() const override { return m_inner.Aborted(); }

private:
    UserInterface& m_inner;
    std::vector<std::string>& m_messages;
};

}  // namespace

namespace {

// What the reading pass found, for a caller that reports it.
void DescribeLens(const Lens& lens, TranslationResult& result)
{
    // m_lastSurface is an index counted from 0, so a last surface of 4 means five surfaces, and -1
    // means none.
    result.m_surfaceCount = lens.m_lastSurface + 1;
    std::unordered_set<std::string_view> seen;
    for (int i = 0; i <= lens.m_lastSurface; ++i) {
        const CODEVSurf* surface = lens.Surface(i);
        if (!surface) continue;
        const std::string& medium = surface->m_material;
        // Each medium is listed once, in the order of the first surface that uses it: media A, B,
        // A give A, B.
        if (seen.insert(medium).second) result.m_media.push_back(medium);
    }
}

// The file and the in-memory input differ only in where the reader reads.
TranslationResult TranslateToFiles(const std::string* sequenceText, const TranslationRequest& options,
                                   UserInterface& ui, const ReadingContext* counts)
{
    TranslationResult result;
    RecordingUi recording(ui, result.m_messages);
    // What the reading pass reports, the scan would report first: it keeps quiet.
    ScriptedUi quiet;
    // Counts from the caller win and save a scan. Otherwise the text in memory is scanned, and the
    // input path is opened only when there is no text.
    const ReadingContext context = counts          ? *counts
                                   : sequenceText ? PreScanCounts(*sequenceText, "", quiet).Counts()
                                                  : PreScan(options.m_inputPath, "", quiet).Counts();
    TranslationDriver driver(options, context, recording);
    result.m_ok = sequenceText ? driver.RunOnText(*sequenceText) : driver.Run();
    // Filled in even when the run failed, so a caller can still report what was read.
    DescribeLens(driver.LensRead(), result);
    result.m_filesWritten = driver.FilesWritten();
    result.m_stoppedEarly = driver.ReadingStoppedEarly();
    result.m_defaultApertures = driver.DefaultApertureCount();
    result.m_verdicts = driver.Verdicts();
    result.m_verified = driver.Verified();
    result.m_aborted = ui.Aborted();
    return result;
}

}  // namespace

TranslationResult Translate(const TranslationRequest& request, UserInterface& ui, const ReadingContext* counts)
{
    // Text carried in the request takes precedence; m_inputPath is then not opened here.
    if (request.m_inputText) return TranslateToFiles(request.m_inputText.get(), request, ui, counts);
    // Read once, for the scan and the reading pass alike.
    const InputBytes in = ReadInputFile(request.m_inputPath);
    if (!in.Ok()) {
        TranslationResult result;
        RecordingUi recording(ui, result.m_messages);
        recording.ShowMessage("Cannot open CODE V lens file: " + request.m_inputPath + ": " + in.m_error);
        return result;
    }
    // The bytes are passed by pointer and stay alive in this frame until the translation returns.
    return TranslateToFiles(&in.m_bytes, request, ui, counts);
}

TranslationResult TranslateTextToFiles(const std::string& sequenceText, const TranslationRequest& options,
                                       UserInterface& ui, const ReadingContext* counts)
{
    return TranslateToFiles(&sequenceText, options, ui, counts);
}

// Checks an INR file against the lens read from the sequence file. The INR text is loaded first,
// then the sequence file is read, then the position and origin are settled and the driver
// compares. Each early return leaves m_verified false and, except in the default case of the
// switch, records a message.
TranslationResult VerifyInrFile(const TranslationRequest& request, const std::string& inrPath, bool positionGiven,
                                bool originGiven, UserInterface& ui)
{
    TranslationResult result;
    result.m_verified = false;
    RecordingUi recording(ui, result.m_messages);
    std::ifstream in(PathFromUtf8(inrPath), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened has the fail bit set without the end-of-file bit, which this
    // test catches. An empty file that did open passes on with empty text.
    if (!in && !in.eof()) {
        recording.ShowMessage("Cannot read LUMARA lens file: " + inrPath);
        return result;
    }
    // The sequence file is read once, for the scan and the reading pass.
    TranslationRequest once = request;
    // Done on a copy because the caller's request is const. After this block m_inputText is set,
    // which the pre-scan below relies on when it dereferences it.
    if (!once.m_inputText) {
        InputBytes bytes = ReadInputFile(request.m_inputPath);
        if (!bytes.Ok()) {
            recording.ShowMessage("Cannot open CODE V lens file: " + request.m_inputPath + ": " + bytes.m_error);
            return result;
        }
        once.m_inputText = std::make_shared<const std::string>(std::move(bytes.m_bytes));
    }
    ScriptedUi quiet;
    TranslationDriver driver(once, PreScanCounts(*once.m_inputText, "", quiet).Counts(), recording);
    switch (driver.ReadInput()) {
    case TranslationDriver::ReadOutcome::kRead: break;
    case TranslationDriver::ReadOutcome::kCannotOpen:
        recording.ShowMessage("Cannot open CODE V lens file: " + request.m_inputPath + ": " + driver.OpenError());
        return result;
    case TranslationDriver::ReadOutcome::kNoSurfaces:
        recording.ShowMessage("Did not read any CODE V surfaces!");
        return result;
    default: return result;
    }
    // An explicit position is used first, then the one in the INR file's name, then 0 for the lens
    // as read.
    int position = request.m_zoomPosition;
    if (!positionGiven) {
        const std::string name = keyword::Upper(inrPath.substr(FileNameStart(inrPath)));
        const std::size_t at = name.rfind("_ZOOM");
        // A file without a position in its name holds the lens as read, as
        // the first zoom mode writes it.
        position = at == std::string::npos ? 0 : std::max(1, std::atoi(name.c_str() + at + 5));
    }
    // Overrides even a position the caller gave, since a lens with at most one position has
    // nothing to choose between.
    if (driver.ZoomCount() <= 1) position = 0;
    // Set once both files have been read; whether they agree is reported separately in m_verified.
    result.m_ok = true;
    result.m_verified = driver.VerifyText(text, position, originGiven ? request.m_originSurface : 0, inrPath);
    result.m_verdicts = driver.Verdicts();
    return result;
}

LensRead ReadLensText(const std::string& sequenceText, UserInterface& ui)
{
    LensRead read;
    ScriptedUi quiet;
    read.m_counts = PreScanCounts(sequenceText, "", quiet).Counts();
    // Reading needs no translation options, so a default request is used.
    TranslationDriver driver(TranslationRequest(), read.m_counts, ui);
    read.m_haveSurfaces = driver.ReadText(sequenceText);
    read.m_stoppedEarly = driver.ReadingStoppedEarly();
    // The lens is taken last, after the driver's other state has been read, and must be moved out
    // here because the driver ends with this function.
    read.m_lens = driver.TakeLens();
    return read;
}

// Gives the INR texts back in m_texts instead of taking the file route. It reads sequenceText
// alone and does not look at an input text in the options. Surface count and media are not filled
// in here, unlike in TranslateToFiles.
TranslationResult TranslateText(const std::string& sequenceText, const TranslationRequest& options,
                                UserInterface& ui, const ReadingContext* counts, const InrStream::Spill& pieces)
{
    TranslationResult result;
    RecordingUi recording(ui, result.m_messages);
    ScriptedUi quiet;
    const ReadingContext context = counts ? *counts : PreScanCounts(sequenceText, "", quiet).Counts();
    TranslationDriver driver(options, context, recording);
    result.m_ok = driver.RunText(sequenceText, result.m_texts, pieces);
    result.m_filesWritten = driver.FilesWritten();
    result.m_stoppedEarly = driver.ReadingStoppedEarly();
    result.m_defaultApertures = driver.DefaultApertureCount();
    result.m_verdicts = driver.Verdicts();
    result.m_verified = driver.Verified();
    result.m_aborted = ui.Aborted();
    return result;
}
