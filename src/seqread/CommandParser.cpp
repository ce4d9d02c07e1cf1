#include "seqread/CommandParser.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "lens/Lens.h"
#include "lens/ShapeTraits.h"
#include "platform/UserInterface.h"
#include "text/Keyword.h"

namespace {

const std::string kEmpty;

enum ApertureCommand { kCIR, kCIG, kREX, kREY, kREG, kELX, kELY, kELG, kADX, kADY };
enum SurfaceValueField { kGSS, kCUM, kTHM, kMFL, kMRD };

double Reciprocal(double v) { return v == 0.0 ? 0.0 : 1.0 / v; }

bool IsAnyOf(const std::string& word, std::initializer_list<const char*> keywords)
{
    for (const char* k : keywords)
        if (keyword::Is(word, k)) return true;
    return false;
}

}  // namespace

const std::string& CommandArgs::Word(std::size_t i) const
{
    return i < m_values.size() ? m_values[i] : kEmpty;
}

const std::vector<CommandParser::Command>& CommandParser::Table()
{
    using P = CommandParser;
    static const std::vector<Command> table = {
        {"A", &P::Coefficient, 0},
        {"AAS", &P::Shape, kShapeAnamorphic},
        {"ADE", &P::Decenter, 3},
        {"ADX", &P::Aperture, kADX},
        {"ADY", &P::Aperture, kADY},
        {"AFI", &P::IdealLens, 0},
        {"AP", &P::Coefficient, 4},
        {"AR", &P::Coefficient, 0},
        {"ASP", &P::Shape, kShapeAsphere},
        {"B", &P::Coefficient, 1},
        {"BDE", &P::Decenter, 4},
        {"BEN", &P::DecenterKind, kDecenterBend},
        {"BP", &P::Coefficient, 5},
        {"BR", &P::Coefficient, 1},
        {"C", &P::Coefficient, 2},
        {"CDE", &P::Decenter, 5},
        {"CIG", &P::Aperture, kCIG},
        {"CIR", &P::Aperture, kCIR},
        {"CP", &P::Coefficient, 6},
        {"CR", &P::Coefficient, 2},
        {"CON", &P::Shape, kShapeConic},
        {"CUF", &P::Fresnel, 0},
        {"CUM", &P::SurfaceValue, kCUM},
        {"CUX", &P::Curvature, 1},
        {"CUY", &P::Curvature, 0},
        {"CYL", &P::Shape, kShapeCylinder},
        {"D", &P::Coefficient, 3},
        {"DAR", &P::DecenterKind, kDecenterAndReturn},
        {"DIM", &P::Dimension, 0},
        {"DP", &P::Coefficient, 7},
        {"DR", &P::Coefficient, 3},
        {"E", &P::Coefficient, 4},
        {"ELG", &P::Aperture, kELG},
        {"ELX", &P::Aperture, kELX},
        {"ELY", &P::Aperture, kELY},
        {"END", &P::Nothing, 0},
        {"EPD", &P::EntrancePupil, 0},
        {"F", &P::Coefficient, 5},
        {"G", &P::Coefficient, 6},
        {"GLA", &P::Glass, 0},
        {"GRO", &P::GratingOrder, 0},
        {"GRS", &P::GratingSpacing, 0},
        {"GRT", &P::Grating, 0},
        {"GRX", &P::GratingDirection, 0},
        {"GRY", &P::GratingDirection, 1},
        {"GRZ", &P::GratingDirection, 2},
        {"GSS", &P::SurfaceValue, kGSS},
        {"H", &P::Coefficient, 7},
        {"H1", &P::Coefficient, 6},
        {"H2", &P::Coefficient, 7},
        {"H3", &P::Coefficient, 8},
        {"H4", &P::Coefficient, 9},
        {"HCO", &P::HologramPhaseCoefficient, 0},
        {"HCT", &P::HologramPhaseType, 0},
        {"HOE", &P::Hologram, 0},
        {"HOR", &P::GratingOrder, 0},
        {"HTO", &P::HologramSubstrate, 0},
        {"HWL", &P::HologramWavelength, 0},
        {"HV1", &P::HologramVirtual, 1},
        {"HV2", &P::HologramVirtual, 2},
        {"HX1", &P::HologramPoint, 0},
        {"HX2", &P::HologramPoint, 1},
        {"HY1", &P::HologramPoint, 2},
        {"HY2", &P::HologramPoint, 3},
        {"HZ1", &P::HologramPoint, 4},
        {"HZ2", &P::HologramPoint, 5},
        {"INI", &P::QuotedText, 1},
        {"J", &P::Coefficient, 8},
        {"K", &P::Conic, 0},
        {"KX", &P::Conic, 1},
        {"KY", &P::Conic, 0},
        {"LEN", &P::LensTitle, 0},
        {"MFL", &P::SurfaceValue, kMFL},
        {"MOD", &P::LensModule, 0},
        {"MRD", &P::SurfaceValue, kMRD},
        {"NAO", &P::ObjectNA, 0},
        {"POP", &P::Polarizer, 0},
        {"RDM", &P::RadiusMode, 0},
        {"RDX", &P::Radius, 1},
        {"RDY", &P::Radius, 0},
        {"REF", &P::ReferenceWavelength, 0},
        {"REG", &P::Aperture, kREG},
        {"REX", &P::Aperture, kREX},
        {"REY", &P::Aperture, kREY},
        {"RET", &P::Return, 0},
        {"REV", &P::DecenterKind, kDecenterReverse},
        {"S", &P::CreateSurface, 0},
        {"SCO", &P::SpsCoefficient, 0},
        {"SI", &P::CreateSurface, 0},
        {"SLB", &P::SurfaceLabel, 0},
        {"SO", &P::CreateSurface, 0},
        {"SP0", &P::Coefficient, 0},
        {"SP1", &P::Coefficient, 1},
        {"SP2", &P::Coefficient, 2},
        {"SP3", &P::Coefficient, 3},
        {"SP4", &P::Coefficient, 4},
        {"SPL", &P::Shape, kShapeSpline},
        {"SPS", &P::Sps, 0},
        {"STO", &P::Stop, 0},
        {"THI", &P::Thickness, 0},
        {"THM", &P::SurfaceValue, kTHM},
        {"TIT", &P::QuotedText, 0},
        {"VLX", &P::Vignetting, 0},
        {"VLY", &P::Vignetting, 1},
        {"VUX", &P::Vignetting, 2},
        {"VUY", &P::Vignetting, 3},
        {"WL", &P::Wavelengths, 0},
        {"XAN", &P::FieldX, kFieldAngle},
        {"XDE", &P::Decenter, 0},
        {"XIM", &P::FieldX, kFieldParaxialImage},
        {"XOB", &P::FieldX, kFieldObject},
        {"XRI", &P::FieldX, kFieldRealImage},
        {"XTO", &P::Shape, kShapeXToroid},
        {"YAN", &P::FieldY, kFieldAngle},
        {"YDE", &P::Decenter, 1},
        {"YIM", &P::FieldY, kFieldParaxialImage},
        {"YOB", &P::FieldY, kFieldObject},
        {"YRI", &P::FieldY, kFieldRealImage},
        {"YTO", &P::Shape, kShapeYToroid},
        {"ZDE", &P::Decenter, 2},
    };
    return table;
}

