#include "entry/ZoomPreparation.h"

#include <string>
#include <vector>

#include "entry/TranslationOptions.h"
#include "lens/GlobalTransform.h"
#include "lens/Lens.h"
#include "materials/GlassNames.h"
#include "seqread/CommandParser.h"
#include "text/Scanners.h"
#include "wizard/ApertureCompletion.h"

void PrepareZoomPosition(Lens& lens, CommandParser& parser, const TranslationOptions& options, UserInterface& ui,
                         int position, int originSurface)
{
    if (position != 0) {
        for (const std::string& line : lens.m_zoomLines) {
            const std::vector<std::string> tokens = Tokenize(line);
            if (!tokens.empty()) parser.Parse(tokens[0], line, position);
        }
    }

    for (int i = 1; i <= lens.m_lastSurface; ++i)
        if (CODEVSurf* s = lens.Surface(i))
            PrepareAperture(*s, i, options.m_promptApertures, options.m_defaultSemiDiameter, lens.m_epdSemi, ui);

    ComputeAllPlacements(lens);

    if (originSurface != 0) {
        if (const CODEVSurf* origin = lens.Surface(originSurface)) {
            const TransformMatrix inverse = origin->m_placement.Inverse();
            for (int i = 1; i <= lens.m_lastSurface; ++i)
                if (CODEVSurf* s = lens.Surface(i)) s->m_placement = inverse.Multiply(s->m_placement);
        }
    }

    NameMaterials(lens);
}
