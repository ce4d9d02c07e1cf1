#pragma once

#include <array>
#include <string>

// What the INR files hold, as the user chose it: the same for every file of
// a translation.
struct ContentOptions {
    int m_annotate = 0;
    int m_translateDummies = 0;
    int m_edgesAndBevels = 1;
    int m_consistentColour = 1;
    int m_coatingMode = 0;
    double m_mirrorReflectivity = 1.0;
};

// What the writers are asked to write, and the names of one INR file.
struct WriteOptions : ContentOptions {
    std::string m_inputPath;   // the sequence file, named in the header
    std::string m_namePrefix;  // object-name prefix, from the INR file's name
    // The example trace's grid limits (x minimum, x maximum, y minimum, y
    // maximum) when not the ones built from surface 1: none of those rays
    // reached the image, and these are aimed at the entrance pupil.
    bool m_exampleGridGiven = false;
    std::array<double, 4> m_exampleGrid{};
};
