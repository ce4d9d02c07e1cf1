/*
 * Runs the translator on small sequence decks and checks the geometry, media and sources in the
 * INR text it writes. The broad check takes two routes from one deck: the program's output is
 * parsed back into a matrix per surface, while the same text is read in process and its transforms
 * computed, and the two are compared entry by entry. The remaining tests look for exact lines in
 * the output, so they also depend on its spacing and its six decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "lens/GlobalTransform.h"
#include "lens/TransformMatrix.h"

// Each written placement, rebuilt from its ROTATE and SHIFT lines (rotations
// about the fixed axes, then the shift, in the order written), is the
// surface's transform. Through the real program.

namespace {

// Surface index to the placement its object's lines rebuild, from a plain INR text.
std::map<int, TransformMatrix> RebuiltPlacements(const std::string& inr)
{
    std::map<int, TransformMatrix> placements;
    std::istringstream lines(inr);
    std::string line;
    // -1 means no surface object is open, so ROTATE and SHIFT lines are passed over until an
    // OBJECT line names a surface.
    int surface = -1;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "OBJECT") {
            // The number follows the six characters of ".SURF_", and stoi stops at the closing
            // quote: 'RELAY.ELEMENT_3.SURF_3' gives 3. An object without that suffix gives -1 and
            // is ignored.
            const auto at = line.find(".SURF_");
            surface = at == std::string::npos ? -1 : std::stoi(line.substr(at + 6));
            // Entered even before a placement line is seen, so a surface written with no ROTATE or
            // SHIFT still counts as found.
            if (surface >= 0) placements[surface] = TransformMatrix();
        } else if (word == "SURFACE" || word == "EDGES") {
            // Closes the object: a ROTATE or SHIFT after this line must not be added to the
            // surface's own placement.
            surface = -1;
        } else if (surface >= 0 && (word == "ROTATE" || word == "SHIFT")) {
            std::string axis;
            double value = 0.0;
            words >> axis >> value;
            TransformMatrix& m = placements[surface];
            // The new rotation multiplies from the left because it acts about the fixed axes,
            // after everything gathered so far; multiplying from the right would turn about the
            // already rotated axes.
            if (word == "ROTATE") m = TransformMatrix::Rotation(axis[0], value).Multiply(m);
            else m.Translate(axis == "X" ? value : 0.0, axis == "Y" ? value : 0.0, axis == "Z" ? value : 0.0);
        }
    }
    return placements;
}

// A deck whose surface 1 is the stop, 30 mm before whatever tilts adds, so the first surface in
// tilts is number 2. Each surface in tilts has to end with a newline, as the closing surfaces are
// appended directly.
std::string Folds(const std::string& tilts)
{
    return "RDM\nDIM M\nWL 550\nEPD 10\nYAN 0\nSO 0 1E10\nS 0 30\n  STO\n" + tilts + "S 0 20\nSI 0 0\n";
}

// A fold mirror every 40 mm, each a BEN of the given BDE; the axis turns by
// twice each, so the folds listed add up to 90 degrees.
std::string FoldMirrors(std::initializer_list<double> bdes)
{
    std::string tilts;
    // Thickness changes sign at every reflection, so the spaces run -40, +40, -40 and so on.
    double sign = -1.0;
    for (double bde : bdes) {
        std::ostringstream s;
        s << "S 0 " << sign * 40 << " REFL\n  BDE " << bde << "\n  BEN\n";
        tilts += s.str();
        sign = -sign;
    }
    return Folds(tilts);
}

}  // namespace

TEST(WrittenPlacement, RebuildsEveryTransform)
{
    // The BDE values of each fold case sum to 45, for example 22 + 23, which turns the axis by 2 *
    // 45 = 90 degrees in all.
    const struct {
        const char* name;
        std::string lens;
    } cases[] = {
        {"BDE 22 then 23", FoldMirrors({22, 23})},
        {"BDE 12 then 33", FoldMirrors({12, 33})},
        {"BDE 19 then 26", FoldMirrors({19, 26})},
        {"five folds of 9", FoldMirrors({9, 9, 9, 9, 9})},
        {"tilted and decentred", Folds("S 0 -40 REFL\n  YDE 3\n  ADE 17\n  CDE 40\n  BDE -90\nS 0 10\n  XDE 2\n  "
                                       "ADE 90\n  DAR\n")},
        {"a 2e8 space inside the lens", Folds("S 0 2E8\nS 0 -5\n")},
    };
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.Path("lens.seq"), c.lens);
        const CliResult run = RunCli({"-q", "--no-edges", dir.Path("lens.seq"), "-o", dir.Path("lens.inr")});
        ASSERT_EQ(run.status, 0) << c.name << run.err;
        const auto rebuilt = RebuiltPlacements(ReadTextFile(dir.Path("lens.inr")));
        // The expected transforms come from the same text, not from the written file, so an error
        // in writing cannot cancel itself out.
        auto read = ReadLens(c.lens);
        ComputeAllPlacements(read->lens);
        for (int i = 1; i <= read->lens.m_lastSurface; ++i) {
            // Stops here when a surface was not written, since the at(i) below would throw.
            // Surface 0, the object, is not compared.
            ASSERT_TRUE(rebuilt.count(i)) << c.name << ": surface " << i;
            const TransformMatrix& want = read->lens.m_surfaces[i]->m_placement;
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 4; ++k) {
                    // Six printed decimals: of the shift, and of degrees.
                    const double tolerance = k == 3 ? 1e-6 : 1e-7;
                    // Column 3 holds the shift. An angle rounded to six decimals is off by at most
                    // 0.0000005 degrees, about 9e-9 radians, so 1e-7 leaves room for several
                    // rotations in a row.
                    EXPECT_NEAR(rebuilt.at(i).Element(r, k), want.Element(r, k), tolerance)
                        << c.name << ": surface " << i << " entry " << r << k;
                }
        }
    }
}

TEST(WrittenPlacement, LongSpaceInsideTheLensIsKept)
{
    // Surface 3 lies 30 + 2e8 behind surface 1: the 2e8 is no object distance.
    TempDir dir;
    WriteFile(dir.Path("relay.seq"), Folds("S 0 2E8\nS 0 -5\n"));
    ASSERT_EQ(RunCli({"-q", "--no-edges", dir.Path("relay.seq"), "-o", dir.Path("relay.inr")}).status, 0);
    const std::string inr = ReadTextFile(dir.Path("relay.inr"));
    // The SHIFT must come straight after the interface line, so this also fails if a ROTATE is
    // written for this untilted surface.
    EXPECT_NE(inr.find("'RELAY.ELEMENT_3.SURF_3'\n  REDEFINE COLOR 3\n  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"AIR\"\n"
                       "    SHIFT   Z  200000030.000000"),
              std::string::npos)
        << inr;
}

// The glass of surface 1 appears twice in each file: as the medium after surface 1 and as the
// medium before surface 2. Both have to follow the zoom position.
TEST(WrittenPlacement, ZoomedGlassIsTheNextSurfacesMediumBefore)
{
    TempDir dir;
    WriteFile(dir.Path("zg.seq"), "RDM\nDIM M\nWL 587.6\nEPD 10\nYAN 0\nSO 0 1E10\nS 40 4 N-BK7_SCHOTT\n  CIR 12\n"
                                  "  STO\nS -60 50\n  CIR 12\nSI 0 0\n  CIR 10\nZOO 2\n"
                                  "ZOO GLA S1 N-BK7_SCHOTT N-SF5_SCHOTT\n");
    ASSERT_EQ(RunCli({"-q", "--no-edges", "--zoom-mode", "2", dir.Path("zg.seq"), "-o", dir.Path("zg.inr")}).status,
              0);
    // One output per zoom position, its name built in capitals from zg.inr.
    const std::string first = ReadTextFile(dir.Path("ZG_ZOOM1.INR")), second = ReadTextFile(dir.Path("ZG_ZOOM2.INR"));
    EXPECT_NE(first.find("\"TRANSMIT\"  \"AIR\"  \"SCHOTT_N-BK7\""), std::string::npos);
    EXPECT_NE(first.find("\"TRANSMIT\"  \"SCHOTT_N-BK7\"  \"AIR\""), std::string::npos);
    EXPECT_NE(second.find("\"TRANSMIT\"  \"AIR\"  \"SCHOTT_N-SF5\""), std::string::npos);
    // Fails if surface 2 still has N-BK7 from the first position in front of it.
    EXPECT_NE(second.find("\"TRANSMIT\"  \"SCHOTT_N-SF5\"  \"AIR\""), std::string::npos) << second;
}

TEST(WrittenPlacement, FiniteObjectRaysRiseLikeDistantOnes)
{
    // +3 degrees: tan 3 = 0.052408; 200 mm in front of surface 1 (at z = 200)
    // the object point is 10.481556 below the axis.
    TempDir dir;
    const std::string base = "RDM\nDIM M\nWL 550\nEPD 10\nYAN 3\nSO 0 ";
    const std::string rest = "\nS 50 5 N-BK7_SCHOTT\n  CIR 10\n  STO\nS 0 40\n  CIR 10\nSI 0 0\n";
    WriteFile(dir.Path("near.seq"), base + "200" + rest);
    WriteFile(dir.Path("far.seq"), base + "1E10" + rest);
    // Two inputs in one run, so -o is given the directory and each output takes its input's name.
    ASSERT_EQ(RunCli({"-q", dir.Path("near.seq"), dir.Path("far.seq"), "-o", dir.Path("")}).status, 0);
    // 200 * 0.052408 = 10.4816, negative because a ray that rises towards surface 1 has to start
    // below the axis.
    EXPECT_NE(ReadTextFile(dir.Path("near.inr")).find("\nSOURCE POSITION 0.000000 -10.481556 0.000000\n"),
              std::string::npos);
    // The distant object is written as a direction instead: sin 3 = 0.052336 and cos 3 = 0.998630,
    // with positive Y for the same rising ray.
    EXPECT_NE(ReadTextFile(dir.Path("far.inr")).find("\nSOURCE DIRECTION 0.000000 0.052336 0.998630\n"),
              std::string::npos);
}
