#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "inrread/InrModel.h"
#include "lens/Kinds.h"
#include "lens/ShapeTraits.h"

namespace {

// One statement of the file: its lines joined while a line ends with a comma.
struct Statement {
    std::string m_text;
    int m_line = 0;
};

// Blanks as the "C" locale has them, whatever locale a front end set.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

std::string Trim(const std::string& s)
{
    return std::string(Trim(std::string_view(s)));
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Hands each statement to `take` in turn, as soon as it is whole.
template <class Take>
void ForEachStatement(const std::string& text, Take take)
{
    Statement pending;
    bool open = false;
    int number = 0;
    bool continued = false;
    // Line by line, as getline cuts them, without copying each.
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string_view raw(text.data() + pos, eol - pos);
        pos = eol + 1;
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view line = Trim(raw);
        if (line.substr(0, 2) == "!!") {
            // A comment; "$CASE" can follow the last one on the same line.
            const std::size_t at = line.find("$CASE");
            if (at == std::string_view::npos) continue;
            line = line.substr(at);
        }
        // A comment after a statement's text ("..., !!DF/DX") ends the line.
        const std::size_t comment = line.find("!!");
        if (comment != std::string_view::npos) line = Trim(line.substr(0, comment));
        if (line.empty()) continue;
        if (continued) {
            pending.m_text += ' ';
            pending.m_text += line;
        } else {
            if (open) take(pending);
            pending.m_text.assign(line);
            pending.m_line = number;
            open = true;
        }
        continued = line.back() == ',';
    }
    if (open) take(pending);
}

// The tokens of a statement: words, numbers (n@v repeats expanded), entity
// references (.1, -.2) and quoted names.
struct Tokens {
    std::vector<std::string> m_words;  // upper case, in order
    std::vector<double> m_numbers;
    std::vector<int> m_references;  // the count back from the newest entity
    std::vector<std::string> m_quoted;
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool ParseNumber(std::string_view t, double& value)
{
    if (t.empty()) return false;
    const char c = t[0];
    if (!(IsDigit(c) || ((c == '-' || c == '+') && t.size() > 1 && IsDigit(t[1])))) return false;
    // Plain decimal text converts exactly as strtod converts it, without a copy.
    const std::string_view digits = c == '+' ? t.substr(1) : t;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (read.ec == std::errc() && read.ptr == digits.data() + digits.size()) return true;
    // Anything else as strtod reads it.
    const std::string copy(t);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    return end != nullptr && *end == '\0';
}

bool IsSeparator(char c)
{
    return IsBlank(c) || c == ',' || c == ';';
}

Tokens Tokenize(std::string_view text)
{
    Tokens out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsSeparator(c)) {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            const std::size_t end = text.find(c, i + 1);
            out.m_quoted.emplace_back(text.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1));
            i = end == std::string_view::npos ? text.size() : end + 1;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && !IsSeparator(text[j])) ++j;
        const std::string_view t = text.substr(i, j - i);
        i = j;
        double value = 0.0;
        const std::size_t at = t.find('@');
        const std::string_view bare = !t.empty() && (t[0] == '-' || t[0] == '+') ? t.substr(1) : t;
        if (bare.size() > 1 && bare[0] == '.' && IsDigit(bare[1])) {
            int reference = 0;
            std::from_chars(bare.data() + 1, bare.data() + bare.size(), reference);
            out.m_references.push_back(reference);
        } else if (at != std::string_view::npos && ParseNumber(t.substr(0, at), value)) {
            double repeated = 0.0;
            ParseNumber(t.substr(at + 1), repeated);
            for (int k = 0; k < static_cast<int>(value) && k < 1000; ++k) out.m_numbers.push_back(repeated);
        } else if (ParseNumber(t, value)) {
            out.m_numbers.push_back(value);
        } else {
            out.m_words.push_back(Upper(std::string(t)));
        }
    }
    return out;
}

bool HasWord(const Tokens& t, std::string_view word)
{
    for (const std::string& w : t.m_words)
        if (w == word) return true;
    return false;
}

double NumberAt(const std::vector<double>& v, std::size_t i)
{
    return i < v.size() ? v[i] : 0.0;
}

// The first of X, Y, Z among the words after the command word.
char AxisOf(const Tokens& t)
{
    for (std::size_t k = 1; k < t.m_words.size(); ++k)
        if (t.m_words[k] == "X" || t.m_words[k] == "Y" || t.m_words[k] == "Z") return t.m_words[k][0];
    return 0;
}

