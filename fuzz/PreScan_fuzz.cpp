// libFuzzer harness: the pre-scan report of a sequence file.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ScriptedUi.h"
#include "prescan/PreScan.h"

// The report's sizes go into a volatile, which makes the compiler keep these reads although
// nothing else uses the result.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScriptedUi ui;
    const PreScanReport report = PreScanText(std::string(reinterpret_cast<const char*>(data), size), "", ui);
    volatile std::size_t sink = report.m_rows.size() + report.m_recommendation.size();
    (void)sink;
    return 0;
}
