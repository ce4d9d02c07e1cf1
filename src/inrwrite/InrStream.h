#pragma once

#include <cstdarg>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The INR file being written. Templates are printf formats, as the LUMARA
// command language is documented. The text is collected here; with a spill
// target it is handed on in pieces as it grows, so a file of any size costs
// one buffer of memory, and Text() holds what is left to hand on.
class InrStream {
public:
    // Takes a piece of the text; false when it could not be written.
    using Spill = std::function<bool(std::string_view)>;
    static constexpr std::size_t kSpillSize = 1 << 16;

    void SpillTo(Spill spill) { m_spill = std::move(spill); }
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintfV(const char* format, va_list args);
    void Put(const std::string& text)
    {
        m_text += text;
        SpillWhenFull();
    }
    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }
    // True once a piece could not be handed on; the rest is then dropped.
    bool Failed() const { return m_failed; }

private:
    void SpillWhenFull()
    {
        if (!m_spill || m_text.size() < kSpillSize) return;
        if (!m_failed && !m_spill(m_text)) m_failed = true;
        m_text.clear();
    }

    std::string m_text;
    Spill m_spill;
    bool m_failed = false;
};
