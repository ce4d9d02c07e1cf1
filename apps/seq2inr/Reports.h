#pragma once

#include <iosfwd>
#include <string>

struct PreScanReport;

// The pre-scan report as tab-separated rows, a recommendation and counts.
void PrintReport(const PreScanReport& report, std::ostream& out);
// The same as one JSON object; file names the input.
void PrintReportJson(const PreScanReport& report, const std::string& file, std::ostream& out);
// True when the pre-scan calls the lens ready for translation.
bool ReportIsClean(const PreScanReport& report);
