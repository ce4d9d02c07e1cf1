#pragma once

#include <string>
#include <vector>

#include "inrwrite/WriteOptions.h"
#include "prepare/TranslationRequest.h"

// One INR file a request writes.
struct PlannedFile {
    std::string m_path;
    int m_position = 0;  // the zoom position prepared for it (0: the lens as given)
    int m_origin = 0;    // the surface placed at the origin (0: the first)
    WriteOptions m_writing;  // with the object names of this file
};

// The INR files one request writes, in order, as the zoom choice and the
// lens's zoom count make them. The command line's checks before the run and
// the driver's loop both read it.
struct OutputPlan {
    std::vector<PlannedFile> m_files;
    // Why nothing can be written (a zoom count or a mode that cannot be); the
    // files are still listed, up to the most there can be, for the checks.
    std::string m_refusal;
    // One file, for the completion message and for standard output: the
    // single-position modes, and the all-positions modes on a lens of at
    // most one position.
    bool m_oneFile = true;
};
OutputPlan PlanOutput(const TranslationRequest& request, int zoomCount);

// The INR path of zoom position n: "_ZOOM<n>" inserted into the path; only
// the file name is upper-cased.
std::string ZoomFileName(const std::string& path, int position);
