// Hostile lenses through the real program: no number that is not finite in
// any output, apertures that no lens could have are not used, an untraceable
// lens is said with what to give instead, numbers in messages are never
// cut, and the JSON report is UTF-8 whatever bytes the file holds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "NonFiniteNumbers.h"
#include "TestSupport.h"
#include "platform/UserInterface.h"
#include "text/NumberText.h"

namespace {

namespace fs = std::filesystem;

// Matches may overlap, since the search resumes one character after a hit and not after its end:
// "aaa" holds "aa" twice.
std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The program's result on lens text, given as the file lens.seq with -q -o
// lens.inr, and the INR file it left ("" for none).
struct Translation {
    CliResult run;
    std::string inr;
};

Translation TranslateText(const std::string& lens)
{
    // The INR text is read while the directory object is still in scope, so callers get the
    // content and need no path to it.
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), lens);
    // The INR member starts empty because the file can exist only once RunCli has returned; it is
    // filled in the next step.
    Translation t{RunCli({"-q", "-o", dir.Path("lens.inr"), dir.Path("lens.seq")}), ""};
    t.inr = ReadTextFile(dir.Path("lens.inr"));
    return t;
}

// The beam of EPD 15 runs off after the 1e17 gap behind an SPS surface the
// real rays cannot pass; the asphere's high terms overflow at its height.
const char* const kOverflowingBeam =
    "RDM\nDIM M\nWL 587.6\nEPD 15\nYAN 0\nSO 0 1E10\n"
    "S -111 3.7 N-BK7_SCHOTT\n  STO\n"
    "S 0 1e17\n  SPS ESP\n  SCO C2 -0.1\n"
    "S -60.45 7.46 N-SF5_SCHOTT\n  ASP\n  H -6.7e-24\n  J -1.9e-25\n"
    "S -60.94 16.96\nSI 0 0\nGO\n";

TEST(FiniteOutput, ABeamLargerThanAnyLensGetsTheDefault)
{
    const Translation t = TranslateText(kOverflowingBeam);
    const CliResult& r = t.run;
    // Refused estimates are a warning here: the run still succeeds, with the default semidiameter
    // in their place.
    EXPECT_EQ(r.status, 0) << r.err;
    // Surfaces 3 to 5 follow the gap: the beam there is some 3.5e15 (with the glass table's indices).
    EXPECT_NE(r.err.find("seq2inr: Estimated apertures not used:\n"), std::string::npos) << r.err;
    // The pattern accepts any mantissa with four decimals and exponents from 15 to 19, so small
    // changes in the glass indices do not break the test, while a cut number or one in fixed form
    // does.
    for (const char* surface : {"3", "4", "5"})
        EXPECT_TRUE(std::regex_search(r.err, std::regex(std::string("seq2inr: Surface ") + surface +
                                                        R"(: the estimate [1-9]\.[0-9]{4}e\+1[5-9] is larger than any lens )"
                                                        R"(\(1e6 lens units\)\n)")))
            << surface << "\n" << r.err;
    EXPECT_NE(r.err.find("seq2inr: These surfaces get the default semidiameter.\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("seq2inr: 3 surfaces without an aperture got the default semidiameter 1.0; give them "
                         "apertures in the file (CIR), or use --semi-diameter X or --prompt\n"),
              std::string::npos)
        << r.err;
    // Two separate demands: no infinity or NaN in the INR, and also none of the finite but absurd
    // heights near 1e15 that the messages report.
    EXPECT_EQ(FindNonFiniteNumber(t.inr, OutputKind::kInr), "");
    EXPECT_EQ(t.inr.find("e+15"), std::string::npos);
}

