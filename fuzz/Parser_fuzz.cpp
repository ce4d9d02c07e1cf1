// libFuzzer harness: the reading pass (command parser, zoom blocks, private
// glasses) and the per-position preparation, without writing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "entry/ReadingPass.h"
#include "entry/TranslationJob.h"
#include "platform/ScriptedUi.h"
#include "seqread/CommandParser.h"
#include "seqread/SequenceReader.h"
#include "seqread/ZoomBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptedUi ui;
    TranslationJob job;
    job.m_promptApertures = 0;
    // Counts as a pre-scan would give them, so that WL and the field
    // statements are taken.
    job.m_wavelengthCount = 3;
    job.m_fieldCount = 3;
    job.m_zoomCount = 3;
    CommandParser parser(job, ui);
    {
        SequenceReader reader(ui);
        reader.OpenText(text);
        if (!ReadSequence(job, parser, reader, ui)) return 0;
    }
    for (int position = 1; position <= 2; ++position) PrepareZoomPosition(job, parser, ui, position, 1);
    return 0;
}
