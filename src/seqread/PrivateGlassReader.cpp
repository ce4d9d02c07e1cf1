/*
 * Reads a block of private glasses into the lens, statement by statement until END. A PWL line
 * sets the wavelengths that the glass lines after it pair with their indices, so it has to come
 * first. Gradient lines gather in PrvState and reach the latest glass only when the next glass
 * line, PWL or END stores them. Formula glasses are either computed at the block's wavelengths or
 * left out and reported, at once or by TellLeftOutGlasses after the surfaces are read.
 */
#include "seqread/PrivateGlassReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "lens/Lens.h"
#include "platform/UserInterface.h"
#include "seqread/SequenceReader.h"
#include "text/Keyword.h"
#include "text/Scanners.h"

namespace {

// What the block reader carries from one statement to the next.
struct PrvState {
    std::vector<double> wavelengths;  // last PWL line, at most 21 kept
    // True while gradient data waits for StorePending; it also tells ReadGradientLine whether a
    // line starts a new gradient or continues one.
    bool pending = false;
    // AXG gives 1, or 4 after a G flag; SPG gives 2; URN gives 3, or 5 after an E flag.
    int kind = 0;
    double step = 0.0;  // a gradient glass without a step size gets 0
    PRVCatGlass::Table table{};
    int lastRow = 0;
    int valueCount = 0;
    // Set by a glass line for the gradient lines that follow it, and cleared by the next glass
    // line.
    bool flagG = false, flagE = false;
    // The lens owns the glass through a unique_ptr, so this pointer stays good when more glasses
    // are added.
    PRVCatGlass* lastGlass = nullptr;
    std::vector<LeftOutGlass>* leftOut = nullptr;  // null: told at once
};

// "surface 3", "surfaces 3 and 4", "surfaces 2, 3 and 5".
std::string SurfaceList(const std::vector<int>& surfaces)
{
    std::string list = surfaces.size() == 1 ? "surface " : "surfaces ";
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        if (k > 0) list += k + 1 == surfaces.size() ? " and " : ", ";
        list += std::to_string(surfaces[k]);
    }
    return list;
}

// An empty surface list gives the shorter message; it means that no surface uses the glass, or
// that the glass is told at once, before its surfaces are looked up.
std::string LeftOutMessage(const LeftOutGlass& glass, const std::vector<int>& surfaces)
{
    const std::string head = "line " + std::to_string(glass.m_line) + ": Private glass formula " + glass.m_formula +
                             " not supported: ";
    if (surfaces.empty()) return head + glass.m_name + " was left out of the INR file";
    return head + glass.m_name + ", used by " + SurfaceList(surfaces) +
           ", is not defined in the INR file: add its MEDIA by hand";
}

// Must run before lastGlass changes, or the gradient would go to the wrong glass. Calling it again
// with nothing pending does nothing.
void StorePending(PrvState& st)
{
    if (st.pending && st.lastGlass)
        st.lastGlass->SetGradient(st.kind, st.step, st.table, st.lastRow, st.valueCount);
    st.pending = false;
}

// A glass given by its formula: indices computed at the wavelengths of the
// block (nanometres), one for each.
void ReadFormulaGlass(Lens& lens, PrvState& st, const std::string& name, const std::vector<std::string>& tokens)
{
    double a[6] = {};
    // Tokens 0 and 1 are the name and the formula, so token 2 becomes a[0]. Missing coefficients
    // stay 0 and those after the sixth are ignored.
    for (std::size_t i = 2; i < tokens.size() && i - 2 < 6; ++i) a[i - 2] = ToReal(tokens[i]);
    std::vector<double> indices;
    // LaurentIndex takes micrometres: 500 nm is passed as 0.5.
    for (const double nm : st.wavelengths) indices.push_back(LaurentIndex(a, nm / 1000.0));
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>(name, static_cast<int>(indices.size()),
                                                                 st.wavelengths.data(), indices.data()));
    st.lastGlass = lens.m_privateGlasses.back().get();
}

