#pragma once

#include <string>

struct InrWriter;

// Header comments, case and system directives, units.
void WriteHeader(InrWriter& w);
// Wavelength list and the COATING PROPERTIES table.
void WriteWavelengthsAndCoatings(InrWriter& w);
// MEDIA lines of the model glasses that material naming listed for this file.
void WriteModelGlassMedia(InrWriter& w);
// WAVELENGTHS/MEDIA pairs of the ordinary private glasses.
void WritePrivateMedia(InrWriter& w);

// The run's date as 24 characters "Www Mmm dd hh:mm:ss yyyy": the local time,
// or the UTC time given by SOURCE_DATE_EPOCH when that is set.
std::string RunDateText();
