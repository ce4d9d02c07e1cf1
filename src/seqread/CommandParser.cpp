/*
 * Turns the tokens of one lens sequence statement into a call of the handler that stores it in the
 * lens. A static table gives each command word its handler, how its values are cut and what is
 * reported of it. Parse finds the row through RowOf and Match, has ReadArguments cut the tokens
 * into a Statement, shows what Findings returns and then runs the handler. m_current carries the
 * current surface between statements, so they must be parsed in file order. ReadStatement,
 * Findings and ZoomValueFindings use the same rows and rules without needing a lens.
 */
#include "seqread/CommandParser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "lens/Lens.h"
#include "lens/ShapeTraits.h"
#include "platform/UserInterface.h"
#include "seqread/CommandFamilies.h"
#include "text/Keyword.h"

// The one command table and what acts on its rows; the handlers of each
// family of rows are in their own files (SystemDataCommands.cpp,
// SurfaceShapeCommands.cpp, PlacementCommands.cpp, ApertureCommands.cpp,
// DiffractiveCommands.cpp).

namespace {

// Word returns a reference, so a missing value needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

// A position past the last value reads as empty, so callers can ask for Word(0) without checking
// the count first. IsSkipWord takes that empty word as no solve.
const std::string& Statement::Word(std::size_t i) const
{
    return i < m_values.size() ? m_values[i] : kEmpty;
}

// The leading qualifier of a zoom line tells what the line changes, and here it must have the
// letter F. On false, field keeps the value the caller gave it.
bool Statement::ZoomField(int& field) const
{
    if (!IsZoomLine() || m_qualifiers.empty() || m_qualifiers[0].m_letter != 'F') return false;
    field = m_qualifiers[0].m_number;
    return true;
}

// The C qualifier counts in second place, behind the leading one; a line that starts with it is
// refused. CoefficientTarget passes the refusal on and then leaves both of its outputs alone.
bool Statement::ZoomCoefficient(int& index) const
{
    if (!IsZoomLine() || m_qualifiers.size() < 2 || m_qualifiers[1].m_letter != 'C') return false;
    index = m_qualifiers[1].m_number;
    return true;
}

// The second and the third qualifier are both looked at, so a label may stand behind another
// qualifier. If both have the letter L the later one wins; without one the result is empty.
std::string Statement::ZoomLabel() const
{
    std::string label;
    if (!IsZoomLine()) return label;
    for (std::size_t i = 1; i < m_qualifiers.size() && i < 3; ++i)
        if (m_qualifiers[i].m_letter == 'L') label = m_qualifiers[i].m_text;
    return label;
}

// The result is 0 for an ordinary statement, for fewer than two qualifiers and for a second one
// without the letter a. That letter is lower case, unlike the F, C and L tested above, so the
// comparison must not be made case-blind.
int Statement::ZoomApertureKind() const
{
    if (!IsZoomLine() || m_qualifiers.size() < 2 || m_qualifiers[1].m_letter != 'a') return 0;
    return ApertureKind(m_qualifiers[1].m_text);
}

// One qualifier gives its own number, two or three give that of the second: min(1, 2) - 1 is 0 and
// min(3, 2) - 1 is 1. The test for an empty list must come first, because 0 - 1 would wrap round
// to a huge index.
bool Statement::ZoomLastNumber(int& number) const
{
    if (!IsZoomLine() || m_qualifiers.empty()) return false;
    number = m_qualifiers[std::min<std::size_t>(m_qualifiers.size(), 2) - 1].m_number;
    return true;
}

namespace {

using P = CommandParser;
using V = ValueKind;

constexpr ArgumentRow kHologramPhaseFindings[] = {
    {"AXY", kDiffractNone, "Holographic phase terms involving absolute values not supported"},
    {"XAY", kDiffractNone, "Holographic phase terms involving absolute values not supported"},
    {"XYA", kDiffractNone, "Holographic phase terms involving absolute values not supported"},
    {"AR", kDiffractNone, "Holographic phase terms involving absolute values not supported"},
    {"USR", kDiffractNone, "User defined holographic phase terms not supported"},
};
// The kinds SPS makes, by their word.
constexpr ArgumentRow kSpsKinds[] = {
    {"SCN", kShapeSpsScn},
    {"ODD", kShapeSpsOdd},
    {"ZRN", kShapeSpsZrn, "Zernike surfaces not supported"},
    {"XYP", kShapeSpsXyp, "General XY polynomial surfaces not supported"},
    {"ESP", kShapeSpsEsp},
    {"CPC", kShapeSpsCpc},
    {"SEG", kShapeSpsSeg},
};
// The substrates HTO names.
constexpr ArgumentRow kHologramSubstrates[] = {
    {"SPH", kHoeSubstrateSphere},  {"XTO", kHoeSubstrateXToroid}, {"YTO", kHoeSubstrateYToroid},
    {"PAR", kHoeSubstrateParabola}, {"ASP", kHoeSubstrateAsphere},
};

// Every kind that starts with the SPS coefficients has its word, and only those.
constexpr bool EverySpsKindHasItsWord()
{
    // Each kind must be named by exactly 1 row if it has the SPS coefficients and by 0 rows if
    // not. A forgotten word, a doubled one and a word for an ordinary shape therefore all stop the
    // build at the assertion below.
    for (const ShapeTraits& traits : kShapeTraits) {
        int rows = 0;
        for (const ArgumentRow& row : kSpsKinds)
            if (row.m_value == traits.kind) ++rows;
        if (rows != (traits.coefficients == kSpsCoefficients ? 1 : 0)) return false;
    }
    return true;
}
static_assert(EverySpsKindHasItsWord(), "every SPS kind has one row in kSpsKinds, and no other kind has one");

// Rows of the same kind, for a table that reads as the language.
CommandRow Coefficient(const char* word, int index) { return {word, &P::Coefficient, index, 0, V::kNumber, 1}; }
// The value kind is left at its default, kNone, so NumberFindings checks nothing that follows a
// shape word.
CommandRow ShapeRow(const char* word, int kind) { return {word, &P::Shape, kind}; }
// param tells apart the words that share a handler: XDE, YDE and ZDE reach Decenter with 0, 1 and
// 2, and ADE, BDE and CDE with 3, 4 and 5. One value is declared, so only the first is checked as
// a number.
CommandRow Number(const char* word, P::Handler handler, int param = 0) { return {word, handler, param, 0, V::kNumber, 1}; }
// The 2 allows two qualifiers before the values, on top of a surface name, which ReadArguments
// takes off first. values is how many numbers are checked, 4 for CIG and 5 for REG. Rows with
// scanned false, such as REX and ELX, do not count in the pre-scan as giving the surface an
// aperture.
CommandRow ApertureRow(const char* word, int command, int values, bool scanned)
{
    return {word, &P::Aperture, command, 2, V::kNumber, values, nullptr,
            scanned ? ScanRole::kAperture : ScanRole::kNone};
}
// The -1 is not used as a count: for kCounted, NumberFindings takes the number of values from the
// ReadingContext, or looks at all of them when it gets none. The axis lies in the choice of
// handler, FieldX or FieldY, and the way the field is given in type.
CommandRow FieldRow(const char* word, P::Handler handler, int type)
{
    return {word, handler, type, 0, V::kCounted, -1, nullptr, ScanRole::kField};
}
// Without a handler the row serves the report alone and Match passes it over. With one, as for FNO
// and NA, Match returns the row and its single number is read, although the report still calls the
// command unsupported.
CommandRow Unsupported(const char* word, const char* explanation, P::Handler handler = nullptr)
{
    return {word, handler, 0, 0, handler ? V::kNumber : V::kNone, handler ? 1 : 0, nullptr, ScanRole::kNone,
            Finding::kUnsupported, explanation};
}
// A finding that, left as it is, gives the INR file another lens.
CommandRow ChangesOptics(CommandRow row)
{
    row.m_changesOptics = true;
    return row;
}
// Read, so that its line and surface can be named, but not worked out.
CommandRow NotHonoured(const char* word, const char* explanation)
{
    // The handler does nothing, yet it has to be there. Match passes over later rows with a null
    // handler, so Parse would return before asking Findings and the message about the command
    // would be lost.
    return ChangesOptics(
        {word, &P::Nothing, 0, 0, V::kNone, 0, nullptr, ScanRole::kNone, Finding::kNotHonoured, explanation});
}
CommandRow Note(const char* word, const char* message)
{
    // FindExact finds such a row but Match does not, because the handler is null.
    return {word, nullptr, 0, 0, V::kNone, 0, nullptr, ScanRole::kNone, Finding::kNote, message};
}

// The 120 words the translation reads, in matching order, then the words
// only the pre-scan reports on, each once.
const std::vector<CommandRow>& Rows()
{
    // Built at the first call and kept until the program ends. Statement::m_row and both look-up
    // maps point into this vector, so its rows must not move or change. An m_param need not be
    // unique: A, AR and SP0 all carry coefficient index 0 and share a handler. A new word for the
    // translation belongs in the first part, with kTranslatedRows raised to match.
    static const std::vector<CommandRow> rows = {
        Coefficient("A", 0),
        ShapeRow("AAS", kShapeAnamorphic),
        Number("ADE", &P::Decenter, 3),
        ApertureRow("ADX", kADX, 1, false),
        ApertureRow("ADY", kADY, 1, false),
        Number("AFI", &P::IdealLens),
        Coefficient("AP", 4),
        Coefficient("AR", 0),
        ShapeRow("ASP", kShapeAsphere),
        Coefficient("B", 1),
        Number("BDE", &P::Decenter, 4),
        {"BEN", &P::DecenterKind, kDecenterBend},
        Coefficient("BP", 5),
        Coefficient("BR", 1),
        Coefficient("C", 2),
        Number("CDE", &P::Decenter, 5),
        ApertureRow("CIG", kCIG, 4, true),
        ApertureRow("CIR", kCIR, 1, true),
        Coefficient("CP", 6),
        Coefficient("CR", 2),
        ShapeRow("CON", kShapeConic),
        Number("CUF", &P::Fresnel),
        Number("CUM", &P::SurfaceValue, kCUM),
        {"CUX", &P::Curvature, 1, 0, V::kNumber, 1, "UMX UCX IMX ICX AMX ACX", ScanRole::kNone, Finding::kNone,
         "Curvature solve"},
        {"CUY", &P::Curvature, 0, 0, V::kNumber, 1, "UMY UCY IMY ICY AMY ACY", ScanRole::kNone, Finding::kNone,
         "Curvature solve"},
        ShapeRow("CYL", kShapeCylinder),
        Coefficient("D", 3),
        {"DAR", &P::DecenterKind, kDecenterAndReturn},
        {"DIM", &P::Dimension, 0, 0, V::kWord, 1},
        Coefficient("DP", 7),
        Coefficient("DR", 3),
        Coefficient("E", 4),
        ApertureRow("ELG", kELG, 5, true),
        ApertureRow("ELX", kELX, 1, false),
        ApertureRow("ELY", kELY, 1, true),
        {"END", &P::Nothing},
        Number("EPD", &P::EntrancePupil),
        Coefficient("F", 5),
        Coefficient("G", 6),
        {"GLA", &P::Glass, 0, 0, V::kWord, 1},
        Number("GRO", &P::GratingOrder),
        Number("GRS", &P::GratingSpacing),
        {"GRT", &P::Grating},
        Number("GRX", &P::GratingDirection, 0),
        Number("GRY", &P::GratingDirection, 1),
        Number("GRZ", &P::GratingDirection, 2),
        Number("GSS", &P::SurfaceValue, kGSS),
        Coefficient("H", 7),
        Coefficient("H1", 6),
        Coefficient("H2", 7),
        Coefficient("H3", 8),
        Coefficient("H4", 9),
        {"HCO", &P::HologramPhaseCoefficient, 0, 1, V::kNumber, 1},
        {"HCT", &P::HologramPhaseType, 0, 0, V::kWord, 1, nullptr, ScanRole::kNone, Finding::kNone, nullptr,
         kHologramPhaseFindings},
        {"HOE", &P::Hologram, 0, 0, V::kNone, 0, nullptr, ScanRole::kNone, Finding::kSpecial, "Holographic surface"},
        Number("HOR", &P::GratingOrder),
        {"HTO", &P::HologramSubstrate, 0, 0, V::kWord, 1, nullptr, ScanRole::kNone, Finding::kNone, nullptr,
         kHologramSubstrates},
        Number("HWL", &P::HologramWavelength),
        {"HV1", &P::HologramVirtual, 1, 0, V::kWord, 1},
        {"HV2", &P::HologramVirtual, 2, 0, V::kWord, 1},
        Number("HX1", &P::HologramPoint, 0),
        Number("HX2", &P::HologramPoint, 1),
        Number("HY1", &P::HologramPoint, 2),
        Number("HY2", &P::HologramPoint, 3),
        Number("HZ1", &P::HologramPoint, 4),
        Number("HZ2", &P::HologramPoint, 5),
        {"INI", &P::QuotedText, 1, 0, V::kQuoted},
        Coefficient("J", 8),
        Number("K", &P::Conic, 0),
        Number("KX", &P::Conic, 1),
        Number("KY", &P::Conic, 0),
        {"LEN", &P::LensTitle, 0, 0, V::kQuoted},
        Number("MFL", &P::SurfaceValue, kMFL),
        {"MOD", &P::LensModule, 0, 0, V::kNone, 0, nullptr, ScanRole::kNone, Finding::kSpecial, "Lens module"},
        Number("MRD", &P::SurfaceValue, kMRD),
        Number("NAO", &P::ObjectNA),
        {"POP", &P::Polarizer, 0, 0, V::kWord, 2},
        {"RDM", &P::RadiusMode, 0, 0, V::kWord, 1},
        Number("RDX", &P::Radius, 1),
        Number("RDY", &P::Radius, 0),
        Number("REF", &P::ReferenceWavelength),
        ApertureRow("REG", kREG, 5, true),
        ApertureRow("REX", kREX, 1, false),
        ApertureRow("REY", kREY, 1, true),
        {"RET", &P::Return, 0, 1},
        {"REV", &P::DecenterKind, kDecenterReverse},
        // Radius (or curvature) and thickness, then the glass word.
        {"S", &P::CreateSurface, 0, 0, V::kNumber, 2},
        {"SCO", &P::SpsCoefficient, 0, 1, V::kNumber, 1},
        {"SI", &P::CreateSurface, 0, 0, V::kNumber, 2},
        {"SLB", &P::SurfaceLabel, 0, 0, V::kQuoted},
        {"SO", &P::CreateSurface, 0, 0, V::kNumber, 2},
        Coefficient("SP0", 0),
        Coefficient("SP1", 1),
        Coefficient("SP2", 2),
        Coefficient("SP3", 3),
        Coefficient("SP4", 4),
        ShapeRow("SPL", kShapeSpline),
        {"SPS", &P::Sps, 0, 0, V::kWord, 1, nullptr, ScanRole::kNone, Finding::kSpecialKind, nullptr, kSpsKinds},
        {"STO", &P::Stop},
        {"THI", &P::Thickness, 0, 0, V::kNumber, 1, "ET OAL HMX HMY HCX HCY", ScanRole::kNone, Finding::kNone,
         "Thickness solve"},
        Number("THM", &P::SurfaceValue, kTHM),
        {"TIT", &P::QuotedText, 0, 0, V::kQuoted},
        {"VLX", &P::Vignetting, 0, 0, V::kCounted, -1},
        {"VLY", &P::Vignetting, 1, 0, V::kCounted, -1},
        {"VUX", &P::Vignetting, 2, 0, V::kCounted, -1},
        {"VUY", &P::Vignetting, 3, 0, V::kCounted, -1},
        {"WL", &P::Wavelengths, 0, 0, V::kCounted, -1, nullptr, ScanRole::kWavelengths},
        FieldRow("XAN", &P::FieldX, kFieldAngle),
        Number("XDE", &P::Decenter, 0),
        FieldRow("XIM", &P::FieldX, kFieldParaxialImage),
        FieldRow("XOB", &P::FieldX, kFieldObject),
        FieldRow("XRI", &P::FieldX, kFieldRealImage),
        ShapeRow("XTO", kShapeXToroid),
        FieldRow("YAN", &P::FieldY, kFieldAngle),
        Number("YDE", &P::Decenter, 1),
        FieldRow("YIM", &P::FieldY, kFieldParaxialImage),
        FieldRow("YOB", &P::FieldY, kFieldObject),
        FieldRow("YRI", &P::FieldY, kFieldRealImage),
        ShapeRow("YTO", kShapeYToroid),
        Number("ZDE", &P::Decenter, 2),

        // Read by the pre-scan only (FNO and NA by the beam sizing too; PIM
        // and the words not honoured are matched whole by the parser).
        Note("MCO", "Lens module aberrations not supported"),
        Note("HTH", "Volume holographic elements not supported"),
        Note("FFO", "Multiple focus positions not supported"),
        Note("ASF", "Astigmatic sources not supported"),
        Note("ASO", "Astigmatic sources not supported"),
        Unsupported("ACM", "Accommodation"),
        Unsupported("AFO", "Afocal lens at non-infinity conjugate"),
        Unsupported("ARO", "Rotate X, Y definition for designated aperture"),
        Unsupported("ARR", "Array elements"),
        Unsupported("CA", "Aperture flag"),
        Unsupported("CCR", "Corner cube module"),
        Unsupported("CRA", "Chief ray aiming"),
        Unsupported("CWL", "1-layer coating defining wavelength"),
        Unsupported("FNO", "Image space f/number", &P::ImageFNumber),
        Unsupported("FRW", "Fringe measurement wavelength"),
        Unsupported("GCH", "Glass characteristics"),
        Unsupported("GDP", "Glass dispersion model"),
        NotHonoured("GLB", "Surface coordinates relative to global surface"),
        Unsupported("IC", "Alternate surface intersection"),
        Unsupported("INT", "Interferogram file"),
        Unsupported("MLT", "Multilayer coating from coating library"),
        Unsupported("N", "Nonsequential surface"),
        Unsupported("NA", "Image space numerical aperture", &P::ImageNA),
        Unsupported("NSS", "Designates range of nonsequential surfaces"),
        Unsupported("ORA", "Logical OR between apertures"),
        NotHonoured("PIK", "Parameter pickup"),
        // Worked out when a zoom position is prepared.
        {"PIM", &P::ImageSolve},
        Unsupported("PRE", "System pressure"),
        NotHonoured("RED", "Reduction ratio solve"),
        Unsupported("RMD", "refractive/reflective mode change"),
        Unsupported("ROO", "Roof prism module"),
        Unsupported("SET", "Set apertures, vignetting, or pupil"),
        Unsupported("SGP", "Surface grouping"),
        Unsupported("TEL", "Telecentric entrance pupil"),
        Unsupported("TEM", "System temperature"),
        Unsupported("THG", "Thermal gradient surface"),
        Unsupported("UDS", "User defined surface"),
        Unsupported("WID", "Wide angle mode"),
        Unsupported("XZF", "First order properties in xz plane"),
    };
    return rows;
}

// The split goes by position alone. If the number were one too low, ZDE would fall out of Table
// and lose its match by first letters. If it were one too high, MCO, which has no handler, would
// enter the prefix map and Parse would call a null pointer.
constexpr std::size_t kTranslatedRows = 120;

// Up to three characters, ending at the first zero byte.
bool IsSkipWord(const CommandRow& row, const std::string& word)
{
    // Rows without solve words and statements without a value end here. Otherwise the value must
    // equal a whole word of the list in any case: for THI, hmy matches HMY, but HM and HMYX do
    // not.
    if (row.m_skipWords == nullptr || word.empty()) return false;
    const std::string upper = keyword::Upper(word);
    std::string_view words = row.m_skipWords;
    while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        // For the last word blank is npos and substr takes all that is left, so this comparison
        // has to come before the break or the last word would be missed.
        if (words.substr(0, blank) == upper) return true;
        if (blank == std::string_view::npos) break;
        words.remove_prefix(blank + 1);
    }
    return false;
}

// The commands that set something of the lens as a whole, or create a
// surface, or name a surface as their argument: they take no surface
// qualifier of their own.
bool TakesSurfaceQualifier(const CommandRow& row)
{
    // These are the exceptions: a row with a handler not listed here takes a surface name. A new
    // lens-wide handler must be added, or a first argument such as S3 would be moved to m_surface.
    // Without Return in the list, RET S2 would lose its argument in that way.
    static const P::Handler kLensWide[] = {
        &P::CreateSurface, &P::Dimension,  &P::RadiusMode,  &P::LensTitle,           &P::QuotedText,
        &P::EntrancePupil, &P::ObjectNA,   &P::ImageFNumber, &P::ImageNA,            &P::Wavelengths,
        &P::ReferenceWavelength, &P::FieldX, &P::FieldY,    &P::Vignetting,          &P::Nothing,
        &P::Return,        &P::IdealLens,
    };
    if (row.m_handler == nullptr) return false;
    for (P::Handler h : kLensWide)
        if (row.m_handler == h) return false;
    return true;
}

// A token that is a surface qualifier and nothing else: SO, SI, SS or S and
// digits, any case. A glass such as SIO2 or SSK2_SCHOTT is no qualifier.
std::optional<Qualifier> WholeSurfaceQualifier(const std::string& token, const QualifierContext& context)
{
    if (token.size() < 2 || (token[0] != 'S' && token[0] != 's')) return std::nullopt;
    const std::string rest = keyword::Upper(token.substr(1));
    // rest has at least one character here. A lone S must be gone by now, since an empty rest
    // would also count as digits. S12 leaves 12 and goes on to ScanQualifier, which works out the
    // number with the stop and last surface of the context.
    const bool digits = rest.find_first_not_of("0123456789") == std::string::npos;
    if (!digits && rest != "O" && rest != "I" && rest != "S") return std::nullopt;
    return ScanQualifier(token, context);
}

// A line of 0 or less gives no prefix, so the message begins with its own text.
std::string LinePrefix(int line)
{
    return line > 0 ? "line " + std::to_string(line) + ": " : std::string();
}

// The explanation of a row, as it reads inside a sentence.
std::string Lowered(const char* text)
{
    // A null text gives an empty string. Just the first letter is lowered, so "Curvature solve"
    // reads "curvature solve" and any later capitals stay.
    std::string out = text ? text : "";
    if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] - 'A' + 'a');
    return out;
}

