#include "text/FastFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

struct Directive {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = 0;
    int precision = -1;
    int length = 0;  // 0 none, 1 l, 2 ll, 3 z, 4 h, 5 hh
    char conversion = '\0';
};

// The text being formatted, gathered in a local buffer and handed to the
// string in one piece: most directives add a few characters each.
class Buffer {
public:
    explicit Buffer(std::string& out) : m_out(out) {}
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { Flush(); }

    void Append(const char* text, std::size_t size)
    {
        if (size > kSize - m_used) {
            Flush();
            if (size > kSize) {
                m_out.append(text, size);
                return;
            }
        }
        std::memcpy(m_data + m_used, text, size);
        m_used += size;
    }
    void Append(std::size_t count, char c)
    {
        while (count > 0) {
            if (m_used == kSize) Flush();
            const std::size_t piece = std::min(count, kSize - m_used);
            std::memset(m_data + m_used, c, piece);
            m_used += piece;
            count -= piece;
        }
    }
    // Room for at most kRoom characters written in place, then Commit.
    static constexpr std::size_t kRoom = 512;
    char* Room()
    {
        if (kSize - m_used < kRoom) Flush();
        return m_data + m_used;
    }
    void Commit(const char* end) { m_used = static_cast<std::size_t>(end - m_data); }
    // Where the next character will stand in the string.
    std::size_t Position() const { return m_out.size() + m_used; }
    void Flush()
    {
        m_out.append(m_data, m_used);
        m_used = 0;
    }

private:
    static constexpr std::size_t kSize = 1024;
    std::string& m_out;
    std::size_t m_used = 0;
    char m_data[kSize];
};

// Writes body (sign already in it) padded to the directive's width.
void Pad(Buffer& out, const Directive& s, const char* body, std::size_t size, bool numeric)
{
    const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    if (size >= width) {
        out.Append(body, size);
        return;
    }
    const std::size_t fill = width - size;
    if (s.left) {
        out.Append(body, size);
        out.Append(fill, ' ');
    } else if (s.zero && numeric) {
        // Zeros go between the sign and the digits.
        std::size_t signLength = (size > 0 && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
        out.Append(body, signLength);
        out.Append(fill, '0');
        out.Append(body + signLength, size - signLength);
    } else {
        out.Append(fill, ' ');
        out.Append(body, size);
    }
}

// 10^0 .. 10^19, every power of ten a 64-bit integer holds.
constexpr std::uint64_t kPowers[] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL,
    10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL, 100000000000000ULL,
    1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL, 1000000000000000000ULL,
    10000000000000000000ULL};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// A whole number below 100, without a leading zero.
char* TwoDigits(char* p, unsigned value)
{
    if (value < 10) {
        *p = static_cast<char>('0' + value);
        return p + 1;
    }
    std::memcpy(p, kDigitPairs + 2 * value, 2);
    return p + 2;
}

