/*
 * Writes one lens report in two forms, aligned plain text for reading and JSON for programs. Both
 * walk the same zoom positions and share the table of first-order rows, the medium word and the
 * choice of semi-aperture, so the two forms agree in content. They differ in how they show a
 * missing value: the text prints words or a dash, the JSON prints null. Nothing is computed here
 * beyond that choice; the lens and its trace must already be filled in for each position.
 */
#include "optics/LensInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "text/Json.h"
#include "text/NumberText.h"

namespace {

// Formats a single number; the format must hold exactly one conversion for a double. Text longer
// than 63 characters would be cut, not overrun the buffer.
std::string Printf(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A column of at least width characters; a text that fills it keeps one
// blank toward its neighbour, so that no value runs into the next.
std::string Padded(const std::string& text, std::size_t width, bool right)
{
    // "Surf" in a width of 7 gets three blanks. A text of 7 characters or more gets one blank and
    // so pushes the rest of its row to the right, rather than losing characters.
    const std::string pad(text.size() < width ? width - text.size() : 1, ' ');
    return right ? pad + text : text + pad;
}

std::string RadiusText(double r)
{
    // A radius of 0 stands for a plane here, so it must not be printed as a length.
    return r == 0.0 ? "flat" : FormatLength(r);
}

// The semi-aperture column: the aperture the INR file gets and where it
// came from; for a lens not yet prepared, the paraxial beam's size.
std::string SemiApertureText(const InfoPosition& p, std::size_t i, const char*& origin, double& value)
{
    const OpticalSurface& s = p.m_lens.m_surfaces[i];
    // NaN is the value for "no aperture known"; the JSON turns it into null. Both output arguments
    // are set on each path, so callers can rely on them even when they ignore the returned text.
    value = std::numeric_limits<double>::quiet_NaN();
    // A negative origin means that no aperture has been assigned yet. An assigned one wins over
    // the paraxial beam, even when the trace succeeded.
    if (s.m_apertureOrigin >= 0) {
        switch (s.m_apertureOrigin) {
        case kApertureFromFile: origin = "file"; break;
        case kApertureEstimated: origin = "estimate"; break;
        case kApertureAnswered: origin = "answer"; break;
        default: origin = "default"; break;
        }
        value = s.m_semiAperture;
        return FormatLength(value);
    }
    // The object surface is left out, and a failed trace offers no beam to measure, so both fall
    // through to the dash.
    if (p.m_trace.m_ok && i > 0) {
        origin = "paraxial";
        value = p.m_trace.BeamSemiAperture(i);
        return FormatLength(value);
    }
    origin = "none";
    return "-";
}

// The medium column, the same word in the text and the JSON: REFL for a
// mirror, nothing on the image surface.
std::string MediumWord(const InfoPosition& p, std::size_t i)
{
    const OpticalSurface& s = p.m_lens.m_surfaces[i];
    // The last surface has no space behind it, so its medium would mean nothing. The empty word
    // becomes a blank column in the text and null in the JSON.
    if (i + 1 == p.m_lens.m_surfaces.size()) return {};
    return s.m_mirror ? "REFL" : s.m_medium;
}

// The field the image height is for: its number and its value.
std::string FieldText(const InfoPosition& p)
{
    const FirstOrderData& fo = p.m_trace.m_firstOrder;
    // Field numbers count from 1, and 0 says that the image height belongs to no field. The field
    // kind indexes the names below; a kind outside 0 to 3 gets the plain word "field" instead of
    // reading past the array.
    if (fo.m_fieldNumber == 0) return {};
    static const char* const kKinds[] = {"angle", "object height", "paraxial image height", "real image height"};
    const int kind = p.m_lens.m_fieldKind;
    return "field " + std::to_string(fo.m_fieldNumber) + ", " +
           (kind >= 0 && kind < 4 ? kKinds[kind] : "field") + " " + FormatLength(fo.m_field);
}

std::string JsonNumber(double v)
{
    // JSON has no notation for infinity or NaN. Ten significant digits are kept, so 1234.56789012
    // is written as 1234.56789.
    return std::isfinite(v) ? Printf("%.10g", v) : "null";
}

std::string JsonStrings(const std::vector<std::string>& list)
{
    std::string out = "[";
    // The separator goes before each string but the first, so an empty list gives [] and there is
    // no trailing comma.
    for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ", " : "") + JsonString(list[i]);
    return out + "]";
}

// One line of the first-order output, holding a pointer to the data member it shows. Both writers
// loop over the rows and read the value through that pointer, so a quantity added to the table
// appears in the text and in the JSON at once.
struct FirstOrderRow {
    const char* m_label;
    const char* m_key;
    double FirstOrderData::*m_value;
    const char* m_where;
};
// The order here is the order of the output. The keys are what JSON readers look up, so renaming
// one breaks them, while a label affects the text alone. An empty last entry means that no
// reference point is printed.
constexpr FirstOrderRow kFirstOrderRows[] = {
    {"Effective focal length", "efl", &FirstOrderData::m_efl, ""},
    {"Back focal length", "bfl", &FirstOrderData::m_bfl, "from the last surface"},
    {"Front focal length", "ffl", &FirstOrderData::m_ffl, "from surface 1"},
    {"Image-space f-number", "fNumber", &FirstOrderData::m_fNumber, ""},
    {"Entrance pupil position", "entrancePupil", &FirstOrderData::m_entrancePupil, "from surface 1"},
    {"Entrance pupil diameter", "entrancePupilDiameter", &FirstOrderData::m_entrancePupilDiameter, ""},
    {"Exit pupil position", "exitPupil", &FirstOrderData::m_exitPupil, "from the last surface"},
    {"Exit pupil diameter", "exitPupilDiameter", &FirstOrderData::m_exitPupilDiameter, ""},
    {"Paraxial image distance", "imageDistance", &FirstOrderData::m_imageDistance, "from the last surface"},
    {"Paraxial image height", "imageHeight", &FirstOrderData::m_imageHeight, ""},
    {"Image surface distance", "imageSurfaceDistance", &FirstOrderData::m_imageSurfaceDistance,
     "from the last surface"},
    {"Overall length", "overallLength", &FirstOrderData::m_overallLength, "surface 1 to the last surface"},
    {"Total track", "totalTrack", &FirstOrderData::m_totalTrack, "surface 1 to image"},
};

}  // namespace

