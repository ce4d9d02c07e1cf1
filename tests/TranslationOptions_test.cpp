#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "OptionDefaults.h"
#include "TestSupport.h"
#include "entry/CheckRequest.h"
#include "frontend/PageRules.h"
#include "prepare/TranslationOptions.h"

namespace {

const OptionDefaults* DefaultsOf(std::string_view name)
{
    for (const OptionDefaults& d : kOptionDefaults)
        if (name == d.name) return &d;
    return nullptr;
}

// The help's entry of an option: its first line and the lines that go on
// with its text, joined with blanks between them.
std::string HelpEntry(const std::string& help, const std::string& name, bool& takesValue)
{
    std::string entry;
    std::size_t at = help.find("--" + name + " ");
    if (at == std::string::npos) at = help.find("--" + name + "\n");
    if (at == std::string::npos) return entry;
    const std::size_t end = help.find('\n', at);
    const std::string first = help.substr(at + 2 + name.size(), end - at - 2 - name.size());
    // "--name X    text": a value's name follows after one blank.
    takesValue = first.size() > 1 && first[0] == ' ' && first[1] != ' ';
    entry = first;
    for (std::size_t line = end + 1; help.compare(line, 26, std::string(26, ' ')) == 0;) {
        const std::size_t next = help.find('\n', line);
        entry += ' ';
        entry.append(help, line + 26, next - line - 26);
        line = next + 1;
    }
    return entry;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every option's default and range as the hand-made rows say, in the
// request's defaults of both front ends, the command line's help and its
// checks, and the wizards' checks (their boxes: tests/gui/Wizard_test.cpp,
// tests/windows/host.cpp).
TEST(TranslationOptions, DefaultsAndRangesAgreeEverywhere)
{
    EXPECT_EQ(std::size(kOptionDefaults), std::size(kTranslationOptions));
    const std::string help = RunCli({"--help"}).out;
    const std::string lens = "SO 0 1E10\nS 10 5\nCIR 4\nS 0 0\nCIR 4\nGO\n";
    for (const TranslationOption& option : kTranslationOptions) {
        SCOPED_TRACE(option.m_name);
        const OptionDefaults* expected = DefaultsOf(option.m_name);
        ASSERT_NE(expected, nullptr) << "a row of OptionDefaults.h for the option";
        EXPECT_EQ(BoxText(option, TranslationRequest::ForCommandLine()), expected->commandLine);
        EXPECT_EQ(BoxText(option, TranslationRequest::ForWizard()), expected->wizard);

        bool takesValue = false;
        const std::string entry = HelpEntry(help, option.m_name, takesValue);
        ASSERT_FALSE(entry.empty()) << help;
        EXPECT_EQ(takesValue, option.m_kind != OptionKind::kSwitch) << entry;
        if (expected->inHelp)
            EXPECT_TRUE(EndsWith(entry, std::string(" (") + expected->inHelp + ")")) << entry;
        else
            EXPECT_EQ(entry.find(std::string("(") + expected->commandLine + ")"), std::string::npos) << entry;
        if (option.m_kind == OptionKind::kSwitch) continue;

        // The command line: the ends taken, the values past them refused in
        // the words of the range.
        const std::string refusal = std::string("seq2inr: --") + option.m_name + " needs ";
        for (const char* taken : {expected->lowest, expected->highest}) {
            if (!taken) continue;
            const CliResult cli = RunCli({std::string("--") + option.m_name, taken, "--prescan", "-"}, lens);
            EXPECT_EQ(cli.err.find(refusal), std::string::npos) << taken << ": " << cli.err;
        }
        for (const char* refused : {expected->below, expected->above}) {
            if (!refused) continue;
            const CliResult cli = RunCli({std::string("--") + option.m_name, refused, "--prescan", "-"}, lens);
            EXPECT_EQ(cli.status, 2) << refused;
            EXPECT_EQ(cli.err.rfind(refusal + ValueWords(option), 0), 0u) << refused << ": " << cli.err;
        }

        // The wizards' request checks, for the values the lens does not decide.
        if (option.m_check == OptionCheck::kAgainstTheLens) continue;
        TranslationRequest request = TranslationRequest::ForWizard();
        SetApertureChoice(request, ApertureChoice::kDefaultSemiDiameter);
        for (const char* taken : {expected->lowest, expected->highest}) {
            if (!taken) continue;
            SetOption(option, request, std::stod(taken));
            EXPECT_TRUE(CheckOptions(request, WizardRangeMessage).Ok()) << taken;
        }
        for (const char* refused : {expected->below, expected->above}) {
            if (!refused) continue;
            SetOption(option, request, std::stod(refused));
            const RequestVerdict verdict = CheckOptions(request, WizardRangeMessage);
            EXPECT_EQ(verdict.m_option, &option) << refused;
            EXPECT_EQ(verdict.m_focus, RequestBox::kOption) << refused;
        }
    }
}

// How the range's words read, worked out from each range by hand.
TEST(TranslationOptions, RangeWords)
{
    const struct {
        const TranslationOption& option;
        const char* commandLine;
        const char* wizard;
    } cases[] = {
        {Option("reflectivity"), "a number from 0 to 1", "Default reflectivity on mirror surfaces must be from 0 to 1"},
        {Option("semi-diameter"), "a number greater than 0", "Default aperture must be greater than 0"},
        {Option("zoom-mode"), "0, 1, 2 or 3", "zoom-mode must be 0, 1, 2 or 3"},
        {Option("zoom-position"), "a whole number of at least 1", "zoom-position must be of at least 1"},
        {Option("origin"), "a surface number of at least 1", "origin must be of at least 1"},
        {Option("cpc-points"), "a whole number from 10 to 1000000", "cpc-points must be from 10 to 1000000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueWords(c.option), c.commandLine);
        EXPECT_EQ(WizardRangeMessage(c.option), c.wizard);
    }
    EXPECT_EQ(PlainLabel("Make element &color consistent"), "Make element color consistent");
    EXPECT_EQ(PlainLabel("Black && &white"), "Black & white");
}

// A NaN is in no range, and a whole number has no fraction.
TEST(TranslationOptions, NaNAndFractionsAreRefused)
{
    EXPECT_FALSE(OptionTakes(Option("reflectivity"), std::nan("")));
    EXPECT_FALSE(OptionTakes(Option("semi-diameter"), std::nan("")));
    EXPECT_FALSE(OptionTakes(Option("cpc-points"), 10.5));
    EXPECT_TRUE(OptionTakes(Option("reflectivity"), 0.5));
}

}  // namespace
