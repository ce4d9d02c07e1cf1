/*
 * Checks the INTERFACE COATING text that WriteInterfaceCoating produces for surface 1, comparing
 * whole strings so that spacing and line breaks count. The tests build a surface with Interface,
 * adjust its mirror, diffraction or lens module fields, and pass it to Write, which seeds a new
 * TestWriter with the hologram role and entity numbers before the call. Because that state is set
 * by hand, no diffraction function has to be written first and no case inherits state from the one
 * before.
 */
#include "inrwrite/InterfaceCoating.h"

#include <gtest/gtest.h>

#include <string>

#include "WriterSupport.h"

namespace {

// Sets only the two media. The other fields keep their defaults, and tests that change nothing
// more rely on those meaning a refracting surface without diffraction.
CODEVSurf Interface(const char* before, const char* after)
{
    CODEVSurf s;
    s.m_prevMaterial = before;
    s.m_material = after;
    return s;
}

// entities: the file's newest entity number, and that of the surface's
// diffraction function (0: none written).
std::string Write(const CODEVSurf& s, int coatingMode, int annotate, HologramRole role = HologramRole::kNone,
                  int entities = 0, int diffracts = 0)
{
    TestWriter t(annotate != 0);
    // The role and the diffraction entity must sit in entry 1, the index handed to
    // WriteInterfaceCoating below.
    t.state.Entry(1).m_hologramRole = role;
    t.state.m_entityCount = entities;
    t.state.Entry(1).m_diffractEntity = diffracts;
    WriteInterfaceCoating(t.w, s, 1, coatingMode);
    return t.file.Text();
}

}  // namespace

TEST(WriteInterfaceCoating, LineFollowsMirrorAndCoatingMode)
{
    struct Case {
        int mirror;
        int coatingMode;
        int annotate;
        const char* text;
    };
    // The coating mode only chooses between TRANSMIT and BARE; a mirror is REFLECT in both modes
    // and names no media. Material names are turned round at the underscore, so BK7_SCHOTT is
    // written as SCHOTT_BK7.
    const Case cases[] = {
        {0, 0, 0, "\n  INTERFACE COATING \"TRANSMIT\"  \"SCHOTT_BK7\"  \"SCHOTT_F2\""},
        {0, 0, 1, "\n  INTERFACE COATING of type \"TRANSMIT\"  between media \"SCHOTT_BK7\" and  \"SCHOTT_F2\""},
        {0, 1, 0, "\n  INTERFACE COATING \"BARE\"  \"SCHOTT_BK7\"  \"SCHOTT_F2\""},
        {0, 1, 1, "\n  INTERFACE COATING \"BARE\" substrate between media \"SCHOTT_BK7\" and  \"SCHOTT_F2\""},
        {1, 0, 0, "\n  INTERFACE COATING \"REFLECT\" "},
        {1, 1, 0, "\n  INTERFACE COATING \"REFLECT\" "},
        {1, 0, 1, "\n  INTERFACE COATING of type \"REFLECT\" "},
        {1, 1, 1, "\n  INTERFACE COATING of type \"REFLECT\" "},
    };
    for (const Case& c : cases) {
        CODEVSurf s = Interface("BK7_SCHOTT", "F2_SCHOTT");
        s.m_isMirror = c.mirror;
        EXPECT_EQ(Write(s, c.coatingMode, c.annotate), c.text)
            << "mirror " << c.mirror << " mode " << c.coatingMode << " annotate " << c.annotate;
        // The turned names belong to the text alone; the surface must still hold its own.
        EXPECT_EQ(s.m_prevMaterial, "BK7_SCHOTT");
        EXPECT_EQ(s.m_material, "F2_SCHOTT");
    }
}

