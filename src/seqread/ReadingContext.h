#pragma once

// Counts a pre-scan of the whole file finds, which the reading pass needs
// before it meets the statements: WL and the field commands size their
// tables by them, and a zoom block has one value per position.
struct ReadingContext {
    int m_wavelengthCount = 0;
    int m_fieldCount = 0;
    int m_zoomCount = 1;
};
