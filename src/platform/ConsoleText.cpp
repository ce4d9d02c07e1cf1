/*
 * Lets the program use UTF-8 for its arguments and console output on every system. On Windows the
 * arguments are rebuilt from the wide command line, and cout and cerr get a buffer that converts
 * to UTF-16 when they lead to a console. Elsewhere the arguments are copied as they are and the
 * streams stay unchanged.
 */
#include "platform/ConsoleText.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <streambuf>
#include <windows.h>
#include <shellapi.h>

#include "platform/FileNames.h"

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    int count = 0;
    // argv has already been converted to the system code page and may have lost characters, so it
    // serves only as the fallback.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

namespace {

// Collects UTF-8 bytes and writes whole characters to the console.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : m_console(console) {}

protected:
    // No put area is set, so single characters arrive here one by one. A line end or 4096 waiting
    // bytes triggers the output.
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : traits_type::eof();
        m_pending += traits_type::to_char_type(c);
        if (c == '\n' || m_pending.size() >= 4096) sync();
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        m_pending.append(s, static_cast<std::size_t>(n));
        if (m_pending.find('\n') != std::string::npos || m_pending.size() >= 4096) sync();
        return n;
    }

    int sync() override
    {
        // A character cut between two writes waits for its other bytes.
        std::size_t whole = m_pending.size();
        std::size_t back = 0;
        // Steps back over at most three continuation bytes to the last lead byte. For a pending E2
        // 82, back is 1 and the length 3, so both bytes wait for the third.
        while (back < 3 && back < whole && (static_cast<unsigned char>(m_pending[whole - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (back < whole) {
            const auto lead = static_cast<unsigned char>(m_pending[whole - 1 - back]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > back + 1) whole -= back + 1;
        }
        const std::wstring wide = WideFromUtf8(std::string_view(m_pending).substr(0, whole));
        m_pending.erase(0, whole);
        DWORD written = 0;
        return wide.empty() || WriteConsoleW(m_console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)
                   ? 0
                   : -1;
    }

private:
    HANDLE m_console;
    std::string m_pending;
};

void UseConsoleFor(std::ostream& stream, DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, so redirected output keeps its own buffer and its
    // UTF-8 bytes.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return;
    static ConsoleBuffer* buffers[2] = {};
    ConsoleBuffer*& buffer = buffers[which == STD_OUTPUT_HANDLE ? 0 : 1];
    if (buffer == nullptr) buffer = new ConsoleBuffer(handle);  // lives as long as the program
    stream.rdbuf(buffer);
}

}  // namespace

void UseUtf8StandardStreams()
{
    // Binary mode leaves CR LF unconverted and stops Ctrl-Z from ending the input.
    _setmode(_fileno(stdin), _O_BINARY);
    UseConsoleFor(std::cout, STD_OUTPUT_HANDLE);
    UseConsoleFor(std::cerr, STD_ERROR_HANDLE);
}

#else

std::vector<std::string> Utf8Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void UseUtf8StandardStreams() {}

#endif
