// The corrugated construction and variant of series 186 over a library made in memory: the tables, end
// and pitching types, the album cushion, the head dimensions, the end lengths, the layout into 1.0 m links
// with its sheets question, and the record.
#include "Series186Fixture.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

// Answers the family's layout question with a set answer and counts the questions; installed while it
// lives.
class TTestSheetsChooser : public ICulvertLayoutChooser {
public:
    // SetCulvertLayoutChooser hands back the chooser it replaces, and that one is kept in FBefore,
    // so whatever was installed under "corrugated" survives the test.
    TTestSheetsChooser() { FBefore = SetCulvertLayoutChooser(QStringLiteral("corrugated"), this); }
    // Puts the earlier chooser back. Nested choosers must therefore go in the reverse order of
    // their making, or a chooser already destroyed would be installed again.
    ~TTestSheetsChooser() override { SetCulvertLayoutChooser(QStringLiteral("corrugated"), FBefore); }
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override {
        ++Asked;
        Kind = question.Kind;
        // Answer starts empty, so a test that sets nothing gives the reply that the layout takes
        // as a cancel.
        return Answer;
    }
    std::optional<int32_t> Answer;
    int32_t Asked = 0;
    // Stays -1 until the first question, so a test can tell "not asked" from a real kind.
    int32_t Kind = -1;

private:
    ICulvertLayoutChooser* FBefore = nullptr;
};

// Gives each test a fresh variant bound to a filled library: one pipe of 2.0 m with end type 0 at
// both sides. The construction is declared before the variant because the variant keeps a pointer
// to it; members are destroyed in reverse order, so the variant goes first. The variant has no
// culvert behind it, and the tests set through the Force calls what a culvert would otherwise
// supply.
struct T186 : testing::Test {
    T186() {
        Fill186Library(c);
        v.SetConstruction(&c);
        v.Force(1, 2.0);
        v.ForceEnds(0, 0);
    }
    TTest186Construction c;
    TTest186Variant v{nullptr};
};

const std::string BadSize = "Неверно задан размер трубы. Измените размер трубы или начальные данные: режим "
                            "протекания, расход воды или отметку русла";

} // namespace

// ------------------------------------------------------------------------------------------ construction

TEST(Goffered186Construction, TablesByRoadKindAndNorthernShift) {
    TGofferedRoundCulvertConstruction186 c;
    EXPECT_EQ(c.GetClassGUID(), QUuid::fromString(u"{CAA69FD5-56E8-4346-9464-C1AB592700EB}"));
    struct TCase {
        uint8_t Road;
        bool Northern;
        std::vector<double> Diameters, Fills;
    };
    // Northern design drops the diameters below 1.5 m and renumbers the rest from 0. Index 0 for a
    // northern road is thus 1.5 m with a fill of 8.3 m, the pair that stands at index 2 in the
    // ordinary build. The fills must shift together with the diameters.
    const TCase cases[] = {
        {0, false, {1.0, 1.2, 1.5, 2.0, 2.5}, {13.2, 10.6, 8.3, 6.0, 4.7}},
        {1, false, {1.0, 1.2, 1.5, 2.0}, {12.6, 10.0, 7.4, 4.4}},
        {0, true, {1.5, 2.0, 2.5}, {8.3, 6.0, 4.7}},
        {1, true, {1.5, 2.0}, {7.4, 4.4}},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(int(k.Road) * 10 + int(k.Northern));
        // The count has to be fatal when wrong, since the loop below indexes both tables by the
        // expected size.
        ASSERT_EQ(c.GetDiameterCount(k.Road, k.Northern), int32_t(k.Diameters.size()));
        for (int32_t i = 0; i < int32_t(k.Diameters.size()); ++i) {
            EXPECT_EQ(c.GetDiameter(i, k.Road, k.Northern), k.Diameters[size_t(i)]);
            EXPECT_EQ(c.GetMaxFillHeightByIndex(i, 5, k.Road, k.Northern), k.Fills[size_t(i)]);
        }
        // One index past the end gives 0 instead of an error; callers can't rely on an exception
        // here.
        EXPECT_EQ(c.GetDiameter(int32_t(k.Diameters.size()), k.Road, k.Northern), 0);
    }
    EXPECT_EQ(c.GetVerticalEndMaxDiameter(), 2.0);
}

