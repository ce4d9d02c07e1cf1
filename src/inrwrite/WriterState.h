#pragma once

#include <optional>

#include "materials/GlassNames.h"

struct Lens;

// Function definitions ($FCN) already written into the current INR file.
struct FunctionDefinitions {
    bool m_xto = false;
    bool m_aas = false;
    bool m_scn = false;
};

// Gradient-index user functions already defined in the current INR file.
struct GradientDefinitions {
    bool m_axg = false;
    bool m_lpt = false;
    bool m_sph = false;
};

// Running state of the writer for one INR file; a fresh one starts every file.
struct WriterState {
    char m_signChar1 = ' ';  // blank, "-" after the first mirror, blank after the second, ...
    char m_signChar2 = '-';  // always the opposite of m_signChar1
    int m_direction = 1;     // +1 or -1, negated at each mirror
    int m_colourIndex = 0;   // element colour, 1 to 26 once counting has started
    int m_elementCount = 0;  // element number used in object names
    int entityCount = 0;     // number of the newest LUMARA entity in the file
    FunctionDefinitions m_defined;
    GradientDefinitions m_gradientDefined;
    // Built on first use: the private glasses do not change while a file is written.
    std::optional<GradientGlassIndex> m_gradientGlasses;

    const GradientGlassIndex& GradientGlasses(const Lens& lens)
    {
        if (!m_gradientGlasses) m_gradientGlasses.emplace(lens);
        return *m_gradientGlasses;
    }
};