// The function definitions this reader knows, by their text without blanks
// and comments, and the shape whose sag (the geometry layer's) they define.
// A definition with any other text is not read.
struct KnownFunction {
    const char* m_name;
    const char* m_body;
    ShapeKind m_kind;
};
constexpr KnownFunction kKnownFunctions[] = {
    {"XTO", "X2=_*__1*X2/(1.0+SQRT(1.0-(_2+1.0)*_1^2*X2))+X2^2*(_3+X2*(_4+X2*(_5+X2*_6)))", kShapeXToroid},
    {"AAS",
     ",X2=_1^2Y2=_2^2AX=(1+_6)*_4^2AY=(1+_7)*_5^2,SGM=SQRT(1-AX*_1^2-AY*_2^2)RGM=1/SGMTGM=1+SGMDGX=-2*AX*_1DGY=-2*"
     "AY*_2,T1=(1-_12)*X2+(1+_12)*Y2T2=(1-_13)*X2+(1+_13)*Y2,T3=(1-_14)*X2+(1+_14)*Y2T4=(1-_15)*X2+(1+_15)*Y2,DTX1="
     "2*(1-_12)*_1DTY1=2*(1+_12)*_2DTX2=2*(1-_13)*_1DTY2=2*(1+_13)*_2,DTX3=2*(1-_14)*_1DTY3=2*(1+_14)*_2DTX4=2*(1-_"
     "15)*_1DTY4=2*(1+_15)*_2,QX1=T1*(2*DTX1*TGM+.5*RGM*DGX*T1)QX2=T2^2*(3*DTX2*TGM+.5*RGM*DGX*T2),QX3=T3^3*(4*DTX3"
     "*TGM+.5*RGM*DGX*T3)QX4=T4^4*(5*DTX4*TGM+.5*RGM*DGX*T4),QY1=T1*(2*DTY1*TGM+.5*RGM*DGY*T1)QY2=T2^2*(3*DTY2*TGM+"
     ".5*RGM*DGY*T2),QY3=T3^3*(4*DTY3*TGM+.5*RGM*DGY*T3)QY4=T4^4*(5*DTY4*TGM+.5*RGM*DGY*T4),_3-(_4*X2+_5*Y2)/TGM-_8"
     "*T1^2-_9*T2^3-_10*T3^4-_11*T4^5,0.5*_3*RGM*DGX-2*_4*_1-_8*QX1-_9*QX2-_10*QX3-_11*QX4,0.5*_3*RGM*DGY-2*_5*_2-_"
     "8*QY1-_9*QY2-_10*QY3-_11*QY4,TGM.",
     kShapeAnamorphic},
    {"SCN",
     ",S2=_1*_1+_2*_2+_3*_3,S=SQRT(S2),A=_4*_5,B=1+S2*(_6+S2*(_7+S2*(_8+S2*(_9+S2*(_10+S2*(_11++S2*(_12+S2*(_13+S2*"
     "(_14+S2*_15))))))))),C=S2*(_4+S2*(_16+S2*(_17+S2*(_18+S2*(_19+S2*(_20+S2*(_21+S2*(_22+S2*(_23+S2*(_24+S2*_25)"
     "))))))))),DB=2*_6+S2*(4*_7+S2*(6*_8+S2*(8*_9+S2*(10*_10+S2*(12*_11+S2*(14*_12+S2*(16*_13+S2*(18*_14+S2*20*_15"
     ")))))))),DC=2*_4+S2*(4*_16+S2*(6*_17+S2*(8*_18+S2*(10*_19+S2*(12*_20+S2*(14*_21+S2*(16*_22+S2*(18*_23+S2*(20*"
     "_24+S2*22*_25))))))))),DF=-2*_3*DB+DC,-(A*_3*_3-2*B*_3+C),DF*_1,DF*_2,DF*_3+2*A*_3-2*B",
     kShapeSpsScn},
};

std::string WithoutBlanks(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (!IsBlank(c)) out += c;
    return out;
}

double Radius(double curvature)
{
    return curvature == 0.0 ? 0.0 : 1.0 / curvature;
}

