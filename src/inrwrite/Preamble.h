#pragma once

#include <string>

struct Lens;
struct WriteOptions;
class InrStream;

// Header comments, case and system directives, units.
void WriteHeader(const Lens& lens, const WriteOptions& options, InrStream& file);
// Wavelength list and the COATING PROPERTIES table.
void WriteWavelengthsAndCoatings(const Lens& lens, const WriteOptions& options, InrStream& file);
// MEDIA lines of the model glasses that material naming listed for this file.
void WriteModelGlassMedia(const Lens& lens, InrStream& file);
// WAVELENGTHS/MEDIA pairs of the ordinary private glasses.
void WritePrivateMedia(const Lens& lens, InrStream& file);

// The run's date as 24 characters "Www Mmm dd hh:mm:ss yyyy": the local time,
// or the UTC time given by SOURCE_DATE_EPOCH when that is set.
std::string RunDateText();
