#pragma once

#include <atomic>
#include <istream>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// One catalog glass: a dispersion formula over a wavelength range.
struct CatalogGlass {
    std::string m_vendor;  // as the data file spells it, e.g. SCHOTT
    std::string m_name;    // e.g. N-BK7
    int m_formula = 0;     // 1, 2 or 3, see the data file's header
    double m_minMicrons = 0.0;
    double m_maxMicrons = 0.0;
    std::vector<double> m_coefficients;

    // Index at a wavelength in micrometres; 0 when the formula gives no real
    // index there.
    double Index(double microns) const;
};

// The dispersion data of the shipped glass table. Names compare without
// hyphens, blanks and letter case (NBK7 finds N-BK7).
class GlassCatalog {
public:
    // False, with the reason, when the file cannot be read or holds no glass.
    bool Load(const std::string& path, std::string& error);
    bool Load(std::istream& in, std::string& error);

    // A glass of one vendor, or of any vendor (empty vendor) in the order
    // SCHOTT, OHARA, HOYA, CDGM, SUMITA, HIKARI, then any other.
    const CatalogGlass* Find(std::string_view vendor, std::string_view name) const;
    // The lead-free successor of an older glass no longer listed (BK7 gives
    // N-BK7): the same name with its maker's N-, S-, E- or P- prefix, of one
    // vendor or of any; nullptr when there is none.
    const CatalogGlass* FindSuccessor(std::string_view vendor, std::string_view name) const;
    bool HasVendor(std::string_view vendor) const;
    std::size_t Size() const { return m_glasses.size(); }
    const std::string& Path() const { return m_path; }

    static std::string Key(std::string_view name);

private:
    std::vector<CatalogGlass> m_glasses;
    std::unordered_map<std::string, std::vector<std::size_t>> m_byName;  // key -> glasses of every vendor
    std::unordered_set<std::string> m_vendors;  // asked for every surface of a lens
    std::string m_path;
};

// The shipped glass table as one run or one wizard session uses it: read
// from its file on first use, then the same table for every lens.
class SharedGlassTable {
public:
    explicit SharedGlassTable(std::string path) : m_path(std::move(path)) {}

    // Null when there is none: no path, or the file could not be loaded
    // (Error() says why).
    const GlassCatalog* Get();
    // Whether Get() was ever called: the file is read only then.
    bool Asked() const { return m_asked.load(); }
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

private:
    std::string m_path;
    std::once_flag m_loaded;
    std::atomic<bool> m_asked{false};
    GlassCatalog m_table;
    bool m_have = false;
    std::string m_error;
};