std::shared_ptr<CODEVSurf> SagRecord(int kind)
{
    auto record = std::make_shared<CODEVSurf>();
    record->m_shapeKind = kind;
    const ShapeTraits* traits = TraitsOf(kind);
    record->m_coeffs.assign(traits != nullptr ? static_cast<std::size_t>(traits->coefficients) : 0, 0.0);
    return record;
}

class Reader {
public:
    InrModel Read(const std::string& text)
    {
        ForEachStatement(text, [this](const Statement& s) { Take(s); });
        return std::move(m_model);
    }

private:
    enum class Block { kNone, kCoatings, kMedia };

    void Unread(const Statement& s)
    {
        std::string head = s.m_text.substr(0, 40);
        m_model.m_unread.push_back("line " + std::to_string(s.m_line) + ": " + head);
    }

    // A bounds clause after its keyword: semi-axes, then obscuration and decenter.
    void ReadBounds(InrEntity& e, const std::string& text)
    {
        const std::string upper = Upper(text);
        std::size_t at = std::string::npos;
        for (const char* word : {"ELLIPSE", "ELLI", "RECTANGLE", "RECT"}) {
            const std::size_t p = upper.find(word);
            if (p != std::string::npos && (at == std::string::npos || p < at)) at = p;
        }
        if (at == std::string::npos) return;
        e.m_bound = upper.compare(at, 4, "RECT") == 0 ? InrEntity::Bound::kRectangle : InrEntity::Bound::kEllipse;
        const Tokens t = Tokenize(std::string_view(text).substr(at));
        e.m_semiX = NumberAt(t.m_numbers, 0);
        e.m_semiY = NumberAt(t.m_numbers, 1);
        e.m_boundX = NumberAt(t.m_numbers, 3);
        e.m_boundY = NumberAt(t.m_numbers, 4);
    }

    // The entity's own numbers: those before its bounds keyword.
    static Tokens EntityPart(const std::string& text)
    {
        const std::string upper = Upper(text);
        std::size_t end = text.size();
        for (const char* word : {"ELLI", "RECT"}) end = std::min(end, upper.find(word) == std::string::npos ? end : upper.find(word));
        return Tokenize(std::string_view(text).substr(0, end));
    }

    void AddEntity(InrEntity e, const Statement& s)
    {
        e.m_line = s.m_line;
        m_model.m_entities.push_back(std::move(e));
        m_objectOpen = false;
    }

    bool TakeEntity(const Statement& s, const Tokens& t, std::string_view word)
    {
        InrEntity e;
        const Tokens own = EntityPart(s.m_text);
        const std::vector<double>& n = own.m_numbers;
        if (word == "PLANE") {
            e.m_kind = InrEntity::Kind::kPlane;
            e.m_z = NumberAt(n, 0);
            // PLANE X or Y only stands for a grating's rulings, which bound nothing.
            const char axis = AxisOf(t);
            if (axis == 'X' || axis == 'Y') {
                e.m_rulingNormal[0] = axis == 'X' ? 1.0 : 0.0;
                e.m_rulingNormal[1] = axis == 'Y' ? 1.0 : 0.0;
                e.m_rulingNormal[2] = 0.0;
                e.m_bound = InrEntity::Bound::kNone;
                e.m_ruledOnly = true;
                AddEntity(std::move(e), s);
                return true;
            }
        } else if (word == "OPTICAL") {
            // A fresnel base surface names its radius alone (no conic).
            if (n.size() != 3 && n.size() != 2) return false;
            e.m_kind = InrEntity::Kind::kConicoid;
            e.m_z = n[0];
            e.m_radius = n[1];
            e.m_conic = n.size() == 3 ? n[2] : 0.0;
        } else if (word == "USERSAG" && UsesFunction(own)) {
            return TakeFunctionSag(s, own);
        } else if (word == "USERSAG") {
            if (n.size() < 3) return false;
            e.m_kind = InrEntity::Kind::kUserSag;
            e.m_z = n[0];
            e.m_curvature = n[1];
            e.m_conic = n[2];
            e.m_powers.assign(n.begin() + 3, n.end());
        } else if (word == "TUBE") {
            if (n.size() < 6) return false;
            e.m_kind = InrEntity::Kind::kTube;
            e.m_z = n[0];
            e.m_semiX = n[1];
            e.m_semiY = n[2];
            e.m_zEnd = n[3];
            e.m_endX = n[4];
            e.m_endY = n[5];
        } else if (word == "OVAL") {
            if (n.size() < 3) return false;
            e.m_kind = InrEntity::Kind::kOval;
            e.m_z = n[0];
            e.m_semiX = n[1];
            e.m_semiY = n[2];
        } else {
            return false;
        }
        if (word != "TUBE" && word != "OVAL") ReadBounds(e, s.m_text);
        AddEntity(std::move(e), s);
        return true;
    }

