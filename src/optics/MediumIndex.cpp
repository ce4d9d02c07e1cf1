/*
 * Finds the refractive index of a named medium at a wavelength in nanometres by trying one kind of
 * medium after another until one yields a positive index. Air comes first, then model glass codes,
 * the lens's own private glasses, special materials marked as such, the glass catalog, and last
 * the special formulas under a bare name. A kind that yields 0 normally lets the search go on.
 * When it ends without an index, the result is a fixed stand-by index flagged as not known. Each
 * lookup may add to the object's warning list, where a text enters once however often a medium is
 * asked for.
 */
#include "optics/MediumIndex.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "materials/GlassNames.h"
#include "optics/GlassCatalog.h"
#include "text/NumberText.h"

namespace {

// Sellmeier terms B l^2 / (l^2 - C^2), l and C in micrometres.
struct SpecialFormula {
    // Upper-case spellings of one material; nullptr fills the unused places and must be skipped
    // when comparing.
    const char* m_names[3];
    double m_b[3];
    // These are C itself, not C squared: the evaluation squares them, so coefficients published as
    // C^2 need their square root taken first.
    double m_c[3];
};
constexpr SpecialFormula kSpecialFormulas[] = {
    {{"SIO2", "SILICA", "FUSILIC"}, {0.6961663, 0.4079426, 0.8974794}, {0.0684043, 0.1162414, 9.896161}},
    {{"CAF2", "CAFL", nullptr}, {0.5675888, 0.4710914, 3.8484723}, {0.050263605, 0.1003909, 34.649040}},
    {{"BAF2", "BAFL", nullptr}, {0.643356, 0.506762, 3.8261}, {0.057789, 0.10968, 46.3864}},
    {{"SAPHIR", "SAPPHIR", "SAPPHIRE"}, {1.4313493, 0.65054713, 5.3414021}, {0.0726631, 0.1193242, 18.028251}},
    {{"MGF2O", "MGF2", nullptr}, {0.48755108, 0.39875031, 2.3120353}, {0.04338408, 0.09461442, 23.793604}},
    {{"MGF2E", nullptr, nullptr}, {0.41344023, 0.50497499, 2.4904862}, {0.03684262, 0.09076162, 23.771995}},
    {{"ZNSE", nullptr, nullptr}, {4.45813734, 0.467216334, 2.89566290}, {0.200859853, 0.391371166, 47.1362108}},
};

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string Upper(std::string_view text)
{
    std::string out;
    for (char c : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Suffixes that name a glass maker in sequence files.
bool IsGlassMaker(const std::string& suffix)
{
    // The comparison is exact, so the suffix has to arrive in upper case.
    static constexpr const char* kMakers[] = {"SCHOTT", "OHARA", "HOYA", "CDGM",  "SUMITA", "HIKARI", "CHANCE",
                                              "KODAK",  "CORNING", "BAUSCH", "NSG", "CORNFR"};
    for (const char* m : kMakers)
        if (suffix == m) return true;
    return false;
}

// Both values are passed whatever the format uses; a format with one conversion ignores the
// second. Text beyond 95 characters is cut.
std::string Format(const char* format, double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Linear between the listed wavelengths; the end values outside them.
double ListedIndex(const ListedMedium& m, double nm)
{
    // Lists of unequal length are used only as far as both reach; an empty one gives 0, which Find
    // takes as no index.
    const std::size_t n = std::min(m.m_wavelengths.size(), m.m_indices.size());
    if (n == 0) return 0.0;
    std::size_t lo = 0, hi = 0;
    // The wavelengths may stand in any order, so the ends are searched for instead of taken from
    // the front and back.
    for (std::size_t k = 1; k < n; ++k) {
        if (m.m_wavelengths[k] < m.m_wavelengths[lo]) lo = k;
        if (m.m_wavelengths[k] > m.m_wavelengths[hi]) hi = k;
    }
    if (nm <= m.m_wavelengths[lo]) return m.m_indices[lo];
    if (nm >= m.m_wavelengths[hi]) return m.m_indices[hi];
    // The nearest listed wavelength on either side.
    std::size_t below = lo, above = hi;
    // With 486, 588 and 656 listed and nm = 600, below moves from 486 to 588 and above stays at
    // 656. The result then lies (600 - 588) / (656 - 588) = 0.176 of the way from the index at 588
    // to that at 656.
    for (std::size_t k = 0; k < n; ++k) {
        const double w = m.m_wavelengths[k];
        if (w <= nm && w >= m.m_wavelengths[below]) below = k;
        if (w >= nm && w <= m.m_wavelengths[above]) above = k;
    }
    const double w0 = m.m_wavelengths[below], w1 = m.m_wavelengths[above];
    // Reached when nm is itself a listed wavelength; returning here avoids dividing by zero.
    if (w1 == w0) return m.m_indices[below];
    const double t = (nm - w0) / (w1 - w0);
    return m.m_indices[below] + t * (m.m_indices[above] - m.m_indices[below]);
}

}  // namespace

bool DecodeGlassCode(const std::string& name, double& nd, double& vd)
{
    // A name of the file reads as the writer reads it, so that the trace
    // sees the medium the INR file defines.
    return DecodeModelGlass(name, nd, vd);
}

double SpecialMaterialIndex(const std::string& base, double l)
{
    // SIO2 at 0.58756 micrometres sums to n^2 = 1 + 0.70573 + 0.42456 - 0.00317 = 2.12712, so the
    // index is 1.4585. A return of 0 stands for an unknown name as well as for a wavelength the
    // formula cannot serve.
    const std::string name = Upper(base);
    for (const SpecialFormula& f : kSpecialFormulas) {
        bool match = false;
        for (const char* n : f.m_names) match = match || (n != nullptr && name == n);
        if (!match) continue;
        if (!(l > 0.0)) return 0.0;
        double n2 = 1.0;
        for (int k = 0; k < 3; ++k) {
            const double l2 = l * l, c2 = f.m_c[k] * f.m_c[k];
            // At a resonance wavelength the term would divide by zero.
            if (l2 == c2) return 0.0;
            n2 += f.m_b[k] * l2 / (l2 - c2);
        }
        // Close to a resonance n^2 can turn negative, where no real root exists.
        return n2 > 0.0 ? std::sqrt(n2) : 0.0;
    }
    return 0.0;
}

// The listed media are held by reference and the catalog by pointer, so both must outlive this
// object, and the list must not change since the map stores positions in it. When two names differ
// only in case, emplace keeps the first.
MediumIndex::MediumIndex(const GlassCatalog* catalog, const std::vector<ListedMedium>& listed)
    : m_catalog(catalog), m_listed(listed)
{
    for (std::size_t k = 0; k < listed.size(); ++k) m_listedByName.emplace(Upper(listed[k].m_name), k);
}

void MediumIndex::Warn(const std::string& text)
{
    if (m_warned.insert(text).second) m_warnings.push_back(text);
}

// The order of the attempts decides which meaning wins when a name fits several, so moving a block
// changes what is traced.
MediumLookup MediumIndex::Find(const std::string& medium, double nm)
{
    MediumLookup r;
    const std::string upper = Upper(medium);
    if (upper.empty() || upper == "AIR") {
        r.m_source = "air";
        return r;
    }
    const double microns = nm * 1e-3;

    double nd = 0.0, vd = 0.0;
    // The name goes in as written, not in upper case. A decoded code whose formula gives no
    // positive index falls through to the later attempts unless the vd 0 case below takes it.
    if (DecodeGlassCode(medium, nd, vd)) {
        r.m_index = ModelGlassIndex(nd, vd, nm);
        r.m_source = "model glass nd " + MessageNumber(nd, 4) + " vd " + MessageNumber(vd, 2);
        if (r.m_index > 0.0) return r;
        // A code without a fraction (517642) reads with vd 0, which gives no
        // dispersion formula: nd is still its index.
        if (nd > 1.0 && vd == 0.0) {
            Warn("Model glass " + medium + " has Abbe number 0; traced with index " + MessageNumber(nd, 6) +
                 " at every wavelength");
            r.m_index = nd;
            r.m_source = "model glass nd " + MessageNumber(nd, 4) + " without dispersion";
            return r;
        }
    }

    // Asked before the catalog, so a private glass overrides a catalog glass of the same name.
    if (const auto listed = m_listedByName.find(upper); listed != m_listedByName.end()) {
        r.m_index = ListedIndex(m_listed[listed->second], nm);
        r.m_source = "private glass";
        if (r.m_index > 0.0) return r;
    }

    // NAME_SPECIAL as the file gives it, UNUSUAL_NAME once the writer renamed it.
    const auto special = upper.find("_SPECIAL");
    const bool renamed = upper.rfind("UNUSUAL_", 0) == 0;
    if (special != std::string::npos || renamed) {
        // CAF2_SPECIAL and UNUSUAL_CAF2 both give the base CAF2; 8 is the length of "UNUSUAL_".
        const std::string base = renamed ? upper.substr(8) : upper.substr(0, special);
        r.m_index = SpecialMaterialIndex(base, microns);
        r.m_source = "special material " + base;
        if (r.m_index > 0.0) return r;
        Warn("No index formula for special material " + medium + "; traced with index 1.6");
        // The warnings spell out 1.6 as text, so a change of kUnknownIndex has to be carried into
        // them too.
        r.m_index = kUnknownIndex;
        r.m_source = "unknown";
        r.m_known = false;
        return r;
    }

    if (m_catalog != nullptr) {
        // NAME_VENDOR, else a name of any catalog.
        const auto underscore = upper.rfind('_');
        const CatalogGlass* glass = nullptr;
        bool vendorShipped = true;
        std::string vendor;
        // N-BK7_SCHOTT splits into the glass N-BK7 and the vendor SCHOTT. An underscore followed
        // by anything but a known maker stays part of the name.
        if (underscore != std::string::npos && underscore > 0 && IsGlassMaker(upper.substr(underscore + 1))) {
            vendor = upper.substr(underscore + 1);
            vendorShipped = m_catalog->HasVendor(vendor);
            if (vendorShipped) glass = m_catalog->Find(vendor, upper.substr(0, underscore));
        }
        // A name that states its vendor is not looked up in other catalogs, as the same name there
        // could be a different glass.
        if (glass == nullptr && vendor.empty()) glass = m_catalog->Find({}, upper);
        if (glass == nullptr && vendorShipped) {
            glass = m_catalog->FindSuccessor(vendor, vendor.empty() ? upper : upper.substr(0, underscore));
            if (glass != nullptr)
                Warn(medium + " is not in the glass table; traced as " + glass->m_vendor + " " + glass->m_name);
        }
        if (glass != nullptr) {
            r.m_index = glass->Index(microns);
            r.m_source = glass->m_vendor + " " + glass->m_name;
            // Outside the data range the formula's value is still used, with a warning.
            if (microns < glass->m_minMicrons || microns > glass->m_maxMicrons)
                Warn(r.m_source + " is used outside its data range at " + Format("%g nm", nm, 0.0));
            if (r.m_index > 0.0) return r;
        } else if (!vendorShipped) {
            Warn("The glass data has no " + vendor + " catalog: " + medium + " traced with index 1.6");
            r.m_index = kUnknownIndex;
            r.m_source = "unknown";
            r.m_known = false;
            return r;
        }
    }

    // Serves names such as CAF2 without a marker, after the catalog has had its turn or when there
    // is no catalog.
    if (const double n = SpecialMaterialIndex(upper, microns); n > 0.0) {
        r.m_index = n;
        r.m_source = "special material " + upper;
        return r;
    }

    Warn("Unknown glass " + medium + " traced with index 1.6");
    r.m_index = kUnknownIndex;
    r.m_source = "unknown";
    r.m_known = false;
    return r;
}
