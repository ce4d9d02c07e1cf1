/*
 * Stores a glass's indices by wavelength together with an optional table of gradient rows, and
 * evaluates both at a requested wavelength. Gradient columns share their positions with the
 * wavelength list, so one position or one pair of neighbours serves the index and the rows alike.
 */
#include "lens/PRVCatGlass.h"

#include <algorithm>

// Both arrays must hold at least the clamped count of values; what exceeds kMaxValues is dropped.
PRVCatGlass::PRVCatGlass(const std::string& name, int count, const double* wavelengths, const double* indices)
    : m_name(name), m_count(std::clamp(count, 0, kMaxValues))
{
    for (int k = 0; k < m_count; ++k) {
        m_wavelengths[k] = wavelengths[k];
        m_indices[k] = indices[k];
    }
}

void PRVCatGlass::SetGradient(int kind, double step, const Table& table, int lastRow, int valueCount)
{
    m_gradientKind = kind;
    m_gradientStep = step;
    // lastRow is an index, so 4 means five rows; with 3 values each, 15 numbers are kept and row
    // 2, value 1 lands at 2 * 3 + 1 = 7.
    const int rows = std::clamp(lastRow + 1, 0, kRows);
    const int values = std::clamp(valueCount, 0, kMaxValues);
    m_gradientValueCount = values;
    m_gradientValues.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(values), 0.0);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < values; ++k) m_gradientValues[static_cast<std::size_t>(r * values + k)] = table[r][k];
}

double PRVCatGlass::GradientValue(int r, int k) const
{
    // Without the check on k, a value past the end of one row would read the start of the next.
    if (r < 0 || r >= kRows || k < 0 || k >= m_gradientValueCount) return 0.0;
    const std::size_t at = static_cast<std::size_t>(r * m_gradientValueCount + k);
    return at < m_gradientValues.size() ? m_gradientValues[at] : 0.0;
}

std::array<double, PRVCatGlass::kRows> PRVCatGlass::ValuesAt(double wavelength) const
{
    std::array<double, kRows> out{};
    if (m_count <= 0) return out;  // a glass without wavelengths has no values

    auto valuesAtPosition = [&](int j) {
        out[0] = m_indices[j];
        for (int k = 1; k < kRows; ++k) out[k] = GradientValue(k, j);
    };
    const int last = m_count - 1;
    // The list is expected in decreasing order; beyond either end the end values hold, with no
    // extrapolation.
    if (wavelength >= m_wavelengths[0]) {
        valuesAtPosition(0);
        return out;
    }
    if (wavelength <= m_wavelengths[last]) {
        valuesAtPosition(last);
        return out;
    }
    // Listed wavelengths are returned exactly, and the strict comparisons below would miss them.
    for (int j = 0; j <= last; ++j)
        if (m_wavelengths[j] == wavelength) {
            valuesAtPosition(j);
            return out;
        }
    for (int j = 0; j < last; ++j) {
        const double w0 = m_wavelengths[j], w1 = m_wavelengths[j + 1];
        if (w0 > wavelength && wavelength > w1) {
            // Linear in wavelength: 1.50 at 600 and 1.52 at 500 give 1.52 - 0.02 * 25 / 100 =
            // 1.515 at 525.
            const auto between = [&](double a0, double a1) { return a1 + ((a0 - a1) * (wavelength - w1)) / (w0 - w1); };
            out[0] = between(m_indices[j], m_indices[j + 1]);
            for (int k = 1; k < kRows; ++k) out[k] = between(GradientValue(k, j), GradientValue(k, j + 1));
            return out;
        }
    }
    // Wavelengths not in decreasing order: take the nearest listed one.
    int nearest = 0;
    for (int j = 1; j <= last; ++j)
        if (std::abs(m_wavelengths[j] - wavelength) < std::abs(m_wavelengths[nearest] - wavelength)) nearest = j;
    valuesAtPosition(nearest);
    return out;
}