// Length of the leading whole number, for the commands that read one.
std::size_t LeadingIntegerLength(const std::string& token)
{
    // digits marks where the digits have to begin, so that a sign alone is not taken for a number:
    // -12.5 gives 3, while - and -x give 0.
    std::size_t i = token.empty() || (token[0] != '+' && token[0] != '-') ? 0 : 1;
    const std::size_t digits = i;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++i;
    return i > digits ? i : 0;
}

// A token the row reads as a number that is not wholly one; the rule that
// it reads as its leading number (0 without one) stays.
void BadNumber(const CommandRow& row, const std::string& t, int line, std::vector<ReadingFinding>& out)
{
    // An empty token also leaves here, both lengths being 0, and gets no message.
    if (LeadingNumberLength(t) == t.size()) return;
    // REF, GRO and HOR read whole numbers, so the message must cut the token by that rule: 2.5x is
    // reported as read as 2 for GRO, but as 2.5 for THI. A further command that reads integers has
    // to be named here, or its message would quote the wrong value.
    const bool integer = row.m_handler == &P::ReferenceWavelength || row.m_handler == &P::GratingOrder;
    const std::size_t read = integer ? LeadingIntegerLength(t) : LeadingNumberLength(t);
    out.push_back({LinePrefix(line) + "'" + t + "'" +
                       (read == 0 ? std::string(" is not a number and was read as 0") : " was read as " + t.substr(0, read)),
                   ""});
}

