// libFuzzer harness: the INR writer on a parsed lens, one position, with the
// options taken from the first byte. Unlike the whole translation it skips
// the pre-scan and writes a single file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "NonFiniteNumbers.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/SurfaceBlock.h"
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
    const unsigned flags = size > 0 ? data[0] : 0u;
    ScriptedUi ui;
    TranslationRequest options;
    options.m_annotate = (flags & 0x01) != 0;
    options.m_edgesAndBevels = (flags & 0x02) != 0;
    options.m_translateDummies = (flags & 0x04) != 0;
    options.m_coatingMode = (flags & 0x08) != 0;
    options.m_consistentColour = (flags & 0x40) == 0;
    options.m_promptApertures = 0;
    Lens lens;
    CommandParser parser(lens, ReadingContext{3, 3, 2}, ui);
    {
        SequenceReader reader(ui);
        reader.OpenText(text);
        if (!ReadSequence(parser, reader, ui)) return 0;
    }
    PrepareZoomPosition(lens, parser, options, ui, (flags & 0x20) != 0 ? 2 : 0, 0);
    WriteOptions writing = options.Writing();
    SetNamePrefix(writing, "fuzz.inr");
    InrStream file;
    WriteInrScript(lens, writing, file);
    // The stream refuses text with a number that is not finite; what it kept must hold none.
    if (const std::string line = FindNonFiniteNumber(file.Text(), OutputKind::kInr); !line.empty()) {
        std::fprintf(stderr, "\nINR: %s\n", line.c_str());
        std::abort();
    }
    return 0;
}
