#include "inrwrite/InterfaceCoating.h"

#include <string>

#include "inrwrite/InrStream.h"
#include "inrwrite/WriterState.h"
#include "lens/CODEVSurf.h"
#include "materials/GlassNames.h"
#include "text/Scanners.h"

namespace {

// Entity reference of the diffraction function: it was written before the
// shape, and before the fresnel base or the repeated CPC edges when present.
int DiffractionReference(const CODEVSurf& s)
{
    if (s.m_shapeKind == kShapeSpsCpc && !IsCpcType(s.Coeff(1), kCpcType1)) return 5;
    return s.m_hasFresnel ? 3 : 2;
}

}  // namespace

void WriteInterfaceCoating(const CODEVSurf& s, HologramRole role, InrStream& file, int coatingMode, int annotate)
{
    if (s.m_isLensModule) return;
    // Of the two objects of a hologram, the one facing air on one side keeps
    // the glass on both sides, so exactly one object carries the change of medium.
    std::string prevMaterial = s.m_prevMaterial;
    std::string material = s.m_material;
    if (role == HologramRole::kTwoPoint && material == "AIR")
        material = prevMaterial;
    else if (role == HologramRole::kPhase && prevMaterial == "AIR")
        prevMaterial = material;
    const std::string before = CatalogMediumName(prevMaterial);
    const std::string after = CatalogMediumName(material);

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

    if (s.m_diffractType != kDiffractNone) {
        const int order = s.m_diffractType == kDiffractSpsGrating ? TruncToInt(s.Coeff(81)) : s.m_diffractOrder;
        file.Printf(annotate ? " with DIFFRACTing function .%d  diffraction order %d" : "  DIFFRACT  .%d  %d",
                    DiffractionReference(s), order);
    }
}