    // A USERSAG that names a function ("... XTO, ...") rather than listing terms.
    bool UsesFunction(const Tokens& own) const
    {
        for (const std::string& w : own.m_words)
            if (w == "TORIC" || w == "USING" || m_functions.count(w) != 0) return true;
        return false;
    }

    // The function a USERSAG or USERFUNC names; kShapeKindEnd when none defined before.
    int FunctionKind(const Tokens& own) const
    {
        for (const std::string& w : own.m_words) {
            const auto known = m_functions.find(w);
            if (known != m_functions.end()) return known->second;
        }
        return kShapeKindEnd;
    }

    // USERSAG Z z XTO, cu k, a b c d, TORIC r 0.0: the profile of curvature cu
    // and conic k with the terms of x^4 to x^10 swept at the distance r.
    bool TakeFunctionSag(const Statement& s, const Tokens& own)
    {
        const std::vector<double>& n = own.m_numbers;
        if (FunctionKind(own) != kShapeXToroid || !HasWord(own, "TORIC") || n.size() != 9 || n[8] != 0.0) return false;
        InrEntity e;
        e.m_kind = InrEntity::Kind::kSag;
        e.m_z = n[0];
        e.m_sag = SagRecord(kShapeXToroid);
        e.m_sag->m_radiusX = Radius(n[1]);
        e.m_sag->m_conicX = n[2];
        for (int k = 0; k < 4; ++k) e.m_sag->m_coeffs[k] = n[3 + k];
        e.m_sag->m_radiusY = n[7];
        ReadBounds(e, s.m_text);
        AddEntity(std::move(e), s);
        return true;
    }

    // USERFUNC x y z NAME, parameters: a function surface whose zero set is
    // the sag of the shape the definition stands for, at (x, y, z).
    bool TakeUserFunction(const Statement& s, const Tokens& t)
    {
        const std::vector<double>& n = t.m_numbers;
        const int kind = FunctionKind(t);
        if (n.size() < 3 || n[0] != 0.0 || n[1] != 0.0) return false;
        InrEntity e;
        e.m_kind = InrEntity::Kind::kSag;
        e.m_z = n[2];
        e.m_sag = SagRecord(kind);
        CODEVSurf& r = *e.m_sag;
        if (kind == kShapeAnamorphic && n.size() == 15) {
            r.m_radiusX = Radius(n[3]);
            r.m_radiusY = Radius(n[4]);
            r.m_conicX = n[5];
            r.m_conicY = n[6];
            for (int k = 0; k < 8; ++k) r.m_coeffs[k] = n[7 + k];
        } else if (kind == kShapeSpsScn && n.size() == 25) {
            r.m_radiusY = Radius(n[3]);
            for (int k = 1; k <= 21; ++k) r.m_coeffs[k] = n[3 + k];
        } else {
            return false;
        }
        e.m_function = true;
        AddEntity(std::move(e), s);
        return true;
    }

    // $FCN NAME body: known when the body is the text of a shape this reader knows.
    void TakeDefinition(const Statement& s)
    {
        std::string rest = Trim(s.m_text.substr(4));
        std::size_t end = 0;
        while (end < rest.size() && !IsBlank(rest[end]) && rest[end] != ',') ++end;
        const std::string name = Upper(rest.substr(0, end));
        const std::string body = WithoutBlanks(rest.substr(end));
        for (const KnownFunction& f : kKnownFunctions)
            if (name == f.m_name && body == f.m_body) {
                m_functions[name] = f.m_kind;
                return;
            }
        m_functions.erase(name);
        Unread(s);
    }

