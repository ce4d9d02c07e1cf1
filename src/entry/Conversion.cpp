#include "entry/Conversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// After the internal declaration, which marks the entry for export.
#include <seq2inr/Conversion.h>

namespace {

// The protocol carries no buffer sizes; the installed header tells a host
// how much room a text needs, whatever the system's longest path.
constexpr std::size_t kBufferSize = SEQ2INR_CONVERSION_BUFFER_SIZE;

const char* const kFileFilter = "CODEV Files (*.seq);*.seq";

HostState g_host;
WizardRunner g_wizard = nullptr;

std::string ReadBuffer(const char* buffer)
{
    return buffer ? std::string(buffer, strnlen(buffer, kBufferSize - 1)) : std::string();
}

void WriteBuffer(char* buffer, const std::string& text)
{
    if (buffer == nullptr) return;
    const std::size_t n = std::min(text.size(), kBufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

HostState& ConversionHostState()
{
    return g_host;
}

extern "C" void SetConversionWizard(WizardRunner runner)
{
    g_wizard = runner;
}

extern "C" int Conversion(void* parentWindow, unsigned int command, int /*param*/, char* buffer)
{
    switch (command & 0xFFFFu) {
    case 0:
        if (g_wizard == nullptr) {
            std::fputs("seq2inr: this build has no translation wizard\n", stderr);
            return 1;
        }
        {
            // The pages fill in paths as the user goes; a run that did not
            // end with the files written leaves the host what it had, so
            // that command 5 never names a file that was not written.
            const std::string before = g_host.m_outputPath;
            const int result = g_wizard(parentWindow) == 1 ? 1 : 0;
            if (result != 0) g_host.m_outputPath = before;
            return result;
        }
    case 2:
        g_host.m_inputPath = ReadBuffer(buffer);
        g_host.m_inputFlag = 1;
        return 0;
    case 3: WriteBuffer(buffer, g_host.m_inputPath); return 0;
    case 4: g_host.m_outputPath = ReadBuffer(buffer); return 0;
    case 5: WriteBuffer(buffer, g_host.m_outputPath); return 0;
    case 9: WriteBuffer(buffer, kFileFilter); return 0;
    default: return 0;  // 1, 6, 7, 8 and above: accepted, no effect
    }
}