// Each value the row reads as a number that is not wholly one.
void NumberFindings(const Statement& s, const ReadingContext* counts, std::vector<ReadingFinding>& out)
{
    const CommandRow& row = *s.m_row;
    std::size_t first = 0, count = 0;
    // The row decides which values are looked at, and those beyond it raise no message. THI has
    // value 0 checked. POP, with a count of 2, skips its leading word and has value 1 checked;
    // GLA, with a count of 1, has none.
    switch (row.m_values) {
    case V::kNumber: count = static_cast<std::size_t>(std::max(row.m_valueCount, 0)); break;
    case V::kWord:
        first = 1;
        count = row.m_valueCount > 1 ? static_cast<std::size_t>(row.m_valueCount - 1) : 0;
        break;
    case V::kCounted:
        // The floor of 0 keeps a negative count from becoming a huge size_t. WL goes by the
        // wavelength count, the field and vignetting rows by the field count: with three fields
        // counted and five values given, the last two are not checked.
        count = counts == nullptr ? s.m_values.size()
                                  : static_cast<std::size_t>(std::max(
                                        row.m_handler == &P::Wavelengths ? counts->m_wavelengthCount
                                                                         : counts->m_fieldCount,
                                        0));
        break;
    case V::kNone:
    case V::kQuoted: return;
    }
    for (std::size_t i = first; i < first + count && i < s.m_values.size(); ++i)
        BadNumber(row, s.m_values[i], s.m_line, out);
}

}  // namespace

