#pragma once

#include <string>
#include <vector>

#include "optics/OpticalLens.h"
#include "optics/ParaxialTrace.h"

// What --info reports for one zoom position.
struct InfoPosition {
    OpticalLens m_lens;
    ParaxialTrace m_trace;
};

// What --info reports for a lens file.
struct InfoReport {
    std::string m_file;
    std::string m_glassData;  // path, empty when none was loaded
    std::size_t m_glassCount = 0;
    std::vector<std::string> m_warnings;
    int m_zoomCount = 1;
    std::vector<InfoPosition> m_positions;
    // With --verify, by position: what tracing its INR file against the lens found.
    std::vector<std::string> m_verdicts;
    std::vector<bool> m_verified;
};

// The first-order data and the surface table as plain text.
std::string FormatInfoText(const InfoReport& report);

// The same as one JSON object; numbers that are infinite or undefined are null.
std::string FormatInfoJson(const InfoReport& report);

// The JSON answer for a file that holds no lens.
std::string FormatInfoJsonError(const std::string& file, const std::string& message);

// A number with four decimals (from 1e8 on in exponent form, 1.0000e+08),
// or "infinite".
std::string FormatLength(double value);
