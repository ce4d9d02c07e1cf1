#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "entry/Translate.h"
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
        TranslationOptions options;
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
    TranslationOptions options;
    options.m_outputPath = "lens.inr";
    const TranslationResult result = TranslateText("SO 0 1E10\nS 0 5\nS 0 0\n", options, ui);
    EXPECT_FALSE(result.m_ok);
    EXPECT_TRUE(result.m_aborted);
    EXPECT_TRUE(result.m_texts.empty());
    EXPECT_EQ(result.m_messages,
              (std::vector<std::string>{"A question could not be answered; nothing was written to lens.inr"}));
}

// Handed on in pieces, the text is the one kept whole; a piece that cannot
// be passed on fails the translation.
TEST(TranslateText, PiecesMakeTheSameText)
{
    // Two runs of one lens: the date line must not tick between them.
    ScopedEnv epoch("SOURCE_DATE_EPOCH", "0");
    std::string lens = "SO 0 1E10\n";
    for (int i = 0; i < 300; ++i) lens += "S 50 4 BK7_SCHOTT\nCIR 10\nS -50 10\nCIR 9\n";
    lens += "SI 0 0\nCIR 10\n";
    TranslationOptions options;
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

}  // namespace