TEST(Goffered186Construction, DischargesByRegimeEndAndRoadKind) {
    TGofferedRoundCulvertConstruction186 c;
    struct TCase {
        int32_t Regime, End, Index;
        uint8_t Road;
        bool Northern;
        double Q;
    };
    // Columns are regime, end, index, road kind, build, discharge. The index counts within the
    // table of that road kind and build: 7.1 stands at railway index 3 in the ordinary build and
    // at index 1 in the northern one, both being the 2.0 m pipe. Road index 4 is 2.5 m, above
    // GetVerticalEndMaxDiameter, so end 0 gives 0 there while end 1 gives 18.0. On roads a regime
    // outside the table also gives 0, and so does an end outside it.
    const TCase cases[] = {
        {0, 0, 0, 0, false, 1.26}, {0, 1, 3, 0, false, 7.64},  {1, 0, 1, 0, false, 2.76},
        {1, 1, 4, 0, false, 18.0}, {0, 1, 2, 0, true, 14.34},  {1, 0, 0, 0, true, 5.0},
        {0, 0, 4, 0, false, 0},    {0, 0, 1, 1, false, 1.31},  {0, 1, 3, 1, false, 7.1},
        // Railways ignore the regime.
        {1, 0, 1, 1, false, 1.31}, {1, 1, 1, 1, true, 7.1},    {2, 0, 2, 1, false, 3.0},
        {0, 2, 0, 0, false, 0},    {2, 0, 0, 0, false, 0},
    };
    for (const TCase& k : cases)
        EXPECT_EQ(c.GetMaxDischargeByIndex(k.Regime, k.End, k.Index, k.Road, k.Northern), k.Q)
            << k.Regime << k.End << k.Index << int(k.Road) << k.Northern;
}

TEST(Goffered186Construction, EndTypesByDiameterSoilAndBuild) {
    TGofferedRoundCulvertConstruction186 c;
    const QString vs = QStringLiteral("Вертикальный торец с блоком экрана");
    const QString bs = QStringLiteral("Скошенный торец с блоком экрана");
    const QString vp = QStringLiteral("Вертикальный торец с цементно-грунтовой перемычкой");
    const QString bp = QStringLiteral("Скошенный торец с цементно-грунтовой перемычкой");
    struct TCase {
        double D;
        int32_t Soil;
        bool Northern;
        THeadTypes Types;
    };
    // Two rules combine. By diameter, the vertical ends reach up to 2.0 m and the bevelled ones
    // begin at 2.0 m, so only that size offers both. By ground, the screen-block ends vanish in
    // northern design, while the plug ends need soil 1 or northern design. For example, 2.0 m on
    // soil 0 gives the two screen-block ends, and the same pipe in northern design gives the two
    // plug ends.
    const TCase cases[] = {
        {1.5, 0, false, {vs}},
        {1.0, 1, false, {vs, vp}},
        {1.5, 1, true, {vp}},
        {2.0, 0, false, {vs, bs}},
        {2.0, 0, true, {vp, bp}},
        {2.0, 1, false, {vs, vp, bs, bp}},
        {2.5, 1, false, {bs, bp}},
        {2.5, 0, true, {bp}},
    };
    for (const TCase& k : cases)
        // Neither the discharge nor the regime, road kind or side narrows the list.
        EXPECT_EQ(c.GetHeadTypes(2, 1, k.D, 1000.0, k.Soil, false, 1, k.Northern), k.Types)
            << k.D << " " << k.Soil << " " << k.Northern;
}

