#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

struct Lens;
struct CODEVSurf;
struct PRVCatGlass;

// Catalog suffixes in the order the catalog-name conversion tests them.
bool HasCatalogSuffix(const std::string& name);
// A model glass: a name that reads as a nonzero number and has no catalog
// suffix. The number's whole part gives the decimals of nd and its fraction
// vd / 100: 517.642 is nd 1.517, vd 64.2, while 517642 (no fraction) is
// nd 1.517642, vd 0. Two numbers joined by a colon are nd and vd as they
// stand: 1.5168:64.17. The writer and the ray trace both read names by it.
bool DecodeModelGlass(const std::string& name, double& nd, double& vd);

// Gives special materials and model glasses their LUMARA names before an INR
// file is written, and lists in lens.m_modelMedia the model glasses that file
// defines. A model glass keeps the name the first file of a run gave it.
void NameMaterials(Lens& lens);

// Index of a model glass (nd, vd) at a wavelength in nanometres.
double ModelGlassIndex(double nd, double vd, double wavelength);
void DispersionCoefficients(double wavelength, double c[4]);

void RenameSpecialMaterial(CODEVSurf& surface);

// The gradient-index private glasses of a lens by name, the first of each name
// in list order, for the writers that ask once per surface: a search of the
// whole list for every surface made a lens with many private glasses and
// many surfaces take time growing with the square of the file size.
class GradientGlassIndex {
public:
    explicit GradientGlassIndex(const Lens& lens);
    const PRVCatGlass* Find(const std::string& material) const;

private:
    std::unordered_map<std::string, const PRVCatGlass*> m_byName;
};

// The name under which a medium is referenced in INTERFACE lines.
std::string CatalogMediumName(const std::string& name);

// The glass names of the catalog files below one folder, each file read
// once, on its first look-up: a lens names the same glasses again and again.
class CatalogGlassIndex {
public:
    explicit CatalogGlassIndex(std::string catalogDir) : m_catalogDir(std::move(catalogDir)) {}
    // 1 when the glass (as written in the sequence file) is listed in its
    // catalog file.
    int Find(const std::string& glassToken);

private:
    std::string m_catalogDir;
    // Catalog file name -> the upper-cased names that open its lines.
    std::unordered_map<std::string, std::unordered_set<std::string>> m_names;
};

// The catalog folder: the given one, else "doc" below the LUMARA
// installation folder (LumaraInstallationDir).
std::string DefaultCatalogDir();

// True when the glass is looked up in a catalog file (its suffix names one).
bool IsCatalogFileGlass(const std::string& glassToken);

// True when at least one catalog file below catalogDir can be read.
bool AnyCatalogReadable(const std::string& catalogDir);
