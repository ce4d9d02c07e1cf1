/*
 * Prints a pre-scan report either as tab-separated text or as one JSON object, both written
 * straight to the stream from the same report. The text form flattens each command to a single
 * line, while the JSON form escapes its strings and adds a readiness flag taken from the same test
 * that callers can use.
 */
#include "Reports.h"

#include <ostream>

#include "prescan/PreScan.h"
#include "text/Json.h"

namespace {

// Tabs and newlines of a statement shown as blanks, so a row stays one line.
std::string OneLine(std::string text)
{
    // Each character is replaced by one blank, so the length stays the same and a CR LF pair
    // becomes two blanks.
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

void PrintReport(const PreScanReport& report, std::ostream& out)
{
    out << "Surface\tCommand\tMessage\tExplanation\n";
    for (const PreScanRow& row : report.m_rows)
        out << row.m_surface << '\t' << OneLine(row.m_command) << '\t' << row.m_message << '\t' << row.m_explanation
            << '\n';
    out << "\nRecommendation: " << report.m_recommendation << '\n';
    out << "wavelengths=" << report.m_wavelengthCount << " fields=" << report.m_fieldCount
        << " last_surface=" << report.m_lastSurface << " zoom_positions=" << report.m_zoomCount << '\n';
}

void PrintReportJson(const PreScanReport& report, const std::string& file, std::ostream& out)
{
    out << "{\n  \"file\": " << JsonString(file) << ",\n  \"rows\": [";
    for (std::size_t i = 0; i < report.m_rows.size(); ++i) {
        const PreScanRow& row = report.m_rows[i];
        // The separator goes before each row but the first, so no comma trails the last one, which
        // JSON forbids.
        out << (i ? ",\n" : "\n") << "    {\"surface\": " << row.m_surface << ", \"command\": " << JsonString(row.m_command)
            << ", \"message\": " << JsonString(row.m_message) << ", \"explanation\": " << JsonString(row.m_explanation)
            << "}";
    }
    // Without rows the bracket closes on the line that opened it, giving "rows": [].
    out << (report.m_rows.empty() ? "],\n" : "\n  ],\n");
    out << "  \"recommendation\": " << JsonString(report.m_recommendation) << ",\n";
    out << "  \"ready\": " << (ReportIsClean(report) ? "true" : "false") << ",\n";
    out << "  \"counts\": {\"wavelengths\": " << report.m_wavelengthCount << ", \"fields\": " << report.m_fieldCount
        << ", \"last_surface\": " << report.m_lastSurface << ", \"zoom_positions\": " << report.m_zoomCount << "}\n}\n";
}

bool ReportIsClean(const PreScanReport& report)
{
    // A scan that stopped early is not ready even if it raised no warning.
    return !report.m_warning && !report.m_stoppedEarly;
}
