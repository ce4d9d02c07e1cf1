#include "inrwrite/InterfaceCoating.h"

#include <string>

#include "inrwrite/InrStream.h"
#include "lens/CODEVSurf.h"
#include "materials/GlassNames.h"
#include "text/Scanners.h"

namespace {

// Of the two objects of a hologram, the one facing air on one side keeps
// the glass on both sides, so exactly one object carries the change of medium.
struct HologramMediaOverride {
    explicit HologramMediaOverride(CODEVSurf& s)
        : m_surface(s), m_material(s.m_material), m_prevMaterial(s.m_prevMaterial)
    {
        if (s.m_diffractName == "2pt" && s.m_material == "AIR")
            s.m_material = s.m_prevMaterial;
        else if (s.m_diffractName == "phase" && s.m_prevMaterial == "AIR")
            s.m_prevMaterial = s.m_material;
    }
    ~HologramMediaOverride()
    {
        m_surface.m_material = m_material;
        m_surface.m_prevMaterial = m_prevMaterial;
    }
    HologramMediaOverride(const HologramMediaOverride&) = delete;
    HologramMediaOverride& operator=(const HologramMediaOverride&) = delete;

    CODEVSurf& m_surface;
    std::string m_material;
    std::string m_prevMaterial;
};

// Entity reference of the diffraction function: it was written before the
// shape, and before the fresnel base or the repeated CPC edges when present.
int DiffractionReference(const CODEVSurf& s)
{
    if (s.m_shapeKind == kShapeSpsCpc && s.Coeff(1) != 1.0) return 5;
    return s.m_hasFresnel ? 3 : 2;
}

}  // namespace

void WriteInterfaceCoating(CODEVSurf& s, InrStream& file, int coatingMode, int annotate)
{
    if (s.m_isLensModule) return;
    const HologramMediaOverride media(s);
    const std::string before = CatalogMediumName(s.m_prevMaterial);
    const std::string after = CatalogMediumName(s.m_material);

    if (s.m_isMirror)
        file.Printf(annotate ? "\n  INTERFACE COATING of type \"REFLECT\" " : "\n  INTERFACE COATING \"REFLECT\" ");
    else if (coatingMode == 0)
        file.Printf(annotate ? "\n  INTERFACE COATING of type \"TRANSMIT\"  between media \"%s\" and  \"%s\""
                             : "\n  INTERFACE COATING \"TRANSMIT\"  \"%s\"  \"%s\"",
                    before.c_str(), after.c_str());
    else
        file.Printf(annotate ? "\n  INTERFACE COATING \"BARE\" substrate between media \"%s\" and  \"%s\""
                             : "\n  INTERFACE COATING \"BARE\"  \"%s\"  \"%s\"",
                    before.c_str(), after.c_str());

    if (s.m_diffractType != 0) {
        const int order = s.m_diffractType == 4 ? TruncToInt(s.Coeff(81)) : s.m_diffractOrder;
        file.Printf(annotate ? " with DIFFRACTing function .%d  diffraction order %d" : "  DIFFRACT  .%d  %d",
                    DiffractionReference(s), order);
    }
}
