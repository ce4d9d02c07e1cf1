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

// An entity's opening line is written like any line and counted where it is
// written: its number is the one later ".n" references count back from.
TEST(InrWriter, EntitiesAreNumberedWhereTheyAreWritten)
{
    for (const bool annotate : {false, true}) {
        TestWriter t(annotate);
        t.state.m_entityCount = 5;
        EXPECT_EQ(t.w.Entity("\n\nSURFACE\n  making TUBE %d", "\n\nSURFACE\n  TUBE %d", 2), 6);
        t.w.Line("\n  SHIFT by %d", "\n  SHIFT %d", 1);
        // An ideal lens takes two numbers; the second is handed back.
        EXPECT_EQ(t.w.DoubleEntity("\n\nLENS\n  IDEAL element", "\n\nLENS\n  IDEAL"), 8);
        EXPECT_EQ(t.state.m_entityCount, 8);
        EXPECT_EQ(t.file.Text(), annotate ? "\n\nSURFACE\n  making TUBE 2\n  SHIFT by 1\n\nLENS\n  IDEAL element"
                                          : "\n\nSURFACE\n  TUBE 2\n  SHIFT 1\n\nLENS\n  IDEAL");
    }
}
