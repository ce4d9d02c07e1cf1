/*
 * Writes a bevel as two OVAL edge entities and an object spanned between them. The inner ring must
 * come first and the outer second, because the object line refers to them as .2 and .1, counted
 * back from the newest entity. Colour and placement follow that line and apply to the new object.
 */
#include "inrwrite/Bevels.h"

#include <string>

#include "inrwrite/InrWriter.h"
#include "inrwrite/SurfaceBlock.h"

void WriteBevel(InrWriter& w, int frontIndex, double z, const BevelRing& inner, const BevelRing& outer,
                const char* suffix, const CODEVSurf& placedWith, BevelTemplates templates)
{
    // The choice affects the annotated texts alone; the short forms match in both branches, so a
    // change to one belongs in the other too.
    const bool alternative = templates == BevelTemplates::kAlternative;

    if (alternative)
        w.Entity(
            "\n\nEDGES\n  making OVAL inner bevel at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
            "using 16 points; SMOOTH",
            "\n\nEDGES\n  OVAL  Z  %f  %f  %f  %d  16; SMOOTH", z, inner.semiX, inner.semiY, inner.rectangular);
    else
        w.Entity(
            "\n\nEDGES\n  making OVAL inner bevel at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
            "with 16 points; SMOOTH",
            "\n\nEDGES\n  OVAL  Z  %f  %f  %f  %d  16; SMOOTH", z, inner.semiX, inner.semiY, inner.rectangular);

    // "mkaing" is part of the alternative text as LUMARA users know it.
    if (alternative)
        w.Entity(
            "\nEDGES\n  mkaing OVAL outer bevel at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
            "using 16 points; SMOOTH",
            "\nEDGES\n  OVAL  Z  %f  %f  %f  %d  16; SMOOTH", z, outer.semiX, outer.semiY, outer.rectangular);
    else
        w.Entity(
            "\nEDGES\n  making OVAL outer bevel at Z %f  with x semiwidth %f  y semiwidth %f  type %d  "
            "with 16 points; SMOOTH",
            "\nEDGES\n  OVAL  Z  %f  %f  %f  %d  16; SMOOTH", z, outer.semiX, outer.semiY, outer.rectangular);

    const std::string name = BuildObjectName(w, *w.Surface(frontIndex), frontIndex, suffix);
    w.Line("\n  making new OBJECT; using edges .1 and .2  named '%s'", "\n  OBJECT; .1 .2  '%s'", name.c_str());
    w.Colour();
    // The placement can come from the back face while the name stays with the front, as for a
    // tilted element whose front is larger.
    WritePlacement(w, placedWith);
}
