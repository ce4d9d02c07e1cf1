#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "optics/OpticalLens.h"

class GlassCatalog;

// How an index was found.
struct MediumLookup {
    double m_index = 1.0;
    std::string m_source;  // e.g. "SCHOTT N-BK7", "model nd 1.5170 vd 64.20", "unknown"
    bool m_known = true;
};

// Index of any medium a lens names, at any wavelength in nanometres: air,
// model glasses, private glasses, catalog glasses, special materials whose
// formula is known. An unknown medium gets kUnknownIndex and one warning.
class MediumIndex {
public:
    static constexpr double kUnknownIndex = 1.6;

    MediumIndex(const GlassCatalog* catalog, const std::vector<ListedMedium>& listed);

    MediumLookup Find(const std::string& medium, double nanometres);
    double Index(const std::string& medium, double nanometres) { return Find(medium, nanometres).m_index; }

    // Warnings so far, each once, in the order they arose.
    const std::vector<std::string>& Warnings() const { return m_warnings; }

private:
    void Warn(const std::string& text);

    const GlassCatalog* m_catalog;
    const std::vector<ListedMedium>& m_listed;
    std::unordered_map<std::string, std::size_t> m_listedByName;  // upper-cased name -> its first entry
    std::vector<std::string> m_warnings;
    std::unordered_set<std::string> m_warned;
};

// A model glass as nd and vd: a name of the file read as the writer reads it
// (DecodeModelGlass: "517.642" is nd 1.517, vd 64.2), or "1.517:64.2", the
// form under which the lens view passes a glass the writer has renamed.
bool DecodeGlassCode(const std::string& name, double& nd, double& vd);

// Index of a special material at a wavelength in micrometres, 0 when its
// formula is not known here.
double SpecialMaterialIndex(const std::string& base, double microns);