std::span<const CommandRow> CommandParser::Grammar()
{
    return Rows();
}

std::span<const CommandRow> CommandParser::Table()
{
    return Grammar().first(kTranslatedRows);
}

const CommandRow* CommandParser::Match(const std::string& commandWord)
{
    // A word names the first row that shares its first three letters (an
    // exact match always does): one look-up by those letters.
    // Keyed by views of the table's own words: a look-up makes no string.
    static const std::unordered_map<std::string_view, const CommandRow*> byPrefix = [] {
        std::unordered_map<std::string_view, const CommandRow*> index;
        // emplace keeps an entry that is already there, which is what lets the first row win. No
        // table word is longer than three letters, so just the three-letter ones accept longer
        // spellings: THICKNESS is cut to THI and found, while APX stays APX and does not find AP.
        for (const CommandRow& c : Table()) index.emplace(std::string_view(c.m_word, strnlen(c.m_word, 3)), &c);
        return index;
    }();
    // The prefix ends at the first NUL, as the table's words are cut.
    char prefix[3];
    std::size_t length = 0;
    while (length < 3 && length < commandWord.size() && commandWord[length] != '\0') {
        const char c = commandWord[length];
        prefix[length] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        ++length;
    }
    const auto found = byPrefix.find(std::string_view(prefix, length));
    if (found != byPrefix.end()) return found->second;
    // The later rows the translation reads are matched whole.
    const std::string word = keyword::Upper(commandWord);
    // NA gets this far because its two letters are no key of the map; it is not taken for NAO.
    // Skipping null handlers here means that a row returned by Match can be called.
    for (const CommandRow& c : Grammar().subspan(kTranslatedRows))
        if (c.m_handler != nullptr && word == c.m_word) return &c;
    return nullptr;
}