namespace {

// Up to three characters, ending at the first zero byte.
std::string Prefix3(const char* word)
{
    return std::string(word, strnlen(word, 3));
}

}  // namespace

const CommandParser::Command* CommandParser::Match(const std::string& commandWord)
{
    // A word names the first row that shares its first three letters (an
    // exact match always does): one look-up by those letters.
    static const std::unordered_map<std::string, const Command*> byPrefix = [] {
        std::unordered_map<std::string, const Command*> index;
        for (const Command& c : Table()) index.emplace(Prefix3(c.m_word), &c);
        return index;
    }();
    const std::string word = keyword::Upper(commandWord);
    const auto found = byPrefix.find(Prefix3(word.c_str()));
    return found == byPrefix.end() ? nullptr : found->second;
}

bool CommandParser::IsTableWord(const std::string& word)
{
    const std::string upper = keyword::Upper(word);
    for (const Command& c : Table())
        if (upper == c.m_word) return true;
    return false;
}

CODEVSurf* CommandParser::Current() const
{
    return m_lens.Surface(m_current);
}

QualifierContext CommandParser::Qualifiers() const
{
    return {m_lens.m_stopSurface, m_lens.m_lastSurface};
}

bool CommandParser::Parse(const std::vector<std::string>& tokens, const std::string& statement, int zoomPosition)
{
    if (tokens.empty()) return false;
    const std::string& commandWord = tokens[0];
    const Command* command = Match(commandWord);
    if (command == nullptr) {
        const auto q = ScanQualifier(commandWord, Qualifiers());
        if (!q || q->m_letter != 'S') return false;
        static const Command surface{"S", &CommandParser::CreateSurface, 0};
        command = &surface;
    }

    CommandArgs args;
    args.m_statement = statement;
    if (zoomPosition > 0) {
        // A zoom line never creates surfaces: it only changes existing ones.
        if (command->m_handler == &CommandParser::CreateSurface) return true;
        if (!ReadZoomArgs(tokens, zoomPosition, args)) return true;
    } else if (tokens.size() > 1) {
        args.m_values = std::span<const std::string>(tokens).subspan(1);
    }
    (this->*(command->m_handler))(args, command->m_param);
    return true;
}