    // LOCAL x0 x1 y0 y1 z0 z1 [, Z]: the box that bounds a function surface.
    bool TakeLocalBox(const Statement& s, const Tokens& t)
    {
        if (m_model.m_entities.empty() || m_objectOpen || t.m_numbers.size() != 6) return false;
        InrEntity& e = m_model.m_entities.back();
        if (!e.m_function || e.m_hasBox) return false;
        for (int k = 0; k < 6; ++k) e.m_box[k] = t.m_numbers[k];
        // Plain: a closing "Z"; annotated: "cylinder around Z axis".
        const std::string upper = Upper(s.m_text);
        const std::size_t last = upper.find_last_not_of(" \t");
        e.m_boxCylinder = HasWord(t, "CYLINDER") || (!HasWord(t, "BOX") && last != std::string::npos && upper[last] == 'Z');
        e.m_hasBox = true;
        return true;
    }

    // LENS IDEAL Z z semi [thickness out-semi]; its matrix row follows.
    bool TakeIdealLens(const Statement& s, const Tokens& t)
    {
        const std::vector<double>& n = t.m_numbers;
        if (n.size() != 2 && n.size() != 4) return false;
        InrEntity e;
        e.m_kind = InrEntity::Kind::kIdealLens;
        e.m_z = n[0];
        e.m_semiX = e.m_semiY = n[1];
        if (n.size() == 4) {
            e.m_thickness = n[2];
            e.m_outSemi = n[3];
        } else {
            e.m_outSemi = n[1];
        }
        AddEntity(std::move(e), s);
        m_matrixDue = true;
        m_matrixLength = n.size() == 4 ? 5 : 4;
        return true;
    }

    // The ideal lens's "a b c d [object distance]" row.
    void TakeMatrix(const Statement& s, const Tokens& t)
    {
        m_matrixDue = false;
        for (const std::string& w : t.m_words)
            if (w != "A" && w != "B" && w != "C" && w != "D" && w != "OBJECT" && w != "DISTANCE") {
                Unread(s);
                return;
            }
        if (static_cast<int>(t.m_numbers.size()) != m_matrixLength) {
            Unread(s);
            return;
        }
        InrEntity& e = m_model.m_entities.back();
        for (int k = 0; k < 4; ++k) e.m_matrix[k] = t.m_numbers[k];
        if (m_matrixLength == 5) e.m_objectDistance = t.m_numbers[4];
    }

    // SPLINE X 0, then rows "h s z [D]", then SWEEP AXIS 360 Z: the profile
    // (height, slope) swept about Z, the spline of the geometry's sag whose
    // curvature starts at D; the sags the rows print follow from the rest.
    void TakeSplineRow(const Statement& s, const Tokens& t)
    {
        for (const std::string& w : t.m_words)
            if (w != "HEIGHT" && w != "SLOPE" && w != "SAG" && w != "CURVATURE") {
                m_splineOpen = false;
                Unread(s);
                return;
            }
        const std::size_t count = m_splineHeights.size();
        if (t.m_numbers.size() != (count == 0 ? 4u : 3u) || count >= 36) {
            m_splineOpen = false;
            Unread(s);
            return;
        }
        if (count == 0) m_splineCurvature = t.m_numbers[3];
        m_splineHeights.push_back(t.m_numbers[0]);
        m_splineSlopes.push_back(t.m_numbers[1]);
    }

    bool TakeSweep(const Statement& s, const Tokens& t)
    {
        const bool open = m_splineOpen;
        m_splineOpen = false;
        if (!open || m_splineHeights.empty() || m_splineHeights[0] != 0.0 || NumberAt(t.m_numbers, 0) != 360.0 ||
            AxisOf(t) != 'Z')
            return false;
        InrEntity e;
        e.m_kind = InrEntity::Kind::kSpline;
        e.m_sag = SagRecord(kShapeSpsEsp);
        CODEVSurf& r = *e.m_sag;
        r.m_radiusY = Radius(m_splineCurvature);
        for (std::size_t k = 0; k < m_splineHeights.size(); ++k) {
            r.m_coeffs[1 + k] = m_splineSlopes[k];
            if (k > 0) {
                // The geometry's spline ends at the first height of 0.
                if (!(m_splineHeights[k] > m_splineHeights[k - 1])) return false;
                r.m_coeffs[36 + k] = m_splineHeights[k];
            }
        }
        // It ends where its profile ends.
        e.m_semiX = e.m_semiY = m_splineHeights.back();
        e.m_bound = InrEntity::Bound::kEllipse;
        AddEntity(std::move(e), s);
        return true;
    }