const CommandRow* CommandParser::FindExact(const std::string& word)
{
    // This map covers the rows without a handler too, so a caller must test m_handler before
    // calling it.
    static const std::unordered_map<std::string_view, const CommandRow*> byWord = [] {
        std::unordered_map<std::string_view, const CommandRow*> index;
        for (const CommandRow& c : Grammar()) index.emplace(c.m_word, &c);
        return index;
    }();
    // Command words are short: upper-cased on the stack, longer ones in a string.
    char upper[16];
    // Declared outside the branches because key points into it, or into upper, until the look-up
    // is done. Inside the else the view would dangle.
    std::string longer;
    std::string_view key;
    if (word.size() <= sizeof upper) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            const char c = word[i];
            upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        key = std::string_view(upper, word.size());
    } else {
        longer = keyword::Upper(word);
        key = longer;
    }
    const auto found = byWord.find(key);
    return found == byWord.end() ? nullptr : found->second;
}

const ArgumentRow* FindArgument(const CommandRow& row, const std::string& word)
{
    // A row that declares no arguments has an empty span and gives nullptr for whatever word is
    // asked.
    for (const ArgumentRow& argument : row.m_arguments)
        if (keyword::Is(word, argument.m_argument)) return &argument;
    return nullptr;
}

// Stricter than Match: THI passes, THICKNESS does not, and neither do later rows such as FNO.
bool CommandParser::IsTableWord(const std::string& word)
{
    const std::string upper = keyword::Upper(word);
    for (const CommandRow& c : Table())
        if (upper == c.m_word) return true;
    return false;
}

