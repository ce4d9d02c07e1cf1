#pragma once

struct TranslationJob;
class InrStream;

// The example profile and rendering ray trace that ends every INR file.
void WriteExampleRaytrace(const TranslationJob& job, InrStream& file);