void ReadGlassLine(Lens& lens, PrvState& st, const std::vector<std::string>& tokens, int line, UserInterface& ui)
{
    StorePending(st);
    std::string name;
    for (char c : tokens[0])
        if (c != '\'') name += c;
    st.flagG = st.flagE = false;

    if (const std::string formula = GlassLineFormula(tokens); !formula.empty()) {
        if (IsKnownGlassFormula(formula)) {
            ReadFormulaGlass(lens, st, name, tokens);
            return;
        }
        // Its coefficients are no indices: better no medium than a wrong one.
        if (st.leftOut != nullptr)
            st.leftOut->push_back({name, formula, line});
        else
            ui.ShowMessage(LeftOutMessage({name, formula, line}, {}));
        // Gradient lines that follow belong to the glass left out; with null here they are ignored
        // instead of altering the glass before it.
        st.lastGlass = nullptr;
        return;
    }

    std::size_t first = 1;
    // A second token that reads as 0 is taken as a flag, not an index. Indices then start at token
    // 2, or at token 3 after MLT, which has one more token to skip.
    if (tokens.size() > 1 && ToReal(tokens[1]) == 0.0) {
        const std::string& flag = tokens[1];
        if (keyword::StartsWith(flag, "G")) st.flagG = true;
        else if (keyword::StartsWith(flag, "E")) st.flagE = true;
        first = keyword::Is(flag, "MLT") ? 3 : 2;
    }

    // The record holds 21 pairs; further indices, and indices beyond the
    // wavelength list (whose wavelengths the block never gave), are dropped.
    std::vector<double> indices;
    for (std::size_t i = first; i < tokens.size() && indices.size() < PRVCatGlass::kMaxValues; ++i)
        indices.push_back(ToReal(tokens[i]));
    // The shorter list decides: 5 indices with 3 wavelengths make 3 pairs, and so do 3 indices
    // with 5 wavelengths.
    const std::size_t count = std::min(indices.size(), st.wavelengths.size());
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>(name, static_cast<int>(count),
                                                                 st.wavelengths.data(), indices.data()));
    st.lastGlass = lens.m_privateGlasses.back().get();
}

void ReadGradientLine(PrvState& st, const std::vector<std::string>& tokens)
{
    if (st.lastGlass == nullptr) return;  // no glass to attach the data to
    // Only the first line of a gradient picks the kind and clears the table; later lines add to
    // both as they stand.
    if (!st.pending) {
        const std::string& word = tokens[0];
        if (keyword::Is(word, "AXG")) st.kind = st.flagG ? 4 : 1;
        else if (keyword::Is(word, "URN")) st.kind = st.flagE ? 5 : 3;
        else if (keyword::Is(word, "SPG")) st.kind = 2;
        else return;  // AXGX and the like do not name a gradient model
        for (auto& row : st.table) row.fill(0.0);
        st.lastRow = 0;
        st.valueCount = 0;
    }
    st.pending = true;
    const auto q = ScanQualifier(tokens, 1, QualifierContext{});
    // Without a plain numbered qualifier the line gives the step size, not a table row.
    if (!q || !q->m_text.empty() || q->m_letter == 'a') {
        st.step = tokens.size() > 1 ? ToReal(tokens[1]) : 0.0;
        return;
    }
    int row = q->m_number;
    // Kind 3 numbers some rows in tens; they are packed into rows 5 to 8, so row 20 is stored as
    // row 6.
    if (st.kind == 3) {
        if (row == 10) row = 5;
        else if (row == 20) row = 6;
        else if (row == 30) row = 7;
        else if (row == 40) row = 8;
    }
    // The row indexes the table directly, so a number outside it must stop here.
    if (row < 0 || row >= PRVCatGlass::kRows) return;
    int n = 0;
    for (std::size_t i = 2; i < tokens.size() && n < PRVCatGlass::kMaxValues; ++i, ++n)
        st.table[row][n] = ToReal(tokens[i]);
    // Keeps the highest row seen, so rows may come in any order.
    st.lastRow = std::max(st.lastRow, row);
    st.valueCount = n;
}

}  // namespace

