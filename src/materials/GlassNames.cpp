#include "materials/GlassNames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

#include "lens/CODEVSurf.h"
#include "lens/Lens.h"
#include "lens/PRVCatGlass.h"
#include "platform/FileNames.h"
#include "platform/InstallationDir.h"
#include "text/Keyword.h"
#include "text/Scanners.h"

namespace {

// Glass makers known by their suffix, in the order the catalog lookup tests
// them. Makers without a catalog file in the installation have no file.
struct CatalogRow {
    std::string_view m_suffix;
    const char* m_file;       // nullptr: never found
    bool m_dashAfterThree;    // French catalog writes ABC123 as ABC-123
};
constexpr CatalogRow kCatalogs[] = {
    {"_NSG", nullptr, false},
    {"_CHANCE", nullptr, false},
    {"_KODAK", nullptr, false},
    {"_BAUSCH", nullptr, false},
    {"_CORNING", nullptr, false},
    {"_CORNFR", "French.cat", true},
    {"_HOYA", "Hoya.cat", false},
    {"_OHARA", "Ohara.cat", false},
    {"_SCHOTT", "Schott.cat", false},
};

// Special materials of the sequence language and the LUMARA material that
// follows "UNUSUAL_" for each. "H20" is spelled with a zero on purpose.
struct SpecialMaterialRow {
    const char* m_base;
    const char* m_replacement;
};
constexpr SpecialMaterialRow kSpecialMaterials[] = {
    {"SCGERMLW", "GE"},     {"AMTIR1", "AMTIR1"},   {"AS2S3", "AS2S3"},     {"ARTRI", "AS2S3"},
    {"BAF2", "BAFL"},       {"BAF", "BAF"},         {"CAF2", "CAFL"},       {"CAFL", "CAFL"},
    {"CDTE", "IRTRAN6"},    {"CSI", "CSIA"},        {"GERM", "GE"},         {"GERMMW", "GEB"},
    {"GERMLW", "GE"},       {"IRTRAN1", "IRTRAN1"}, {"IRT1", "IRTRAN1"},    {"IRTRAN2", "IRTRAN2"},
    {"IRT2", "IRTRAN2"},    {"IRTRAN6", "IRTRAN6"}, {"IRT6", "IRTRAN6"},    {"KBR", "KBR"},
    {"KCL", "KCL"},         {"KRS5", "KRS5A"},      {"LIF", "LIFL"},        {"MGF2E", "IRTRAN1"},
    {"MGF2O", "IRTRAN1"},   {"MGO", "MGOA"},        {"SALT", "NACL"},       {"NACL", "NACL"},
    {"NAF", "NAFL"},        {"PBF2", "PBFL"},       {"SAPHIR", "SAPPHIR"},  {"SCGERM", "GE"},
    {"SCGERMMW", "GEB"},    {"SIO2", "FUSILIC"},    {"SILICA", "FUSILIC"},  {"SILICON", "SILICON"},
    {"SILICN", "SILICON"},  {"H20", "WATER"},       {"WATER", "WATER"},     {"ZNS", "ZNS"},
    {"ZNSE", "ZNSE"},
};
static_assert(std::size(kSpecialMaterials) == 41);

// Model-glass dispersion: coefficients c0..c3 at nine wavelengths (nm), in
// decreasing order. All vanish at the d line, so a model glass has exactly nd there.
struct DispersionRow {
    double m_wavelength;
    double m_c[4];
};
constexpr DispersionRow kDispersion[] = {
    {706.52, {-0.392574, -0.00265652, 3.31184e-05, -2.15735e-07}},
    {656.27, {-0.261524, -0.0013487, 1.64495e-05, -1.00892e-07}},
    {643.85, {-0.222252, -0.00107333, 1.32007e-05, -7.94036e-08}},
    {587.56, {0.0, 0.0, 0.0, 0.0}},
    {546.07, {0.23009, 0.000320022, -4.29614e-06, 2.13823e-08}},
    {486.13, {0.738476, -0.0013487, 1.64495e-05, -1.00892e-07}},
    {479.99, {0.80813, -0.00177025, 2.15099e-05, -1.27595e-07}},
    {435.83, {1.4708, -0.00784764, 9.67823e-05, -5.14251e-07}},
    {404.66, {2.21116, -0.0182713, 0.000228355, -1.15459e-06}},
};
constexpr int kDispersionRows = static_cast<int>(std::size(kDispersion));

const CatalogRow* CatalogOf(std::string_view name)
{
    // Every suffix starts with "_", and most names have one at most: the
    // suffixes are compared where the name has one.
    std::size_t underscores[8];
    std::size_t count = 0;
    for (std::size_t at = name.find('_'); at != std::string_view::npos; at = name.find('_', at + 1)) {
        if (count == std::size(underscores)) {
            for (const CatalogRow& row : kCatalogs)
                if (keyword::Contains(name, row.m_suffix)) return &row;
            return nullptr;
        }
        underscores[count++] = at;
    }
    for (const CatalogRow& row : kCatalogs)
        for (std::size_t k = 0; k < count; ++k) {
            // The letter after the "_" rules out most makers at once.
            const std::size_t next = underscores[k] + 1;
            const char letter = next < name.size() ? name[next] : '\0';
            if ((letter & ~0x20) != row.m_suffix[1]) continue;
            if (keyword::StartsWith(name.substr(underscores[k]), row.m_suffix)) return &row;
        }
    return nullptr;
}

}  // namespace