// An index is kept and not a pointer, so the record is looked up anew at each call. The index can
// still be -1, and Parse tests the result for null before using it.
CODEVSurf* CommandParser::Current() const
{
    return m_lens.Surface(m_current);
}

// Made from the lens at each call, because the stop and the last surface can change as statements
// are applied. A result kept from an earlier statement could turn a qualifier into the wrong
// surface.
QualifierContext CommandParser::Qualifiers() const
{
    return {m_lens.m_stopSurface, m_lens.m_lastSurface};
}

Statement CommandParser::ReadArguments(const CommandRow& row, const std::vector<std::string>& tokens,
                                       const std::string& text, int zoomPosition, int line,
                                       const QualifierContext& qualifiers)
{
    Statement s;
    ReadArguments(row, tokens, text, zoomPosition, line, qualifiers, s);
    return s;
}

void CommandParser::ReadArguments(const CommandRow& row, const std::vector<std::string>& tokens,
                                  const std::string& text, int zoomPosition, int line,
                                  const QualifierContext& qualifiers, Statement& s)
{
    // s may still hold the statement before, so every field has to be set or cleared. A surface
    // name left over would send this statement to the wrong surface.
    s.m_row = &row;
    s.m_text = text;
    s.m_line = line;
    s.m_zoomPosition = zoomPosition;
    s.m_qualifiers.clear();
    s.m_namesSurface = false;
    s.m_surface = -1;
    s.m_surfaceToken.clear();
    s.m_word.clear();
    if (!tokens.empty()) s.m_word = tokens[0];
    // A zoom line: up to three qualifiers, then one value per position.
    const std::size_t most = zoomPosition > 0 ? 3 : static_cast<std::size_t>(row.m_qualifiers);
    // Token 0 is the command word. From here i moves on past the surface name and the qualifiers,
    // and what remains are the values.
    std::size_t i = 1;
    // The surface name of an ordinary statement goes to m_surface and not into m_qualifiers, so a
    // handler finds its own first qualifier at position 0. On a zoom line the surface stays in the
    // first qualifier, which is where Parse looks for it.
    if (zoomPosition == 0 && tokens.size() > 1 && TakesSurfaceQualifier(row)) {
        if (const auto q = WholeSurfaceQualifier(tokens[1], qualifiers)) {
            s.m_namesSurface = true;
            s.m_surface = q->m_number;
            s.m_surfaceToken = tokens[1];
            ++i;
        }
    }
    while (i < tokens.size() && s.m_qualifiers.size() < most) {
        auto q = ScanQualifier(tokens[i], qualifiers);
        if (!q) break;
        s.m_qualifiers.push_back(std::move(*q));
        ++i;
    }
    // Moves i to the value of the wanted position, so that Word(0) is that value. For THI S3 5 6 7
    // at position 2, S3 leaves i at 2, the step of 1 makes it 3, and the values are 6 and 7. On a
    // line that is too short i ends past the tokens and m_values becomes empty.
    if (zoomPosition > 0) {
        // Three qualifiers: the fourth is taken for a value, as it always was.
        i += static_cast<std::size_t>(zoomPosition - 1);
    }
    // Assigned in place, so that a caller reading statement after statement
    // into one keeps its strings.
    s.m_values.resize(i < tokens.size() ? tokens.size() - i : 0);
    for (std::size_t k = 0; i < tokens.size(); ++i, ++k) s.m_values[k] = tokens[i];
}

