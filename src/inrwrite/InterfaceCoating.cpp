#include "inrwrite/InterfaceCoating.h"

#include <string>

#include "inrwrite/InrWriter.h"
#include "lens/CODEVSurf.h"
#include "lens/ShapeTraits.h"
#include "materials/GlassNames.h"
#include "text/Scanners.h"

namespace {

// Entity reference of the diffraction function, counted back from the
// newest entity: whatever the surface wrote after it (its shape, a fresnel
// base, repeated CPC edges, an ideal lens's two numbers) lies between.
int DiffractionReference(const WriterState& state, int entity)
{
    return state.m_entityCount - entity + 1;
}

}  // namespace

void WriteInterfaceCoating(InrWriter& w, const CODEVSurf& s, int i, int coatingMode)
{
    if (s.m_isLensModule) return;
    const HologramRole role = w.state.Role(i);
    // Of the two objects of a hologram, the one facing air on one side keeps
    // the glass on both sides, so exactly one object carries the change of medium.
    std::string prevMaterial = s.m_prevMaterial;
    std::string material = s.m_material;
    if (role == HologramRole::kTwoPoint && material == "AIR")
        material = prevMaterial;
    else if (role == HologramRole::kPhase && prevMaterial == "AIR")
        prevMaterial = material;
    const std::string& before = w.state.MediumName(prevMaterial);
    const std::string& after = w.state.MediumName(material);

    if (s.m_isMirror)
        w.Line("\n  INTERFACE COATING of type \"REFLECT\" ", "\n  INTERFACE COATING \"REFLECT\" ");
    else if (coatingMode == 0)
        w.Line("\n  INTERFACE COATING of type \"TRANSMIT\"  between media \"%s\" and  \"%s\"",
               "\n  INTERFACE COATING \"TRANSMIT\"  \"%s\"  \"%s\"", before.c_str(), after.c_str());
    else
        w.Line("\n  INTERFACE COATING \"BARE\" substrate between media \"%s\" and  \"%s\"",
               "\n  INTERFACE COATING \"BARE\"  \"%s\"  \"%s\"", before.c_str(), after.c_str());

    // A hologram without phase terms or construction points wrote no function
    // to diffract by: a reference would name another entity.
    const SurfaceEntry* entry = w.state.Find(i);
    const int diffracts = entry ? entry->m_diffractEntity : 0;
    if (diffracts > 0) {
        const bool ruled = s.m_diffractType == kDiffractLinearGrating || s.m_diffractType == kDiffractSpsGrating;
        const int order = ruled ? LinearGratingOf(s).order : s.m_diffractOrder;
        w.Line(" with DIFFRACTing function .%d  diffraction order %d", "  DIFFRACT  .%d  %d", DiffractionReference(w.state, diffracts),
               order);
    }
}