    // MULTIPLE 1 s on a plane: rulings of spacing s; ALIGN 0 0 1, g, 0 0 0
    // turns their normal from Z to g.
    bool TakeRulings(const Tokens& t, bool align)
    {
        if (m_model.m_entities.empty() || m_objectOpen) return false;
        InrEntity& e = m_model.m_entities.back();
        if (e.m_kind != InrEntity::Kind::kPlane) return false;
        const std::vector<double>& n = t.m_numbers;
        if (!align) {
            if (n.size() < 2 || n[0] != 1.0 || !(n[1] > 0.0) || e.m_spacing != 0.0) return false;
            for (std::size_t k = 2; k < n.size(); ++k)
                if (n[k] != 0.0) return false;
            e.m_spacing = n[1];
            e.m_ruledOnly = true;
            return true;
        }
        if (n.size() != 9 || e.m_spacing == 0.0 || e.m_rulingNormal[2] != 1.0 || n[0] != 0.0 || n[1] != 0.0 ||
            n[2] != 1.0 || n[6] != 0.0 || n[7] != 0.0 || n[8] != 0.0)
            return false;
        const double length = std::sqrt(n[3] * n[3] + n[4] * n[4] + n[5] * n[5]);
        if (!(length > 0.0)) return false;
        for (int k = 0; k < 3; ++k) e.m_rulingNormal[k] = n[3 + k] / length;
        return true;
    }

    // REDEFINE NORMAL .n: the object bends rays by the normal of the entity
    // n back (a fresnel lens's facets) where they meet its own surface.
    void TakeNormal(const Statement& s, const Tokens& t)
    {
        const int count = static_cast<int>(m_model.m_entities.size());
        const int r = t.m_references.size() == 1 ? t.m_references[0] : 0;
        if (!m_objectOpen || r < 1 || r > count || m_model.m_objects.back().m_normalEntity >= 0) {
            Unread(s);
            return;
        }
        const InrEntity& e = m_model.m_entities[count - r];
        if (e.m_kind == InrEntity::Kind::kTube || e.m_kind == InrEntity::Kind::kOval ||
            e.m_kind == InrEntity::Kind::kIdealLens || e.m_ruledOnly) {
            Unread(s);
            return;
        }
        m_model.m_objects.back().m_normalEntity = count - r;
    }

    void TakeObject(const Statement& s, const Tokens& t)
    {
        InrObject o;
        o.m_line = s.m_line;
        o.m_name = t.m_quoted.empty() ? "" : t.m_quoted.back();
        const std::size_t at = o.m_name.find(".SURF_");
        if (at != std::string::npos) o.m_surface = std::atoi(o.m_name.c_str() + at + 6);
        const int count = static_cast<int>(m_model.m_entities.size());
        std::vector<int> references = t.m_references;
        if (references.empty()) references.push_back(1);
        for (int r : references)
            if (r >= 1 && r <= count) o.m_entities.push_back(count - r);
        m_model.m_objects.push_back(std::move(o));
        m_objectOpen = true;
    }

    void TakeInterface(const Statement& s, const Tokens& t)
    {
        if (!m_objectOpen) {
            Unread(s);
            return;
        }
        InrObject& o = m_model.m_objects.back();
        if (HasWord(t, "DIFFRACT") || HasWord(t, "DIFFRACTING")) {
            // DIFFRACT .n m: the rulings n entities back, order m.
            const int count = static_cast<int>(m_model.m_entities.size());
            const int r = t.m_references.size() == 1 ? t.m_references[0] : 0;
            const int entity = count - r;
            if (r < 1 || r > count || t.m_numbers.size() != 1 || !m_model.m_entities[entity].m_ruledOnly ||
                !(m_model.m_entities[entity].m_spacing > 0.0)) {
                Unread(s);
                return;
            }
            o.m_diffractEntity = entity;
            o.m_diffractOrder = static_cast<int>(t.m_numbers[0]);
        }
        o.m_hasInterface = true;
        if (!t.m_quoted.empty()) o.m_coating = t.m_quoted[0];
        if (t.m_quoted.size() >= 3) {
            o.m_mediumBefore = t.m_quoted[1];
            o.m_mediumAfter = t.m_quoted[2];
        }
        // A dummy reflector gives its reflectivity as a number.
        o.m_reflect = o.m_coating == "REFLECT" || (t.m_quoted.empty() && !t.m_numbers.empty() && o.m_diffractEntity < 0);
    }