bool HasCatalogSuffix(const std::string& name)
{
    return CatalogOf(name) != nullptr;
}

bool DecodeModelGlass(const std::string& name, double& nd, double& vd)
{
    // nd:vd, the index and the Abbe number written out.
    if (const std::size_t colon = name.find(':'); colon != std::string::npos) {
        const std::string_view text = name;
        double index = 0.0, abbe = 0.0;
        if (ParseWholeNumber(text.substr(0, colon), index) && ParseWholeNumber(text.substr(colon + 1), abbe) &&
            index != 0.0) {
            nd = index;
            vd = abbe;
            return true;
        }
    }
    // A number with a maker's suffix names a catalog glass.
    if (HasCatalogSuffix(name)) return false;
    const double v = ToReal(name);
    if (v == 0.0 || !std::isfinite(v)) return false;
    double whole = 0.0;
    const double fraction = std::modf(v, &whole);
    double x = whole;
    while (x > 1.0) x *= 0.1;
    nd = 1.0 + x;
    vd = 100.0 * fraction;
    return true;
}

void NameMaterials(Lens& lens)
{
    bool changed = false;  // surface i-1 got a new name that surface i must see as its medium before
    lens.m_modelMedia.clear();
    const GradientGlassIndex gradientGlasses(lens);
    for (int i = 0; i <= lens.m_lastSurface; ++i) {
        CODEVSurf* s = lens.Surface(i);
        if (s == nullptr) {
            changed = false;
            continue;
        }
        if (changed && i != 0) {
            const std::string oldName = s->m_prevMaterial;
            s->m_prevMaterial = lens.Surface(i - 1)->m_material;
            changed = false;
            // A mirror stays in the medium in front of it: the new name goes on
            // to the surface after it, which would otherwise name a medium that
            // is never defined.
            if (s->m_isMirror && s->m_material == oldName) {
                s->m_material = s->m_prevMaterial;
                changed = true;
            }
        }
        if (s->m_isLensModule || s->m_material == "AIR" || s->m_isMirror || gradientGlasses.Find(s->m_material))
            continue;

        if (keyword::Contains(s->m_material, "_SPECIAL")) {
            RenameSpecialMaterial(*s);
            changed = true;
            continue;
        }

        // A later INR file of the run finds the name given by the first one
        // and restates the same medium.
        const auto index = static_cast<std::size_t>(i);
        const bool renamedEarlier = index < lens.m_modelGlasses.size() && !lens.m_modelGlasses[index].m_name.empty() &&
                                    s->m_material == lens.m_modelGlasses[index].m_name;
        if (!renamedEarlier) {
            double nd = 0.0, vd = 0.0;
            if (!DecodeModelGlass(s->m_material, nd, vd)) continue;
            if (lens.m_modelGlasses.size() <= index) lens.m_modelGlasses.resize(index + 1);
            ModelGlass& glass = lens.m_modelGlasses[index];
            glass.m_name = "MODEL" + std::to_string(i);
            glass.m_nd = nd;
            glass.m_vd = vd;
            s->m_material = glass.m_name;
        }
        changed = true;
        lens.m_modelMedia.push_back(i);
    }
}

double ModelGlassIndex(double nd, double vd, double wavelength)
{
    // Written so that NaN also gives 0.
    if (!(nd > 0.0) || !(vd > 0.0) || !(wavelength > 0.0)) return 0.0;
    double c[4];
    DispersionCoefficients(wavelength, c);
    const double p = c[0] + vd * (c[1] + vd * (c[2] + vd * c[3]));
    return nd + p * (nd - 1.0) / vd;
}