TEST(Goffered186Construction, PitchingTypesByRockFillLimit) {
    TGofferedRoundCulvertConstruction186 c;
    const TPitchings four = {QStringLiteral("Без укрепления"), QStringLiteral("Монолитный бетон"),
                             QStringLiteral("Плиты П1"), QStringLiteral("Плиты ГП")};
    TPitchings five = four;
    five.push_back(QStringLiteral("Каменная наброска"));
    // D 1.2, two pipes, 5.5 m³/s: 2.75 per pipe within 2.76.
    EXPECT_EQ(c.GetPitchingTypes(2, 0, 1.2, 5.5, false), five);
    // 5.54 over two pipes is 2.77 each, just past the limit, so rock fill drops out and the other
    // four types stay.
    EXPECT_EQ(c.GetPitchingTypes(2, 0, 1.2, 5.54, false), four);
    // D 2.5 takes rock fill only up to 0.001 per pipe; the road kind and the build change nothing.
    EXPECT_EQ(c.GetPitchingTypes(1, 1, 2.5, 0.001, true), five);
    // One pipe takes the whole 0.0021, which is above 0.001.
    EXPECT_EQ(c.GetPitchingTypes(1, 0, 2.5, 0.0021, false), four);
    // The total is divided by the number of pipes before the comparison: 3.87 over three is 1.29
    // each. Compared undivided, it would be a different test.
    EXPECT_EQ(c.GetPitchingTypes(3, 0, 1.0, 3.87, false), five);
    // A diameter outside the series raises the size message instead of returning a shorter list.
    EXPECT_EQ(ErrorOf([&] { c.GetPitchingTypes(1, 0, 1.3, 1.0, false); }), BadSize);
}

TEST(Goffered186Construction, AlbumCushionFromTheKindsHeadRow) {
    TGofferedRoundCulvertConstruction186 c;
    Fill186Library(c);
    EXPECT_EQ(c.GetAlbumCushionThickness(1, false, 2.0), 0.4);
    // The row is matched with a tolerance: 2.0005 still finds the 2.0 m row. The build picks the
    // kind's group, hence 0.6 here against 0.4 for the ordinary one.
    EXPECT_EQ(c.GetAlbumCushionThickness(1, true, 2.0005), 0.6);
    const std::string bad = "Неверно заданы данные";
    // A missing row for the diameter, a missing row for the pipe count and a library with no
    // groups at all end in the same message, so a caller can't tell them apart by the text.
    EXPECT_EQ(ErrorOf([&] { c.GetAlbumCushionThickness(1, true, 1.5); }), bad);
    EXPECT_EQ(ErrorOf([&] { c.GetAlbumCushionThickness(4, false, 2.0); }), bad);
    TGofferedRoundCulvertConstruction186 empty;
    EXPECT_EQ(ErrorOf([&] { empty.GetAlbumCushionThickness(1, false, 2.0); }), bad);
}

TEST(Goffered186Construction, MakesAndBindsOnlyItsOwnVariant) {
    TGofferedRoundCulvertConstruction186 c;
    std::unique_ptr<TCulvertVariant> made = c.CreateVariant();
    // A plain view of the object; the unique pointer above keeps the ownership, so it must stay
    // alive to the end of the test.
    auto* v = dynamic_cast<TGofferedRoundCulvertVariant186*>(made.get());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->GetCushionThickness(), 0);
    EXPECT_EQ(v->GetSheetsMode(), 0);
    TGofferedRoundCulvertConstruction187 other;
    EXPECT_EQ(ErrorOf([&] { v->SetConstruction(&other); }), "Неверно задан объект");
    EXPECT_EQ(ErrorOf([&] { v->SetConstruction(nullptr); }), "Неверно задан объект");
    // Both refused calls must leave the earlier binding in place, the one CreateVariant made.
    EXPECT_EQ(v->Construction(), &c);
    // The family's registration takes the series' GUID.
    RegisterCorrugatedCulvertConstructions();
    EXPECT_TRUE(IsCulvertConstructionRegistered(QUuid::fromString(u"{CAA69FD5-56E8-4346-9464-C1AB592700EB}")));
}

// ----------------------------------------------------------------------------------------------- variant

