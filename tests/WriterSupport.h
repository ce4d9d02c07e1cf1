#pragma once

#include <memory>

#include "inrwrite/InrStream.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/WriteOptions.h"
#include "inrwrite/WriterState.h"
#include "lens/CODEVSurf.h"
#include "lens/Lens.h"

// One INR file being written from a lens the test builds.
struct TestWriter {
    Lens lens;
    WriteOptions options;
    WriterState state;
    InrStream file;
    InrWriter w{lens, options, state, file};

    explicit TestWriter(bool annotate = false) { options.m_annotate = annotate ? 1 : 0; }

    // Puts a copy of s at index i; the surfaces before it stay blank ones.
    CODEVSurf& Place(const CODEVSurf& s, int i = 1)
    {
        while (static_cast<int>(lens.m_surfaces.size()) <= i) lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
        *lens.m_surfaces[static_cast<std::size_t>(i)] = s;
        return *lens.m_surfaces[static_cast<std::size_t>(i)];
    }
};