// Zoom line: command word, up to three qualifiers, one value per position.
bool CommandParser::ReadZoomArgs(const std::vector<std::string>& tokens, int position, CommandArgs& args)
{
    args.m_zoom = true;
    std::size_t valueIndex = 1;
    const auto q1 = ScanQualifier(tokens, 1, Qualifiers());
    if (q1) {
        if (q1->m_letter == 'S') {
            // A zoom line for a surface the lens does not have changes nothing.
            if (!q1->m_text.empty() || q1->m_number < 0 || q1->m_number > m_lens.m_lastSurface) return false;
            m_current = q1->m_number;
        } else if (q1->m_letter == 'F') {
            args.m_hasField = true;
            args.m_field = q1->m_number;
        }
        args.m_hasLastQualifier = true;
        args.m_lastQualifier = q1->m_number;
        valueIndex = 2;
        const auto q2 = ScanQualifier(tokens, 2, Qualifiers());
        if (q2) {
            if (q2->m_letter == 'C') {
                args.m_hasCoeff = true;
                args.m_coeff = q2->m_number;
            } else if (q2->m_letter == 'L') {
                args.m_label = q2->m_text;
            } else if (q2->m_letter == 'a') {
                args.m_apertureKind = ApertureKind(q2->m_text);
            }
            args.m_lastQualifier = q2->m_number;
            valueIndex = 3;
            const auto q3 = ScanQualifier(tokens, 3, Qualifiers());
            if (q3) {
                if (q3->m_letter == 'L') args.m_label = q3->m_text;
                valueIndex = 4;
            }
        }
    }
    valueIndex += static_cast<std::size_t>(position - 1);
    if (valueIndex < tokens.size()) args.m_values = std::span<const std::string>(tokens).subspan(valueIndex);
    return true;
}

// ---- Surfaces and lens-wide data ------------------------------------------

