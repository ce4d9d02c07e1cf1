#include "seqread/ReadingPass.h"

#include <string>
#include <vector>

#include "entry/TranslationJob.h"
#include "seqread/PrivateGlassReader.h"
#include "platform/UserInterface.h"
#include "seqread/CommandParser.h"
#include "text/Keyword.h"
#include "text/Scanners.h"
#include "seqread/SequenceReader.h"
#include "seqread/ZoomBlock.h"

bool ReadSequence(TranslationJob& job, CommandParser& parser, SequenceReader& reader, UserInterface& ui)
{
    job.m_lastSurface = -1;
    std::string statement;
    bool havePending = false;
    for (;;) {
        if (!havePending && !reader.ReadStatement(statement)) break;
        havePending = false;
        const std::vector<std::string> tokens = Tokenize(statement);
        if (tokens.empty()) continue;
        const std::string& first = tokens[0];
        if (keyword::StartsWith(first, "GO") && job.m_lastSurface > 0) break;
        if (keyword::Is(first, "PRV")) {
            ReadPrivateGlasses(job, reader);
        } else if (keyword::Is(first, "ZOO")) {
            // The statement that ends the block is an ordinary one.
            if (auto next = ReadZoomBlock(job, reader, statement)) {
                statement = std::move(*next);
                havePending = true;
            }
        } else {
            parser.Parse(first, statement, 0);
        }
        if (ui.Aborted()) break;
    }
    return job.m_lastSurface >= 1;
}