TEST(FiniteOutput, AnEstimateWhoseSagCannotBeEvaluatedGetsTheDefault)
{
    // Flat faces keep the EPD 10 beam at height 5; 1e306 r^4 is no number there.
    const Translation t = TranslateText("EPD 10\nSO 0 1E10\nS 0 5 N-BK7_SCHOTT\n  STO\n  CIR 5\n"
                                        "S 0 5\n  ASP\n  A 1e306\nSI 0 0\n  CIR 5\nGO\n");
    const CliResult& r = t.run;
    EXPECT_EQ(r.status, 0) << r.err;
    // At height 5 the term is 1e306 * 5^4 = 6.25e308, above the largest double of about 1.8e308.
    // Heading, reason and consequence are sought as one string, so they must follow each other
    // directly and in this order.
    EXPECT_NE(r.err.find("seq2inr: Estimated apertures not used:\n"
                         "seq2inr: Surface 2: the sag at the estimate 5.0000 cannot be evaluated\n"
                         "seq2inr: These surfaces get the default semidiameter.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(FindNonFiniteNumber(t.inr, OutputKind::kInr), "");
}

TEST(FiniteOutput, ATranslationThatWouldWriteANonFiniteNumberWritesNothing)
{
    // The front face's rim sag is -1e308 * 10^4: its edge would start at -inf.
    const std::string lens = "EPD 10\nSO 0 1E10\nS 50 5 N-BK7_SCHOTT\n  CIR 10\n  ASP\n  A -1e308\n"
                             "S -50 45\n  CIR 10\nSI 0 0\n  CIR 1\nGO\n";
    // Plain and annotated output word the TUBE line differently, so the refusal is checked for
    // both, with the same message expected.
    const struct {
        const char* name;
        std::vector<std::string> options;
    } cases[] = {{"plain", {}}, {"annotated", {"--annotate"}}};
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), lens);
        // An earlier file of the name stays as it was.
        WriteFile(dir.Path("lens.inr"), "earlier\n");
        // The options of the case come first and the common arguments are appended, which leaves
        // the lens file as the last argument.
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-q", "-o", dir.Path("lens.inr"), dir.Path("lens.seq")});
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 1) << c.name;
        // A count of 1, and not just a find, so that a refusal reported twice fails as well. The
        // path in the message is the one given to -o.
        EXPECT_EQ(Count(r.err, "seq2inr: Surface 2: the TUBE line would hold -inf, a number that is not finite; "
                               "nothing was written to " + dir.Path("lens.inr") + "\n"),
                  1u)
            << c.name << "\n" << r.err;
        EXPECT_EQ(ReadFile(dir.Path("lens.inr")), "earlier\n") << c.name;
        // The two files expected are lens.seq and the earlier lens.inr. A third would be something
        // the refused run left behind.
        std::size_t files = 0;
        // The bool adds 1 for a regular file and 0 for anything else.
        for (const auto& entry : fs::directory_iterator(dir.m_path)) files += entry.is_regular_file();
        EXPECT_EQ(files, 2u) << c.name;  // no temporary file left beside them
    }
    // Standard output gets nothing either.
    TempDir dir;
    WriteFile(dir.Path("lens.seq"), lens);
    // With "-" as the output there is no file to name, so the message ends at "nothing was
    // written" without a path.
    const CliResult r = RunCli({"-q", "-o", "-", dir.Path("lens.seq")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("seq2inr: Surface 2: the TUBE line would hold -inf, a number that is not finite; "
                         "nothing was written\n"),
              std::string::npos)
        << r.err;
}

