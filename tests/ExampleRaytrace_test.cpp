/*
 * Pins down the text that WriteExampleRaytrace emits for small lenses built in memory. A test
 * usually takes the two-surface lens, overrides the fields it cares about, passes it to Write and
 * compares the returned string. The output has two halves, a profile plot and a rendering, which
 * repeat the same grid, source and move statements. That is why most checks expect a count of 2: a
 * statement missing from one half gives 1 and fails.
 */
#include "inrwrite/ExampleRaytrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inrwrite/InrStream.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/WriteOptions.h"
#include "lens/CODEVSurf.h"
#include "lens/Lens.h"

namespace {

// Object surface and surface 1 at global Z 5 with aperture radius 7.5.
Lens TwoSurfaceLens(double objectThickness)
{
    Lens lens;
    lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
    lens.m_surfaces.push_back(std::make_unique<CODEVSurf>());
    // Index of the last surface, not a count: 1 with two surfaces in the vector.
    lens.m_lastSurface = 1;
    lens.m_surfaces[0]->m_thickness = objectThickness;
    lens.m_surfaces[1]->m_thickness = 3.0;
    lens.m_surfaces[1]->m_aperture[0] = 7.5;
    // Row 2, column 3 is the Z translation. It supplies the 5.000000 in the grid lines and the
    // offset in source positions, for example 5 - 100 = -95.
    lens.m_surfaces[1]->m_placement.At(2, 3) = 5.0;
    lens.m_refWavelength = 587.56;
    return lens;
}

// Builds a new stream and writer state per call, so output from one case cannot leak into the
// next.
std::string Write(const Lens& lens, const WriteOptions& options = {})
{
    InrStream file;
    WriterState state;
    InrWriter w{lens, options, state, file};
    WriteExampleRaytrace(w);
    return file.Text();
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    // Resumes one character after the last hit, so overlapping matches would count too.
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
}

}  // namespace

TEST(WriteExampleRaytrace, ObjectAtInfinityWithVignetting)
{
    Lens lens = TwoSurfaceLens(1e10);
    lens.m_epdSemi = 10.0;
    lens.m_fieldType = 0;
    lens.m_fieldX = {0.0, 0.0};
    lens.m_fieldY = {5.0, 10.0};
    // Only the first entry shows up in the expected text: 10 * (1 - 0.2) = 8 is the upper Y limit,
    // while 0.5 would give 5. The field works alike, with 5 degrees giving sine 0.087156 and
    // cosine 0.996195.
    lens.m_vignetUpY = {0.2, 0.5};
    EXPECT_EQ(Write(lens),
              "\n\nWAVELENGTH  587.560000"
              "\nGRID ELLIPTIC Z 5.000000 -10.000000 10.000000 -10.000000 8.000000 2@11"
              "\nSOURCE DIRECTION 0.000000 0.087156 0.996195"
              "\nMOVE TO Z -20.000000"
              "\nWINDOW Y Z\nPIXEL 362\nPROFILE OVERLAY\nTRACE PLOT\n"
              "\n$IO VECTOR REWIND\nRAYS 0\n"
              "\nGRID ELLIPTIC Z 5.000000 -10.000000 10.000000 -10.000000 8.000000 2@11"
              "\nSOURCE DIRECTION 0.000000 0.087156 0.996195"
              "\nMOVE TO Z -20.000000"
              "\nWINDOW Y Z\nPIXEL 362\nPLOT FACETS 3 3 OVERLAY\nTRACE PLOT\n$VIEW");
}

TEST(WriteExampleRaytrace, AnnotationCommentsOpenBothHalves)
{
    Lens lens = TwoSurfaceLens(100.0);
    WriteOptions options;
    options.m_annotate = 1;
    lens.m_fieldType = 1;
    const std::string text = Write(lens, options);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(text.rfind("\n!!Setup example profile and raytrace at reference wavelength\n\nWAVELENGTH  587.560000", 0),
              0u);
    EXPECT_NE(text.find("TRACE PLOT\n\n\n!!Setup example rendering and raytrace at reference wavelength"
                        "\n$IO VECTOR REWIND"),
              std::string::npos);
}

