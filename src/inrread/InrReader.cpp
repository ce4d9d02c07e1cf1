#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "inrread/InrModel.h"

namespace {

// One statement of the file: its lines joined while a line ends with a comma.
struct Statement {
    std::string m_text;
    int m_line = 0;
};

std::string Trim(const std::string& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<Statement> Statements(const std::string& text)
{
    std::vector<Statement> out;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    bool continued = false;
    while (std::getline(in, raw)) {
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = Trim(raw);
        if (line.rfind("!!", 0) == 0) {
            // A comment; "$CASE" can follow the last one on the same line.
            const std::size_t at = line.find("$CASE");
            if (at == std::string::npos) continue;
            line = line.substr(at);
        }
        if (line.empty()) continue;
        if (continued) out.back().m_text += " " + line;
        else out.push_back({line, number});
        continued = line.back() == ',';
    }
    return out;
}

// The tokens of a statement: words, numbers (n@v repeats expanded), entity
// references (.1, -.2) and quoted names.
struct Tokens {
    std::vector<std::string> m_words;  // upper case, in order
    std::vector<double> m_numbers;
    std::vector<int> m_references;  // the count back from the newest entity
    std::vector<std::string> m_quoted;
};

bool ParseNumber(const std::string& t, double& value)
{
    if (t.empty()) return false;
    const char c = t[0];
    if (!(std::isdigit(static_cast<unsigned char>(c)) || ((c == '-' || c == '+') && t.size() > 1 &&
                                                          std::isdigit(static_cast<unsigned char>(t[1])))))
        return false;
    char* end = nullptr;
    value = std::strtod(t.c_str(), &end);
    return end != nullptr && *end == '\0';
}

Tokens Tokenize(const std::string& text)
{
    Tokens out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',' || c == ';') {
            ++i;
            continue;
        }
        if (c == '\'' || c == '"') {
            const std::size_t end = text.find(c, i + 1);
            out.m_quoted.push_back(text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1));
            i = end == std::string::npos ? text.size() : end + 1;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) && text[j] != ',' &&
               text[j] != ';')
            ++j;
        const std::string t = text.substr(i, j - i);
        i = j;
        double value = 0.0;
        const std::size_t at = t.find('@');
        const std::string bare = !t.empty() && (t[0] == '-' || t[0] == '+') ? t.substr(1) : t;
        if (bare.size() > 1 && bare[0] == '.' && std::isdigit(static_cast<unsigned char>(bare[1]))) {
            out.m_references.push_back(std::atoi(bare.c_str() + 1));
        } else if (at != std::string::npos && ParseNumber(t.substr(0, at), value)) {
            double repeated = 0.0;
            ParseNumber(t.substr(at + 1), repeated);
            for (int k = 0; k < static_cast<int>(value) && k < 1000; ++k) out.m_numbers.push_back(repeated);
        } else if (ParseNumber(t, value)) {
            out.m_numbers.push_back(value);
        } else {
            out.m_words.push_back(Upper(t));
        }
    }
    return out;
}

bool HasWord(const Tokens& t, const char* word)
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

class Reader {
public:
    InrModel Read(const std::string& text)
    {
        for (const Statement& s : Statements(text)) Take(s);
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
        const Tokens t = Tokenize(text.substr(at));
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
        return Tokenize(text.substr(0, end));
    }

    void AddEntity(InrEntity e, const Statement& s)
    {
        e.m_line = s.m_line;
        m_model.m_entities.push_back(e);
        m_objectOpen = false;
    }

    bool TakeEntity(const Statement& s, const Tokens& t, const std::string& word)
    {
        InrEntity e;
        const Tokens own = EntityPart(s.m_text);
        const std::vector<double>& n = own.m_numbers;
        if (word == "PLANE") {
            e.m_kind = InrEntity::Kind::kPlane;
            e.m_z = NumberAt(n, 0);
        } else if (word == "OPTICAL") {
            // A fresnel facet surface names its base radius only.
            if (HasWord(t, "FRESNEL") || n.size() != 3) return false;
            e.m_kind = InrEntity::Kind::kConicoid;
            e.m_z = n[0];
            e.m_radius = n[1];
            e.m_conic = n[2];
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
        AddEntity(e, s);
        return true;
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
        m_model.m_objects.push_back(o);
        m_objectOpen = true;
    }

    void TakeInterface(const Statement& s, const Tokens& t)
    {
        if (!m_objectOpen || HasWord(t, "DIFFRACT") || HasWord(t, "DIFFRACTING")) {
            Unread(s);
            return;
        }
        InrObject& o = m_model.m_objects.back();
        o.m_hasInterface = true;
        if (!t.m_quoted.empty()) o.m_coating = t.m_quoted[0];
        if (t.m_quoted.size() >= 3) {
            o.m_mediumBefore = t.m_quoted[1];
            o.m_mediumAfter = t.m_quoted[2];
        }
        // A dummy reflector gives its reflectivity as a number.
        o.m_reflect = o.m_coating == "REFLECT" || (t.m_quoted.empty() && !t.m_numbers.empty());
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

    void TakeExample(const std::string& word, const Tokens& t)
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
        if (t.m_words.empty()) {
            TakeRow(s, t);
            return;
        }
        // The annotated templates open with "making" or "making new".
        std::size_t first = 0;
        while (first < t.m_words.size() && (t.m_words[first] == "MAKING" || t.m_words[first] == "NEW")) ++first;
        const std::string word = first < t.m_words.size() ? t.m_words[first] : "";
        const bool numberFirst = ParseNumberStart(s.m_text);
        if (numberFirst) {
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
        } else if (word == "SURFACE" || word == "EDGES") {
            m_objectOpen = false;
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
            if (!HasWord(t, "COLOR")) Unread(s);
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
        m_model.m_media.push_back(m);
    }

    InrModel m_model;
    Block m_block = Block::kNone;
    std::vector<double> m_listed;  // the wavelengths a MEDIA row refers to
    bool m_objectOpen = false;
};

}  // namespace

InrModel ReadInrText(const std::string& text)
{
    return Reader().Read(text);
}