// Fixed notation with up to 9 decimals, exactly rounded (ties to even, as
// printf does in the default rounding mode), for |value| < 1e12: the binary
// value is scaled in 128-bit integers, so no digit is ever guessed. Returns
// the end of the digits, or nullptr when the value is out of that range.
// Inlined, so that the bare %f's constant precision folds into it.
[[gnu::always_inline]] inline char* FixedDigits(char* p, double magnitude, int precision)
{
    if (!(magnitude < 1e12) || precision > 9) return nullptr;
    // magnitude == mantissa / 2^down, read from the bits (the sign is clear)
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>(bits >> 52);
    int down = 1074;  // subnormal
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        down = 1075 - biased;  // at least 13, as magnitude < 2^40
    }
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowers[precision];
    unsigned __int128 units = 0;  // far below half a unit of the last digit
    if (down < 127) {
        units = scaled >> down;
        const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << down) - 1);
        const unsigned __int128 half = static_cast<unsigned __int128>(1) << (down - 1);
        if (rest > half || (rest == half && (units & 1))) ++units;
    }
    // The whole part is below 10^12; 64-bit division when the units fit.
    std::uint64_t whole, part;
    if (units >> 64 == 0) {
        const auto u = static_cast<std::uint64_t>(units);
        // A constant divisor is a multiplication; most numbers have six decimals.
        if (precision == 6) {
            whole = u / 1000000;
            part = u % 1000000;
        } else {
            whole = u / kPowers[precision];
            part = u % kPowers[precision];
        }
    } else {
        whole = static_cast<std::uint64_t>(units / kPowers[precision]);
        part = static_cast<std::uint64_t>(units % kPowers[precision]);
    }
    p = whole < 100 ? TwoDigits(p, static_cast<unsigned>(whole)) : std::to_chars(p, p + 24, whole).ptr;
    if (precision > 0) {
        *p++ = '.';
        // Two digits a step, from the last; the decimals are below 10^9.
        auto decimals = static_cast<std::uint32_t>(part);
        if (precision == 6) {  // the default, most numbers of a file
            const std::uint32_t high = decimals / 10000, low = decimals % 10000;
            std::memcpy(p, kDigitPairs + 2 * high, 2);
            std::memcpy(p + 2, kDigitPairs + 2 * (low / 100), 2);
            std::memcpy(p + 4, kDigitPairs + 2 * (low % 100), 2);
            return p + 6;
        }
        int i = precision;
        for (; i >= 2; i -= 2) {
            std::memcpy(p + i - 2, kDigitPairs + 2 * (decimals % 100), 2);
            decimals /= 100;
        }
        if (i == 1) p[0] = static_cast<char>('0' + decimals % 10);
        p += precision;
    }
    return p;
}

void FormatDouble(Buffer& out, const Directive& s, double value)
{
    // Without a width the text goes straight into the buffer.
    char local[Buffer::kRoom];
    char* const buffer = s.width > 0 ? local : out.Room();
    char* p = buffer;
    const bool negative = std::signbit(value);
    if (negative)
        *p++ = '-';
    else if (s.plus)
        *p++ = '+';
    else if (s.space)
        *p++ = ' ';
    const bool upper = s.conversion == 'E' || s.conversion == 'F';
    const bool finite = std::isfinite(value);
    if (!finite) {
        const char* word = std::isnan(value) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
        std::memcpy(p, word, 3);
        p += 3;
    } else {
        const int precision = s.precision < 0 ? 6 : s.precision;
        if (s.conversion == 'f' || s.conversion == 'F') {
            if (char* end = FixedDigits(p, std::fabs(value), precision)) {
                if (buffer == local)
                    Pad(out, s, buffer, static_cast<std::size_t>(end - buffer), true);
                else
                    out.Commit(end);
                return;
            }
        }
        const auto format = (s.conversion == 'f' || s.conversion == 'F') ? std::chars_format::fixed
                                                                          : std::chars_format::scientific;
        const auto result = std::to_chars(p, buffer + Buffer::kRoom, std::fabs(value), format, precision);
        if (result.ec != std::errc()) {
            // Longer than the buffer (huge %f values): the C library does it.
            char one[32];
            std::snprintf(one, sizeof one, "%%%s%s%s%s%s*.*%c", s.left ? "-" : "", s.plus ? "+" : "",
                          s.space ? " " : "", s.zero ? "0" : "", s.alt ? "#" : "", s.conversion);
            const int n = std::snprintf(nullptr, 0, one, s.width, precision, value);
            if (n > 0) {
                std::string big(static_cast<std::size_t>(n) + 1, '\0');
                std::snprintf(big.data(), big.size(), one, s.width, precision, value);
                out.Append(big.data(), static_cast<std::size_t>(n));
            }
            return;
        }
        char* end = result.ptr;
        if (upper) {
            for (char* c = p; c != end; ++c)
                if (*c == 'e') *c = 'E';
        }
        p = end;
    }
    if (buffer == local)
        Pad(out, s, buffer, static_cast<std::size_t>(p - buffer), finite);
    else
        out.Commit(p);
}