TEST_F(T186, HeadRowDimensions) {
    // The values come from the head row for one pipe of 2.0 m. Most are compared exactly because
    // they are read from the row as stored.
    EXPECT_EQ(v.GetHeadBlockCount(), 2);
    EXPECT_EQ(v.GetHeadWidth(), 3.5);
    EXPECT_EQ(v.GetHeadOuterWidth(), 6.0);
    EXPECT_EQ(v.GetHeadRecordValue(), 6.0);
    EXPECT_EQ(v.GetPipeAxisSpacing(), 2.6);
    EXPECT_EQ(v.GetHeadHeight(), 0.5);
    EXPECT_DOUBLE_EQ(v.GetBackfillHeight(), 0.5);
    EXPECT_EQ(v.GetCorrugationRadius(), 28.6);
    EXPECT_EQ(v.GetCorrugationDepth(), 20.0);
    EXPECT_EQ(v.GetCorrugationHalfPitch(), 50.0);
    // The same variables are reused by the calls below, and the order of the output arguments
    // differs: the long section returns 1.1 first, the plan returns it last.
    double w, a, b, cc, d;
    v.GetLongSectionHeadParams(w, a, b, cc, d);
    EXPECT_EQ(std::vector<double>({w, a, b, cc, d}), std::vector<double>({1.1, 2.1, 1.2, 0.9, 1.6}));
    int32_t n = 0;
    v.GetPlanHeadParams(n, a, b, w);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(std::vector<double>({a, b, w}), std::vector<double>({3.5, 0.9, 1.1}));
    v.GetFacadeParams(n, a, b, cc, d);
    EXPECT_EQ(n, 2);
    // Written as 2.1 - 1.2 and not as 0.9 because the vectors are compared bit for bit, and the
    // subtraction in doubles lands one step above the literal 0.9.
    EXPECT_EQ(std::vector<double>({a, b, cc, d}), std::vector<double>({3.5, 1.6, 2.1 - 1.2, 1.2}));
    v.GetSectionParams(a, b, cc);
    EXPECT_EQ(std::vector<double>({a, b, cc}), std::vector<double>({3.5, 2.1 - 1.2, 1.2}));
    // Footings: a screen-block end 1.8, a plug end 3.0.
    v.ForceEnds(1, 2);
    EXPECT_EQ(v.GetInletFootingLength(), 1.8);
    EXPECT_EQ(v.GetOutletFootingLength(), 3.0);
    // A pipe the head rows do not know.
    v.Force(4, 2.0);
    EXPECT_EQ(ErrorOf([&] { v.GetHeadWidth(); }), "Неверно заданы данные");
}