void CommandParser::CreateSurface(const CommandArgs& a, int)
{
    auto surface = std::make_unique<CODEVSurf>();
    if (const CODEVSurf* previous = Current()) surface->m_prevMaterial = previous->m_material;
    if (a.Has(0)) {
        const double first = a.Real(0);
        surface->m_radiusY = m_lens.m_radiusMode == 1 ? first : Reciprocal(first);
        surface->m_thickness = a.Real(1);
        if (!a.Has(2)) {
            surface->m_material = "AIR";
        } else if (keyword::Is(a.Word(2), "REFL")) {
            surface->m_isMirror = 1;
            surface->m_material = surface->m_prevMaterial;
        } else {
            surface->m_material = keyword::MediumName(a.Word(2));
        }
    }
    m_lens.m_surfaces.push_back(std::move(surface));
    m_current = static_cast<int>(m_lens.m_surfaces.size()) - 1;
    m_lens.m_lastSurface += 1;
}

void CommandParser::Dimension(const CommandArgs& a, int)
{
    if (!a.Has(0) || a.Word(0).empty()) return;
    const char letter = keyword::Upper(a.Word(0).substr(0, 1))[0];
    m_lens.m_unitLetter = letter;
    if (letter == 'M') m_lens.m_nmToLensUnits = 1e-6;
    else if (letter == 'C') m_lens.m_nmToLensUnits = 1e-7;
    else if (letter == 'I') m_lens.m_nmToLensUnits = 3.937e-08;
}

void CommandParser::RadiusMode(const CommandArgs& a, int)
{
    m_lens.m_radiusMode = (!a.Has(0) || keyword::StartsWith(a.Word(0), "Y")) ? 1 : 0;
}

void CommandParser::LensTitle(const CommandArgs& a, int)
{
    const auto quote = a.m_statement.find('"');
    m_lens.m_lensTitle = quote == std::string_view::npos ? std::string() : std::string(a.m_statement.substr(quote));
}

void CommandParser::QuotedText(const CommandArgs& a, int which)
{
    const auto quote = a.m_statement.find('\'');
    std::string text = quote == std::string_view::npos ? std::string() : std::string(a.m_statement.substr(quote));
    (which == 0 ? m_lens.m_title : m_lens.m_designerInitials) = std::move(text);
}

void CommandParser::EntrancePupil(const CommandArgs& a, int)
{
    m_lens.m_epdSemi = a.Real(0) * 0.5;
}

void CommandParser::ObjectNA(const CommandArgs& a, int)
{
    // A numerical aperture of 1 or more has no ray angle; the ray trace
    // would print "nan" for it.
    const double na = a.Real(0);
    if (!(std::fabs(na) < 1.0)) {
        if (!m_ignoredNaTold)
            m_ui.ShowMessage("NAO " + a.Word(0) + " was ignored: a numerical aperture of 1 or more has no angle");
        m_ignoredNaTold = true;
        return;
    }
    m_lens.m_objectNA = na;
}

void CommandParser::Wavelengths(const CommandArgs& a, int)
{
    if (a.m_zoom) {
        const int n = a.m_lastQualifier;
        if (a.m_hasLastQualifier && n >= 1 && n <= static_cast<int>(m_lens.m_wavelengths.size()))
            m_lens.m_wavelengths[n - 1] = a.Real(0);
        return;
    }
    const int count = m_context.m_wavelengthCount;
    if (count <= 0) return;
    m_lens.m_wavelengths.assign(static_cast<std::size_t>(count), 0.0);
    for (int k = 0; k < count; ++k) m_lens.m_wavelengths[k] = a.Real(k);
    const int reference = static_cast<int>(std::floor((count + 1) * 0.5 + 0.1));
    m_lens.m_refWavelength = m_lens.m_wavelengths[reference - 1];
}

void CommandParser::ReferenceWavelength(const CommandArgs& a, int)
{
    const int n = a.Int(0);
    if (n >= 1 && n <= static_cast<int>(m_lens.m_wavelengths.size()))
        m_lens.m_refWavelength = m_lens.m_wavelengths[n - 1];
}