TEST(FiniteOutput, AnUntraceableLensIsSaidOnceWithWhatToGiveInstead)
{
    const std::string head = "RDM\nDIM M\nWL 587.6\n";
    const std::string tail = "S -50 45\nSI 0 0\n";
    const struct {
        const char* name;
        std::string lens;
        const char* reason;
        // How many surfaces of the lens end up with the default semidiameter. Without a pupil it
        // is 3, in the other cases 2.
        int defaults;
    } cases[] = {
        {"field of 90 degrees", head + "EPD 10\nYAN 0 90\nSO 0 1E10\nS 50 5 N-BK7_SCHOTT\n  STO\n" + tail,
         "A field angle of 90 degrees or more has no paraxial chief ray.", 2},
        {"no pupil", head + "EPD 0\nYAN 0 5\nSO 0 1E10\nS 50 5 N-BK7_SCHOTT\n  STO\n" + tail,
         "The file gives no aperture (EPD, FNO, NA or NAO).", 3},
        {"stop on the object", head + "EPD 10\nYAN 0 5\nSO 0 1E10\n  STO\nS 50 5 N-BK7_SCHOTT\n" + tail,
         "The stop (surface 0) is not between the object and the image.", 2},
        {"stop on the image", head + "EPD 10\nYAN 0 5\nSO 0 1E10\nS 50 5 N-BK7_SCHOTT\n" + tail + "  STO\n",
         "The stop (surface 3) is not between the object and the image.", 2},
        {"zoom lens, said once", head + "EPD 10\nYAN 0 90\nSO 0 1E10\nS 50 5 N-BK7_SCHOTT\n  STO\n" + tail +
                                     "ZOO 2\nZOO THI S1 5 6\n",
         "A field angle of 90 degrees or more has no paraxial chief ray.", 2},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), c.lens + "GO\n");
        // The normal and the strict run write to directories of their own, so neither finds output
        // of the other.
        fs::create_directory(dir.Path("out"));
        fs::create_directory(dir.Path("strict"));
        const CliResult r = RunCli({"-q", "--zoom-mode", "2", "-o", dir.Path("out") + "/", dir.Path("lens.seq")});
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        // The reason and the line on what happens instead must stand together and appear once,
        // also for the zoom lens, where the same failure could be met for more than one position.
        EXPECT_EQ(Count(r.err, std::string("seq2inr: Apertures cannot be estimated: ") + c.reason +
                                   "\nseq2inr: Surfaces without an aperture get the default semidiameter.\n"),
                  1u)
            << c.name << "\n" << r.err;
        // The number of surfaces is part of the text, so a wrong count fails here even when the
        // advice itself is right. The plural follows the count.
        EXPECT_EQ(Count(r.err, "seq2inr: " + std::to_string(c.defaults) + " surface" + (c.defaults == 1 ? "" : "s") +
                                   " without an aperture got the default semidiameter 1.0; give them apertures in "
                                   "the file (CIR), or use --semi-diameter X or --prompt\n"),
                  1u)
            << c.name << "\n" << r.err;
        // Not the mode that was in effect.
        EXPECT_EQ(r.err.find("--semi-diameter auto"), std::string::npos) << c.name;

        // Strict mode turns the same condition into exit status 1. The reason must still be given
        // once, not repeated by the failure.
        const CliResult strict = RunCli({"-q", "--strict", "-o", dir.Path("strict") + "/", dir.Path("lens.seq")});
        EXPECT_EQ(strict.status, 1) << c.name << "\n" << strict.err;
        EXPECT_EQ(Count(strict.err, std::string("seq2inr: Apertures cannot be estimated: ") + c.reason), 1u)
            << c.name << "\n" << strict.err;
    }
}

TEST(FiniteOutput, NumbersInMessagesAreWholeOrInExponentForm)
{
    // In fixed form with four decimals 1.36e305 would take 306 digits before the point, far more
    // than a small message buffer holds.
    const Translation t = TranslateText("EPD 10\nSO 0 1E10\nS 124 5 N-BK7_SCHOTT\n  CIR 1.36e305\n  STO\n"
                                        "S -124 45\n  CIR 10\nSI 0 0\n  CIR 1\nGO\n");
    const CliResult& r = t.run;
    EXPECT_EQ(r.status, 0) << r.err;
    // Both forms meet in one message: the huge semi-aperture has an exponent, the ordinary radius
    // stays in fixed form. The run succeeds although the element cannot be built.
    EXPECT_NE(r.err.find("seq2inr: These elements cannot be built:\n"
                         "seq2inr: Surface 1: semi-aperture 1.3600e+305 is larger than |radius| 124.0000\n"),
              std::string::npos)
        << r.err;
}

