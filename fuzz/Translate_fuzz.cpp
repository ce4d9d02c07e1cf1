// libFuzzer harness: one whole translation of a sequence file held in memory.
// The input bytes are the file; its first byte also chooses the options, so
// that a finding can be replayed with the command-line program as it is.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "NonFiniteNumbers.h"
#include "entry/Translate.h"
#include "platform/ScriptedUi.h"
#include "prescan/PreScan.h"

namespace {

// Zoom positions written per input: enough to move between positions,
// few enough that one input stays fast. A lens with more is written at one
// position only.
constexpr int kMaxPositions = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const unsigned flags = size > 0 ? data[0] : 0u;

    ScriptedUi ui;
    const bool prompt = (flags & 0x10) != 0;
    if (prompt) {
        // A few fixed answers; once they are used up, every prompt is
        // cancelled and the surface keeps the default.
        ApertureRequest circle, ellipse, square, rectangle;
        circle.m_apertureType = 0;
        circle.m_xSemi = circle.m_ySemi = 5.0;
        ellipse.m_apertureType = 1;
        ellipse.m_xSemi = 3.0;
        ellipse.m_ySemi = 4.0;
        ellipse.m_yDecenter = 0.5;
        square.m_apertureType = 2;
        square.m_xSemi = 2.0;
        rectangle.m_apertureType = 3;
        rectangle.m_xSemi = 6.0;
        rectangle.m_ySemi = 1.5;
        rectangle.m_xDecenter = -1.0;
        ui.m_apertureAnswers = {circle, ellipse, square, rectangle};
        ui.m_cpcAnswers = {10, 1000, 5, 250};  // 5 is refused and keeps the offered value
    }

    const PreScanReport report = PreScanText(text, "", ui);

    TranslationRequest options;
    options.m_annotate = (flags & 0x01) != 0;
    options.m_edgesAndBevels = (flags & 0x02) != 0;
    options.m_translateDummies = (flags & 0x04) != 0;
    options.m_coatingMode = (flags & 0x08) != 0;
    options.m_promptApertures = prompt;
    options.m_consistentColour = (flags & 0x40) == 0;
    if ((flags & 0x20) != 0) {
        options.m_zoomMode = report.m_zoomCount <= kMaxPositions ? 2 : 1;
        options.m_zoomPosition = 2;
    }
    options.m_outputPath = "fuzz.inr";

    const ReadingContext counts = report.Counts();
    const TranslationResult result = TranslateText(text, options, ui, &counts);
    for (const std::string& inr : result.m_texts) {
        if (const std::string line = FindNonFiniteNumber(inr, OutputKind::kInr); !line.empty()) {
            std::fprintf(stderr, "\nINR: %s\n", line.c_str());
            std::abort();
        }
    }
    return 0;
}