// The X or Y statements of one field type.
void CommandParser::FieldX(const CommandArgs& a, int type)
{
    Field(a, false, type);
}

void CommandParser::FieldY(const CommandArgs& a, int type)
{
    Field(a, true, type);
}

void CommandParser::Field(const CommandArgs& a, bool isY, int type)
{
    std::vector<double>& mine = isY ? m_lens.m_fieldY : m_lens.m_fieldX;
    std::vector<double>& other = isY ? m_lens.m_fieldX : m_lens.m_fieldY;
    const std::size_t count = m_context.m_fieldCount > 0 ? static_cast<std::size_t>(m_context.m_fieldCount) : 0;
    if (a.m_zoom) {
        if (a.m_hasField && a.m_field >= 1 && static_cast<std::size_t>(a.m_field) <= mine.size())
            mine[a.m_field - 1] = a.Real(0);
        return;
    }
    m_lens.m_fieldType = type;
    if (count == 0) return;
    if (mine.empty()) mine.assign(count, 0.0);
    if (other.empty()) other.assign(count, 0.0);
    for (std::size_t k = 0; k < count && k < mine.size(); ++k) mine[k] = a.Real(k);
}

void CommandParser::Vignetting(const CommandArgs& a, int which)
{
    std::vector<double>* arrays[] = {&m_lens.m_vignetLowX, &m_lens.m_vignetLowY, &m_lens.m_vignetUpX,
                                     &m_lens.m_vignetUpY};
    std::vector<double>& values = *arrays[which];
    if (a.m_zoom) {
        if (a.m_hasField && a.m_field >= 1 && static_cast<std::size_t>(a.m_field) <= values.size())
            values[a.m_field - 1] = a.Real(0);
        return;
    }
    const int count = m_context.m_fieldCount;
    if (count <= 0) return;
    values.assign(static_cast<std::size_t>(count), 0.0);
    for (int k = 0; k < count; ++k) values[k] = a.Real(k);
}

void CommandParser::Stop(const CommandArgs&, int)
{
    if (Current()) m_lens.m_stopSurface = m_current;
}

void CommandParser::Nothing(const CommandArgs&, int) {}

// ---- Surface values ---------------------------------------------------------

void CommandParser::Thickness(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    if (!s || !a.Has(0) || IsAnyOf(a.Word(0), {"ET", "OAL", "HMX", "HMY", "HCX", "HCY"})) return;
    s->m_thickness = a.Real(0);
}

void CommandParser::Glass(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    if (!s || !a.Has(0)) return;
    s->m_material = keyword::MediumName(a.Word(0));
}

void CommandParser::Radius(const CommandArgs& a, int axis)
{
    if (CODEVSurf* s = Current()) (axis == 0 ? s->m_radiusY : s->m_radiusX) = a.Real(0);
}

void CommandParser::Curvature(const CommandArgs& a, int axis)
{
    CODEVSurf* s = Current();
    if (!s || !a.Has(0)) return;
    if (axis == 0 && IsAnyOf(a.Word(0), {"UMY", "UCY", "IMY", "ICY", "AMY", "ACY"})) return;
    if (axis == 1 && IsAnyOf(a.Word(0), {"UMX", "UCX", "IMX", "ICX", "AMX", "ACX"})) return;
    (axis == 0 ? s->m_radiusY : s->m_radiusX) = Reciprocal(a.Real(0));
}

void CommandParser::Conic(const CommandArgs& a, int axis)
{
    if (CODEVSurf* s = Current()) (axis == 0 ? s->m_conicY : s->m_conicX) = a.Real(0);
}

void CommandParser::SurfaceLabel(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    if (!s) return;
    const auto quote = a.m_statement.find('"');
    std::string label;
    if (quote != std::string_view::npos)
        for (char c : a.m_statement.substr(quote))
            if (c != '"') label += c;
    s->m_label = std::move(label);
}

