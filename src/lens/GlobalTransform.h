#pragma once

#include <vector>

#include "lens/TransformMatrix.h"

struct Lens;
struct CODEVSurf;

// Walks the surfaces of one zoom position in order and gives each its
// global transform. The frame in which the next surface is measured belongs
// to this object, so one walk owns it from start to end.
class PlacementWalk {
public:
    // Sets the surface's m_placement and advances the current frame.
    void ComputeGlobalTransform(const Lens& lens, CODEVSurf& surface, int index, bool isLast);
    // The same without touching the lens: a return to an earlier surface
    // finds its placement in `placed` (by surface index) when it is there.
    TransformMatrix Place(const Lens& lens, const CODEVSurf& surface, int index, bool isLast,
                          const std::vector<TransformMatrix>* placed);
    const TransformMatrix& CurrentFrame() const { return m_frame; }

private:
    TransformMatrix m_frame;
};

// Places every surface of the lens from the object to the image surface.
void ComputeAllPlacements(Lens& lens);
