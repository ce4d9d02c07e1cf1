/*
 * Stores the settings that belong to the whole lens. Ordinary wavelength, field and vignetting
 * statements size their lists from the counts in m_context, while a zoom line replaces one
 * existing element, so the list has to be filled first. Entrance pupil and object aperture
 * statements reset the image-space apertures, which makes the order of statements in the file
 * matter. Stop depends on m_current, the surface most recently made current.
 */
#include "seqread/CommandParser.h"

#include <cmath>
#include <string>
#include <vector>

#include "lens/Lens.h"
#include "seqread/CommandFamilies.h"
#include "text/Keyword.h"

// Lens-wide data: units, titles, apertures of the beam, wavelengths, fields,
// vignetting, the stop.

void CommandParser::Dimension(Lens& lens, const Statement& a)
{
    // The empty check protects the [0] below, which needs at least one character.
    if (!a.Has(0) || a.Word(0).empty()) return;
    const char letter = keyword::Upper(a.Word(0).substr(0, 1))[0];
    lens.m_unitLetter = letter;
    // The factor is one nanometre in lens units: 1e-6 mm, 1e-7 cm or about 3.937e-08 inch. Another
    // letter is recorded but leaves the factor unchanged.
    if (letter == 'M') lens.m_nmToLensUnits = 1e-6;
    else if (letter == 'C') lens.m_nmToLensUnits = 1e-7;
    else if (letter == 'I') lens.m_nmToLensUnits = 3.937e-08;
}

void CommandParser::RadiusMode(Lens& lens, const Statement& a)
{
    // A statement without a value turns the mode on. CreateSurface reads it for each new surface,
    // so a change does not convert surfaces already made.
    lens.m_radiusMode = (!a.Has(0) || keyword::StartsWith(a.Word(0), "Y")) ? 1 : 0;
}

void CommandParser::LensTitle(Lens& lens, const Statement& a)
{
    const auto quote = a.m_text.find('"');
    // The title keeps its opening quote and everything after it, unlike a surface label, which
    // loses its quotes. No quote gives an empty title.
    lens.m_lensTitle = quote == std::string_view::npos ? std::string() : std::string(a.m_text.substr(quote));
}

void CommandParser::QuotedText(Lens& lens, const Statement& a)
{
    // Row parameter 0 fills the title, any other the designer initials. The text starts at the
    // first single quote and includes it.
    const int which = a.m_row->m_param;
    const auto quote = a.m_text.find('\'');
    std::string text = quote == std::string_view::npos ? std::string() : std::string(a.m_text.substr(quote));
    (which == 0 ? lens.m_title : lens.m_designerInitials) = std::move(text);
}

void CommandParser::EntrancePupil(Lens& lens, const Statement& a)
{
    // The entrance pupil given last rules over an image-space aperture.
    if (a.Has(0) && !a.IsZoomLine()) lens.m_fNumber = lens.m_imageNA = 0.0;
    // The statement gives the full diameter, the lens holds half: 10 becomes 5.
    lens.m_epdSemi = a.Real(0) * 0.5;
}

void CommandParser::ObjectNA(Lens& lens, const Statement& a)
{
    // A numerical aperture of 1 or more has no ray angle; the ray trace
    // would print "nan" for it.
    const double na = a.Real(0);
    // The object-space aperture given last rules over an image-space one.
    if (a.Has(0) && !a.IsZoomLine()) lens.m_fNumber = lens.m_imageNA = 0.0;
    // Written as a negation so that NaN is refused as well, since it fails every comparison. The
    // previous object aperture then stays, and the flag keeps a repeated value from raising the
    // notice again.
    if (!(std::fabs(na) < 1.0)) {
        if (!m_ignoredNaTold)
            Notice("NAO " + a.Word(0) + " was ignored: a numerical aperture of 1 or more has no angle");
        m_ignoredNaTold = true;
        return;
    }
    lens.m_objectNA = na;
}

// The image-space apertures the beam sizing uses when the file gives no
// entrance pupil or object-space aperture after them.
void CommandParser::ImageFNumber(Lens& lens, const Statement& a)
{
    if (a.Has(0) && !a.IsZoomLine()) lens.m_fNumber = a.Real(0);
}

void CommandParser::ImageNA(Lens& lens, const Statement& a)
{
    if (a.Has(0) && !a.IsZoomLine()) lens.m_imageNA = a.Real(0);
}

