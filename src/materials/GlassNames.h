#pragma once

#include <string>
#include <unordered_map>

struct TranslationJob;
struct CODEVSurf;
struct PRVCatGlass;
class InrStream;

// Catalog suffixes in the order the catalog-name conversion tests them.
bool HasCatalogSuffix(const std::string& name);

// Gives special materials and model glasses their LUMARA names and writes
// the MEDIA lines of the model glasses.
void WriteGlassMedia(TranslationJob& job, InrStream& file);

// Index of a model glass (nd, vd) at a wavelength in nanometres.
double ModelGlassIndex(double nd, double vd, double wavelength);
void DispersionCoefficients(double wavelength, double c[4]);

void RenameSpecialMaterial(TranslationJob& job, CODEVSurf& surface);

// 1 when the surface's material is a gradient-index private glass.
int IsGradientGlass(const TranslationJob& job, const CODEVSurf& surface);

// The gradient-index private glasses of a job by name, the first of each name
// in list order, for the writers that ask once per surface: a search of the
// whole list for every surface made a lens with many private glasses and
// many surfaces take time growing with the square of the file size.
class GradientGlassIndex {
public:
    explicit GradientGlassIndex(const TranslationJob& job);
    const PRVCatGlass* Find(const std::string& material) const;

private:
    std::unordered_map<std::string, const PRVCatGlass*> m_byName;
};

// The name under which a medium is referenced in INTERFACE lines.
std::string CatalogMediumName(const std::string& name);

// 1 when the glass (as written in the sequence file) is listed in its catalog
// file below catalogDir.
int FindCatalogGlass(const std::string& catalogDir, const std::string& glassToken);

// The catalog folder: the given one, else "doc" below $LUMARA_INSTALLATION_DIR.
std::string DefaultCatalogDir();

// True when the glass is looked up in a catalog file (its suffix names one).
bool IsCatalogFileGlass(const std::string& glassToken);

// True when at least one catalog file below catalogDir can be read.
bool AnyCatalogReadable(const std::string& catalogDir);
