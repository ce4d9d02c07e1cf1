#include "entry/Translate.h"

#include <algorithm>

#include "entry/TranslationDriver.h"
#include "platform/InputFile.h"
#include "platform/ScriptedUi.h"
#include "platform/UserInterface.h"
#include "prescan/PreScan.h"

namespace {

// Passes everything on to the caller's user interface and keeps a copy of
// each message for the result.
class RecordingUi : public UserInterface {
public:
    RecordingUi(UserInterface& inner, std::vector<std::string>& messages) : m_inner(inner), m_messages(messages) {}

    void ShowMessage(const std::string& text) override
    {
        m_messages.push_back(text);
        m_inner.ShowMessage(text);
    }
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
    result.m_surfaceCount = lens.m_lastSurface + 1;
    for (int i = 0; i <= lens.m_lastSurface; ++i) {
        const CODEVSurf* surface = lens.Surface(i);
        if (!surface) continue;
        const std::string& medium = surface->m_material;
        if (std::find(result.m_media.begin(), result.m_media.end(), medium) == result.m_media.end())
            result.m_media.push_back(medium);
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
    const ReadingContext context = counts          ? *counts
                                   : sequenceText ? PreScanText(*sequenceText, "", quiet).Counts()
                                                  : PreScan(options.m_inputPath, "", quiet).Counts();
    TranslationDriver driver(options, context, recording);
    result.m_ok = sequenceText ? driver.RunOnText(*sequenceText) : driver.Run();
    DescribeLens(driver.LensRead(), result);
    result.m_filesWritten = driver.FilesWritten();
    result.m_stoppedEarly = driver.ReadingStoppedEarly();
    result.m_defaultApertures = driver.DefaultApertureCount();
    result.m_aborted = ui.Aborted();
    return result;
}

}  // namespace

TranslationResult Translate(const TranslationRequest& request, UserInterface& ui, const ReadingContext* counts)
{
    if (request.m_inputText) return TranslateToFiles(request.m_inputText.get(), request, ui, counts);
    // Read once, for the scan and the reading pass alike.
    const InputBytes in = ReadInputFile(request.m_inputPath);
    if (!in.Ok()) {
        TranslationResult result;
        RecordingUi recording(ui, result.m_messages);
        recording.ShowMessage("Cannot open CODE V lens file: " + request.m_inputPath + ": " + in.m_error);
        return result;
    }
    return TranslateToFiles(&in.m_bytes, request, ui, counts);
}

TranslationResult TranslateTextToFiles(const std::string& sequenceText, const TranslationRequest& options,
                                       UserInterface& ui, const ReadingContext* counts)
{
    return TranslateToFiles(&sequenceText, options, ui, counts);
}

LensRead ReadLensText(const std::string& sequenceText, UserInterface& ui)
{
    LensRead read;
    ScriptedUi quiet;
    read.m_counts = PreScanText(sequenceText, "", quiet).Counts();
    TranslationDriver driver(TranslationRequest(), read.m_counts, ui);
    read.m_haveSurfaces = driver.ReadText(sequenceText);
    read.m_stoppedEarly = driver.ReadingStoppedEarly();
    read.m_lens = driver.TakeLens();
    return read;
}

TranslationResult TranslateText(const std::string& sequenceText, const TranslationRequest& options,
                                UserInterface& ui, const ReadingContext* counts, const InrStream::Spill& pieces)
{
    TranslationResult result;
    RecordingUi recording(ui, result.m_messages);
    ScriptedUi quiet;
    const ReadingContext context = counts ? *counts : PreScanText(sequenceText, "", quiet).Counts();
    TranslationDriver driver(options, context, recording);
    result.m_ok = driver.RunText(sequenceText, result.m_texts, pieces);
    result.m_filesWritten = driver.FilesWritten();
    result.m_stoppedEarly = driver.ReadingStoppedEarly();
    result.m_defaultApertures = driver.DefaultApertureCount();
    result.m_aborted = ui.Aborted();
    return result;
}
