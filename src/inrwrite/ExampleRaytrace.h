#pragma once

struct Lens;
struct WriteOptions;
class InrStream;

// The example profile and rendering ray trace that ends every INR file.
void WriteExampleRaytrace(const Lens& lens, const WriteOptions& options, InrStream& file);
