#pragma once

#include <string>
#include <vector>

#include "optics/OpticalLens.h"

struct TranslationJob;
class UserInterface;

// The system apertures that the translation itself does not read.
struct SystemApertureStatements {
    double m_fNumber = 0.0;  // FNO
    double m_imageNA = 0.0;  // NA
};

// The last FNO and NA statements of a sequence file.
SystemApertureStatements ScanSystemApertures(const std::string& path, UserInterface& ui);

// The optics' view of the job's surfaces as they stand (one zoom position).
OpticalLens LensFromJob(const TranslationJob& job, const SystemApertureStatements& apertures, int zoomPosition);

// The semi-aperture the paraxial beam fills on every surface of the job as it
// stands, by surface index; empty, with a message to the user, when the lens
// cannot be traced.
std::vector<double> EstimateSemiApertures(const TranslationJob& job, UserInterface& ui);

// The glass data file beside the program: DIR/glasses.tsv, else
// DIR/../share/seq2inr/glasses.tsv, for the folder DIR of the executable.
std::string DefaultGlassDataPath(const std::string& executableDir);

class CommandParser;

// Applies the zoom lines of position p (0: none) to the job's surfaces, and
// nothing else: no apertures, no placements.
void ApplyZoomLines(TranslationJob& job, CommandParser& parser, int position);