std::string GlassLineFormula(const std::vector<std::string>& tokens)
{
    if (tokens.size() < 3 || LeadingNumberLength(tokens[2]) == 0) return {};
    const std::string& word = tokens[1];
    // A nonzero number here is an index, and the flags are those ReadGlassLine handles itself; the
    // prefix test means that no formula name starting with G or E is recognised.
    if (ToReal(word) != 0.0 || keyword::StartsWith(word, "G") || keyword::StartsWith(word, "E") ||
        keyword::Is(word, "MLT"))
        return {};
    if (!std::isalpha(static_cast<unsigned char>(word[0]))) return {};
    // Letters and digits only: a token with a closing quote, such as GLASS', is the rest of a name
    // and no formula.
    for (char c : word)
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    return keyword::Upper(word);
}

// The comparison relies on GlassLineFormula's upper-casing. A formula added here also needs its
// own evaluation in ReadFormulaGlass, which uses LaurentIndex for whatever passes this test.
bool IsKnownGlassFormula(const std::string& formula) { return formula == "LAU"; }

double LaurentIndex(const double (&a)[6], double l)
{
    // Written as a negation so that NaN is turned away together with zero and negative
    // wavelengths.
    if (!(l > 0.0)) return 0.0;
    const double l2 = l * l, m2 = 1.0 / l2;
    // The negative powers are nested in m2 = 1/l^2. With a[0] = 2.25 and the rest 0, n2 is 2.25
    // and the index 1.5.
    const double n2 = a[0] + a[1] * l2 + m2 * (a[2] + m2 * (a[3] + m2 * (a[4] + m2 * a[5])));
    return n2 > 0.0 && std::isfinite(n2) ? std::sqrt(n2) : 0.0;
}

void TellLeftOutGlasses(const Lens& lens, const std::vector<LeftOutGlass>& leftOut, UserInterface& ui)
{
    for (const LeftOutGlass& glass : leftOut) {
        // A private glass defined later under the same name is the medium after all.
        bool defined = false;
        // Names must match exactly, including case.
        for (const auto& g : lens.m_privateGlasses) defined = defined || g->m_name == glass.m_name;
        if (defined) continue;
        // The surfaces whose interface coating names it, before or after them.
        std::vector<int> surfaces;
        for (int i = 1; i <= lens.m_lastSurface; ++i)
            if (const CODEVSurf* s = lens.Surface(i);
                s && (s->m_material == glass.m_name || s->m_prevMaterial == glass.m_name))
                surfaces.push_back(i);
        ui.ShowMessage(LeftOutMessage(glass, surfaces));
    }
}

int ReadPrivateGlasses(Lens& lens, SequenceReader& reader, UserInterface& ui, std::vector<LeftOutGlass>* leftOut)
{
    // The state is new for each block, so wavelengths do not carry over from an earlier one.
    PrvState st;
    st.leftOut = leftOut;
    std::string statement;
    while (reader.ReadStatement(statement)) {
        const std::vector<std::string> tokens = Tokenize(statement);
        if (tokens.empty()) continue;
        const std::string& first = tokens[0];
        if (keyword::StartsWith(first, "END")) {
            StorePending(st);
            return 1;
        }
        if (keyword::StartsWith(first, "PWL")) {
            // Stores the gradient of the glass above before the wavelength list is replaced.
            StorePending(st);
            st.wavelengths.clear();
            for (std::size_t i = 1; i < tokens.size() && st.wavelengths.size() < PRVCatGlass::kMaxValues; ++i)
                st.wavelengths.push_back(ToReal(tokens[i]));
        } else if (keyword::StartsWith(first, "AXG") || keyword::StartsWith(first, "URN") ||
                   keyword::StartsWith(first, "SPG")) {
            ReadGradientLine(st, tokens);
        } else if (first[0] == '\'') {
            ReadGlassLine(lens, st, tokens, reader.StatementLine(), ui);
        }
    }
    return 1;
}
