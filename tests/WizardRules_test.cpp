#include <gtest/gtest.h>

#include "TestSupport.h"
#include "wizard/DriverSheet.h"
#include "wizard/PageRules.h"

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
    bool prescanned = true;
    Step1Decision d = LeaveStep1("/a/new.seq", true, prescanned, 3, 2, sheet);
    EXPECT_TRUE(d.m_rescan);
    EXPECT_FALSE(d.m_leave);
    EXPECT_EQ(sheet.m_outputPath, "/a/new.inr");
    prescanned = true;  // the page scanned it
    d = LeaveStep1("/a/new.seq", true, prescanned, 3, 2, sheet);
    EXPECT_TRUE(d.m_leave);
    EXPECT_EQ(sheet.m_wavelengthCount, 3);
    EXPECT_EQ(sheet.m_fieldCount, 2);
}

}  // namespace