TEST(FiniteOutput, MessageNumbersKeepEveryDigitTheyShow)
{
    // The form changes at 1e15: 999999999999999 is still written out, 1e15 becomes 1.0000e+15. The
    // number of decimals holds in both forms, and a negative value that rounds to zero keeps its
    // sign, as in -0.0000.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {124.0, 4, "124.0000"},        {-0.00004, 4, "-0.0000"},    {999999999999999.0, 0, "999999999999999"},
        {1e15, 4, "1.0000e+15"},       {1.36e305, 4, "1.3600e+305"}, {-2.5e20, 2, "-2.50e+20"},
        {HUGE_VAL, 4, "inf"},          {-HUGE_VAL, 4, "-inf"},       {std::nan(""), 4, "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageNumber(c.value, c.decimals), c.text) << c.text;

    // The prompt's estimate: four significant digits, in exponent form when that would be long.
    const struct {
        // Four significant digits turn 35.7412 into 35.74. 1234.5 lies exactly between two results
        // and goes to the even one, 1234.
        double estimate;
        const char* text;
    } estimates[] = {{35.7412, "Estimated from the rays: 35.74"}, {1234.5, "Estimated from the rays: 1234"},
                     {2.5e90, "Estimated from the rays: 2.500e+90"}};
    for (const auto& e : estimates) {
        ApertureRequest request;
        request.m_estimate = e.estimate;
        EXPECT_EQ(ApertureEstimateText(request), e.text);
    }
}

// A strict decoder kept apart from the program's own code, so that a mistake there cannot hide
// itself. It returns false at the first bad sequence and true for empty text.
bool IsUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx
        // is 3, 11110xxx is 4. A continuation byte such as 0x80 in this place fits none of them
        // and gives 0.
        std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // This must come before the continuation bytes are read, or a sequence cut at the end of
        // the text would be read past its end.
        if (n == 0 || i + n > text.size()) return false;
        // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        unsigned long code = n == 1 ? c : c & (0xFFu >> (n + 1));
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            code = code << 6 | (b & 0x3F);
        }
        // Smallest code that needs each length, indexed by the length. A lower code is an overlong
        // form: C0 AF decodes to 0x2F, which is below 0x80 and so refused.
        const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Besides overlong forms this refuses codes past the end of Unicode and surrogates: ED A0
        // 80 decodes to 0xD800.
        if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

TEST(FiniteOutput, InfoJsonIsUtf8ForAnyBytes)
{
    const struct {
        const char* name;
        std::string medium;    // as the file gives it
        std::string inJson;    // as the JSON text holds it
    } cases[] = {
        {"Latin-1 letter", "GL\xE9S", "\"GL\\ufffdS\""},
        {"lone continuation byte", "G\x80L", "\"G\\ufffdL\""},
        {"overlong slash", "G\xC0\xAFL", "\"G\\ufffd\\ufffdL\""},
        {"surrogate", "G\xED\xA0\x80L", "\"G\\ufffd\\ufffd\\ufffdL\""},
        {"cut at the end", "GL\xE2\x82", "\"GL\\ufffd\\ufffd\""},
        {"UTF-8 stays", "GL\xC3\x84S", "\"GL\xC3\x84S\""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir.Path("lens.seq"), "EPD 10\nSO 0 1E10\nS 50 5 " + c.medium + "\n  CIR 5\n  STO\nS -50 45\n"
                                        "  CIR 5\nSI 0 0\n  CIR 1\nGO\n");
        const CliResult r = RunCli({"-q", "--info", "--json", dir.Path("lens.seq")});
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        // The whole output is checked, not just the medium, because one stray byte anywhere makes
        // the report invalid.
        EXPECT_TRUE(IsUtf8(r.out)) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find("\"medium\": " + c.inJson), std::string::npos) << c.name << "\n" << r.out;
    }
}

TEST(FiniteOutput, TheCheckFindsNonFiniteNumbersWhereNumbersStand)
{
    const struct {
        const char* name;
        // The same word counts differently by format: a bare nan in JSON is a number but within
        // quotes it is text, whereas SVG holds its numbers in quoted attributes and its text
        // between tags.
        OutputKind kind;
        const char* text;
        const char* found;  // the line, or "" for none
    } cases[] = {
        {"INR number", OutputKind::kInr, "SURFACE\n  TUBE Z -inf  1.0, 2.0\n", "  TUBE Z -inf  1.0, 2.0"},
        {"INR upper case", OutputKind::kInr, "  3@0.0  -NAN  0.0", "  3@0.0  -NAN  0.0"},
        {"INR comment", OutputKind::kInr, "!!Title inf nan\n  PLANE Z 0", ""},
        {"INR quoted name", OutputKind::kInr, "  OBJECT 'INF'\n  MEDIA 1.5 'NAN'", ""},
        {"INR name part", OutputKind::kInr, "  OBJECT 'L.ELEMENT_1.SURF_2_INF'", ""},
        {"INR word containing inf", OutputKind::kInr, "  INFINITE 1.0", ""},
        {"JSON number", OutputKind::kJson, "{\"efl\": nan}", "{\"efl\": nan}"},
        {"JSON string", OutputKind::kJson, "{\"medium\": \"inf\", \"note\": \"a \\\" nan\"}", ""},
        {"SVG attribute", OutputKind::kSvg, "<line x1=\"inf\" y1=\"2\"/>", "<line x1=\"inf\" y1=\"2\"/>"},
        {"SVG text", OutputKind::kSvg, "<text x=\"1\">nan.seq, EFL infinite</text>", ""},
    };
    // The result is the complete offending line without its newline, so a failure can show where
    // the number stands.
    for (const auto& c : cases) EXPECT_EQ(FindNonFiniteNumber(c.text, c.kind), c.found) << c.name;
}