void CommandParser::Wavelengths(Lens& lens, const Statement& a)
{
    if (a.IsZoomLine()) {
        int n = 0;
        // Wavelength numbers count from 1. Only the list element changes; m_refWavelength is a
        // copied value and does not follow it.
        if (a.ZoomLastNumber(n) && n >= 1 && n <= static_cast<int>(lens.m_wavelengths.size()))
            lens.m_wavelengths[n - 1] = a.Real(0);
        return;
    }
    const int count = m_context.m_wavelengthCount;
    if (count <= 0) return;
    lens.m_wavelengths.assign(static_cast<std::size_t>(count), 0.0);
    for (int k = 0; k < count; ++k) lens.m_wavelengths[k] = a.Real(k);
    // Picks the middle wavelength, counted from 1, and the lower of the two middle ones for an
    // even count: 3 gives floor(2.1) = 2, 4 gives floor(2.6) = 2. The 0.1 keeps a whole result
    // from being rounded down.
    const int reference = static_cast<int>(std::floor((count + 1) * 0.5 + 0.1));
    lens.m_refWavelength = lens.m_wavelengths[reference - 1];
}

void CommandParser::ReferenceWavelength(Lens& lens, const Statement& a)
{
    // The wavelengths must already be stored; a number outside 1 to their count leaves the
    // reference as it is.
    const int n = a.Int(0);
    if (n >= 1 && n <= static_cast<int>(lens.m_wavelengths.size()))
        lens.m_refWavelength = lens.m_wavelengths[n - 1];
}

// The X or Y statements of one field type.
void CommandParser::FieldX(Lens& lens, const Statement& a)
{
    // The row parameter is taken up by the field type, so the axis is passed as an argument.
    Field(lens, a, false);
}

void CommandParser::FieldY(Lens& lens, const Statement& a)
{
    Field(lens, a, true);
}

void CommandParser::Field(Lens& lens, const Statement& a, bool isY)
{
    const int type = a.m_row->m_param;
    std::vector<double>& mine = isY ? lens.m_fieldY : lens.m_fieldX;
    std::vector<double>& other = isY ? lens.m_fieldX : lens.m_fieldY;
    const std::size_t count = m_context.m_fieldCount > 0 ? static_cast<std::size_t>(m_context.m_fieldCount) : 0;
    if (a.IsZoomLine()) {
        int field = 0;
        if (a.ZoomField(field) && field >= 1 && static_cast<std::size_t>(field) <= mine.size())
            mine[field - 1] = a.Real(0);
        return;
    }
    // Set before the count is checked, so the type is recorded even when no field count is known.
    // Zoom lines have returned by now and do not change it.
    lens.m_fieldType = type;
    if (count == 0) return;
    if (mine.empty()) mine.assign(count, 0.0);
    // Giving one axis fills an empty other axis with zeros, so both have a value per field. An
    // axis entered earlier is kept, so X and Y may come in either order.
    if (other.empty()) other.assign(count, 0.0);
    // A list that already exists is not resized, hence the second bound: with 3 elements and a
    // count of 5, three values are written.
    for (std::size_t k = 0; k < count && k < mine.size(); ++k) mine[k] = a.Real(k);
}

void CommandParser::Vignetting(Lens& lens, const Statement& a)
{
    const int which = a.m_row->m_param;
    std::vector<double>* arrays[] = {&lens.m_vignetLowX, &lens.m_vignetLowY, &lens.m_vignetUpX,
                                     &lens.m_vignetUpY};
    // The row parameter indexes the array above directly, so it must be 0 to 3 and match that
    // order.
    std::vector<double>& values = *arrays[which];
    if (a.IsZoomLine()) {
        int field = 0;
        if (a.ZoomField(field) && field >= 1 && static_cast<std::size_t>(field) <= values.size())
            values[field - 1] = a.Real(0);
        return;
    }
    const int count = m_context.m_fieldCount;
    if (count <= 0) return;
    // An ordinary statement replaces the whole list, including values a zoom line had put there.
    values.assign(static_cast<std::size_t>(count), 0.0);
    for (int k = 0; k < count; ++k) values[k] = a.Real(k);
}

void CommandParser::Stop(Lens& lens, const Statement&)
{
    // Stores an index; surfaces appended later do not shift it.
    if (lens.Surface(m_current)) lens.m_stopSurface = m_current;
}

// Accepts a statement and leaves the lens untouched.
void CommandParser::Nothing(Lens&, const Statement&) {}