void CommandParser::SurfaceValue(const CommandArgs& a, int which)
{
    CODEVSurf* s = Current();
    if (!s) return;
    const double v = a.Real(0);
    switch (which) {
    case kGSS: s->m_grinStep = v; break;
    case kCUM: s->m_mirrorCurvature = v; break;
    case kTHM: s->m_mirrorThickness = std::fabs(v); break;
    case kMFL: s->m_moduleFocalLength = v; break;
    case kMRD: s->m_moduleMagnification = v; break;
    }
}

void CommandParser::Fresnel(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    const double v = a.Real(0);
    if (!s || v == 0.0) return;
    s->m_fresnelCurvature = v;
    s->m_hasFresnel = 1;
}

void CommandParser::Polarizer(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    if (!s || !a.Has(0)) return;
    s->m_polarizerMode = keyword::Is(a.Word(0), "LIN") ? 1 : 2;
    s->m_polarizerValue = a.Real(1);
}

void CommandParser::LensModule(const CommandArgs&, int)
{
    if (CODEVSurf* s = Current()) {
        s->m_shapeKind = kShapeLensModule;
        s->m_isLensModule = 1;
    }
}

void CommandParser::IdealLens(const CommandArgs& a, int)
{
    if (m_lens.m_lastSurface <= 1) return;
    CODEVSurf* s = m_lens.Surface(m_lens.m_lastSurface - 1);
    if (!s) return;
    s->m_shapeKind = kShapeIdealLens;
    s->m_moduleFocalLength = a.Real(0);
}

// ---- Apertures ----------------------------------------------------------------

void CommandParser::Aperture(const CommandArgs& a, int command)
{
    CODEVSurf* s = Current();
    if (!s) return;

    int kind = a.m_apertureKind;
    std::string label = a.m_label;
    std::size_t v = 0;  // index of the value
    if (!a.m_zoom) {
        // An aperture kind or a label first, then possibly a label.
        if (const auto q = ScanQualifier(a.m_values, 0, Qualifiers())) {
            if (q->m_letter == 'a') kind = ApertureKind(q->m_text);
            else if (q->m_letter == 'L' && !q->m_text.empty()) label = q->m_text;
            v = 1;
            if (const auto q2 = ScanQualifier(a.m_values, 1, Qualifiers())) {
                if (q2->m_letter == 'L' && !q2->m_text.empty()) label = q2->m_text;
                v = 2;
            }
        }
    }
    if (kind == 2 || kind == 3) return;  // obscurations and holes are not translated

    if (s->m_aperture[0] == 0.0) {
        s->m_apertureLabel = label;
        s->m_apertureKind = kind;
    }
    if (s->m_apertureLabel != label || s->m_apertureKind != kind) return;

    auto& ap = s->m_aperture;
    const double value = a.Real(v);
    int shape = kApertureNone;
    switch (command) {
    case kCIR:
        ap[0] = ap[1] = value;
        shape = kApertureCircular;
        break;
    case kCIG:
        ap[0] = ap[1] = value;
        ap[2] = a.Real(v + 1);
        ap[3] = a.Real(v + 2);
        ap[4] = a.Real(v + 3);
        shape = kApertureCircular;
        break;
    case kREX: ap[0] = value; shape = kApertureRectangular; break;
    case kREY: ap[1] = value; shape = kApertureRectangular; break;
    case kELX: ap[0] = value; shape = kApertureElliptical; break;
    case kELY: ap[1] = value; shape = kApertureElliptical; break;
    case kREG:
    case kELG:
        ap[0] = value;
        ap[1] = a.Real(v + 1);
        ap[2] = a.Real(v + 2);
        ap[3] = a.Real(v + 3);
        ap[4] = a.Real(v + 4);
        shape = command == kREG ? kApertureRectangular : kApertureElliptical;
        break;
    case kADX: ap[2] = value; break;
    case kADY: ap[3] = value; break;
    }
    if (shape != kApertureNone && !a.m_zoom) s->m_apertureShape = shape;
}

