#include "seqread/ZoomBlock.h"

#include "entry/TranslationJob.h"
#include "lens/GlobalTransform.h"
#include "platform/UserInterface.h"
#include "seqread/CommandParser.h"
#include "seqread/Keyword.h"
#include "seqread/Scanners.h"
#include "seqread/SequenceReader.h"
#include "wizard/ApertureCompletion.h"

namespace {

// One "ZOO <command> <qualifiers> <values>" statement turned into a stored
// line; false when the statement holds no table command.
bool StoreZoomLine(TranslationJob& job, SequenceReader& reader, const std::vector<std::string>& tokens,
                   bool& endOfBlock)
{
    if (tokens.size() < 2 || !CommandParser::IsTableWord(tokens[1])) return false;
    std::string line = tokens[1];
    const QualifierContext context{job.m_stopSurface, job.m_lastSurface};
    std::size_t i = 2;
    while (i < tokens.size() && ScanQualifier(tokens[i], context)) line += " " + tokens[i++];
    if (i < tokens.size()) {
        for (; i < tokens.size(); ++i) line += " " + tokens[i];
    } else {
        // The values follow as statements of their own, one per position.
        for (int k = 0; k < job.m_zoomCount; ++k) {
            std::string statement;
            const bool got = reader.ReadStatement(statement);
            const std::vector<std::string> values = got ? Tokenize(statement) : std::vector<std::string>{};
            if (values.empty()) {
                // A short block would leave positions without values: drop the line.
                endOfBlock = true;
                return false;
            }
            line += " " + values.back();
        }
    }
    job.m_zoomLines.push_back(std::move(line));
    return true;
}

}  // namespace

std::optional<std::string> ReadZoomBlock(TranslationJob& job, SequenceReader& reader, const std::string& opening)
{
    // The opening statement normally holds the position count; when it holds
    // a zoom line instead (a later block), that line is kept too.
    bool endOfBlock = false;
    const std::vector<std::string> openingTokens = Tokenize(opening);
    StoreZoomLine(job, reader, openingTokens, endOfBlock);

    std::string statement;
    while (!endOfBlock && reader.ReadStatement(statement)) {
        const std::vector<std::string> tokens = Tokenize(statement);
        if (tokens.empty()) continue;
        if (!keyword::StartsWith(tokens[0], "ZOO")) return statement;
        StoreZoomLine(job, reader, tokens, endOfBlock);
    }
    return std::nullopt;
}

void PrepareZoomPosition(TranslationJob& job, CommandParser& parser, UserInterface& ui, int position,
                         int originSurface)
{
    if (position != 0) {
        for (const std::string& line : job.m_zoomLines) {
            const std::vector<std::string> tokens = Tokenize(line);
            if (!tokens.empty()) parser.Parse(tokens[0], line, position);
        }
    }

    int defaulted = 0;
    for (int i = 1; i <= job.m_lastSurface; ++i)
        if (CODEVSurf* s = job.Surface(i))
            defaulted += PrepareAperture(*s, i, job.m_promptApertures, job.m_defaultSemiDiameter, job.m_epdSemi, ui);
    if (defaulted > 0) ui.NoteDefaultApertures(defaulted, job.m_defaultSemiDiameter);

    ComputeAllPlacements(job);

    if (originSurface != 0) {
        const CODEVSurf* origin = job.Surface(originSurface);
        if (origin == nullptr) return;
        const TransformMatrix inverse = origin->m_placement.Inverse();
        for (int i = 1; i <= job.m_lastSurface; ++i)
            if (CODEVSurf* s = job.Surface(i)) s->m_placement = inverse.Multiply(s->m_placement);
    }
}
