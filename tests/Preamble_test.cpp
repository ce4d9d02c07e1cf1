/*
 * Tests the text that the INR writer puts out for the run date, the header, the wavelengths with
 * their coatings, and the private glasses. The writer tests fill a Lens and WriteOptions by hand,
 * bind them with a WriterState and an InrStream in an InrWriter, call one Write function and
 * compare the stream's whole text, so blanks, commas and line breaks count. Where a date is part
 * of an expected text, SOURCE_DATE_EPOCH is set first, because the result would otherwise change
 * with the clock.
 */
#include "inrwrite/Preamble.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "inrwrite/InrStream.h"
#include "inrwrite/InrWriter.h"
#include "inrwrite/WriteOptions.h"
#include "lens/Lens.h"

namespace {

// Sets an environment variable for one test and puts the old value back.

// "Www Mmm dd hh:mm:ss yyyy" with English names.
bool HasDateForm(const std::string& text)
{
    // Each name takes four characters with its blank, so a real name is found at a multiple of 4:
    // "Tue " at 8. A shifted piece such as "un M" is found at 1 and fails.
    const std::string days = "Sun Mon Tue Wed Thu Fri Sat ";
    const std::string months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";
    auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // Must come before the checks below, which index up to position 23 without testing the length.
    if (text.size() != 24) return false;
    // A name that is not found gives npos, the largest size_t, whose remainder by 4 is 3, so it is
    // rejected without a test of its own.
    if (days.find(text.substr(0, 4)) % 4 != 0 || months.find(text.substr(4, 4)) % 4 != 0) return false;
    // A day below 10 is padded with a blank, as in "Jan  1", so position 8 may be a blank but
    // position 9 must be a digit.
    if (!(text[8] == ' ' || digit(8)) || !digit(9) || text[10] != ' ') return false;
    for (std::size_t i : {11u, 12u, 14u, 15u, 17u, 18u, 20u, 21u, 22u, 23u})
        if (!digit(i)) return false;
    return text[13] == ':' && text[16] == ':' && text[19] == ' ';
}

// The wavelength part of a translation: its lens, and options with the
// mirror reflectivity.
std::string WavelengthsAndCoatings(const std::vector<double>& wavelengths, double reflectivity = 1.0)
{
    Lens lens;
    WriteOptions options;
    lens.m_wavelengths = wavelengths;
    // The count is a field of its own beside the vector; both are set here so that they agree,
    // also for an empty list.
    lens.m_wavelengthCount = static_cast<int>(wavelengths.size());
    options.m_mirrorReflectivity = reflectivity;
    InrStream file;
    WriterState state;
    InrWriter w{lens, options, state, file};
    WriteWavelengthsAndCoatings(w);
    return file.Text();
}

}  // namespace

// The expected hours carry no zone offset, so a date made in local time would fail on a machine
// away from UTC. 951782400 falls on 29 February 2000, a leap day in a century year.
TEST(RunDateText, ReproducibleEpochIsWrittenInUtc)
{
    struct Case {
        const char* epoch;
        const char* text;
    };
    const Case cases[] = {
        {"0", "Thu Jan  1 00:00:00 1970"},
        {"1700000000", "Tue Nov 14 22:13:20 2023"},
        {"951782400", "Tue Feb 29 00:00:00 2000"},
    };
    for (const Case& c : cases) {
        ScopedEnv env("SOURCE_DATE_EPOCH", c.epoch);
        EXPECT_EQ(RunDateText(), c.text) << c.epoch;
    }
}

TEST(RunDateText, InvalidEpochFallsBackToTheCurrentTime)
{
    // Empty, not a number, digits with a tail, negative, a leading blank, and a number too large
    // for 64 bits.
    for (const char* epoch : {"", "abc", "12x", "-5", " 12", "99999999999999999999999"}) {
        ScopedEnv env("SOURCE_DATE_EPOCH", epoch);
        const std::string text = RunDateText();
        EXPECT_TRUE(HasDateForm(text)) << epoch << ": " << text;
        // The current time has no fixed text to compare with. A bad value read as 0 would still
        // have the right form, so the start of 1970 is ruled out separately.
        EXPECT_NE(text, "Thu Jan  1 00:00:00 1970") << epoch;
    }
    ScopedEnv unset("SOURCE_DATE_EPOCH", nullptr);
    EXPECT_TRUE(HasDateForm(RunDateText()));
}

