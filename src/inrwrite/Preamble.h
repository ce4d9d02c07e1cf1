#pragma once

#include <string>

struct TranslationJob;
class InrStream;

// Header comments, case and system directives, units.
void WriteHeader(const TranslationJob& job, InrStream& file);
// Wavelength list and the COATING PROPERTIES table.
void WriteWavelengthsAndCoatings(const TranslationJob& job, InrStream& file);
// WAVELENGTHS/MEDIA pairs of the ordinary private glasses.
void WritePrivateMedia(const TranslationJob& job, InrStream& file);

// The run's date as 24 characters "Www Mmm dd hh:mm:ss yyyy": the local time,
// or the UTC time given by SOURCE_DATE_EPOCH when that is set.
std::string RunDateText();
