// libFuzzer harness: the statement reader and the scanners alone. Every
// statement is cut into tokens and every token offered to the qualifier
// scanner and the number conversions.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ScriptedUi.h"
#include "text/Scanners.h"
#include "seqread/SequenceReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedUi ui;
    SequenceReader reader(ui);
    reader.OpenText(std::string(reinterpret_cast<const char*>(data), size));
    const QualifierContext context{2, 7};
    std::string statement;
    volatile double sink = 0.0;
    while (reader.ReadStatement(statement)) {
        for (const std::string& token : Tokenize(statement)) {
            if (const auto q = ScanQualifier(token, context)) sink = sink + q->m_number;
            sink = sink + ToReal(token) + ToInt(token) + ApertureKind(token);
        }
    }
    reader.Close();
    return 0;
}