TEST_F(T186, WallFoundationAndPitBottom) {
    // The depth is the cushion plus the wall: 0.45 + 0.0025 = 0.4525 m. The bottom level is
    // measured down from the channel by that depth.
    v.SetCushionThickness(0.45);
    EXPECT_EQ(v.GetWallThickness(), 0.0025);
    EXPECT_DOUBLE_EQ(v.GetFoundationDepth(), 0.4525);
    EXPECT_DOUBLE_EQ(v.GetFoundationBottomLevel(), v.GetChannel() - 0.4525);
    EXPECT_EQ(v.GetCushionThickness(), 0.45);
    // Without a culvert there is no frost: a plug end's foundation 1.0 m, its pit 3.0 - 0.0.
    EXPECT_EQ(v.GetHeadPitBottomWidth(0), 1.8);
    EXPECT_EQ(v.GetHeadPitBottomWidth(1), 1.8);
    EXPECT_EQ(v.GetHeadPitBottomWidth(2), 3.0);
    // Northern: 2.0 m, less the northern metre: 3.0 - (2.0 - 1 - 1).
    v.SetNorthern(true);
    EXPECT_EQ(v.GetHeadPitBottomWidth(3), 3.0);
    // Series-186 pipes never exceed 4 m: the corrugated rule.
    EXPECT_EQ(v.GetFrostFoundationDepth(0, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(v.GetFrostFoundationDepth(2, 3.5), 2.45);
}

TEST_F(T186, CushionWidthTakesTheGroupOnlyWhenThickerAndWider) {
    struct TCase {
        int32_t Holes;
        double D, Cushion, Width;
    };
    // The group's width is the diameters plus the axis spacings between them. The width grows only
    // if the thickness exceeds the album's 0.4 and the group is wider than 4.0: one pipe of 2.0 m
    // stays at 4.0 even with 0.9 of cushion, while two of 1.2 m spaced 1.8 m give 4.2.
    const TCase cases[] = {
        // Equal to the album's thickness: the album's width (3 × 2.0 + 2 × 2.6 = 11.2 is not taken).
        {3, 2.0, 0.4, 4.0},
        {3, 2.0, 0.41, 11.2},
        // The group narrower than the album's width.
        {1, 2.0, 0.9, 4.0},
        {2, 1.2, 0.5, 2 * 1.2 + 1.8},
    };
    for (const TCase& k : cases) {
        v.Force(k.Holes, k.D);
        v.SetCushionThickness(k.Cushion);
        EXPECT_DOUBLE_EQ(v.GetCushionWidth(), k.Width) << k.Holes << " " << k.Cushion;
        EXPECT_DOUBLE_EQ(v.GetCushionBottomWidth(), k.Width);
        // The album's width must stay as it is whatever cushion the user sets; only
        // GetCushionWidth reacts.
        EXPECT_EQ(v.GetAlbumCushionWidth(), 4.0);
    }
    EXPECT_EQ(v.GetAlbumCushionThickness(), 0.4);
}

TEST_F(T186, EndLengthsAndAxisShift) {
    // The second argument is the link length. Vertical ends keep 1.05 m, whereas a bevelled end is
    // made of whole links: two at 2.0 m of diameter, so a 0.5 m link gives 1.0 m, and three at 2.5
    // m.
    EXPECT_DOUBLE_EQ(v.GetEndHeadLength(0, 1.0), 1.05);
    EXPECT_DOUBLE_EQ(v.GetEndHeadLength(2, 1.0), 1.05);
    EXPECT_DOUBLE_EQ(v.GetEndHeadLength(1, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(v.GetEndHeadLength(3, 0.5), 1.0);
    v.Force(1, 2.5);
    EXPECT_DOUBLE_EQ(v.GetEndHeadLength(3, 1.0), 3.0);
    v.ForceEnds(1, 0);
    EXPECT_DOUBLE_EQ(v.GetInletHeadLength(), 3.0);
    EXPECT_DOUBLE_EQ(v.GetOutletHeadLength(), 1.05);

    struct TCase {
        int32_t In, Out;
        double Gradient, Shift;
    };
    // The axis shifts only when exactly one end is bevelled and the pipe has a fall. The sign
    // turns over with the gradient and with the side of the bevelled end; two bevelled ends cancel
    // out, and a vertical plug end counts as not bevelled.
    const TCase cases[] = {
        {1, 0, 5.0, -0.15}, {1, 0, -5.0, 0.15}, {0, 3, 5.0, 0.15}, {1, 3, 5.0, 0},
        {0, 2, 5.0, 0},     {1, 0, 0.0, 0},
    };
    for (const TCase& k : cases) {
        v.ForceEnds(k.In, k.Out);
        v.ForceGradient(k.Gradient);
        EXPECT_DOUBLE_EQ(v.GetAxisShift(), k.Shift) << k.In << k.Out << " " << k.Gradient;
    }
}

TEST_F(T186, BevelledEndSectionAlongTheEnd) {
    v.ForceEnds(1, 0);
    // Without a layout the series' 1.0 m link: D sin(π/6 - 2 asin(0.06) + 2 asin((u - 0.12) / 2)).
    EXPECT_NEAR(v.GetInletEndSizeAt(0.0), 0.8401496728286654, 1e-12);
    EXPECT_NEAR(v.GetInletEndSizeAt(0.5), 1.5190022104484506, 1e-12);
    EXPECT_NEAR(v.GetInletEndSizeAt(1.0), 1.934784502544329, 1e-12);
    // A vertical outlet has no cut, so the size is the full diameter.
    EXPECT_EQ(v.GetOutletEndSizeAt(0.5), 2.0);
    v.ForceSegments({{1.0, 7, 0}});
    // A layout with links of 1.0 m must give the same size as the default link did above.
    EXPECT_NEAR(v.GetBevelledEndLength(0.5), 1.5190022104484506, 1e-12);
}

// ----------------------------------------------------------------------------------------------- layout

TEST_F(T186, LargePipesNeverAskAndTakeMoreThanTwoSheets) {
    TTestSheetsChooser chooser;
    // A decoy: were the question asked, this answer would leave the mode at 0 and the checks for 1
    // would fail.
    chooser.Answer = 0;
    v.EndsLength = 20.0;
    for (double d : {1.5, 2.0, 2.5}) {
        v.Force(1, d);
        // Reset before each layout, so the 1 read afterwards can only come from the layout. A
        // given mode of 0 is overridden just like the asking value -1.
        v.SetSheetsMode(0);
        EXPECT_EQ(v.LayoutSections(0).size(), 1u) << d;
        EXPECT_EQ(v.GetSheetsMode(), 1) << d;
        v.SetSheetsMode(0);
        EXPECT_EQ(v.LayoutSections(-1).size(), 1u) << d;
        EXPECT_EQ(v.GetSheetsMode(), 1) << d;
    }
    EXPECT_EQ(chooser.Asked, 0);
}

TEST_F(T186, SmallPipesAskTheSheetsAndACancelKeepsTheMode) {
    TTestSheetsChooser chooser;
    v.EndsLength = 20.0;
    for (double d : {1.0, 1.2}) {
        v.Force(1, d);
        // Starts from the opposite mode, so the 0 below proves that the answer was stored.
        v.SetSheetsMode(1);
        chooser.Answer = 0;
        ASSERT_EQ(v.LayoutSections(-1).size(), 1u);
        EXPECT_EQ(v.GetSheetsMode(), 0);
        EXPECT_EQ(chooser.Kind, TGofferedRoundCulvertVariant186::SheetsQuestion);
        chooser.Answer = std::nullopt;
        // An empty layout is the sign of a cancel, and the mode stays at the last accepted answer.
        EXPECT_TRUE(v.LayoutSections(-1).empty());
        EXPECT_EQ(v.GetSheetsMode(), 0);
        // An answer that is neither option counts as a cancel.
        chooser.Answer = 2;
        EXPECT_TRUE(v.LayoutSections(-1).empty());
        EXPECT_EQ(v.GetSheetsMode(), 0);
        // A given mode asks nothing.
        chooser.Answer = 0;
        EXPECT_EQ(v.LayoutSections(1).size(), 1u);
        EXPECT_EQ(v.GetSheetsMode(), 1);
    }
    // Three questions for each of the two diameters; the call with a given mode adds none.
    EXPECT_EQ(chooser.Asked, 6);
}

TEST_F(T186, LinksBetweenTheEndPieces) {
    struct TCase {
        double D;
        int32_t In, Out;
        double Ends;
        int32_t Links;
        double Total;
    };
    // The length to cover is reduced by both ends and then increased by 0.2 m for each vertical
    // end and 0.5 m for each bevelled one, and rounded up to whole links. With two bevelled ends
    // the links of the ends and those between must add up to an odd number. In the last row 1 - 4
    // + 1 is negative, so 0 links, but 2 + 2 + 0 is even and one link is added.
    const TCase cases[] = {
        // (20 - 1.05 - 1.05 + 0.4) / 1.0 = 18.3.
        {2.0, 0, 0, 20.0, 19, 21.1},
        // (20 - 2 - 2 + 1.0) = 17, 2 + 2 + 17 odd.
        {2.0, 1, 1, 20.0, 17, 21.0},
        // 17.5 → 18, 2 + 2 + 18 even: one more.
        {2.0, 1, 3, 20.5, 19, 23.0},
        // D 2.5: 3 + 3 + Ceil(20 - 6 + 1) = 21, odd.
        {2.5, 3, 1, 20.0, 15, 21.0},
        {2.5, 3, 1, 20.4, 16 + 1, 23.0},
        // One bevelled end: 20.5 - 2 - 1.05 + 0.7 = 18.15 → 19, no parity rule.
        {2.0, 1, 0, 20.5, 19, 22.05},
        // Shorter than its two ends: no link.
        {2.0, 0, 2, 1.0, 0, 2.1},
        {2.0, 1, 1, 1.0, 1, 5.0},
    };
    for (const TCase& k : cases) {
        v.Force(1, k.D);
        v.ForceEnds(k.In, k.Out);
        v.EndsLength = k.Ends;
        const TCulvertSegments s = v.LayoutSections(1);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].Length, 1.0);
        EXPECT_EQ(s[0].Count, k.Links) << k.D << " " << k.In << k.Out << " " << k.Ends;
        // GetTotalLength works from the variant's stored segments, so the returned layout has to
        // be put in first. The total is then links plus ends: 19 + 2 × 1.05 = 21.1.
        v.ForceSegments(s);
        EXPECT_NEAR(v.GetTotalLength(), k.Total, 1e-9) << k.D << " " << k.In << k.Out << " " << k.Ends;
    }
    // A length to lay that is no number, or beyond any culvert, lays nothing.
    for (double ends : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12}) {
        v.EndsLength = ends;
        EXPECT_TRUE(v.LayoutSections(1).empty()) << ends;
    }
    // Minus infinity is merely shorter than the ends and still gives a segment, unlike the values
    // above.
    v.EndsLength = -std::numeric_limits<double>::infinity();
    ASSERT_EQ(v.LayoutSections(1).size(), 1u);
}

// ----------------------------------------------------------------------------------------------- record

TEST_F(T186, RecordAppendsVersionCushionAndSheetsMode) {
    v.SetName(QStringLiteral("В"));
    v.Force(1, 1.5, 6.0);
    v.SetNorthern(true);
    v.SetCushionThickness(0.45);
    v.SetSheetsMode(1);
    TMemoryIStream out;
    v.SaveToStream(out);
    // The tail takes the last 16 bytes: a 4-byte version, the 8-byte cushion thickness and the
    // 4-byte sheets mode. The offsets 16 and 12 from the end used below rest on this layout and
    // must follow any change to it.
    const QByteArray bytes = out.Data();
    EXPECT_EQ(
        testsupport::ToHex(bytes),
        QStringLiteral(
            "09 00 00 00 02 00 00 00 12 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 18 40 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 "
            "00 f8 3f 00 00 00 00 00 00 14 40 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 09 00 00 00 cd cc cc cc cc cc dc 3f "
            "01 00 00 00"));

    TTest186Variant back(nullptr);
    back.SetConstruction(&c);
    TMemoryIStream in(bytes);
    back.LoadFromStream(in);
    EXPECT_EQ(back.GetCushionThickness(), 0.45);
    EXPECT_EQ(back.GetSheetsMode(), 1);
    EXPECT_TRUE(back.GetNorthern());
    EXPECT_EQ(back.Name(), QStringLiteral("В"));
    EXPECT_EQ(back.HoleHeight(), 1.5);

    // The tail's version: below 9 refused; 9 or more read with the same fields.
    for (int32_t version : {8, -1}) {
        // Writing through data() detaches this copy, so the original bytes stay whole for the next
        // case.
        QByteArray record = bytes;
        qToLittleEndian<int32_t>(version, record.data() + record.size() - 16);
        TTest186Variant other(nullptr);
        TMemoryIStream s(record);
        EXPECT_EQ(ErrorOf([&] { other.LoadFromStream(s); }), "Данные повреждены или имеют некорректный формат")
            << version;
    }
    for (int32_t version : {10, 12}) {
        QByteArray record = bytes;
        qToLittleEndian<int32_t>(version, record.data() + record.size() - 16);
        TTest186Variant other(nullptr);
        other.SetConstruction(&c);
        TMemoryIStream s(record);
        other.LoadFromStream(s);
        EXPECT_EQ(other.GetCushionThickness(), 0.45) << version;
        EXPECT_EQ(other.GetSheetsMode(), 1) << version;
    }
    // A tail cushion that is no number, or infinite, is refused.
    for (double cushion : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        QByteArray record = bytes;
        qToLittleEndian<double>(cushion, record.data() + record.size() - 12);
        TTest186Variant other(nullptr);
        TMemoryIStream s(record);
        EXPECT_EQ(ErrorOf([&] { other.LoadFromStream(s); }), "Данные повреждены или имеют некорректный формат");
    }
    // A record cut short inside the tail fails.
    TTest186Variant cut(nullptr);
    // Two bytes less cuts into the sheets mode, after a complete version and cushion. Only the
    // failure is checked here, not its text.
    TMemoryIStream s(bytes.left(bytes.size() - 2));
    EXPECT_FALSE(ErrorOf([&] { cut.LoadFromStream(s); }).empty());
}
