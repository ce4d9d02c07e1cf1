#pragma once

#include <string>

// The INR file being written. Templates are printf formats, as the LUMARA
// command language is documented; the text is collected here and written
// to disk whole by the driver.
class InrStream {
public:
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Put(const std::string& text) { m_text += text; }
    const std::string& Text() const { return m_text; }
    void Clear() { m_text.clear(); }

private:
    std::string m_text;
};
