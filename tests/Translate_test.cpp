#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <sys/stat.h>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "entry/Translate.h"
#include "optics/GlassCatalog.h"
#include "platform/ScriptedUi.h"

namespace {

// A user who cannot answer: the first question aborts the run.
class NoAnswerUi : public ScriptedUi {
public:
    bool AskAperture(ApertureRequest& request) override
    {
        m_aborted = true;
        return ScriptedUi::AskAperture(request);
    }
    bool Aborted() const override { return m_aborted; }

private:
    bool m_aborted = false;
};

TEST(TranslateText, ResultSaysWhatHappened)
{
    const std::string zoomLens = "SO 0 1E10\nS 0 5\nCIR 4\nS 0 0\nCIR 4\nZOO 3\nZOO THI S1 5 6 7\nGO\n";
    struct Case {
        const char* what;
        std::string text;
        int zoomMode;
        bool ok;
        std::vector<std::string> files;
        std::vector<std::string> messages;
        bool stoppedEarly;
    };
    const Case cases[] = {
        {"one file", "SO 0 1E10\nS 0 5\nCIR 4\nS 0 0\nCIR 4\n", kZoomFirst, true, {"out/lens.inr"}, {}, false},
        {"every position", zoomLens, kZoomAllPositions, true,
         {"out/LENS_ZOOM1.INR", "out/LENS_ZOOM2.INR", "out/LENS_ZOOM3.INR"}, {}, false},
        {"one position", zoomLens, kZoomOnePosition, true, {"out/LENS_ZOOM1.INR"}, {}, false},
        {"no surfaces", "SO 0 1E10\n", kZoomFirst, false, {},
         {"Did not read any CODE V surfaces!\nTranslation terminated!"}, false},
        // The reader skips the blank sixth line, says so, and reads on.
        {"blank line", "SO 0 1E10\nS 0 5\nCIR 4\nS 0 0\nCIR 4\n\nS 0 1\n", kZoomFirst, true, {"out/lens.inr"},
         {"1 blank line was skipped (line 6)"}, false},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        TranslationRequest options;
        options.m_promptApertures = 0;
        options.m_outputPath = "out/lens.inr";
        options.m_zoomMode = c.zoomMode;
        const TranslationResult result = TranslateText(c.text, options, ui);
        EXPECT_EQ(result.m_ok, c.ok) << c.what;
        EXPECT_EQ(result.m_filesWritten, c.files) << c.what;
        EXPECT_EQ(result.m_texts.size(), c.files.size()) << c.what;
        EXPECT_EQ(result.m_messages, c.messages) << c.what;
        EXPECT_EQ(result.m_stoppedEarly, c.stoppedEarly) << c.what;
        EXPECT_FALSE(result.m_aborted) << c.what;
    }
}

TEST(TranslateText, UnansweredQuestionWritesNothing)
{
    NoAnswerUi ui;
    TranslationRequest options;
    options.m_outputPath = "lens.inr";
    const TranslationResult result = TranslateText("SO 0 1E10\nS 0 5\nS 0 0\n", options, ui);
    EXPECT_FALSE(result.m_ok);
    EXPECT_TRUE(result.m_aborted);
    EXPECT_TRUE(result.m_texts.empty());
    EXPECT_EQ(result.m_messages,
              (std::vector<std::string>{"A question could not be answered; nothing was written to lens.inr"}));
}

// A write-protected INR file is replaced only when the user says so, or
// when the options say so without asking; a back end that does not ask
// keeps it and says why.
TEST(Translate, WriteProtectedFileIsReplacedOnlyWhenTheUserSays)
{
    const struct {
        const char* what;
        std::deque<bool> answers;
        bool force;
        bool asked;
        bool replaced;
        std::vector<std::string> messages;
    } cases[] = {
        {"not asked", {}, false, true, false,
         {"Cannot replace LUMARA lens file @: it is write-protected; use --force to replace it"}},
        {"kept", {false}, false, true, false, {}},
        {"replaced", {true}, false, true, true, {}},
        {"forced", {}, true, false, true, {}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string out = dir.Path("ro.inr");
        WriteFile(dir.Path("lens.seq"), "SO 0 1E10\nS 0 5\nCIR 4\nS 0 0\nCIR 4\n");
        WriteFile(out, "earlier\n");
        chmod(out.c_str(), 0444);
        ScriptedUi ui;
        ui.m_replaceAnswers = c.answers;
        TranslationRequest options;
        options.m_promptApertures = 0;
        options.m_inputPath = dir.Path("lens.seq");
        options.m_outputPath = out;
        options.m_replaceProtected = c.force;
        const TranslationResult result = Translate(options, ui);
        EXPECT_EQ(result.m_ok, c.replaced) << c.what;
        EXPECT_EQ(ui.m_replaceQuestions, c.asked ? std::vector<std::string>{out} : std::vector<std::string>{})
            << c.what;
        std::vector<std::string> messages = c.messages;
        for (std::string& m : messages) m.replace(m.find('@'), 1, out);
        if (c.replaced) messages.push_back("Translation is complete!\n\nCODE V file is " + options.m_inputPath +
                                           "\n\nLUMARA file is " + out);
        EXPECT_EQ(ui.m_messages, messages) << c.what;
        EXPECT_EQ(ReadFile(out) == "earlier\n", !c.replaced) << c.what;
        struct stat info {};
        stat(out.c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, 0444u) << c.what;
    }
}

// Handed on in pieces, the text is the one kept whole; a piece that cannot
// be passed on fails the translation.
TEST(TranslateText, PiecesMakeTheSameText)
{
    // The two texts are compared whole: their header dates must not depend
    // on how long a loaded machine takes between them.
    const ScopedEnv epoch("SOURCE_DATE_EPOCH", "0");
    std::string lens = "SO 0 1E10\n";
    for (int i = 0; i < 300; ++i) lens += "S 50 4 BK7_SCHOTT\nCIR 10\nS -50 10\nCIR 9\n";
    lens += "SI 0 0\nCIR 10\n";
    TranslationRequest options;
    options.m_promptApertures = 0;
    options.m_outputPath = "lens.inr";
    ScriptedUi ui;
    const TranslationResult whole = TranslateText(lens, options, ui);
    ASSERT_TRUE(whole.m_ok);
    ASSERT_EQ(whole.m_texts.size(), 1u);
    ASSERT_GT(whole.m_texts[0].size(), 2 * InrStream::kSpillSize);

    std::vector<std::string> pieces;
    const TranslationResult streamed = TranslateText(lens, options, ui, nullptr, [&pieces](std::string_view piece) {
        pieces.emplace_back(piece);
        return true;
    });
    EXPECT_TRUE(streamed.m_ok);
    EXPECT_TRUE(streamed.m_texts.empty());
    EXPECT_EQ(streamed.m_filesWritten, whole.m_filesWritten);
    EXPECT_GE(pieces.size(), 3u);
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_EQ(joined, whole.m_texts[0]);

    int calls = 0;
    const TranslationResult refused = TranslateText(lens, options, ui, nullptr, [&calls](std::string_view) {
        return ++calls > 1;  // only the first piece fails
    });
    EXPECT_FALSE(refused.m_ok);
    EXPECT_TRUE(refused.m_filesWritten.empty());
}

// The glass table is read only by what needs indices: sizing a missing
// aperture to the rays or solving a thickness. A lens whose every surface
// has an aperture, or a run with a fixed default, never reads it. The
// verification traces with the run's own table, not a second one.
TEST(TranslateText, GlassTableReadOnlyWhenNeeded)
{
    const std::string apertures = "EPD 10\nSO 0 1E10\nS 50 4 N-BK7_SCHOTT\nCIR 10\nS -50 10\nCIR 9\nSI 0 0\nCIR 10\n";
    const std::string imageOpen = "EPD 10\nSO 0 1E10\nS 50 4 N-BK7_SCHOTT\nCIR 10\nS -50 10\nCIR 9\nSI 0 0\n";
    const std::string solved = "EPD 10\nSO 0 1E10\nS 50 4 N-BK7_SCHOTT\nCIR 10\nS -50 10\nCIR 9\nPIM\nSI 0 0\nCIR 10\n";
    struct Case {
        const char* what;
        const std::string& text;
        ApertureEstimate estimate;
        bool verify;
        bool read;
    };
    const Case cases[] = {
        {"every surface has an aperture", apertures, ApertureEstimate::kByDefault, false, false},
        {"the image sized to the rays", imageOpen, ApertureEstimate::kByDefault, false, true},
        {"the image gets the fixed default", imageOpen, ApertureEstimate::kNo, false, false},
        {"a thickness solved for the image", solved, ApertureEstimate::kNo, false, true},
        {"every surface has an aperture, verified", apertures, ApertureEstimate::kByDefault, true, true},
        {"the image gets the fixed default, verified", imageOpen, ApertureEstimate::kNo, true, true},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        TranslationRequest options;
        options.m_promptApertures = 0;
        options.m_estimateApertures = c.estimate;
        options.m_verify = c.verify;
        options.m_outputPath = "lens.inr";
        options.m_glassDataPath = SEQ2INR_GLASS_DATA;
        options.m_glassTable = std::make_shared<SharedGlassTable>(options.m_glassDataPath);
        const TranslationResult result = TranslateText(c.text, options, ui);
        EXPECT_TRUE(result.m_ok) << c.what;
        EXPECT_EQ(options.m_glassTable->Asked(), c.read) << c.what;
    }
}

}  // namespace
