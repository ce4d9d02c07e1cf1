/*
 * Reads a tab-separated glass table, finds glasses in it by name and computes their refractive
 * index. Load fills three stores together: the glasses in file order, their positions by folded
 * name, and the set of vendors. Stored and requested names both pass through Key, so case, hyphens
 * and blanks do not hinder a match. The pointers handed out lead into the table, which the next
 * Load clears. SharedGlassTable puts off loading until the first Get.
 */
#include "optics/GlassCatalog.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/FileNames.h"

namespace {

constexpr const char* kVendorOrder[] = {"SCHOTT", "OHARA", "HOYA", "CDGM", "SUMITA", "HIKARI"};

// Vendors outside the list share the last rank, 6. Callers compare with <, so the first in file
// order wins a tie.
int VendorRank(const std::string& vendor)
{
    int rank = 0;
    for (const char* v : kVendorOrder) {
        if (vendor == v) return rank;
        ++rank;
    }
    return rank;
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    // An empty field between two tabs is kept, so later columns stay in place; one after a final
    // tab is dropped.
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

bool ParseNumber(const std::string& text, double& value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be the number: "1.5x" fails, and so does "1e999", which overflows to
    // infinity.
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

}  // namespace

double CatalogGlass::Index(double l) const
{
    // A result of 0 means no index. The range m_minMicrons to m_maxMicrons is not tested here.
    if (!(l > 0.0) || m_coefficients.empty()) return 0.0;
    const std::vector<double>& c = m_coefficients;
    const double l2 = l * l;
    double n2 = 0.0;
    if (m_formula == 1 || m_formula == 2) {
        n2 = 1.0 + c[0];
        for (std::size_t k = 1; k + 1 < c.size(); k += 2) {
            // Formula 1 holds the pole unsquared, formula 2 already squared. Formula 1 with
            // coefficients 0, 1, 0.1 at l = 0.5 gives n2 = 1 + 0.25 / (0.25 - 0.01) = 2.0417, an
            // index of 1.4289.
            const double pole = m_formula == 1 ? c[k + 1] * c[k + 1] : c[k + 1];
            if (l2 == pole) return 0.0;
            n2 += c[k] * l2 / (l2 - pole);
        }
    } else if (m_formula == 3) {
        n2 = c[0];
        for (std::size_t k = 1; k + 1 < c.size(); k += 2) n2 += c[k] * std::pow(l, c[k + 1]);
    } else {
        return 0.0;
    }
    return n2 > 0.0 && std::isfinite(n2) ? std::sqrt(n2) : 0.0;
}

std::string GlassCatalog::Key(std::string_view name)
{
    std::string key;
    for (char c : name)
        if (c != '-' && c != ' ' && c != '\t') key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

bool GlassCatalog::Load(const std::string& path, std::string& error)
{
    std::ifstream in(PathFromUtf8(path));
    if (!in) {
        error = "cannot open glass data file " + path;
        return false;
    }
    // A file that cannot be opened returns before this point, so the earlier table stays as it
    // was.
    m_path = path;
    return Load(in, error);
}

bool GlassCatalog::Load(std::istream& in, std::string& error)
{
    m_glasses.clear();
    m_byName.clear();
    m_vendors.clear();
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = SplitTabs(line);
        CatalogGlass g;
        double formula = 0.0;
        // The field count comes first because the tests after it index up to f[4]; it also ensures
        // at least one coefficient.
        bool ok = f.size() >= 6 && !f[0].empty() && !f[1].empty() && ParseNumber(f[2], formula) &&
                  ParseNumber(f[3], g.m_minMicrons) && ParseNumber(f[4], g.m_maxMicrons);
        g.m_formula = static_cast<int>(formula);
        ok = ok && formula == g.m_formula && g.m_formula >= 1 && g.m_formula <= 3;
        for (std::size_t k = 5; ok && k < f.size(); ++k) {
            double v = 0.0;
            ok = ParseNumber(f[k], v);
            g.m_coefficients.push_back(v);
        }
        if (!ok) {
            // One damaged line costs that glass, not the whole table.
            continue;
        }
        g.m_vendor = Key(f[0]);
        // Kept as written, because FindSuccessor looks for the hyphen.
        g.m_name = f[1];
        // size() is the position g is about to take, so this has to precede the push_back, which
        // also moves g away.
        m_byName[Key(g.m_name)].push_back(m_glasses.size());
        m_vendors.insert(g.m_vendor);
        m_glasses.push_back(std::move(g));
    }
    if (m_glasses.empty()) {
        error = "the glass data file holds no glass";
        return false;
    }
    return true;
}

const CatalogGlass* GlassCatalog::Find(std::string_view vendor, std::string_view name) const
{
    const auto it = m_byName.find(Key(name));
    if (it == m_byName.end()) return nullptr;
    const std::string wanted = Key(vendor);
    const CatalogGlass* best = nullptr;
    for (std::size_t i : it->second) {
        const CatalogGlass& g = m_glasses[i];
        // With a vendor given, its first entry wins and no other vendor's glass stands in; without
        // one, VendorRank decides.
        if (!wanted.empty()) {
            if (g.m_vendor == wanted) return &g;
            continue;
        }
        if (best == nullptr || VendorRank(g.m_vendor) < VendorRank(best->m_vendor)) best = &g;
    }
    return best;
}

const CatalogGlass* GlassCatalog::FindSuccessor(std::string_view vendor, std::string_view name) const
{
    // The prefixes makers give the lead-free glasses that replaced their older ones.
    static constexpr std::string_view kPrefixes[] = {"N-", "S-", "E-", "P-"};
    const std::string wanted = Key(vendor);
    for (const std::string_view prefix : kPrefixes) {
        // Prefix order outweighs vendor rank: for SK5, an acceptable N-SK5 ends the search before
        // S-SK5 is tried.
        const auto it = m_byName.find(Key(std::string(prefix) + std::string(name)));
        if (it == m_byName.end()) continue;
        const CatalogGlass* best = nullptr;
        for (std::size_t i : it->second) {
            const CatalogGlass& g = m_glasses[i];
            // Names compare without hyphens: S-K5 must not find SK5.
            if (g.m_name.size() < 2 || std::toupper(static_cast<unsigned char>(g.m_name[0])) != prefix[0] ||
                g.m_name[1] != '-')
                continue;
            if (!wanted.empty() && g.m_vendor != wanted) continue;
            if (best == nullptr || VendorRank(g.m_vendor) < VendorRank(best->m_vendor)) best = &g;
        }
        if (best != nullptr) return best;
    }
    return nullptr;
}

bool GlassCatalog::HasVendor(std::string_view vendor) const
{
    return m_vendors.count(Key(vendor)) > 0;
}

const GlassCatalog* SharedGlassTable::Get()
{
    // A load that returns false is remembered too: later calls give nullptr without opening the
    // file again. Threads that arrive during the load wait for it.
    std::call_once(m_loaded, [this] {
        m_asked = true;
        m_have = !m_path.empty() && m_table.Load(m_path, m_error);
    });
    return m_have ? &m_table : nullptr;
}