TEST(WriteHeader, UnitsFollowTheDimLetter)
{
    ScopedEnv env("SOURCE_DATE_EPOCH", "0");
    // The part common to all cases. It ends without a line break because the units text brings its
    // own; with the letter '\0' nothing follows "SYSTEM NEW".
    const std::string comments =
        "!!CODE V to LUMARA translation Thu Jan  1 00:00:00 1970\n\n"
        "!!CODE V file /lenses/double gauss.seq\n"
        "!!CODE V Header Double Gauss f/2\n"
        "!!Title \n"
        "!!Designers initials JQ\n"
        "\n$case upper"
        "\nSYSTEM NEW";
    struct Case {
        char letter;
        const char* units;
    };
    const Case cases[] = {
        {'M', "\nUNITS MILLIMETERS\n"},
        {'C', "\nUNITS CENTIMETERS\n"},
        {'I', "\nUNITS INCHES\n"},
        {'\0', ""},
    };
    for (const Case& c : cases) {
        Lens lens;
        WriteOptions options;
        options.m_inputPath = "/lenses/double gauss.seq";
        lens.m_lensTitle = "Double Gauss f/2";
        lens.m_designerInitials = "JQ";
        lens.m_unitLetter = c.letter;
        InrStream file;
        WriterState state;
        InrWriter w{lens, options, state, file};
        WriteHeader(w);
        // The letter is printed as a number, since '\0' would not be readable in a failure
        // message: 'M' shows as 77, no letter as 0.
        EXPECT_EQ(file.Text(), comments + c.units) << static_cast<int>(c.letter);
    }
}

TEST(WriteWavelengthsAndCoatings, ListAndCoatingRowsBreakAfterFiveValues)
{
    struct Case {
        std::vector<double> wavelengths;
        const char* text;
    };
    // The counts 0, 1, 5, 6 and 7 lie around the two changes of form: the plural heading from two
    // values on, and five values to a line. With exactly five, the wavelength list already breaks
    // after the fifth, leaving NM alone on its line, while a coating row breaks only before a
    // sixth pair. With none, the line break that belongs to the first pair is missing, so
    // 'TRANSMIT' follows the heading directly.
    const Case cases[] = {
        {{},
         "\nWAVELENGTH,\n"
         "      NM\n"
         "\nCOATING PROPERTIES   'TRANSMIT'\n"
         "   'REFLECT'\n "},
        {{587.56},
         "\nWAVELENGTH,\n"
         "      587.56      NM\n"
         "\nCOATING PROPERTIES"
         "\n   0.0000  1.0000,   'TRANSMIT'\n"
         "\n   1.0000  0.0000,   'REFLECT'\n "},
        {{486.13, 587.56, 656.27, 706.52, 1014.0},
         "\nWAVELENGTHS,\n"
         "      486.13      587.56      656.27      706.52     1014.00,\n"
         "      NM\n"
         "\nCOATING PROPERTIES"
         "\n   0.0000  1.0000,   0.0000  1.0000,   0.0000  1.0000,   0.0000  1.0000,   0.0000  1.0000,"
         "   'TRANSMIT'\n"
         "\n   1.0000  0.0000,   1.0000  0.0000,   1.0000  0.0000,   1.0000  0.0000,   1.0000  0.0000,"
         "   'REFLECT'\n "},
        {{400, 450, 500, 550, 600, 650},
         "\nWAVELENGTHS,\n"
         "      400.00      450.00      500.00      550.00      600.00,\n"
         "      650.00      NM\n"
         "\nCOATING PROPERTIES"
         "\n   0.0000  1.0000,   0.0000  1.0000,   0.0000  1.0000,   0.0000  1.0000,   0.0000  1.0000,"
         "\n   0.0000  1.0000,   'TRANSMIT'\n"
         "\n   1.0000  0.0000,   1.0000  0.0000,   1.0000  0.0000,   1.0000  0.0000,   1.0000  0.0000,"
         "\n   1.0000  0.0000,   'REFLECT'\n "},
        {{400, 450, 500, 550, 600, 650, 700},
         "\nWAVELENGTHS,\n"
         "      400.00      450.00      500.00      550.00      600.00,\n"
         "      650.00      700.00      NM\n"
         "\nCOATING PROPERTIES"
         "\n   0.0000  1.0000,   0.0000  1.0000,   0.0000  1.0000,   0.0000  1.0000,   0.0000  1.0000,"
         "\n   0.0000  1.0000,   0.0000  1.0000,   'TRANSMIT'\n"
         "\n   1.0000  0.0000,   1.0000  0.0000,   1.0000  0.0000,   1.0000  0.0000,   1.0000  0.0000,"
         "\n   1.0000  0.0000,   1.0000  0.0000,   'REFLECT'\n "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WavelengthsAndCoatings(c.wavelengths), c.text) << c.wavelengths.size() << " wavelengths";
    }
}