// NaN and infinity are handled first, because they cannot be given as decimals. The sign of an
// infinity is dropped.
std::string FormatLength(double value)
{
    if (std::isnan(value)) return "-";
    if (std::isinf(value)) return "infinite";
    // Distances of an object or image far away, and the ray heights there,
    // in exponent form, which fits the columns.
    if (std::fabs(value) >= 1e8) return Printf("%.4e", value);
    // A tiny negative value such as -0.00003 rounds to -0.0000; the sign is removed so that a zero
    // does not look like a negative length.
    const std::string text = MessageNumber(value, 4);
    return text == "-0.0000" ? "0.0000" : text;
}

std::string FormatInfoText(const InfoReport& report)
{
    std::string out = "Lens: " + report.m_file + "\n";
    out += report.m_glassData.empty() ? std::string("Glass data: none (catalog glasses get index 1.6)\n")
                                      : "Glass data: " + report.m_glassData + " (" +
                                            std::to_string(report.m_glassCount) + " glasses)\n";
    for (const InfoPosition& p : report.m_positions) {
        const ParaxialTrace& t = p.m_trace;
        const FirstOrderData& fo = t.m_firstOrder;
        out += "\n";
        // A lens with a single position gets no zoom heading.
        if (report.m_zoomCount > 1)
            out += "Zoom position " + std::to_string(p.m_lens.m_zoomPosition) + " of " +
                   std::to_string(report.m_zoomCount) + "\n";
        out += "Reference wavelength " + Printf("%g", t.m_wavelength) + " nm, ";
        out += fo.m_objectAtInfinity ? std::string("object at infinity\n")
                                     : "object distance " + FormatLength(fo.m_objectDistance) + "\n";
        // Only the first-order block depends on a successful trace. The notes and the surface
        // table are written either way, so the user still sees the lens that failed.
        if (!t.m_ok) {
            out += "Cannot trace the lens: " + t.m_reason + "\n";
        } else {
            out += "First-order data:\n";
            for (const FirstOrderRow& row : kFirstOrderRows) {
                out += "  " + Padded(row.m_label, 26, false) + Padded(FormatLength(fo.*row.m_value), 14, true);
                if (*row.m_where) out += std::string("  ") + row.m_where;
                // The row is recognised by its member pointer, not by its label, so the label can
                // change freely. The height is meaningless without its field, which is therefore
                // named on the same line.
                if (row.m_value == &FirstOrderData::m_imageHeight && fo.m_fieldNumber > 0)
                    out += "  " + FieldText(p);
                out += "\n";
            }
            if (fo.m_afocal) out += "  The lens is afocal.\n";
        }
        for (const std::string& note : t.m_notes) out += "Note: " + note + "\n";

        // The widths in this heading must match those in the row below, column by column, or the
        // table no longer lines up.
        out += "\n" + Padded("Surf", 7, false) + Padded("Radius", 14, true) + Padded("Thickness", 14, true) + "  " +
               Padded("Medium", 14, false) + Padded("Index", 9, true) + Padded("y marginal", 13, true) +
               Padded("y chief", 13, true) + Padded("Semi-aperture", 15, true) + "\n";
        const std::size_t count = p.m_lens.m_surfaces.size();
        for (std::size_t i = 0; i < count; ++i) {
            const OpticalSurface& s = p.m_lens.m_surfaces[i];
            std::string number = std::to_string(i);
            // The stop mark comes first: a surface that is both the stop and the first or last one
            // is shown as STO.
            if (static_cast<int>(i) == p.m_lens.m_stop) number += " STO";
            else if (i == 0) number += " OBJ";
            else if (i + 1 == count) number += " IMG";
            // A trace that failed can leave its lists empty or shorter than the surface list, so
            // each index is checked against them before use.
            const bool traced = i < t.m_index.size() && i < t.m_yMarginal.size();
            const std::string medium = MediumWord(p, i);
            // An index belongs to the space after a surface, so the image row leaves it blank.
            const std::string index = i < t.m_index.size() && i + 1 < count ? MessageNumber(t.m_index[i], 5) : "";
            const bool infiniteObject = i == 0 && t.m_firstOrder.m_objectAtInfinity;
            const char* origin = "";
            double value = 0.0;
            const std::string semi = SemiApertureText(p, i, origin, value);
            // A distant object is stored as a large finite thickness, so the word "infinite" comes
            // from the trace's flag and not from the number. The origin follows the semi-aperture
            // only when there is one.
            out += Padded(number, 7, false) + Padded(RadiusText(s.m_radius), 14, true) +
                   Padded(i + 1 == count ? "" : infiniteObject ? "infinite" : FormatLength(s.m_thickness), 14, true) +
                   "  " + Padded(medium, 14, false) + Padded(index, 9, true) +
                   Padded(traced && t.m_ok ? FormatLength(t.m_yMarginal[i]) : "-", 13, true) +
                   Padded(traced && t.m_ok ? FormatLength(t.m_yChief[i]) : "-", 13, true) + Padded(semi, 15, true) +
                   (semi != "-" ? std::string(" ") + origin : "") + "\n";
        }
    }
    // Verdicts are matched to positions by index. Without verification the list is empty and
    // nothing is written; the position is named only when there are several.
    for (std::size_t k = 0; k < report.m_verdicts.size() && k < report.m_positions.size(); ++k)
        out += (report.m_positions.size() > 1
                    ? "Position " + std::to_string(report.m_positions[k].m_lens.m_zoomPosition) + ": "
                    : std::string()) +
               report.m_verdicts[k] + "\n";
    for (const std::string& w : report.m_warnings) out += "Warning: " + w + "\n";
    return out;
}