void FormatInteger(Buffer& out, const Directive& s, long long value, unsigned long long unsignedValue, bool isSigned)
{
    char buffer[48];
    char* p = buffer;
    if (isSigned) {
        if (value < 0)
            *p++ = '-';
        else if (s.plus)
            *p++ = '+';
        else if (s.space)
            *p++ = ' ';
        unsignedValue = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    }
    char* digits = p;
    if (!(s.precision == 0 && unsignedValue == 0)) p = std::to_chars(p, buffer + sizeof buffer, unsignedValue).ptr;
    // A precision is a minimum digit count.
    const int count = static_cast<int>(p - digits);
    if (s.precision > count) {
        const int extra = s.precision - count;
        std::memmove(digits + extra, digits, static_cast<std::size_t>(count));
        std::memset(digits, '0', static_cast<std::size_t>(extra));
        p += extra;
    }
    Directive padding = s;
    if (s.precision >= 0) padding.zero = false;
    Pad(out, padding, buffer, static_cast<std::size_t>(p - buffer), true);
}

}  // namespace

std::size_t AppendFormatV(std::string& text, const char* format, va_list args)
{
    std::size_t nonFinite = std::string::npos;
    Buffer out(text);
    const auto note = [&](double value, std::size_t at) {
        if (!std::isfinite(value) && nonFinite == std::string::npos) nonFinite = at;
    };
    const char* f = format;
    while (*f) {
        const char* literal = f;
        // strchr costs less than strcspn for one character; most literals are short.
        const char* percent = std::strchr(f, '%');
        f = percent ? percent : f + std::strlen(f);
        out.Append(literal, static_cast<std::size_t>(f - literal));
        if (!*f) return nonFinite;
        ++f;
        if (*f == '%') {
            out.Append("%", 1);
            ++f;
            continue;
        }
        // Most directives of the templates are a bare %f: no flags to read.
        if (*f == 'f') {
            ++f;
            const double value = va_arg(args, double);
            note(value, out.Position());
            // Straight into the buffer; anything FixedDigits does not take
            // goes the long way, which writes over this.
            char* p = out.Room();
            if (std::signbit(value)) *p++ = '-';
            if (char* end = std::isfinite(value) ? FixedDigits(p, std::fabs(value), 6) : nullptr) {
                out.Commit(end);
                continue;
            }
            Directive plain;
            plain.conversion = 'f';
            FormatDouble(out, plain, value);
            continue;
        }
        // Bare %d, %s and %c (counts, names, reference letters) need no padding either.
        if (*f == 'd') {
            ++f;
            const int value = va_arg(args, int);
            char* p = out.Room();
            if (value < 0) *p++ = '-';
            const unsigned magnitude = value < 0 ? 0U - static_cast<unsigned>(value) : static_cast<unsigned>(value);
            out.Commit(std::to_chars(p, p + 16, magnitude).ptr);
            continue;
        }
        if (*f == 's') {
            ++f;
            const char* text = va_arg(args, const char*);
            if (!text) text = "(null)";
            out.Append(text, std::strlen(text));
            continue;
        }
        if (*f == 'c') {
            ++f;
            const char c = static_cast<char>(va_arg(args, int));
            out.Append(&c, 1);
            continue;
        }
        Directive s;
        for (;; ++f) {
            if (*f == '-') s.left = true;
            else if (*f == '+') s.plus = true;
            else if (*f == ' ') s.space = true;
            else if (*f == '0') s.zero = true;
            else if (*f == '#') s.alt = true;
            else break;
        }
        if (*f == '*') {
            s.width = va_arg(args, int);
            if (s.width < 0) {
                s.left = true;
                s.width = -s.width;
            }
            ++f;
        } else {
            while (*f >= '0' && *f <= '9') s.width = s.width * 10 + (*f++ - '0');
        }
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                s.precision = va_arg(args, int);
                ++f;
            } else {
                s.precision = 0;
                while (*f >= '0' && *f <= '9') s.precision = s.precision * 10 + (*f++ - '0');
            }
        }
        if (*f == 'l') {
            s.length = 1;
            if (*++f == 'l') {
                s.length = 2;
                ++f;
            }
        } else if (*f == 'z') {
            s.length = 3;
            ++f;
        } else if (*f == 'h') {
            s.length = 4;
            if (*++f == 'h') {
                s.length = 5;
                ++f;
            }
        }
        s.conversion = *f;
        if (!*f) return nonFinite;  // a lone '%' at the end prints nothing
        ++f;
        switch (s.conversion) {
        case 'n':
            (void)va_arg(args, void*);  // never written through
            break;
        case 'd':
        case 'i': {
            long long v = s.length == 1 ? va_arg(args, long) : s.length == 2 ? va_arg(args, long long)
                        : s.length == 3 ? static_cast<long long>(va_arg(args, std::size_t)) : va_arg(args, int);
            if (s.length == 4) v = static_cast<short>(v);
            if (s.length == 5) v = static_cast<signed char>(v);
            FormatInteger(out, s, v, 0, true);
            break;
        }
        case 'u': {
            unsigned long long v = s.length == 1 ? va_arg(args, unsigned long)
                                 : s.length == 2 ? va_arg(args, unsigned long long)
                                 : s.length == 3 ? va_arg(args, std::size_t) : va_arg(args, unsigned);
            if (s.length == 4) v = static_cast<unsigned short>(v);
            if (s.length == 5) v = static_cast<unsigned char>(v);
            FormatInteger(out, s, 0, v, false);
            break;
        }
        case 'c': {
            const char c = static_cast<char>(va_arg(args, int));
            Pad(out, s, &c, 1, false);
            break;
        }
        case 's': {
            const char* text = va_arg(args, const char*);
            if (!text) text = "(null)";
            const std::size_t size = s.precision >= 0 ? strnlen(text, static_cast<std::size_t>(s.precision))
                                                      : std::strlen(text);
            Pad(out, s, text, size, false);
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        {
            if (s.alt) goto fallback;
            const double value = va_arg(args, double);
            note(value, out.Position());
            FormatDouble(out, s, value);
            break;
        }
        default:
        fallback: {
            // Rare conversions (g, x, p, '#'): the C library formats the one directive.
            const std::size_t at = out.Position();
            char one[48];
            std::snprintf(one, sizeof one, "%%%s%s%s%s%s%d.%d%s%c", s.left ? "-" : "", s.plus ? "+" : "",
                          s.space ? " " : "", s.zero ? "0" : "", s.alt ? "#" : "", s.width, s.precision,
                          s.length == 1 ? "l" : s.length == 2 ? "ll" : s.length == 3 ? "z" : s.length == 4 ? "h"
                          : s.length == 5 ? "hh" : "", s.conversion ? s.conversion : '%');
            if (s.precision < 0) {
                // No precision given: drop the ".-1".
                char* dot = std::strstr(one, ".-1");
                if (dot) std::memmove(dot, dot + 3, std::strlen(dot + 3) + 1);
            }
            va_list copy;
            va_copy(copy, args);
            const int n = std::vsnprintf(nullptr, 0, one, copy);
            va_end(copy);
            if (n > 0) {
                std::string piece(static_cast<std::size_t>(n) + 1, '\0');
                va_copy(copy, args);
                std::vsnprintf(piece.data(), piece.size(), one, copy);
                va_end(copy);
                out.Append(piece.data(), static_cast<std::size_t>(n));
            }
            // Consume the argument the directive used.
            if (s.conversion == 'g' || s.conversion == 'G' || s.conversion == 'a' || s.conversion == 'A' ||
                s.conversion == 'f' || s.conversion == 'F' || s.conversion == 'e' || s.conversion == 'E')
                note(va_arg(args, double), at);
            else if (s.conversion == 'p' || s.conversion == 's')
                (void)va_arg(args, void*);
            else if (s.conversion == 'x' || s.conversion == 'X' || s.conversion == 'o') {
                if (s.length == 1) (void)va_arg(args, unsigned long);
                else if (s.length == 2) (void)va_arg(args, unsigned long long);
                else if (s.length == 3) (void)va_arg(args, std::size_t);
                else (void)va_arg(args, unsigned);
            }
            break;
        }
        }
    }
    return nonFinite;
}

std::size_t AppendFormat(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::size_t nonFinite = AppendFormatV(out, format, args);
    va_end(args);
    return nonFinite;
}
