#pragma once

#include <vector>

struct CODEVSurf;

// The SPS CPC profile of a surface sampled once, for callers that need its
// sag at many heights: Sag(r) equals CpcSag at any point at height r, found
// by binary search instead of a walk over the samples. Holds one entry per
// edge point (m_cpcEdgePoints).
class CpcProfile {
public:
    explicit CpcProfile(const CODEVSurf& s);
    double Sag(double r) const;

private:
    struct Sample {
        double rho, z;
        double reach;  // largest rho up to this sample
    };
    std::vector<Sample> m_samples;
};
