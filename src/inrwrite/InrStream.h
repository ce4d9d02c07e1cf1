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
//
// Every number passes here, so this is where a value that is not finite
// (inf, nan) is stopped: LUMARA cannot read it, and the file would look
// complete. The first one refuses the text (Refusal()), and nothing more is
// collected or handed on.
class InrStream {
public:
    // Takes a piece of the text; false when it could not be written.
    using Spill = std::function<bool(std::string_view)>;
    static constexpr std::size_t kSpillSize = 1 << 16;
    // What is being written, for the refusal: a surface index, or one of these.
    static constexpr int kPreamble = 0;
    static constexpr int kRaytrace = -1;

    void SpillTo(Spill spill) { m_spill = std::move(spill); }
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintfV(const char* format, va_list args);
    void Put(const std::string& text)
    {
        if (!m_refusal.empty()) return;
        m_text += text;
        SpillWhenFull();
    }
    void SetPart(int part) { m_part = part; }
    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }
    // True once a piece could not be handed on; the rest is then dropped.
    bool Failed() const { return m_failed; }
    // Empty, or why the text may not be used: the surface (or part) and the
    // construct that would have held a number that is not finite.
    const std::string& Refusal() const { return m_refusal; }
    // True when pieces have been handed on before the text was refused.
    bool Spilled() const { return m_spilled; }

private:
    void SpillWhenFull()
    {
        if (!m_spill || m_text.size() < kSpillSize) return;
        if (!m_failed && !m_spill(m_text)) m_failed = true;
        m_spilled = true;
        // The last lines stay known, for a refusal that names their construct.
        m_tail.assign(m_text, m_text.size() - kTailSize, kTailSize);
        m_text.clear();
    }
    void Refuse(std::size_t at);

    static constexpr std::size_t kTailSize = 1024;
    std::string m_text;
    std::string m_tail;  // the end of the text last handed on
    Spill m_spill;
    bool m_failed = false;
    bool m_spilled = false;
    int m_part = kPreamble;
    std::string m_refusal;
};
