#include "inrwrite/Gratings.h"

#include "entry/TranslationJob.h"
#include "inrwrite/InrStream.h"
#include "inrwrite/WriterState.h"

void WriteGratingOrHologram(CODEVSurf&, InrStream&, int, TranslationJob&, WriterState&) {}