namespace {

// The row a command word selects, or the S row for the S forms (S3, SO...).
const CommandRow* RowOf(const std::string& commandWord, const QualifierContext& qualifiers)
{
    // The table goes first, so SO, SI and SLB are found as words of their own. S3 has no row; it
    // scans as a qualifier with the letter S and gets the S row. A qualifier with another letter
    // is no command.
    if (const CommandRow* row = CommandParser::Match(commandWord)) return row;
    const auto q = ScanQualifier(commandWord, qualifiers);
    if (!q || q->m_letter != 'S') return nullptr;
    return CommandParser::Match("S");
}

}  // namespace

// For callers without a parser: qualifiers must hold the stop and last surface as they are at this
// statement. When the result is false, s has not been touched.
bool CommandParser::ReadStatement(const std::vector<std::string>& tokens, const std::string& text, int line,
                                  const QualifierContext& qualifiers, Statement& s)
{
    if (tokens.empty()) return false;
    const CommandRow* row = RowOf(tokens[0], qualifiers);
    if (row == nullptr) return false;
    ReadArguments(*row, tokens, text, 0, line, qualifiers, s);
    return true;
}

std::vector<ReadingFinding> CommandParser::Findings(const Statement& s, int currentSurface, int lastSurface,
                                                    const ReadingContext* counts)
{
    std::vector<ReadingFinding> out;
    const CommandRow& row = *s.m_row;
    // lastSurface below 0 means that no surface has been read yet. There is no return after this
    // message, so the values of the same statement are still checked.
    if (row.m_handler == &P::CreateSurface && lastSurface < 0) {
        const std::string word = keyword::Upper(s.m_word);
        if (word != "SO" && word != "S0")
            out.push_back({"No SO statement: the first surface (line " + std::to_string(s.m_line) +
                               ") was taken as the object surface",
                           ""});
    }
    if (s.m_namesSurface) {
        // A named surface must lie between 0 and lastSurface. A negative number has no useful
        // value to print, so the message says just "a surface". Nothing further is reported,
        // because Parse drops the statement by the same test.
        if (s.m_surface < 0 || s.m_surface > lastSurface) {
            const std::string which = s.m_surface < 0 ? std::string("a surface") : "surface " + std::to_string(s.m_surface);
            out.push_back({LinePrefix(s.m_line) + s.m_word + " " + s.m_surfaceToken + " names " + which +
                               ", which does not exist yet; the statement was not applied",
                           ""});
            return out;
        }
        currentSurface = s.m_surface;
    }
    const bool solve = IsSkipWord(row, s.Word(0));
    if (solve || row.m_finding == Finding::kNotHonoured) {
        const std::string what = s.m_word + (solve ? " " + s.Word(0) : std::string());
        const std::string where = currentSurface < 0 ? std::string() : " on surface " + std::to_string(currentSurface);
        out.push_back({LinePrefix(s.m_line) + what + where + " was not honoured (" + Lowered(row.m_report) +
                           "); the surface keeps the values the file gives it",
                       row.m_report ? row.m_report : ""});
        // Leaving here keeps the solve word from being reported a second time as a bad number.
        return out;
    }
    NumberFindings(s, counts, out);
    return out;
}