    // ROTATE and SHIFT act on the finished object in global coordinates, in
    // the order written; before an object's line, on the edge entity just made.
    void TakeMove(const Statement& s, const Tokens& t, bool rotate)
    {
        const char axis = AxisOf(t);
        if (axis == 0 || t.m_numbers.empty()) {
            Unread(s);
            return;
        }
        const double v = t.m_numbers[0];
        // The Y toroid's template turns the X toroid's profile by 90 degrees
        // about Z, with its bounds on the same line (in the surface's frame).
        if (!m_objectOpen && rotate && axis == 'Z' && v == 90.0 && !m_model.m_entities.empty()) {
            InrEntity& e = m_model.m_entities.back();
            if (e.m_kind == InrEntity::Kind::kSag && e.m_sag->m_shapeKind == kShapeXToroid &&
                e.m_bound == InrEntity::Bound::kNone) {
                CODEVSurf& r = *e.m_sag;
                r.m_shapeKind = kShapeYToroid;
                std::swap(r.m_radiusX, r.m_radiusY);
                std::swap(r.m_conicX, r.m_conicY);
                ReadBounds(e, s.m_text);
                return;
            }
        }
        const TransformMatrix step = rotate ? TransformMatrix::Rotation(axis, v)
                                            : TransformMatrix::Translation(axis == 'X' ? v : 0.0, axis == 'Y' ? v : 0.0,
                                                                           axis == 'Z' ? v : 0.0);
        TransformMatrix* target = nullptr;
        if (m_objectOpen) target = &m_model.m_objects.back().m_placement;
        else if (!m_model.m_entities.empty()) target = &m_model.m_entities.back().m_place;
        if (target == nullptr) {
            Unread(s);
            return;
        }
        *target = step.Multiply(*target);
    }

    void TakeExample(std::string_view word, const Tokens& t)
    {
        InrExampleTrace& x = m_model.m_example;
        x.m_given = true;
        if (word == "WAVELENGTH") {
            x.m_wavelength = NumberAt(t.m_numbers, 0);
        } else if (word == "GRID") {
            x.m_gridZ = NumberAt(t.m_numbers, 0);
            x.m_xMin = NumberAt(t.m_numbers, 1);
            x.m_xMax = NumberAt(t.m_numbers, 2);
            x.m_yMin = NumberAt(t.m_numbers, 3);
            x.m_yMax = NumberAt(t.m_numbers, 4);
        } else if (word == "SOURCE") {
            x.m_hasSource = true;
            x.m_sourceIsDirection = HasWord(t, "DIRECTION");
            for (int k = 0; k < 3; ++k) x.m_source[k] = NumberAt(t.m_numbers, static_cast<std::size_t>(k));
        } else if (word == "MOVE") {
            x.m_moveZ = NumberAt(t.m_numbers, 0);
        }
    }