// ---- Decenters ------------------------------------------------------------------

void CommandParser::Decenter(const CommandArgs& a, int element)
{
    CODEVSurf* s = Current();
    if (!s) return;
    if (s->m_decenterMode == kDecenterNone && s->m_decenter.empty()) {
        s->m_decenterMode = kDecenterPlain;
        s->m_decenter.assign(6, 0.0);
    }
    if (s->m_decenter.size() < 6) return;  // after RET on a surface without decenters
    const double v = a.Real(0);
    s->m_decenter[element] = (element == 3 || element == 4) ? -v : v;
}

// DAR, BEN and REV name the kind of decenter; values given before them on
// the same surface stay.
void CommandParser::DecenterKind(const CommandArgs&, int mode)
{
    CODEVSurf* s = Current();
    if (!s) return;
    s->m_decenterMode = mode;
    if (s->m_decenter.empty()) s->m_decenter.assign(6, 0.0);
    if (mode == kDecenterAndReturn) {
        s->m_hasReturn = 1;
        s->m_returnSurface = m_current;
    }
}

void CommandParser::Return(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    if (!s) return;
    const auto q = ScanQualifier(a.m_values, 0, Qualifiers());
    if (!q || q->m_letter != 'S' || !q->m_text.empty()) return;
    s->m_decenterMode = kDecenterReturn;
    s->m_returnSurface = q->m_number;
    s->m_hasReturn = 1;
}

// ---- Shapes and coefficients -------------------------------------------------------

void CommandParser::Shape(const CommandArgs&, int kind)
{
    CODEVSurf* s = Current();
    if (!s) return;
    s->m_shapeKind = kind;
    const int length = TraitsOf(kind)->coefficients;
    if (length > 0) s->m_coeffs.assign(static_cast<std::size_t>(length), 0.0);
}

void CommandParser::Sps(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    if (!s) return;
    s->m_coeffs.assign(kSpsCoefficients, 0.0);
    static const struct {
        const char* word;
        int kind;
    } kSubTypes[] = {{"SCN", kShapeSpsScn}, {"ODD", kShapeSpsOdd}, {"ZRN", kShapeSpsZrn}, {"XYP", kShapeSpsXyp},
                     {"ESP", kShapeSpsEsp}, {"CPC", kShapeSpsCpc}, {"SEG", kShapeSpsSeg}};
    for (const auto& row : kSubTypes)
        if (keyword::Is(a.Word(0), row.word)) s->m_shapeKind = row.kind;
    if (s->m_shapeKind == kShapeSpsCpc) {
        int points = 100;
        if (m_ui.AskCpcEdgePoints(m_current, points) && IsValidCpcEdgePoints(points))
            s->m_cpcEdgePoints = points;
    }
}

void CommandParser::Coefficient(const CommandArgs& a, int index)
{
    CODEVSurf* s = Current();
    if (!s || static_cast<std::size_t>(index) >= s->m_coeffs.size()) return;
    s->m_coeffs[index] = a.Real(0);
}

// The coefficient number: the C qualifier of a zoom line, or the first
// argument of an ordinary statement followed by the value.
static bool CoefficientTarget(const CommandArgs& a, const QualifierContext& context, int& index, double& value)
{
    if (a.m_zoom) {
        if (!a.m_hasCoeff) return false;
        index = a.m_coeff;
        value = a.Real(0);
        return true;
    }
    const auto q = ScanQualifier(a.m_values, 0, context);
    if (!q || !q->m_text.empty() || q->m_letter == 'a') return false;
    index = q->m_number;
    value = a.Real(1);
    return true;
}

void CommandParser::SpsCoefficient(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    int index = 0;
    double value = 0.0;
    if (!s || !CoefficientTarget(a, Qualifiers(), index, value)) return;
    if (index < 0 || static_cast<std::size_t>(index) >= s->m_coeffs.size()) return;
    s->m_coeffs[index] = value;
    if (index == 81 && value != 0.0) s->m_diffractType = kDiffractSpsGrating;
}