TEST(WriteWavelengthsAndCoatings, ReflectRowCarriesTheMirrorReflectivity)
{
    // Only the first number of each REFLECT pair follows the reflectivity; the second stays 0.0000
    // and the TRANSMIT row is unchanged.
    EXPECT_EQ(WavelengthsAndCoatings({550.0, 650.0}, 0.95),
              "\nWAVELENGTHS,\n"
              "      550.00      650.00      NM\n"
              "\nCOATING PROPERTIES"
              "\n   0.0000  1.0000,   0.0000  1.0000,   'TRANSMIT'\n"
              "\n   0.9500  0.0000,   0.9500  0.0000,   'REFLECT'\n ");
}

// The gradient glass stands between ordinary ones, so the expected text also shows that skipping
// it does not end the loop. A full line of five wavelengths ends with its own line break, which
// leaves an empty line before MEDIA for 'FIVE' but not for 'ONE' or 'Six'. Five indices end with a
// comma and push the name to the next line.
TEST(WritePrivateMedia, EachOrdinaryGlassRestatesItsWavelengths)
{
    const double w1[] = {587.56};
    const double n1[] = {1.5};
    const double w5[] = {450, 500, 550, 600, 650};
    const double n5[] = {1.51, 1.52, 1.53, 1.54, 1.55};
    const double w6[] = {450, 500, 550, 600, 650, 700};
    const double n6[] = {1.61, 1.62, 1.63, 1.64, 1.65, 1.66};

    Lens lens;
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("ONE", 1, w1, n1));
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("GRIN", 1, w1, n1));
    // back() is the glass just added, so this has to stay directly after its push_back.
    lens.m_privateGlasses.back()->m_gradientKind = 1;
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("FIVE", 5, w5, n5));
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("Six", 6, w6, n6));

    InrStream file;
    const WriteOptions options;
    WriterState state;
    InrWriter writer{lens, options, state, file};
    WritePrivateMedia(writer);
    EXPECT_EQ(file.Text(),
              "\n\nWAVELENGTH,\n"
              "      587.56"
              "\nMEDIA\n"
              "    1.500000    'ONE'\n"
              "\n\nWAVELENGTHS,\n"
              "      450.00      500.00      550.00      600.00      650.00\n"
              "\nMEDIA\n"
              "    1.510000    1.520000    1.530000    1.540000    1.550000,\n"
              "    'FIVE'\n"
              "\n\nWAVELENGTHS,\n"
              "      450.00      500.00      550.00      600.00      650.00,\n"
              "      700.00"
              "\nMEDIA\n"
              "    1.610000    1.620000    1.630000    1.640000    1.650000,\n"
              "    1.660000    'Six'\n");
}

// With no ordinary glass even the WAVELENGTH and MEDIA headings must be absent. The kind is 3 here
// and 1 in the test above, so the skipping is not tied to one gradient kind.
TEST(WritePrivateMedia, GradientGlassesAloneWriteNothing)
{
    const double w[] = {587.56};
    const double n[] = {1.5};
    Lens lens;
    lens.m_privateGlasses.push_back(std::make_unique<PRVCatGlass>("GRIN", 1, w, n));
    lens.m_privateGlasses.back()->m_gradientKind = 3;
    InrStream file;
    const WriteOptions options;
    WriterState state;
    InrWriter writer{lens, options, state, file};
    WritePrivateMedia(writer);
    EXPECT_EQ(file.Text(), "");
}