TEST(WriteExampleRaytrace, SourceStatementByFieldTypeAndDistance)
{
    struct Case {
        const char* what;
        int fieldType;
        double objectThickness;
        double fieldY;
        const char* source;  // empty: no source statement
    };
    // For angles, a thickness of 0 or of 1e8 and above counts as infinity and gives a direction. A
    // finite object gives a point: -100 * tan(5 deg) = -8.748866 at Z 5 - 100 = -95. Type 3 writes
    // a position even at 1e10.
    const Case cases[] = {
        {"angle, infinity", 0, 1e10, 5.0, "\nSOURCE DIRECTION 0.000000 0.087156 0.996195"},
        {"angle, thickness 0", 0, 0.0, 5.0, "\nSOURCE DIRECTION 0.000000 0.087156 0.996195"},
        {"angle, exactly 1e8", 0, 1e8, 5.0, "\nSOURCE DIRECTION 0.000000 0.087156 0.996195"},
        {"angle, finite: the object point opposite the angle", 0, 100.0, 5.0, "\nSOURCE POSITION 0.000000 -8.748866 -95.000000"},
        {"object height", 1, 100.0, 10.0, "\nSOURCE POSITION 0.000000 10.000000 -95.000000"},
        {"paraxial image height", 2, 100.0, 10.0, "\nSOURCE POSITION 0.000000 10.000000 -95.000000"},
        {"real image height", 3, 1e10, 10.0, "\nSOURCE POSITION 0.000000 10.000000 -9999999995.000000"},
        {"unknown field type", 4, 100.0, 10.0, ""},
    };
    for (const Case& c : cases) {
        Lens lens = TwoSurfaceLens(c.objectThickness);
        lens.m_fieldType = c.fieldType;
        lens.m_fieldX = {0.0};
        lens.m_fieldY = {c.fieldY};
        const std::string text = Write(lens);
        if (*c.source) {
            EXPECT_EQ(Count(text, c.source), 2u) << c.what;
            // Fixes the order as well: the source must sit directly between the grid and the move.
            EXPECT_NE(text.find(std::string("2@11") + c.source + "\nMOVE TO Z"), std::string::npos) << c.what;
        }
        // Counting the bare keyword also catches an extra source statement of the other kind.
        EXPECT_EQ(Count(text, "SOURCE"), *c.source ? 2u : 0u) << c.what;
        EXPECT_EQ(Count(text, "\nMOVE TO Z"), 2u) << c.what;
    }
}

// Neither the helper nor this test fills the field vectors, so the writer has no first entry to
// read and must fall back to 0 for X and Y.
TEST(WriteExampleRaytrace, MissingFieldsReadAsZero)
{
    Lens lens = TwoSurfaceLens(100.0);
    lens.m_fieldType = 1;
    EXPECT_EQ(Count(Write(lens), "\nSOURCE POSITION 0.000000 0.000000 -95.000000"), 2u);
}

TEST(WriteExampleRaytrace, GridSemiApertureAndLimits)
{
    struct Case {
        const char* what;
        double na;
        double epdSemi;
        double objectThickness;
        std::vector<double> lowX, upX, lowY, upY;
        const char* grid;
    };
    // The semi-aperture is chosen by priority. A nonzero object NA wins over the pupil: 100 *
    // tan(asin(0.1)) = 10.050378, not 10. Next comes the pupil, then the 7.5 aperture of surface
    // 1. Each vignetting factor shrinks its own side, so lower X 0.1 gives -10 * (1 - 0.1) = -9.
    const Case cases[] = {
        {"aperture of surface 1", 0.0, 0.0, 1e10, {}, {}, {}, {},
         "\nGRID ELLIPTIC Z 5.000000 -7.500000 7.500000 -7.500000 7.500000 2@11"},
        {"entrance pupil", 0.0, 10.0, 1e10, {}, {}, {}, {},
         "\nGRID ELLIPTIC Z 5.000000 -10.000000 10.000000 -10.000000 10.000000 2@11"},
        {"object NA", 0.1, 10.0, 100.0, {}, {}, {}, {},
         "\nGRID ELLIPTIC Z 5.000000 -10.050378 10.050378 -10.050378 10.050378 2@11"},
        {"four vignetting factors", 0.0, 10.0, 1e10, {0.1}, {0.2}, {0.3}, {0.4},
         "\nGRID ELLIPTIC Z 5.000000 -9.000000 8.000000 -7.000000 6.000000 2@11"},
    };
    for (const Case& c : cases) {
        Lens lens = TwoSurfaceLens(c.objectThickness);
        lens.m_objectNA = c.na;
        lens.m_epdSemi = c.epdSemi;
        lens.m_vignetLowX = c.lowX;
        lens.m_vignetUpX = c.upX;
        lens.m_vignetLowY = c.lowY;
        lens.m_vignetUpY = c.upY;
        EXPECT_EQ(Count(Write(lens), c.grid), 2u) << c.what;
    }
}

TEST(WriteExampleRaytrace, StartPlaneMovesBackByNegativeThickness)
{
    struct Case {
        double thickness;
        const char* move;
    };
    // With a semi-aperture of 10 the start plane is at -20. Positive or zero thickness leaves it
    // there, while -4 moves it to -20 - 4 = -24.
    const Case cases[] = {
        {3.0, "\nMOVE TO Z -20.000000\n"},
        {0.0, "\nMOVE TO Z -20.000000\n"},
        {-4.0, "\nMOVE TO Z -24.000000\n"},
    };
    for (const Case& c : cases) {
        Lens lens = TwoSurfaceLens(1e10);
        lens.m_epdSemi = 10.0;
        lens.m_surfaces[1]->m_thickness = c.thickness;
        EXPECT_EQ(Count(Write(lens), c.move), 2u) << c.thickness;
    }
}

TEST(WriteExampleRaytrace, LensWithoutSurfacesStillEndsTheBlock)
{
    Lens lens;
    const std::string text = Write(lens);
    EXPECT_EQ(Count(text, "GRID ELLIPTIC Z"), 2u);
    // The closing statement is 6 characters long including its newline, so this compares the very
    // end of the text.
    EXPECT_EQ(text.substr(text.size() - 6), "\n$VIEW");
}
