// libFuzzer harness: the PRV block reader and the values of every glass it
// made at wavelengths inside, between and beyond the listed ones.

#include <cstddef>
#include <cstdint>
#include <string>

#include "lens/Lens.h"
#include "lens/PRVCatGlass.h"
#include "seqread/PrivateGlassReader.h"
#include "platform/ScriptedUi.h"
#include "seqread/SequenceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedUi ui;
    SequenceReader reader(ui);
    reader.OpenText(std::string(reinterpret_cast<const char*>(data), size));
    Lens lens;
    ReadPrivateGlasses(lens, reader, ui);
    volatile double sink = 0.0;
    for (const auto& glass : lens.m_privateGlasses)
        for (const double wavelength : {-1.0, 0.0, 400.0, 486.1, 550.0, 587.6, 656.3, 1000.0, 1e300})
            sink = sink + glass->ValuesAt(wavelength)[0];
    return 0;
}
