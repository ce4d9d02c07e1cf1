#pragma once

struct InrWriter;

// GRIN medium of the gradient-index glass that follows surface i.
void WriteGradientMedium(InrWriter& w, int i);
