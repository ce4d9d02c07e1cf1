#pragma once

struct InrWriter;

// The example profile and rendering ray trace that ends every INR file.
void WriteExampleRaytrace(InrWriter& w);