std::vector<ReadingFinding> CommandParser::ZoomValueFindings(const std::string& word,
                                                             const std::vector<std::string>& values, int line)
{
    std::vector<ReadingFinding> out;
    // The exact test stands before Match because Match would also accept a longer spelling. Solve
    // words among the values are passed over below, as they are not meant as numbers.
    const CommandRow* row = IsTableWord(word) ? Match(word) : nullptr;
    if (row == nullptr || (row->m_values != V::kNumber && row->m_values != V::kCounted)) return out;
    for (const std::string& v : values)
        if (!IsSkipWord(*row, v)) BadNumber(*row, v, line, out);
    return out;
}

bool CommandParser::Parse(const std::vector<std::string>& tokens, const std::string& statement, int zoomPosition,
                          int line)
{
    if (tokens.empty()) return false;
    const CommandRow* row = RowOf(tokens[0], Qualifiers());
    if (row == nullptr) return false;

    if (zoomPosition > 0 && row->m_handler == &CommandParser::CreateSurface) {
        // A zoom line never creates surfaces: it only changes existing ones.
        return true;
    }
    const Statement s = ReadArguments(*row, tokens, statement, zoomPosition, line, Qualifiers());
    // The surface the statement changes; a surface it names leaves the
    // current one where it is.
    int target = m_current;
    if (s.IsZoomLine()) {
        if (const Qualifier* q = s.QualifierAt(0); q && q->m_letter == 'S') {
            // A zoom line for a surface the lens does not have changes nothing.
            if (!q->m_text.empty() || q->m_number < 0 || q->m_number > m_lens.m_lastSurface) return true;
            // Nothing puts the old surface back after a zoom line: m_namesSurface is false for it,
            // so this surface stays current.
            m_current = target = q->m_number;
        }
    } else {
        // Must run before the handler, while m_lastSurface is still the value from before this
        // statement. Once a first surface had been added, the test for a missing SO could no
        // longer succeed.
        for (const ReadingFinding& f : Findings(s, m_current, m_lens.m_lastSurface, &m_context))
            m_ui.ShowMessage(f.m_message);
        if (s.m_namesSurface) {
            if (s.m_surface < 0 || s.m_surface > m_lens.m_lastSurface) return true;
            target = s.m_surface;
        }
    }
    // The handler is not run, so the surface keeps its value. An ordinary statement has had its
    // message from Findings by now; a zoom line passes without one.
    if (IsSkipWord(*row, s.Word(0))) return true;
    const int current = m_current;
    // Current() reads m_current, so the target has to be there while the handler runs. The handler
    // is not null, since RowOf returns only rows that came from Match.
    m_current = target;
    (this->*(row->m_handler))(m_lens, s);

    if (!m_notice.empty()) {
        char where[32];
        std::snprintf(where, sizeof where, "line %d: ", line);
        m_ui.ShowMessage((line > 0 ? std::string(where) : std::string()) + m_notice);
        // Without this the notice would be shown again after the next statement.
        m_notice.clear();
    }
    // The sampling of a CPC is asked for as soon as a surface becomes one.
    if (row->m_handler == &CommandParser::Sps) {
        // Has to come before m_current is put back below, or the question would be about the
        // surface that was current before. If the answer is refused or out of range, the 100 is
        // dropped and m_cpcEdgePoints keeps what it had.
        CODEVSurf* surface = Current();
        if (surface != nullptr && surface->m_shapeKind == kShapeSpsCpc) {
            int points = 100;
            if (m_ui.AskCpcEdgePoints(m_current, points) && IsValidCpcEdgePoints(points))
                surface->m_cpcEdgePoints = points;
        }
    }
    // With surface 5 current, THI S2 4.0 changes surface 2 and leaves 5 current. When no surface
    // was named, a change the handler made to m_current stands.
    if (s.m_namesSurface) m_current = current;
    return true;
}