void CommandParser::Grating(const CommandArgs&, int)
{
    CODEVSurf* s = Current();
    if (!s) return;
    s->m_shapeKind = kShapeGrating;
    s->m_diffractType = kDiffractLinearGrating;
    s->m_coeffs.assign(static_cast<std::size_t>(TraitsOf(kShapeGrating)->coefficients), 0.0);
    s->m_gratingDir = {0.0, 1.0, 0.0};
    s->m_diffractOrder = 0;
    s->m_gratingSpacing = 0.0;
}

void CommandParser::GratingOrder(const CommandArgs& a, int)
{
    if (CODEVSurf* s = Current()) s->m_diffractOrder = a.Int(0);
}

void CommandParser::GratingSpacing(const CommandArgs& a, int)
{
    if (CODEVSurf* s = Current()) s->m_gratingSpacing = a.Real(0);
}

void CommandParser::GratingDirection(const CommandArgs& a, int element)
{
    CODEVSurf* s = Current();
    if (s && static_cast<std::size_t>(element) < s->m_gratingDir.size()) s->m_gratingDir[element] = a.Real(0);
}

void CommandParser::Hologram(const CommandArgs&, int)
{
    CODEVSurf* s = Current();
    if (!s) return;
    s->m_shapeKind = kShapeHologram;
    s->m_hoePoints.assign(6, 0.0);
}

void CommandParser::HologramWavelength(const CommandArgs& a, int)
{
    if (CODEVSurf* s = Current()) s->m_hoeWavelength = a.Real(0);
}

void CommandParser::HologramSubstrate(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    if (!s) return;
    static const struct {
        const char* word;
        HoeSubstrate substrate;
    } kWords[] = {{"SPH", kHoeSubstrateSphere},
                  {"XTO", kHoeSubstrateXToroid},
                  {"YTO", kHoeSubstrateYToroid},
                  {"PAR", kHoeSubstrateParabola},
                  {"ASP", kHoeSubstrateAsphere}};
    for (const auto& w : kWords)
        if (keyword::Is(a.Word(0), w.word)) s->m_hoeSubstrate = w.substrate;
}

void CommandParser::HologramVirtual(const CommandArgs& a, int which)
{
    CODEVSurf* s = Current();
    if (!s || !a.Has(0)) return;
    (which == 1 ? s->m_hoeVirtual1 : s->m_hoeVirtual2) = keyword::Is(a.Word(0), "REA") ? 0 : 1;
}

void CommandParser::HologramPoint(const CommandArgs& a, int element)
{
    CODEVSurf* s = Current();
    if (s && static_cast<std::size_t>(element) < s->m_hoePoints.size()) s->m_hoePoints[element] = a.Real(0);
}

void CommandParser::HologramPhaseType(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    if (!s || !a.Has(0)) return;
    if (keyword::Is(a.Word(0), "XY")) {
        s->m_diffractType = kDiffractXyPhase;
        s->m_phaseCoeffCount = 65;
        s->m_phaseCoeffs.assign(76, 0.0);
    } else if (keyword::Is(a.Word(0), "R")) {
        s->m_diffractType = kDiffractRadialPhase;
        s->m_phaseCoeffCount = 10;
        s->m_phaseCoeffs.assign(76, 0.0);
    } else {
        s->m_diffractType = kDiffractNone;
    }
}

void CommandParser::HologramPhaseCoefficient(const CommandArgs& a, int)
{
    CODEVSurf* s = Current();
    int index = 0;
    double value = 0.0;
    if (!s || !CoefficientTarget(a, Qualifiers(), index, value)) return;
    if (index < 0 || static_cast<std::size_t>(index) >= s->m_phaseCoeffs.size()) return;
    s->m_phaseCoeffs[index] = value;
}
