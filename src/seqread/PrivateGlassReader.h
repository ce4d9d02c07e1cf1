#pragma once

#include <string>
#include <vector>

struct Lens;
class SequenceReader;
class UserInterface;

// A private glass left out of the lens: given by a formula the reader does
// not evaluate.
struct LeftOutGlass {
    std::string m_name;
    std::string m_formula;
    int m_line = 0;
};

// Reads the statements of a PRV block (after the PRV statement itself) into
// the lens's private glasses, up to and including its END. A glass given by
// a formula this reader does not know is left out: added to leftOut, or told
// through ui at once without it.
int ReadPrivateGlasses(Lens& lens, SequenceReader& reader, UserInterface& ui,
                       std::vector<LeftOutGlass>* leftOut = nullptr);
// Tells each left-out glass once the surfaces are read, naming those whose
// media it is: their INR file names a medium it does not define.
void TellLeftOutGlasses(const Lens& lens, const std::vector<LeftOutGlass>& leftOut, UserInterface& ui);

// The dispersion formula a glass line names by its second token, upper-cased
// ('NOA61' LAU 2.36 0.0 ... gives LAU), or empty when that token is an
// index, a flag (G..., E..., MLT) or the rest of a name cut at a blank.
std::string GlassLineFormula(const std::vector<std::string>& tokens);
// Formulas whose coefficients give indices here.
bool IsKnownGlassFormula(const std::string& formula);

// Index of the Laurent series n^2 = A0 + A1 l^2 + A2 l^-2 + A3 l^-4 +
// A4 l^-6 + A5 l^-8 at l micrometres; 0 where it gives no real index.
double LaurentIndex(const double (&a)[6], double microns);