TEST(WriteInterfaceCoating, DiffractionReferenceAndOrder)
{
    const std::string line = "\n  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"MODEL1\"";
    // The reference counts back from the newest entity (.1) to the
    // diffraction function, whatever the surface wrote after it.
    struct Case {
        const char* what;
        int type;
        int order;
        double coeff81;
        int entities, diffracts;
        const char* diffraction;
    };
    // The reference is entities - diffracts + 1: 7 and 6 give .2, 10 and 6 give .5. With diffracts
    // 0 the whole tail is left out, even for type 3. Type 4 ignores m_diffractOrder and cuts
    // coefficient 81 towards zero, so 1.9 gives 1 and -1.9 gives -1.
    const Case cases[] = {
        {"the shape after the function", 1, -1, 0.0, 7, 6, "  DIFFRACT  .2  -1"},
        {"shape and fresnel base after it", 1, -1, 0.0, 8, 6, "  DIFFRACT  .3  -1"},
        {"four CPC edges after it", 4, 0, 1.0, 10, 6, "  DIFFRACT  .5  1"},
        {"radial phase", 3, 2, 0.0, 3, 2, "  DIFFRACT  .2  2"},
        {"SPS order 1.9", 4, 7, 1.9, 2, 1, "  DIFFRACT  .2  1"},
        {"SPS order -1.9", 4, 7, -1.9, 2, 1, "  DIFFRACT  .2  -1"},
        {"a hologram that wrote no function", 3, 1, 0.0, 5, 0, ""},
        {"a two-point hologram without HCT", 0, 5, 0.0, 6, 5, "  DIFFRACT  .2  5"},
        {"no diffraction", 0, 5, 0.0, 5, 0, ""},
    };
    for (const Case& c : cases) {
        CODEVSurf s = Interface("AIR", "MODEL1");
        s.m_diffractType = c.type;
        s.m_diffractOrder = c.order;
        s.m_coeffs.assign(85, 0.0);
        s.m_coeffs[81] = c.coeff81;
        EXPECT_EQ(Write(s, 0, 0, HologramRole::kNone, c.entities, c.diffracts), line + c.diffraction) << c.what;
    }
}

TEST(WriteInterfaceCoating, AnnotatedDiffraction)
{
    CODEVSurf s = Interface("AIR", "GLASS");
    s.m_diffractType = 1;
    s.m_diffractOrder = -1;
    EXPECT_EQ(Write(s, 1, 1, HologramRole::kNone, 2, 1),
              "\n  INTERFACE COATING \"BARE\" substrate between media \"AIR\" and  \"GLASS\""
              " with DIFFRACTing function .2  diffraction order -1");
}

TEST(WriteInterfaceCoating, SpsOrderWithoutCoefficientArrayIsZero)
{
    // m_coeffs stays empty, so there is no element 81 to read and the order falls back to 0. The
    // reference is still written: 6 - 1 + 1 = .6.
    CODEVSurf s = Interface("AIR", "GLASS");
    s.m_diffractType = 4;
    s.m_shapeKind = kShapeSpsCpc;
    EXPECT_EQ(Write(s, 0, 0, HologramRole::kNone, 6, 1),
              "\n  INTERFACE COATING \"TRANSMIT\"  \"AIR\"  \"GLASS\"  DIFFRACT  .6  0");
}

TEST(WriteInterfaceCoating, HologramObjectsKeepOneMediumOnBothSides)
{
    struct Case {
        HologramRole role;
        const char* before;
        const char* after;
        const char* writtenBefore;
        const char* writtenAfter;
    };
    // In these rows kTwoPoint replaces AIR behind the surface with the medium in front, and kPhase
    // replaces AIR in front with the medium behind. The opposite pairs, and kNone, stay as given.
    const Case cases[] = {
        {HologramRole::kTwoPoint, "GLASS", "AIR", "GLASS", "GLASS"},
        {HologramRole::kTwoPoint, "AIR", "GLASS", "AIR", "GLASS"},
        {HologramRole::kPhase, "AIR", "GLASS", "GLASS", "GLASS"},
        {HologramRole::kPhase, "GLASS", "AIR", "GLASS", "AIR"},
        {HologramRole::kNone, "GLASS", "AIR", "GLASS", "AIR"},
    };
    for (const Case& c : cases) {
        const CODEVSurf s = Interface(c.before, c.after);
        EXPECT_EQ(Write(s, 0, 0, c.role), std::string("\n  INTERFACE COATING \"TRANSMIT\"  \"") + c.writtenBefore +
                                              "\"  \"" + c.writtenAfter + "\"")
            << static_cast<int>(c.role) << " " << c.before << "/" << c.after;
    }
}

TEST(WriteInterfaceCoating, LensModuleWritesNothing)
{
    CODEVSurf s = Interface("AIR", "AIR");
    // The lens module flag wins over the diffraction type and hologram role that are also set
    // here.
    s.m_isLensModule = 1;
    s.m_diffractType = 1;
    EXPECT_EQ(Write(s, 0, 1, HologramRole::kTwoPoint), "");
}