// Every output of the program on a lens holds numbers only where numbers stand.
void ExpectFiniteOutputs(const fs::path& lens, const TempDir& dir)
{
    // The directory serves many lenses in turn. Without removing the old files, a lens whose
    // translation is refused would be judged by the output of the one before it.
    const std::string inr = dir.Path("out.inr"), svg = dir.Path("out.svg");
    fs::remove(inr);
    fs::remove(svg);
    // The exit status is left unchecked on purpose: refusing a hostile lens is a valid outcome,
    // and then there is no INR file to look at.
    RunCli({"-q", "-o", inr, lens.string()});
    if (fs::exists(inr)) {
        EXPECT_EQ(FindNonFiniteNumber(ReadTextFile(inr), OutputKind::kInr), "") << lens;
    }
    // One run gives both the JSON on standard output and the SVG drawing. The JSON is checked even
    // when no drawing was written.
    const CliResult info = RunCli({"-q", "--info", "--json", "--plot", svg, lens.string()});
    EXPECT_EQ(FindNonFiniteNumber(info.out, OutputKind::kJson), "") << lens;
    EXPECT_TRUE(IsUtf8(info.out)) << lens;
    if (fs::exists(svg)) {
        EXPECT_EQ(FindNonFiniteNumber(ReadTextFile(svg), OutputKind::kSvg), "") << lens;
    }
}

TEST(FiniteOutput, NoOutputHoldsANonFiniteNumber)
{
    TempDir dir;
    std::vector<fs::path> lenses;
    const std::vector<std::string> hostile = {
        kOverflowingBeam,
        "EPD 10\nSO 0 1E10\nS 50 5 N-BK7_SCHOTT\n  CIR 10\n  ASP\n  A -1e308\nS -50 45\n  CIR 10\nSI 0 0\nGO\n",
        "EPD 1e300\nYAN 0 89.999\nSO 0 1E10\nS 1e-300 1e300 N-BK7_SCHOTT\n  STO\nS -1e-300 1e300\nSI 0 0\nGO\n",
    };
    for (std::size_t k = 0; k < hostile.size(); ++k) {
        // The index keeps the names distinct; a shared name would leave just the last hostile lens
        // on disk.
        lenses.push_back(dir.Path("hostile" + std::to_string(k) + ".seq"));
        WriteFile(lenses.back().string(), hostile[k]);
    }
    std::error_code ec;
    // With an error code given, a directory that cannot be opened yields an empty range and no
    // exception, so the hostile lenses are still tested.
    for (const auto& entry : fs::directory_iterator(SEQ2INR_EXAMPLES_DIR, ec))
        if (entry.path().extension() == ".seq") lenses.push_back(entry.path());
    // Folders of lenses or fuzz corpora, when named (separated by ':'):
    // every file of them, and slow, so only on request.
    if (const char* corpus = std::getenv("SEQ2INR_FUZZ_CORPUS")) {
        const std::string list = corpus;
        for (std::size_t start = 0; start < list.size();) {
            // After the last separator find returns npos, which the minimum turns into the end of
            // the list. For "a:b" the parts are 0 to 1 and 2 to 3.
            const std::size_t end = std::min(list.find(':', start), list.size());
            for (const auto& entry : fs::directory_iterator(list.substr(start, end - start), ec))
                if (entry.is_regular_file()) lenses.push_back(entry.path());
            // Steps over the separator. After the last part this lies beyond the size and ends the
            // loop.
            start = end + 1;
        }
    }
    for (const fs::path& lens : lenses) ExpectFiniteOutputs(lens, dir);
}

}  // namespace
