#include "inrwrite/Bevels.h"

#include <string>

#include "inrwrite/InrStream.h"
#include "inrwrite/SurfaceBlock.h"
#include "inrwrite/WriteOptions.h"
#include "inrwrite/WriterState.h"
#include "lens/Lens.h"

void WriteBevel(const Lens& lens, const WriteOptions& options, WriterState& state, InrStream& file, double z,
                const BevelRing& inner, const BevelRing& outer, const char* suffix, const CODEVSurf& front,
                int frontIndex, const CODEVSurf& placedWith, BevelTemplates templates)
{
    const bool alternative = templates == BevelTemplates::kAlternative;

    if (!options.m_annotate)
        file.Printf("\n\nEDGES\n  OVAL  Z  %f  %f  %f  %d  16; SMOOTH", z, inner.semiX, inner.semiY, inner.rectangular);
    else if (alternative)
        file.Printf("\n\nEDGES\n  making OVAL inner bevel at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
                    "using 16 points; SMOOTH",
                    z, inner.semiX, inner.semiY, inner.rectangular);
    else
        file.Printf("\n\nEDGES\n  making OVAL inner bevel at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
                    "with 16 points; SMOOTH",
                    z, inner.semiX, inner.semiY, inner.rectangular);
    ++state.entityCount;

    // "mkaing" is part of the alternative text as LUMARA users know it.
    if (!options.m_annotate)
        file.Printf("\nEDGES\n  OVAL  Z  %f  %f  %f  %d  16; SMOOTH", z, outer.semiX, outer.semiY, outer.rectangular);
    else if (alternative)
        file.Printf("\nEDGES\n  mkaing OVAL outer bevel at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
                    "using 16 points; SMOOTH",
                    z, outer.semiX, outer.semiY, outer.rectangular);
    else
        file.Printf("\nEDGES\n  making OVAL outer bevel at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
                    "with 16 points; SMOOTH",
                    z, outer.semiX, outer.semiY, outer.rectangular);
    ++state.entityCount;

    const std::string name = BuildObjectName(lens, options, state, front, frontIndex, suffix);
    file.Printf(options.m_annotate ? "\n  making new OBJECT; using edges .1 and .2  named '%s'"
                                   : "\n  OBJECT; .1 .2  '%s'",
                name.c_str());
    if (options.m_consistentColour) file.Printf("\n  REDEFINE COLOR %d", state.m_colourIndex);
    WritePlacement(placedWith, file, options.m_annotate);
}
