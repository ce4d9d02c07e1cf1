// libFuzzer harness: the reading pass (command parser, zoom blocks, private
// glasses) and the per-position preparation, without writing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "lens/Lens.h"
#include "platform/ScriptedUi.h"
#include "prepare/TranslationRequest.h"
#include "prepare/ZoomPreparation.h"
#include "seqread/CommandParser.h"
#include "seqread/ReadingPass.h"
#include "seqread/SequenceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ScriptedUi ui;
    TranslationRequest options;
    options.m_promptApertures = 0;
    Lens lens;
    // Counts as a pre-scan would give them, so that WL and the field
    // statements are taken.
    CommandParser parser(lens, ReadingContext{3, 3, 3}, ui);
    {
        SequenceReader reader(ui);
        reader.OpenText(text);
        if (!ReadSequence(parser, reader, ui)) return 0;
    }
    for (int position = 1; position <= 2; ++position) PrepareZoomPosition(lens, parser, options, ui, position, 1);
    return 0;
}
