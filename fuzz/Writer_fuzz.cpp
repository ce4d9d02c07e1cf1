// libFuzzer harness: the INR writer on a parsed lens, one position, with the
// options taken from the first byte. Unlike the whole translation it skips
// the pre-scan and writes a single file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "entry/ReadingPass.h"
#include "entry/TranslationJob.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/SurfaceBlock.h"
#include "platform/ScriptedUi.h"
#include "seqread/CommandParser.h"
#include "seqread/SequenceReader.h"
#include "seqread/ZoomBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const unsigned flags = size > 0 ? data[0] : 0u;
    ScriptedUi ui;
    TranslationJob job;
    job.m_annotate = (flags & 0x01) != 0;
    job.m_edgesAndBevels = (flags & 0x02) != 0;
    job.m_translateDummies = (flags & 0x04) != 0;
    job.m_coatingMode = (flags & 0x08) != 0;
    job.m_consistentColour = (flags & 0x40) == 0;
    job.m_promptApertures = 0;
    job.m_wavelengthCount = 3;
    job.m_fieldCount = 3;
    job.m_zoomCount = 2;
    CommandParser parser(job, ui);
    {
        SequenceReader reader(ui);
        reader.OpenText(text);
        if (!ReadSequence(job, parser, reader, ui)) return 0;
    }
    PrepareZoomPosition(job, parser, ui, (flags & 0x20) != 0 ? 2 : 0, 0);
    SetNamePrefix(job, "fuzz.inr");
    InrStream file;
    WriteInrScript(job, file);
    return 0;
}