    void Take(const Statement& s)
    {
        const Tokens t = Tokenize(s.m_text);
        // The annotated templates open with "making" or "making new".
        std::size_t first = 0;
        while (first < t.m_words.size() && (t.m_words[first] == "MAKING" || t.m_words[first] == "NEW")) ++first;
        const std::string_view word = first < t.m_words.size() ? std::string_view(t.m_words[first]) : std::string_view();
        const bool numberFirst = ParseNumberStart(s.m_text);
        if (m_matrixDue) {
            TakeMatrix(s, t);
            return;
        }
        if (m_splineOpen && (numberFirst || word == "HEIGHT")) {
            TakeSplineRow(s, t);
            return;
        }
        if (word != "SWEEP") m_splineOpen = false;
        if (t.m_words.empty() || numberFirst) {
            TakeRow(s, t);
            return;
        }
        m_block = Block::kNone;
        if (word == "$CASE" || word == "SYSTEM" || word == "WINDOW" || word == "PIXEL" || word == "PROFILE" ||
            word == "TRACE" || word == "PLOT" || word == "$VIEW" || word == "$IO" || word == "RAYS") {
            return;
        }
        if (word == "UNITS") {
            m_model.m_units = t.m_words.size() > 1 ? t.m_words[1] : "";
        } else if (word == "WAVELENGTHS" || (word == "WAVELENGTH" && s.m_text.find(',') != std::string::npos)) {
            m_listed = t.m_numbers;
            if (m_model.m_wavelengths.empty()) m_model.m_wavelengths = t.m_numbers;
        } else if (word == "COATING" && HasWord(t, "PROPERTIES")) {
            m_block = Block::kCoatings;
        } else if (word == "MEDIA") {
            m_block = Block::kMedia;
        } else if (word == "SURFACE" || word == "EDGES" || word == "FUNCTION" || word == "LENS") {
            m_objectOpen = false;
        } else if (word == "$FCN") {
            TakeDefinition(s);
        } else if (word == "USERFUNC") {
            if (!TakeUserFunction(s, t)) Unread(s);
        } else if (word == "PARAMETERIZE") {
            // The function's zero set taken as z of (x, y): what its sag is.
            if (m_model.m_entities.empty() || !m_model.m_entities.back().m_function || !HasWord(t, "-Z")) Unread(s);
        } else if (word == "LOCAL") {
            if (!TakeLocalBox(s, t)) Unread(s);
        } else if (word == "IDEAL") {
            if (!TakeIdealLens(s, t)) Unread(s);
        } else if (word == "SPLINE") {
            m_splineOpen = AxisOf(t) == 'X' && NumberAt(t.m_numbers, 0) == 0.0;
            m_splineHeights.clear();
            m_splineSlopes.clear();
            if (!m_splineOpen) Unread(s);
        } else if (word == "SWEEP") {
            if (!TakeSweep(s, t)) Unread(s);
        } else if (word == "MULTIPLE" || word == "ALIGN") {
            if (!TakeRulings(t, word == "ALIGN")) Unread(s);
        } else if (word == "ASYM") {
            if (m_model.m_entities.empty() || t.m_numbers.size() < 2) {
                Unread(s);
                return;
            }
            m_model.m_entities.back().m_scaleX = t.m_numbers[0];
            m_model.m_entities.back().m_scaleY = t.m_numbers[1];
        } else if (word == "PLANE" || word == "OPTICAL" || word == "USERSAG" || word == "TUBE" || word == "OVAL") {
            if (!TakeEntity(s, t, word)) Unread(s);
        } else if (word == "OBJECT") {
            TakeObject(s, t);
        } else if (word == "REDEFINE") {
            if (HasWord(t, "NORMAL")) TakeNormal(s, t);
            else if (!HasWord(t, "COLOR")) Unread(s);
        } else if (word == "INTERFACE") {
            TakeInterface(s, t);
        } else if (word == "BOUNDS") {
            // An edge wall closes between the faces it names; the tracer
            // meets it within its own end rings.
        } else if (word == "ROTATE" || word == "SHIFT") {
            TakeMove(s, t, word == "ROTATE");
        } else if (word == "WAVELENGTH" || word == "GRID" || word == "SOURCE" || word == "MOVE") {
            TakeExample(word, t);
        } else {
            Unread(s);
        }
    }

    static bool ParseNumberStart(const std::string& text)
    {
        const char c = text.empty() ? ' ' : text[0];
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' ||
               (c == '.' && text.size() > 1 && std::isdigit(static_cast<unsigned char>(text[1])));
    }

    // A row of the coatings table or a MEDIA block: numbers, then a quoted name.
    void TakeRow(const Statement& s, const Tokens& t)
    {
        if (t.m_quoted.empty() || !t.m_words.empty() || m_block == Block::kNone) {
            Unread(s);
            return;
        }
        if (m_block == Block::kCoatings) {
            m_model.m_coatings.push_back(t.m_quoted.back());
            return;
        }
        InrMedium m;
        m.m_name = t.m_quoted.back();
        m.m_wavelengths = m_listed;
        m.m_indices = t.m_numbers;
        m_model.m_media.push_back(std::move(m));
    }

    InrModel m_model;
    Block m_block = Block::kNone;
    std::vector<double> m_listed;  // the wavelengths a MEDIA row refers to
    bool m_objectOpen = false;
    std::map<std::string, int> m_functions;  // defined so far: name to shape kind
    bool m_matrixDue = false;                // an ideal lens's matrix row is next
    int m_matrixLength = 4;
    bool m_splineOpen = false;               // rows of a spline edge follow
    std::vector<double> m_splineHeights, m_splineSlopes;
    double m_splineCurvature = 0.0;
};

}  // namespace

InrModel ReadInrText(const std::string& text)
{
    return Reader().Read(text);
}
