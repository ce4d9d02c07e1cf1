#pragma once

#include <array>
#include <string>
#include <vector>

// One glass of the sequence file's PRV block, possibly gradient-index.
struct PRVCatGlass {
    static constexpr int kMaxValues = 21;
    static constexpr int kRows = 17;
    using Row = std::array<double, kMaxValues>;
    using Table = std::array<Row, kRows>;

    std::string m_name;
    int m_count = 0;
    std::array<double, kMaxValues> m_wavelengths{};
    std::array<double, kMaxValues> m_indices{};
    int m_gradientKind = 0;  // a GradientKind (lens/Kinds.h)
    double m_gradientStep = 0.0;

    PRVCatGlass() = default;
    PRVCatGlass(const std::string& name, int count, const double* wavelengths, const double* indices);

    void SetGradient(int kind, double step, const Table& table, int lastRow, int valueCount);

    // Index (value 0) and gradient rows 1..16 at one wavelength.
    std::array<double, kRows> ValuesAt(double wavelength) const;

    // Value k of gradient row r; 0 outside the rows and values given.
    double GradientValue(int r, int k) const;

private:
    // Only the rows and values the block gave, row by row: a whole table in
    // every glass made a file of many short glass lines take some thousand
    // times its size in memory.
    std::vector<double> m_gradientValues;
    int m_gradientValueCount = 0;  // values per stored row
};
