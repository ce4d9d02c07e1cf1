// libFuzzer harness: one whole translation of a sequence file held in memory.
// The input bytes are the file; its first byte also chooses the options, so
// that a finding can be replayed with the command-line program as it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "seqread/ReadingPass.h"
#include "entry/TranslationJob.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/SurfaceBlock.h"
#include "platform/ScriptedUi.h"
#include "seqread/CommandParser.h"
#include "seqread/SequenceReader.h"
#include "seqread/ZoomBlock.h"
#include "wizard/PreScan.h"

namespace {

// Zoom positions written per input: enough to move between positions,
// few enough that one input stays fast.
constexpr int kMaxPositions = 3;
// The driver refuses to translate a zoom count beyond this.
constexpr int kMaxZoomFiles = 10000;

void WritePosition(TranslationJob& job, CommandParser& parser, ScriptedUi& ui, int position)
{
    PrepareZoomPosition(job, parser, ui, position, 0);
    if (ui.Aborted()) return;
    SetNamePrefix(job, "fuzz.inr");

    InrStream file;
    WriteInrScript(job, file);
}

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

    TranslationJob job;
    job.m_annotate = (flags & 0x01) != 0;
    job.m_edgesAndBevels = (flags & 0x02) != 0;
    job.m_translateDummies = (flags & 0x04) != 0;
    job.m_coatingMode = (flags & 0x08) != 0;
    job.m_promptApertures = prompt;
    job.m_consistentColour = (flags & 0x40) == 0;
    job.m_zoomMode = (flags & 0x20) != 0 ? 2 : 0;
    job.m_wavelengthCount = report.m_wavelengthCount;
    job.m_fieldCount = report.m_fieldCount;
    job.m_zoomCount = report.m_zoomCount;

    CommandParser parser(job, ui);
    {
        SequenceReader reader(ui);
        reader.OpenText(text);
        if (!ReadSequence(job, parser, reader, ui) || ui.Aborted()) return 0;
    }

    if (job.m_zoomMode == 0) {
        WritePosition(job, parser, ui, 0);
    } else if (job.m_zoomCount >= 1 && job.m_zoomCount <= kMaxZoomFiles) {
        const int last = job.m_zoomCount < kMaxPositions ? job.m_zoomCount : kMaxPositions;
        for (int p = 1; p <= last && !ui.Aborted(); ++p) WritePosition(job, parser, ui, p);
    }
    return 0;
}
