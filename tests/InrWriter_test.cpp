#include "inrwrite/InrWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "WriterSupport.h"

// Any non-zero choice is the annotated form; the comment exists only there.
TEST(InrWriter, LineAndCommentFollowTheChoice)
{
    const struct {
        int annotate;
        const char* text;
    } cases[] = {{0, "\n  TUBE 1.500000 3\n  REDEFINE COLOR 4"},
                 {1, "\n!!note 3\n  making TUBE 1.500000 of 3\n  REDEFINE COLOR 4"},
                 {2, "\n!!note 3\n  making TUBE 1.500000 of 3\n  REDEFINE COLOR 4"}};
    for (const auto& c : cases) {
        TestWriter t;
        t.options.m_annotate = c.annotate;
        t.state.m_colourIndex = 4;
        t.w.Comment("\n!!note %d", 3);
        t.w.Line("\n  making TUBE %f of %d", "\n  TUBE %f %d", 1.5, 3);
        t.w.Colour();
        EXPECT_EQ(t.file.Text(), c.text) << c.annotate;
    }
    TestWriter t;
    t.options.m_consistentColour = 0;
    t.w.Colour();
    EXPECT_EQ(t.file.Text(), "");
}

// Text written through the writer is handed on in pieces like any other, so
// a long file keeps one buffer and loses nothing.
TEST(InrWriter, LinesSpillWithTheStream)
{
    TestWriter t(true);
    std::string spilled;
    t.file.SpillTo([&](std::string_view piece) {
        spilled += piece;
        return true;
    });
    std::string expected;
    for (int k = 0; expected.size() < 3 * InrStream::kSpillSize; ++k) {
        t.w.Line("\nannotated %d", "\nplain %d", k);
        t.w.Comment("\n!!%d", k);
        expected += "\nannotated " + std::to_string(k) + "\n!!" + std::to_string(k);
    }
    EXPECT_LT(t.file.Text().size(), InrStream::kSpillSize);
    EXPECT_EQ(spilled + t.file.Text(), expected);
}
