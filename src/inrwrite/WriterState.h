#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lens/CODEVSurf.h"
#include "lens/Lens.h"
#include "materials/GlassNames.h"

// Function definitions ($FCN) already written into the current INR file.
struct FunctionDefinitions {
    bool m_xto = false;
    bool m_aas = false;
    bool m_scn = false;
};

// Gradient-index user functions already defined in the current INR file.
struct GradientDefinitions {
    bool m_axg = false;
    bool m_lpt = false;
    bool m_sph = false;
};

// Which of the objects of a two-point hologram with phase terms is being
// written: the two-point object first, then the phase object.
enum class HologramRole { kNone, kTwoPoint, kPhase };

// What one INR file derives for one surface while writing it.
struct SurfaceEntry {
    int m_entity = 0;  // number of the surface's newest entity; 0 until written
    HologramRole m_hologramRole = HologramRole::kNone;
    int m_diffractEntity = 0;  // the diffraction function the interface refers to; 0 when none was written
    // Once a fresnel surface's base is written, the rest of the file (its
    // object, coating, edges, substrate) sees the base sphere. Held apart so
    // that references to it outlive a growing table.
    std::unique_ptr<const CODEVSurf> m_fresnelBase;
};

// Running state of the writer for one INR file; a fresh one starts every
// file, so nothing derived for one file reaches the next.
struct WriterState {
    char m_signChar1 = ' ';  // blank, "-" after the first mirror, blank after the second, ...
    char m_signChar2 = '-';  // always the opposite of m_signChar1
    int m_direction = 1;     // +1 or -1, negated at each mirror
    int m_colourIndex = 0;   // element colour, 1 to 26 once counting has started
    int m_elementCount = 0;  // element number used in object names
    int m_entityCount = 0;   // number of the newest LUMARA entity in the file; InrWriter::Entity counts
    FunctionDefinitions m_defined;
    GradientDefinitions m_gradientDefined;
    // Built on first use: the private glasses do not change while a file is written.
    std::optional<GradientGlassIndex> m_gradientGlasses;
    std::vector<SurfaceEntry> m_surfaces;  // by surface index

    // The INR names of the media written so far: a long lens names the same
    // few media at every interface.
    std::unordered_map<std::string, std::string> m_mediumNames;

    const std::string& MediumName(const std::string& medium)
    {
        auto found = m_mediumNames.find(medium);
        if (found == m_mediumNames.end()) found = m_mediumNames.emplace(medium, CatalogMediumName(medium)).first;
        return found->second;
    }

    const GradientGlassIndex& GradientGlasses(const Lens& lens)
    {
        if (!m_gradientGlasses) m_gradientGlasses.emplace(lens);
        return *m_gradientGlasses;
    }

    SurfaceEntry& Entry(int i)
    {
        const std::size_t k = i > 0 ? static_cast<std::size_t>(i) : 0;
        if (m_surfaces.size() <= k) m_surfaces.resize(k + 1);
        return m_surfaces[k];
    }
    const SurfaceEntry* Find(int i) const
    {
        return i >= 0 && static_cast<std::size_t>(i) < m_surfaces.size() ? &m_surfaces[static_cast<std::size_t>(i)]
                                                                          : nullptr;
    }
    int Entity(int i) const { return Find(i) ? Find(i)->m_entity : 0; }
    HologramRole Role(int i) const { return Find(i) ? Find(i)->m_hologramRole : HologramRole::kNone; }

    // Surface i as this file sees it so far.
    const CODEVSurf* Surface(const Lens& lens, int i) const
    {
        const SurfaceEntry* entry = Find(i);
        return entry && entry->m_fresnelBase ? entry->m_fresnelBase.get() : lens.Surface(i);
    }
};
