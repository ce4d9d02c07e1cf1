/*
 * Calling WriteGradientMedium writes nothing and leaves its arguments unchanged.
 */
#include "materials/GradientMedia.h"

#include "entry/TranslationJob.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/WriterState.h"

void WriteGradientMedium(const TranslationJob&, WriterState&, InrStream&, int) {}
