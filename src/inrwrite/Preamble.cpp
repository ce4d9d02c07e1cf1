/*
 * Writes the opening part of an INR file: a commented header with the run's date, the system
 * directives, the wavelength list, two coating tables and the media of model and private glasses.
 * WriteInrScript calls the writers in that order, and each reads the lens or options from the
 * InrWriter and prints straight to its file. Model-glass indices are computed at the wavelengths
 * listed before them, in the same order, while each private glass prints a wavelength list of its
 * own ahead of its indices.
 */
#include "inrwrite/Preamble.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "inrwrite/InrWriter.h"
#include "materials/GlassNames.h"

namespace {

// Fixed English names: the header must not change with the user's locale.
constexpr const char* kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A fixed-width text needs a four-digit year and fields in range.
bool IsPrintable(const std::tm& t)
{
    // Weekday and month index the name tables in DateText, which checks nothing itself, so a time
    // must pass here first.
    return t.tm_wday >= 0 && t.tm_wday < 7 && t.tm_mon >= 0 && t.tm_mon < 12 && t.tm_year + 1900 >= 1000 &&
           t.tm_year + 1900 <= 9999;
}

std::string DateText(const std::tm& t)
{
    char text[64];
    // The day is padded with a blank and the clock fields with zeros, so the length stays
    // 3+1+3+1+2+1+8+1+4 = 24 characters.
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kWeekdays[t.tm_wday], kMonths[t.tm_mon],
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

// SOURCE_DATE_EPOCH as a UTC time; only a plain non-negative decimal count
// of seconds is accepted, anything else means "not given".
bool ReproducibleTime(std::tm& out)
{
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    if (value == nullptr) return false;
    const std::string_view text(value);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    long long seconds = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // A digit string too large for long long fails here and counts as not given.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    const std::time_t when = static_cast<std::time_t>(seconds);
    return gmtime_r(&when, &out) != nullptr && IsPrintable(out);
}

}  // namespace

std::string RunDateText()
{
    std::tm t{};
    if (ReproducibleTime(t)) return DateText(t);
    const std::time_t now = std::time(nullptr);
    // The fixed text has the same 24-character layout, so the header line keeps its form when no
    // usable time is found.
    if (localtime_r(&now, &t) == nullptr || !IsPrintable(t)) return "Thu Jan  1 00:00:00 1970";
    return DateText(t);
}

void WriteHeader(InrWriter& w)
{
    const Lens& lens = w.lens;
    InrStream& file = w.file;
    // The date carries its own newline, so an empty line follows it.
    const std::string date = RunDateText() + "\n";
    file.Printf("!!CODE V to LUMARA translation %s\n", date.c_str());
    // Path and titles are passed as %s arguments, so a percent sign in them is printed rather than
    // read as a format.
    file.Printf("!!CODE V file %s\n", w.options.m_inputPath.c_str());
    file.Printf("!!CODE V Header %s\n", lens.m_lensTitle.c_str());
    file.Printf("!!Title %s\n", lens.m_title.c_str());
    file.Printf("!!Designers initials %s\n", lens.m_designerInitials.c_str());
    file.Printf("\n$case upper");
    file.Printf("\nSYSTEM NEW");
    switch (lens.m_unitLetter) {
    case 'M': file.Printf("\nUNITS MILLIMETERS\n"); break;
    case 'C': file.Printf("\nUNITS CENTIMETERS\n"); break;
    case 'I': file.Printf("\nUNITS INCHES\n"); break;
    default: break;  // no DIM statement: LUMARA keeps its own units
    }
}

void WriteWavelengthsAndCoatings(InrWriter& w)
{
    const Lens& lens = w.lens;
    InrStream& file = w.file;
    const int n = lens.m_wavelengthCount;
    // A count without its values (WL never read) prints zeros rather than reading past the list.
    auto wavelength = [&](int k) {
        return k < static_cast<int>(lens.m_wavelengths.size()) ? lens.m_wavelengths[k] : 0.0;
    };

    file.Printf(n > 1 ? "\nWAVELENGTHS,\n" : "\nWAVELENGTH,\n");
    for (int k = 0; k < n; ++k) {
        file.Printf("  %10.2f", wavelength(k));
        // With 7 wavelengths the line breaks after the fifth; with exactly 5 the unit NM lands on
        // a line of its own.
        if ((k + 1) % 5 == 0) file.Printf(",\n");
    }
    file.Printf("      NM\n");

    // One reflectance-transmittance pair per wavelength, five pairs to a line.
    file.Printf("\nCOATING PROPERTIES");
    for (int k = 0; k < n; ++k) {
        if (k % 5 == 0) file.Printf("\n");
        file.Printf("   0.0000  1.0000,");
    }
    // This name and 'REFLECT' below are the ones WriteInterfaceCoating quotes on its INTERFACE
    // lines.
    file.Printf("   'TRANSMIT'\n");
    for (int k = 0; k < n; ++k) {
        if (k % 5 == 0) file.Printf("\n");
        file.Printf("   %6.4f  0.0000,", w.options.m_mirrorReflectivity);
    }
    file.Printf("   'REFLECT'\n ");
}

void WriteModelGlassMedia(InrWriter& w)
{
    const Lens& lens = w.lens;
    InrStream& file = w.file;
    if (lens.m_modelMedia.empty()) return;
    file.Printf("\nMEDIA\n");
    const int n = lens.m_wavelengthCount;
    for (const int i : lens.m_modelMedia) {
        // An index outside the glass list is skipped, and the remaining media are still written.
        if (i < 0 || static_cast<std::size_t>(i) >= lens.m_modelGlasses.size()) continue;
        const ModelGlass& glass = lens.m_modelGlasses[static_cast<std::size_t>(i)];
        for (int k = 0; k < n; ++k) {
            const double wavelength = k < static_cast<int>(lens.m_wavelengths.size()) ? lens.m_wavelengths[k] : 0.0;
            file.Printf("  %10.6f", ModelGlassIndex(glass.m_nd, glass.m_vd, wavelength));
            // No break after the last index, because the glass name must close that same line.
            if ((k + 1) % 5 == 0 && k != n - 1) file.Printf(",\n");
        }
        file.Printf("  '%s'\n", glass.m_name.c_str());
    }
}

void WritePrivateMedia(InrWriter& w)
{
    const Lens& lens = w.lens;
    InrStream& file = w.file;
    for (const auto& glass : lens.m_privateGlasses) {
        if (!glass || glass->m_gradientKind != 0) continue;  // gradient media are written per surface
        // The limited count drives both loops below, so a negative count prints no values and a
        // large one stops at kMaxValues.
        const int m = std::clamp(glass->m_count, 0, PRVCatGlass::kMaxValues);

        file.Printf(m > 1 ? "\n\nWAVELENGTHS,\n" : "\n\nWAVELENGTH,\n");
        for (int k = 0; k < m; ++k) {
            file.Printf("  %10.2f", glass->m_wavelengths[k]);
            if ((k + 1) % 5 == 0) {
                // Nothing follows the last wavelength, so it gets no comma; the index loop below
                // keeps its comma because the name still follows.
                if (k != m - 1) file.Printf(",");
                file.Printf("\n");
            }
        }
        file.Printf("\nMEDIA\n");
        for (int k = 0; k < m; ++k) {
            file.Printf("  %10.6f", glass->m_indices[k]);
            if ((k + 1) % 5 == 0) file.Printf(",\n");
        }
        file.Printf("    '%s'\n", glass->m_name.c_str());
    }
}
