#include <gtest/gtest.h>

#include <string>

#include <seq2inr/Conversion.h>

#include "entry/Conversion.h"
#include "entry/Translate.h"

namespace {

TEST(Conversion, HostProtocol)
{
    char buffer[4096] = {};
    EXPECT_EQ(Conversion(nullptr, 9, 0, buffer), 0);
    EXPECT_STREQ(buffer, "CODEV Files (*.seq);*.seq");

    char out[] = "/lenses/out.inr";
    EXPECT_EQ(Conversion(nullptr, 4, 0, out), 0);
    EXPECT_EQ(Conversion(nullptr, 5, 0, buffer), 0);
    EXPECT_STREQ(buffer, "/lenses/out.inr");

    const int flagBefore = ConversionHostState().m_inputFlag;
    char in[] = "/lenses/in.seq";
    EXPECT_EQ(Conversion(nullptr, 2, 0, in), 0);
    EXPECT_EQ(ConversionHostState().m_inputFlag, 1);
    // Only the low 16 bits select the command.
    EXPECT_EQ(Conversion(nullptr, 0x10003, 0, buffer), 0);
    EXPECT_STREQ(buffer, "/lenses/in.seq");
    (void)flagBefore;

    for (unsigned command : {1u, 6u, 7u, 8u, 10u, 0xFFFFu}) EXPECT_EQ(Conversion(nullptr, command, 2, buffer), 0);
    EXPECT_EQ(Conversion(nullptr, 3, 0, nullptr), 0);  // no buffer: nothing copied

    // Without a wizard back end, command 0 says so and reports a cancel.
    SetConversionWizard(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Conversion(nullptr, 0, 0, nullptr), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "seq2inr: this build has no translation wizard\n");
    SetConversionWizard([](void*) { return 0; });
    EXPECT_EQ(Conversion(nullptr, 0, 0, nullptr), 0);
    SetConversionWizard(nullptr);
}

// A wizard run names a file to the host only when it ends with Finish: the
// paths its pages filled in along the way go when the run is cancelled.
// A path longer than the buffer the header promises is cut to fit it, with
// its terminating zero; nothing past the buffer is written.
TEST(Conversion, CopiesNeverPassTheHeadersBufferSize)
{
    constexpr std::size_t size = SEQ2INR_CONVERSION_BUFFER_SIZE;
    std::string longPath(size + 500, 'p');
    ASSERT_EQ(Conversion(nullptr, 4, 0, longPath.data()), 0);
    std::string buffer(size + 16, 'x');
    ASSERT_EQ(Conversion(nullptr, 5, 0, buffer.data()), 0);
    EXPECT_EQ(std::string(buffer.c_str()), std::string(size - 1, 'p'));
    EXPECT_EQ(buffer.substr(size), std::string(16, 'x'));
    char reset[] = "";
    Conversion(nullptr, 4, 0, reset);
}

TEST(Conversion, CancelledWizardLeavesTheHostItsOutputPath)
{
    const struct {
        int wizardResult;
        const char* afterwards;
    } cases[] = {{1, "/lenses/host.inr"}, {0, "/lenses/written.inr"}, {7, "/lenses/written.inr"}};
    static int s_result = 0;
    for (const auto& c : cases) {
        char out[] = "/lenses/host.inr";
        ASSERT_EQ(Conversion(nullptr, 4, 0, out), 0);
        s_result = c.wizardResult;
        SetConversionWizard([](void*) {
            ConversionHostState().m_outputPath = "/lenses/written.inr";
            return s_result;
        });
        EXPECT_EQ(Conversion(nullptr, 0, 0, nullptr), c.wizardResult == 1 ? 1 : 0);
        char buffer[4096] = {};
        EXPECT_EQ(Conversion(nullptr, 5, 0, buffer), 0);
        EXPECT_STREQ(buffer, c.afterwards) << c.wizardResult;
    }
    SetConversionWizard(nullptr);
}

}  // namespace
