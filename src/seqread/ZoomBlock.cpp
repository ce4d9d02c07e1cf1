#include "seqread/ZoomBlock.h"

#include "lens/Lens.h"
#include "platform/UserInterface.h"
#include "seqread/CommandParser.h"
#include "seqread/SequenceReader.h"
#include "text/Keyword.h"
#include "text/Scanners.h"

namespace {

// One "ZOO <command> <qualifiers> <values>" statement turned into a stored
// line; false when the statement holds no table command.
bool StoreZoomLine(Lens& lens, int zoomCount, SequenceReader& reader, const std::vector<std::string>& tokens,
                   bool& endOfBlock, UserInterface& ui)
{
    auto tell = [&](const std::vector<std::string>& values, int line) {
        for (const ReadingFinding& f : CommandParser::ZoomValueFindings(tokens[1], values, line))
            ui.ShowMessage(f.m_message);
    };
    if (tokens.size() < 2 || !CommandParser::IsTableWord(tokens[1])) return false;
    const int first = reader.StatementLine();
    std::string line = tokens[1];
    const QualifierContext context{lens.m_stopSurface, lens.m_lastSurface};
    std::size_t i = 2;
    while (i < tokens.size() && ScanQualifier(tokens[i], context)) line += " " + tokens[i++];
    if (i < tokens.size()) {
        tell({tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.end()}, reader.StatementLine());
        for (; i < tokens.size(); ++i) line += " " + tokens[i];
    } else {
        // The values follow as statements of their own, one per position.
        for (int k = 0; k < zoomCount; ++k) {
            std::string statement;
            const bool got = reader.ReadStatement(statement);
            const std::vector<std::string> values = got ? Tokenize(statement) : std::vector<std::string>{};
            if (values.empty()) {
                // A short block would leave positions without values: drop the line.
                endOfBlock = true;
                return false;
            }
            tell({values.back()}, reader.StatementLine());
            line += " " + values.back();
        }
    }
    lens.m_zoomLines.push_back({std::move(line), first});
    return true;
}

}  // namespace

std::optional<std::string> ReadZoomBlock(Lens& lens, int zoomCount, SequenceReader& reader,
                                         const std::string& opening, UserInterface& ui)
{
    // The opening statement normally holds the position count; when it holds
    // a zoom line instead (a later block), that line is kept too.
    bool endOfBlock = false;
    const std::vector<std::string> openingTokens = Tokenize(opening);
    StoreZoomLine(lens, zoomCount, reader, openingTokens, endOfBlock, ui);

    std::string statement;
    while (!endOfBlock && reader.ReadStatement(statement)) {
        const std::vector<std::string> tokens = Tokenize(statement);
        if (tokens.empty()) continue;
        if (!keyword::StartsWith(tokens[0], "ZOO")) return statement;
        StoreZoomLine(lens, zoomCount, reader, tokens, endOfBlock, ui);
    }
    return std::nullopt;
}