void DispersionCoefficients(double wavelength, double c[4])
{
    // The end intervals extrapolate beyond the table on either side.
    int k = kDispersionRows - 2;
    if (wavelength > kDispersion[1].m_wavelength) {
        k = 0;
    } else {
        for (int j = 1; j < kDispersionRows - 1; ++j) {
            if (wavelength > kDispersion[j + 1].m_wavelength) {
                k = j;
                break;
            }
        }
    }
    const DispersionRow& a = kDispersion[k];
    const DispersionRow& b = kDispersion[k + 1];
    for (int r = 0; r < 4; ++r)
        c[r] = a.m_c[r] + (wavelength - a.m_wavelength) / (b.m_wavelength - a.m_wavelength) * (b.m_c[r] - a.m_c[r]);
}

void RenameSpecialMaterial(CODEVSurf& surface)
{
    // The base name is matched in any case, so that a lower-case file names the
    // same medium as its upper-case twin.
    const std::string base = surface.m_material.substr(0, surface.m_material.find('_'));
    for (const SpecialMaterialRow& row : kSpecialMaterials) {
        if (keyword::Is(base, row.m_base)) {
            surface.m_material = std::string("UNUSUAL_") + row.m_replacement;
            return;
        }
    }
    surface.m_material = base;  // unknown: LUMARA may know the bare name
}

GradientGlassIndex::GradientGlassIndex(const Lens& lens)
{
    for (const auto& glass : lens.m_privateGlasses)
        if (glass && glass->m_gradientKind != 0) m_byName.try_emplace(glass->m_name, glass.get());
}

const PRVCatGlass* GradientGlassIndex::Find(const std::string& material) const
{
    const auto at = m_byName.find(material);
    return at == m_byName.end() ? nullptr : at->second;
}

std::string CatalogMediumName(const std::string& name)
{
    if (!name.empty() && name[0] == '\'') {
        std::string unquoted;
        for (char c : name)
            if (c != '\'') unquoted += c;
        return unquoted;
    }
    if (HasCatalogSuffix(name)) {
        // LUMARA names catalog media maker first: BK7_SCHOTT is SCHOTT_BK7.
        const std::size_t p = name.rfind('_');
        return name.substr(p + 1) + "_" + name.substr(0, p);
    }
    return name;
}

int CatalogGlassIndex::Find(const std::string& glassToken)
{
    const CatalogRow* catalog = CatalogOf(glassToken);
    if (catalog == nullptr || catalog->m_file == nullptr || m_catalogDir.empty()) return 0;

    std::string search = glassToken;
    if (catalog->m_dashAfterThree) {
        const std::size_t head = std::min<std::size_t>(3, search.size());
        search = search.substr(0, head) + "-" + search.substr(head);
    }
    search = keyword::Upper(search.substr(0, search.find('_')));

    auto [names, added] = m_names.try_emplace(catalog->m_file);
    if (added) {
        std::string path = m_catalogDir;
        if (path.back() != '/' && path.back() != kFolderSeparator) path += kFolderSeparator;
        path += catalog->m_file;
        std::ifstream in(PathFromUtf8(path));  // a catalog that cannot be read lists nothing

        // Only the glass name that opens a line matters; CR is dropped for
        // catalogs written with DOS line ends.
        constexpr std::string_view kDelimiters = " \t\n\r";
        constexpr std::size_t kMaxLine = 254;
        std::string line;
        bool firstLine = true;
        while (in && std::getline(in, line)) {
            // A byte-order mark is not part of the first glass name.
            if (firstLine && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
            firstLine = false;
            const std::string_view text = std::string_view(line).substr(0, kMaxLine);
            const std::size_t start = text.find_first_not_of(kDelimiters);
            if (start == std::string_view::npos) continue;
            const std::size_t end = text.find_first_of(kDelimiters, start);
            names->second.insert(keyword::Upper(text.substr(start, end == std::string_view::npos ? end : end - start)));
        }
    }
    return names->second.count(search) != 0 ? 1 : 0;
}

std::string DefaultCatalogDir()
{
    std::string dir = LumaraInstallationDir();
    if (dir.empty()) return "";
    while (!dir.empty() && (dir.back() == '/' || dir.back() == kFolderSeparator)) dir.pop_back();
    return dir + kFolderSeparator + "doc";
}

bool IsCatalogFileGlass(const std::string& glassToken)
{
    const CatalogRow* catalog = CatalogOf(glassToken);
    return catalog != nullptr && catalog->m_file != nullptr;
}

bool AnyCatalogReadable(const std::string& catalogDir)
{
    if (catalogDir.empty()) return false;
    const char last = catalogDir.back();
    const std::string dir = last == '/' || last == kFolderSeparator ? catalogDir : catalogDir + kFolderSeparator;
    for (const CatalogRow& row : kCatalogs)
        if (row.m_file != nullptr && std::ifstream(PathFromUtf8(dir + row.m_file))) return true;
    return false;
}
