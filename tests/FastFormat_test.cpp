#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "text/FastFormat.h"

namespace {

std::string Printf(const char* format, double value)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string Fast(const char* format, double value)
{
    std::string out;
    AppendFormat(out, format, value);
    return out;
}

// Every double conversion of the INR templates against the C library, on
// The Windows C library prints a NaN without its sign, where the INR files
// (and the Linux C library) keep it: no reference there.
bool CLibraryShowsTheSign(double value)
{
#ifdef _WIN32
    return !std::isnan(value);
#else
    (void)value;
    return true;
#endif
}

// values where rounding, sign and exponent handling go wrong.
TEST(FastFormat, DoublesMatchTheCLibrary)
{
    const char* formats[] = {"%f", "%E", "%e", "%10.6f", "%10.2f", "%6.4f", "%.0f", "%.3E", "%+f", "% E",
                             "%-12.3f|", "%012.3f", "%.17E", "%.20f"};
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.0000005, 0.0000015, 0.0000025, 1e-7, -1e-7,
                             1e15, 1e15 + 0.5, 123456.7890125, 0.1, 1.0 / 3.0, -2.0 / 3.0, 9.9999995, 999999.9999996,
                             1e-300, DBL_MIN, DBL_MIN / 4, std::numeric_limits<double>::denorm_min(), DBL_MAX,
                             -DBL_MAX, 1e22, 1e23, inf, -inf, std::nan(""), -std::nan(""), 21.5, -50.0,
                             0.015625, 1.0e10, 4.35e-5};
    for (const char* format : formats)
        for (double value : values)
            if (CLibraryShowsTheSign(value)) {
                EXPECT_EQ(Fast(format, value), Printf(format, value)) << format << " " << value;
            }
}

TEST(FastFormat, IntegersTextsAndCharacters)
{
    struct Case {
        const char* format;
        int value;
    } cases[] = {{"%d", 0},  {"%d", -1}, {"%d", 2147483647}, {"%d", -2147483647 - 1}, {"%02d", 5}, {"%02d", -5},
                 {"%02d", 123}, {"%2d", 7}, {"%-4d|", 7}, {"%+d", 3}, {"% d", 3}, {"%.3d", 7}, {"%05.3d", 7}, {"%u", -1},
                 {"%x", 255}, {"%#x", 255}, {"%c", 'Z'}, {"%3c", 'Z'}};
    for (const auto& c : cases) {
        char expected[64];
        std::snprintf(expected, sizeof expected, c.format, c.value);
        std::string out;
        AppendFormat(out, c.format, c.value);
        EXPECT_EQ(out, expected) << c.format;
    }
    std::string out;
    AppendFormat(out, "\n  OBJECT '%s.%s' %5s|%-5s|%.2s %%", "LENS", "SURF_1", "ab", "ab", "abc");
    EXPECT_EQ(out, "\n  OBJECT 'LENS.SURF_1'    ab|ab   |ab %");
    out.clear();
    AppendFormat(out, "%s %d %E %c %f", "mixed", 4, 0.001, 'x', -3.25);
    EXPECT_EQ(out, "mixed 4 1.000000E-03 x -3.250000");
}

// Texts longer than any internal buffer: long strings, wide fields and many
// directives in one call, appended after what the string already holds.
TEST(FastFormat, LongTextsMatchTheCLibrary)
{
    const std::string word(3000, 'w');
    std::string out = "kept|";
    AppendFormat(out, "%s|%2500s|%-1500d|%01200.3f|%s", word.c_str(), "right", 42, -2.5, word.c_str());
    std::string expected(20000, '\0');
    expected.resize(static_cast<std::size_t>(std::snprintf(expected.data(), expected.size(), "%s|%2500s|%-1500d|%01200.3f|%s",
                                                           word.c_str(), "right", 42, -2.5, word.c_str())));
    EXPECT_EQ(out, "kept|" + expected);

    // Values of every range of the fixed-point path, many to a call.
    const double values[] = {999999999999.5, 123456789012.345678, 18446744.073709551615, 0.000000000499,
                             0.0000000005, 1e-320, 4503599627370495.5, 9.999999999e11};
    for (const char* format : {"%.9f", "%f", "%.0f", "%.3f"}) {
        std::string many, reference;
        for (int repeat = 0; repeat < 40; ++repeat)
            for (double value : values) {
                AppendFormat(many, format, value);
                char one[128];
                std::snprintf(one, sizeof one, format, value);
                reference += one;
            }
        EXPECT_EQ(many, reference) << format;
    }
}

}  // namespace

namespace {

// Many doubles of every magnitude the INR file sees, bit patterns included,
// against the C library.
TEST(FastFormat, RandomValuesMatchTheCLibrary)
{
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const char* formats[] = {"%f", "%.2f", "%6.4f", "%.9f", "%E", "%.0f"};
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = next();
        double value;
        if (i % 2 == 0) {
            std::memcpy(&value, &bits, sizeof value);  // any double at all
        } else {
            // Decimal-looking values near rounding edges: k / 10^d, plus or minus an ulp.
            const double k = static_cast<double>(static_cast<std::int64_t>(bits % 2000000001ULL) - 1000000000);
            value = k / std::pow(10.0, static_cast<double>((bits >> 60) % 12));
            if (bits & 0x100) value = std::nextafter(value, 0.0);
            if (bits & 0x200) value = std::nextafter(value, 1e300);
        }
        const char* format = formats[i % 6];
        if (!CLibraryShowsTheSign(value)) continue;
        ASSERT_EQ(Fast(format, value), Printf(format, value)) << format << " " << value;
    }
}

}  // namespace