std::string FormatInfoJson(const InfoReport& report)
{
    std::string out = "{\n  \"file\": " + JsonString(report.m_file) + ",\n";
    out += "  \"glassData\": " + (report.m_glassData.empty() ? std::string("null") : JsonString(report.m_glassData)) +
           ",\n";
    out += "  \"zoomPositions\": " + std::to_string(report.m_zoomCount) + ",\n";
    out += "  \"warnings\": " + JsonStrings(report.m_warnings) + ",\n";
    out += "  \"positions\": [";
    for (std::size_t k = 0; k < report.m_positions.size(); ++k) {
        const InfoPosition& p = report.m_positions[k];
        const ParaxialTrace& t = p.m_trace;
        const FirstOrderData& fo = t.m_firstOrder;
        out += k ? ",\n    {\n" : "\n    {\n";
        // A lens without zoom carries position 0, which is reported as 1, so readers always get a
        // position counted from 1.
        out += "      \"position\": " + std::to_string(std::max(1, p.m_lens.m_zoomPosition)) + ",\n";
        out += "      \"traced\": " + std::string(t.m_ok ? "true" : "false") + ",\n";
        out += "      \"reason\": " + (t.m_ok ? std::string("null") : JsonString(t.m_reason)) + ",\n";
        out += "      \"notes\": " + JsonStrings(t.m_notes) + ",\n";
        out += "      \"wavelength\": " + JsonNumber(t.m_wavelength) + ",\n";
        out += "      \"objectAtInfinity\": " + std::string(fo.m_objectAtInfinity ? "true" : "false") + ",\n";
        out += "      \"objectDistance\": " + JsonNumber(fo.m_objectDistance) + ",\n";
        out += "      \"stop\": " + std::to_string(p.m_lens.m_stop) + ",\n";
        // The member is left out altogether when no verification was made, which readers can tell
        // apart from one that failed.
        if (k < report.m_verdicts.size() && k < report.m_verified.size())
            out += "      \"verification\": {\"agrees\": " + std::string(report.m_verified[k] ? "true" : "false") +
                   ", \"verdict\": " + JsonString(report.m_verdicts[k]) + "},\n";
        out += "      \"firstOrder\": ";
        // The key is present even for a failed trace, with null in place of the object, so readers
        // need no test for a missing member.
        if (!t.m_ok) {
            out += "null,\n";
        } else {
            out += "{";
            bool first = true;
            for (const FirstOrderRow& row : kFirstOrderRows) {
                out += std::string(first ? "" : ",") + "\n        " + JsonString(row.m_key) + ": " +
                       JsonNumber(fo.*row.m_value);
                first = false;
            }
            // The leading comma is right because the row table is never empty.
            out += ",\n        \"field\": " + (fo.m_fieldNumber > 0 ? std::to_string(fo.m_fieldNumber) : "null");
            out += ",\n        \"afocal\": " + std::string(fo.m_afocal ? "true" : "false") + "\n      },\n";
        }
        out += "      \"surfaces\": [";
        const std::size_t count = p.m_lens.m_surfaces.size();
        for (std::size_t i = 0; i < count; ++i) {
            const OpticalSurface& s = p.m_lens.m_surfaces[i];
            const bool traced = t.m_ok && i < t.m_yMarginal.size();
            const char* origin = "";
            double semi = 0.0;
            // The returned text is not needed here, only the number and the origin it sets.
            // Without an aperture these are NaN and "none".
            SemiApertureText(p, i, origin, semi);
            out += i ? ",\n        {" : "\n        {";
            out += "\"surface\": " + std::to_string(i);
            out += ", \"radius\": " + JsonNumber(s.m_radius);
            // The thickness is written as stored, even for a distant object where the text says
            // "infinite"; objectAtInfinity tells the two cases apart.
            out += ", \"thickness\": " + JsonNumber(s.m_thickness);
            const std::string medium = MediumWord(p, i);
            out += ", \"medium\": " + (medium.empty() ? std::string("null") : JsonString(medium));
            out += ", \"mirror\": " + std::string(s.m_mirror ? "true" : "false");
            out += ", \"index\": " + (i < t.m_index.size() ? JsonNumber(t.m_index[i]) : std::string("null"));
            out += ", \"yMarginal\": " + (traced ? JsonNumber(t.m_yMarginal[i]) : std::string("null"));
            out += ", \"yChief\": " + (traced ? JsonNumber(t.m_yChief[i]) : std::string("null"));
            out += ", \"semiAperture\": " + JsonNumber(semi);
            out += ", \"aperture\": " + JsonString(origin) + "}";
        }
        out += "\n      ]\n    }";
    }
    out += "\n  ]\n}\n";
    return out;
}

std::string FormatInfoJsonError(const std::string& file, const std::string& message)
{
    return "{\n  \"file\": " + JsonString(file) + ",\n  \"error\": " + JsonString(message) + "\n}\n";
}
