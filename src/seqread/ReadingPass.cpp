/*
 * Drives the reading of a whole sequence: it takes statements one at a time and sends each to the
 * private-glass reader, the zoom block reader or the command parser. The first two read further
 * statements from the same reader themselves. Glasses left out are collected on the way and told
 * after the loop, when the surfaces that use them are known.
 */
#include "seqread/ReadingPass.h"

#include <string>
#include <utility>
#include <vector>

#include "lens/Lens.h"
#include "platform/UserInterface.h"
#include "seqread/CommandParser.h"
#include "seqread/PrivateGlassReader.h"
#include "seqread/SequenceReader.h"
#include "seqread/ZoomBlock.h"
#include "text/Keyword.h"
#include "text/Scanners.h"

bool ReadSequence(CommandParser& parser, SequenceReader& reader, UserInterface& ui)
{
    Lens& lens = parser.Target();
    lens.m_lastSurface = -1;
    lens.m_wavelengthCount = parser.Context().m_wavelengthCount;
    std::string statement;
    std::vector<std::string> tokens;
    bool havePending = false;
    std::vector<LeftOutGlass> leftOutGlasses;
    for (;;) {
        // The pending test comes first, since reading would overwrite the statement handed back by
        // the zoom block.
        if (!havePending && !reader.ReadStatement(statement)) break;
        havePending = false;
        Tokenize(statement, tokens);
        if (tokens.empty()) continue;
        const std::string& first = tokens[0];
        // A GO before surface 1 exists does not end the pass; it goes on to the parser.
        if (keyword::StartsWith(first, "GO") && lens.m_lastSurface > 0) break;
        if (keyword::Is(first, "PRV")) {
            ReadPrivateGlasses(lens, reader, ui, &leftOutGlasses);
        } else if (keyword::Is(first, "ZOO")) {
            // The statement that ends the block is an ordinary one.
            if (auto next = ReadZoomBlock(lens, parser.Context().m_zoomCount, reader, statement, ui)) {
                statement = std::move(*next);
                havePending = true;
            }
        } else {
            parser.Parse(tokens, statement, 0, reader.StatementLine());
        }
        if (ui.Aborted()) break;
    }
    TellLeftOutGlasses(lens, leftOutGlasses, ui);
    return lens.m_lastSurface >= 1;
}
