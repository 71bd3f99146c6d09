// The corrugated variants of series 187 and 114 over libraries made in memory: the catalogue lookups,
// the end-link and corrugation sizes, the head dimensions read from the head rows, the bevelled end's
// section, the layout into links of a sheet length, the profile rule of series 114 and its record.
#include "SeriesFixture.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

// Answers the sheet-length question of a construction class with a set choice and keeps what it was
// offered; installed while it lives.
class TTestSheetChooser : public TGofferedSheetLayoutChooser {
public:
    // Registration is by construction class and lasts as long as the object, so a chooser must be
    // alive during each layout call that asks. One chooser per class at a time: the destructor
    // clears the class's entry whoever set it.
    explicit TTestSheetChooser(const QUuid& construction) : FConstruction(construction) {
        SetCulvertLayoutChooser(construction, this);
    }
    ~TTestSheetChooser() override { SetCulvertLayoutChooser(FConstruction, nullptr); }
    // The question and the offer are stored before the answer is given, so a test can inspect them
    // even when the answer is a cancel.
    std::optional<TGofferedSheetLayout> ChooseSheetLayout(const TCulvertLayoutQuestion& question,
                                                          const TGofferedSheetLayoutOffer& offer) override {
        Asked = question;
        Offered = offer;
        return Answer;
    }
    // Left empty, it plays a cancelled dialog.
    std::optional<TGofferedSheetLayout> Answer;
    TCulvertLayoutQuestion Asked;
    TGofferedSheetLayoutOffer Offered;

private:
    QUuid FConstruction;
};

// Series 187 with one pipe of 1.5 m and vertical screen-block ends (type 0) as the starting state.
// The variant belongs to no culvert, so values that depend on one, such as the frost depth, take
// their fallback.
struct T187 : testing::Test {
    T187() {
        Fill187Library(c);
        v.SetConstruction(&c);
        v.Force(1, 1.5);
        v.ForceEnds(0, 0);
    }
    // The construction is declared before the variant that points to it, so it is built first and
    // destroyed last.
    TGofferedRoundCulvertConstruction187 c;
    TTest187Variant v{nullptr};
};

// The same starting state for series 114, with profile 2 ("125x26") set explicitly, since each
// lookup there may depend on the profile.
struct T114 : testing::Test {
    T114() {
        Fill114Library(c);
        v.SetConstruction(&c);
        v.Force(1, 1.5);
        v.SetProfile(2);
        v.ForceEnds(0, 0);
    }
    TGofferedRoundCulvertConstruction114 c;
    TTest114Variant v{nullptr};
};

// The rows made in memory carry a telling number at offset 12, so this value shows which row a
// lookup took: 1 and 2 for the links of even and odd end types, 3 for the bed, 5 for the fittings.
double Marker(const TLibraryRow& row) {
    return row.Double(12);
}

} // namespace

// ------------------------------------------------------------------------------------------- lookups

TEST_F(T187, LookupsWalkTheirPathsAndTakeTheFirstMatchingRow) {
    TLibraryRow row(12);
    // The parity of the end type picks the node: type 0 reads the even ends (marker 1) and type 3
    // the odd ones (marker 2).
    v.FindLinkRecord(0, row);
    EXPECT_EQ(Marker(row), 1.0);
    v.FindLinkRecord(3, row);
    EXPECT_EQ(Marker(row), 2.0);
    v.FindBedRecord(row);
    EXPECT_EQ(Marker(row), 3.0);
    v.FindFittingsRecord(row);
    EXPECT_EQ(Marker(row), 5.0);
    // The northern links have no parity node: the pipes node's own rows serve both parities.
    v.SetNorthern(true);
    v.FindLinkRecord(1, row);
    EXPECT_EQ(Marker(row), 4.0);
    // The bed has no such fallback: without a northern row the lookup fails instead of taking the
    // ordinary one.
    EXPECT_EQ(ErrorOf([&] { v.FindBedRecord(row); }), "Запись не найдена");
    v.SetNorthern(false);
    // Three pipes have no row.
    v.Force(3, 1.5);
    EXPECT_EQ(ErrorOf([&] { v.FindLinkRecord(0, row); }), "Запись не найдена");
    EXPECT_EQ(ErrorOf([&] { v.FindFittingsRecord(row); }), "Запись не найдена");
}

TEST_F(T187, SheetRowIsTheFirstThatCarriesTheFill) {
    struct TCase {
        double Fill;
        int32_t End;
        double Wall; // mm
    };
    // The construction's largest fill for 1.5 m is 10.2 m: more asks no more than that.
    const TCase cases[] = {{3.0, 0, 2.0}, {4.0, 0, 2.0},  {4.0009, 0, 2.0}, {4.0011, 0, 3.0},
                           {6.0, 0, 3.0}, {30.0, 0, 3.0}, {3.0, 1, 2.5},    {6.0, 3, 3.5}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << k.Fill << " end " << k.End);
        v.Force(1, 1.5, k.Fill);
        // The wall thickness follows the inlet's end type, so the type under test goes to the
        // inlet.
        v.ForceEnds(k.End, 0);
        TLibraryRow row(77);
        v.FindSheetRecord(k.End, row);
        EXPECT_EQ(row.Double(24), k.Wall);
        // The library keeps the wall in millimetres, the variant answers in metres.
        EXPECT_DOUBLE_EQ(v.GetWallThickness(), k.Wall / 1000);
        // The bed depth adds the head row's cushion (0.56 m).
        EXPECT_DOUBLE_EQ(v.GetBedDepth(k.End), k.Wall / 1000 + 0.56);
    }
    // A diameter outside the series is reported with its value, unlike a known diameter that
    // merely has no row.
    v.Force(1, 1.3);
    TLibraryRow row(77);
    EXPECT_EQ(ErrorOf([&] { v.FindSheetRecord(0, row); }), "Неверно задан размер отверстия: 1.30");
    // 0.5 m is a road diameter only.
    v.Force(1, 0.5);
    v.ForceRoadKind(1);
    EXPECT_EQ(ErrorOf([&] { v.FindSheetRecord(0, row); }), "Неверно задан размер отверстия: 0.50");
    v.ForceRoadKind(0);
    // For road kind 0 the diameter is accepted, and only then does the search for a row fail,
    // hence the other message.
    EXPECT_EQ(ErrorOf([&] { v.FindSheetRecord(0, row); }), "Запись не найдена");
}

TEST_F(T114, ProfileNodesOfEachLookup) {
    TLibraryRow row(12);
    // Profiles 0 to 2 read the links, beds, heads and fittings of "114x25", profile 3 those of "152x50";
    // the sheets each profile's own.
    for (uint8_t profile : {uint8_t(1), uint8_t(2), uint8_t(3)}) {
        SCOPED_TRACE(int(profile));
        v.SetProfile(profile);
        // The rows under "152x50" carry the same markers raised by 10, so a bed read for profile 3
        // shows 13 and not 3.
        const double base = profile == 3 ? 10.0 : 0.0;
        v.FindLinkRecord(0, row);
        EXPECT_EQ(Marker(row), base + 1.0);
        v.FindLinkRecord(1, row);
        EXPECT_EQ(Marker(row), base + 2.0);
        v.FindBedRecord(row);
        EXPECT_EQ(Marker(row), base + 3.0);
        v.FindFittingsRecord(row);
        EXPECT_EQ(Marker(row), base + 5.0);
        // The sheets differ for each profile: with an even inlet the wall is 2.0, 2.5 and 3.0 mm
        // for profiles 1 to 3. The odd rows read below are 0.5 mm thicker.
        EXPECT_DOUBLE_EQ(v.GetWallThickness(), (1.5 + 0.5 * profile) / 1000);
        TLibraryRow sheet(69);
        v.FindSheetRecord(1, sheet);
        EXPECT_EQ(sheet.Double(16), 2.0 + 0.5 * profile);
    }
    // Below 1 m the profile is 0: its links still come from "114x25" (marker 1), but its sheet is
    // its own, 1.5 mm thick.
    v.Force(1, 0.8);
    v.SetProfile(0);
    v.FindLinkRecord(0, row);
    EXPECT_EQ(Marker(row), 1.0);
    EXPECT_DOUBLE_EQ(v.GetWallThickness(), 0.0015);
    EXPECT_DOUBLE_EQ(v.GetBedDepth(0), 0.0015 + 0.48);
    // A profile outside 0..3 has no profile level for its sheets, and a missing level is no row.
    v.SetProfile(7);
    TLibraryRow sheet(69);
    EXPECT_EQ(ErrorOf([&] { v.FindSheetRecord(0, sheet); }), "Запись не найдена");
}

// ------------------------------------------------------------------------------------------- lengths

TEST(GofferedSeriesVariant, EndLinkLengthsAndCorrugation) {
    // The constructions stay empty on purpose: these sizes depend on the diameter, the end type
    // and the profile, not on library rows.
    TGofferedRoundCulvertConstruction187 c187;
    TGofferedRoundCulvertConstruction114 c114;
    TTest187Variant v187(nullptr);
    TTest114Variant v114(nullptr);
    v187.SetConstruction(&c187);
    v114.SetConstruction(&c114);
    struct TCase {
        double D;
        int32_t Type;
        double L187, L114;
    };
    // Screen-block ends (0 and 1) get shorter links as the diameter grows, and the skewed one may
    // step down earlier: at 1.5 m in series 187, type 0 gives 1.8 and type 1 gives 1.75. Plug ends
    // (2 and 3) take 3.0 m in these cases.
    const TCase cases[] = {{0.5, 0, 1.8, 1.8},  {1.5, 0, 1.8, 1.8},  {1.5, 1, 1.75, 1.8}, {1.8, 0, 1.75, 1.8},
                           {2.0, 1, 1.75, 1.8}, {2.2, 0, 1.7, 1.75}, {2.5, 1, 1.65, 1.7}, {3.0, 0, 1.65, 1.7},
                           {1.5, 2, 3.0, 3.0},  {2.5, 3, 3.0, 3.0}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "D " << k.D << " type " << k.Type);
        v187.Force(1, k.D);
        v114.Force(1, k.D);
        EXPECT_EQ(v187.GetEndLinkLength(k.Type), k.L187);
        EXPECT_EQ(v114.GetEndLinkLength(k.Type), k.L114);
    }
    // In series 187 the corrugation follows the diameter alone. The change to the deeper wave lies
    // between 0.998 and 0.9991 m, so a diameter a hair under 1 m counts as 1 m.
    for (double d : {0.5, 0.8, 0.998}) {
        v187.Force(1, d);
        EXPECT_EQ(v187.GetCorrugationDepth(), 12.7);
        EXPECT_EQ(v187.GetCorrugationHalfPitch(), 33.85);
    }
    for (double d : {0.9991, 1.0, 2.5}) {
        v187.Force(1, d);
        EXPECT_EQ(v187.GetCorrugationDepth(), 26.0);
        EXPECT_EQ(v187.GetCorrugationHalfPitch(), 62.5);
        EXPECT_EQ(v187.GetCorrugationRadius(), 17.46);
    }
    // Depth, half pitch and radius in millimetres, one line for each profile from 0. The last line
    // is a profile out of range, which gives zeros and no error.
    const double profiles[5][3] = {
        {13.0, 34.0, 17.5}, {25.0, 57.0, 37.0}, {26.0, 62.5, 40.0}, {50.0, 62.5, 14.0}, {0, 0, 0}};
    for (uint8_t p = 0; p < 5; ++p) {
        v114.SetProfile(p);
        EXPECT_EQ(v114.GetCorrugationDepth(), profiles[p][0]);
        EXPECT_EQ(v114.GetCorrugationHalfPitch(), profiles[p][1]);
        EXPECT_EQ(v114.GetCorrugationRadius(), profiles[p][2]);
    }
    EXPECT_EQ(TGofferedRoundCulvertVariant114::ProfileText(3), QStringLiteral("152x50"));
}

TEST_F(T187, LengthsOfTheSegmentsAndShifts) {
    v.ForceEnds(0, 2);
    // Three links of 6.0 m and one of 1.2 m make 19.2 m. The sections' length leaves out the end
    // links, 1.8 m for the screen-block inlet and 3.0 m for the plug outlet.
    v.ForceSegments({{6.0, 3, 0}, {1.2, 1, 0}});
    EXPECT_DOUBLE_EQ(v.GetTotalLength(), 19.2);
    EXPECT_DOUBLE_EQ(v.GetSectionsLength(), 19.2 - 1.8 - 3.0);
    EXPECT_EQ(v.GetInletHeadLength(), 1.8);
    EXPECT_EQ(v.GetOutletHeadLength(), 3.0);
    v.ForceGradient(-5);
    EXPECT_DOUBLE_EQ(v.GetAxisShift(), -0.1);
    v.ForceEnds(3, 2);
    v.ForceGradient(5);
    EXPECT_DOUBLE_EQ(v.GetAxisShift(), -0.15);
    // A level pipe has no shift, whatever its ends; the same ends gave one just above.
    v.ForceGradient(0);
    EXPECT_EQ(v.GetAxisShift(), 0.0);
}

// A library row holds offset / 100 at each double, so an expected value names the place it is read
// from: 0.32 is the double at offset 32. A getter that reads a neighbouring column is off by 0.08.
TEST_F(T187, HeadDimensionsFromTheHeadRow) {
    EXPECT_EQ(v.GetPipeAxisSpacing(), 0.32);
    EXPECT_EQ(v.GetHeadOuterWidth(), 0.40);
    EXPECT_EQ(v.GetHeadRecordValue(), 0.40);
    EXPECT_EQ(v.GetCushionBottomWidth(), 0.48);
    EXPECT_EQ(v.GetCushionThickness(), 0.56);
    EXPECT_EQ(v.GetHeadHeight(), 0.64);
    EXPECT_DOUBLE_EQ(v.GetBackfillHeight(), 1.52);
    EXPECT_EQ(v.GetHeadWidth(), 0.88);
    EXPECT_EQ(v.GetHeadBlockCount(), 2);
    // The screen-block inlet reads its footing at 132 and the plug outlet at 140.
    v.ForceEnds(0, 3);
    EXPECT_EQ(v.GetInletFootingLength(), 1.32);
    EXPECT_EQ(v.GetOutletFootingLength(), 1.40);
    EXPECT_EQ(v.GetHeadPitBottomWidth(1), 1.32);
    // A plug end without a culvert (no frost): 1.40 - 2 × (1.0 - 1); northern: 1.40 - 2 × (2.0 - 1 - 1).
    EXPECT_DOUBLE_EQ(v.GetHeadPitBottomWidth(2), 1.40);
    double w, a, b, cc, d;
    // The 1.1 is a fixed size and not a value of the row: series 114 returns the same number
    // although its other four values shift by 0.08.
    v.GetLongSectionHeadParams(w, a, b, cc, d);
    EXPECT_EQ((std::vector<double>{w, a, b, cc, d}), (std::vector<double>{1.1, 0.96, 1.04, 1.12, 1.20}));
    int32_t n;
    // The fixed size comes last here, while the long section returns it first.
    v.GetPlanHeadParams(n, a, b, w);
    EXPECT_EQ(n, 2);
    EXPECT_EQ((std::vector<double>{a, b, w}), (std::vector<double>{0.88, 1.12, 1.1}));
    v.GetFacadeParams(n, a, b, cc, d);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(a, 0.88);
    EXPECT_EQ(b, 1.20);
    // This is a difference of two columns, at 96 and 104. It is negative only because the test
    // rows rise steadily with the offset.
    EXPECT_DOUBLE_EQ(cc, 0.96 - 1.04);
    EXPECT_EQ(d, 1.04);
    v.GetSectionParams(a, b, cc);
    EXPECT_EQ(a, 0.88);
    EXPECT_DOUBLE_EQ(b, 0.96 - 1.04);
    EXPECT_EQ(cc, 1.04);
    v.SetNorthern(true);
    EXPECT_DOUBLE_EQ(v.GetHeadPitBottomWidth(2), 1.40);
    // Three pipes have no head row.
    v.SetNorthern(false);
    v.Force(3, 1.5);
    // The head getters report a missing row as bad data, not with the lookups' "not found"
    // message.
    EXPECT_EQ(ErrorOf([&] { v.GetHeadWidth(); }), "Неверно заданы данные");
}

// The head row of series 114 has another layout: the cushion is at 48 instead of 56 and the outer
// width at 56 instead of 40, and the head height reads as zero. Sharing offsets between the series
// would give plausible but wrong sizes.
TEST_F(T114, HeadDimensionsFromTheSeriesLayout) {
    EXPECT_EQ(v.GetPipeAxisSpacing(), 0.32);
    EXPECT_EQ(v.GetCushionBottomWidth(), 0.40);
    EXPECT_EQ(v.GetCushionThickness(), 0.48);
    EXPECT_EQ(v.GetHeadOuterWidth(), 0.56);
    EXPECT_EQ(v.GetHeadRecordValue(), 0.56);
    EXPECT_DOUBLE_EQ(v.GetBackfillHeight(), 1.36);
    EXPECT_EQ(v.GetHeadWidth(), 0.80);
    EXPECT_EQ(v.GetHeadHeight(), 0.0);
    EXPECT_EQ(v.GetHeadBlockCount(), 2);
    v.ForceEnds(1, 2);
    EXPECT_EQ(v.GetInletFootingLength(), 1.24);
    EXPECT_EQ(v.GetOutletFootingLength(), 1.32);
    double w, a, b, cc, d;
    v.GetLongSectionHeadParams(w, a, b, cc, d);
    EXPECT_EQ((std::vector<double>{w, a, b, cc, d}), (std::vector<double>{1.1, 0.88, 0.96, 1.04, 1.12}));
    // Two pipes have no head row: bad data.
    v.ForceEnds(0, 0);
    v.Force(2, 1.5);
    EXPECT_EQ(ErrorOf([&] { v.GetHeadWidth(); }), "Неверно заданы данные");
}

TEST_F(T187, BevelledEndSection) {
    // D 1.5: e = sqrt(2), t = 0.25 × dx / dy.
    const double e = std::sqrt(2.0);
    // The arguments are the slope line's dx and dy and the distance along the cut. A vertical line
    // (dx 0) cuts nothing, so the full diameter comes back.
    EXPECT_EQ(v.GetBevelSectionHeight(0, 2, 1), 1.5);
    EXPECT_DOUBLE_EQ(v.GetBevelSectionHeight(2, 1, 0), e);
    // With dx 2 and dy 1, t is 0.5, so 0.25 lies halfway and gives the mean of sqrt(2) and 1.5.
    // From t onwards the section is the full diameter. The starting value sqrt(2) is the chord of
    // a 1.5 m circle 0.25 m from its centre: 2 × sqrt(0.75² - 0.25²).
    EXPECT_DOUBLE_EQ(v.GetBevelSectionHeight(2, 1, 0.25), e + (1.5 - e) * 0.5);
    EXPECT_EQ(v.GetBevelSectionHeight(2, 1, 0.5), 1.5);
    EXPECT_EQ(v.GetBevelSectionHeight(2, 1, 5), 1.5);
    // A level slope line: the cut stays at its start; D 1.0 has no rise to cut.
    EXPECT_DOUBLE_EQ(v.GetBevelSectionHeight(2, 0, 3), e);
    v.Force(1, 1.0);
    EXPECT_EQ(v.GetBevelSectionHeight(2, 1, 0.3), 1.0);
    // The ends read the slope line on the side the gradient gives.
    v.Force(1, 1.5);
    v.ForceEnds(1, 0);
    // The two lines are made to differ: the inlet's has dx 2 and dy 1 as above, the outlet's is
    // vertical and leaves the full 1.5 m. The result therefore tells which line was read.
    v.InletSlope = TSegment2D{{0, 0}, {2, 1}};
    v.OutletSlope = TSegment2D{{5, 5}, {5, 1}};
    EXPECT_DOUBLE_EQ(v.GetInletEndSizeAt(0.25), e + (1.5 - e) * 0.5);
    EXPECT_EQ(v.GetOutletEndSizeAt(0.25), 1.5);
    // With a gradient above zero the inlet end takes the other line, the vertical one, and is no
    // longer cut.
    v.ForceGradient(5);
    EXPECT_EQ(v.GetInletEndSizeAt(0.25), 1.5);
}

// ---------------------------------------------------------------------------------------------- layout

TEST_F(T187, LayoutOfSheetLengths) {
    // Ends is the length to lay before the end types add to it, Option is 1 for the optimal sheet
    // and 0 for a given one, and Cut allows a shorter last link. An empty Expected means that no
    // layout is made.
    struct TCase {
        const char* Name;
        int32_t Inlet, Outlet;
        double Ends;
        int32_t Option;
        double Sheet;
        bool Cut;
        TCulvertSegments Expected;
    };
    // The optimal option takes as few equal links as fit a sheet of 13.5 m and rounds their length
    // up to 0.1 m: 27.05 m needs three, 9.0167 becomes 9.1. A given sheet is repeated until the
    // length is covered, or with a cut the last link takes the remainder, also rounded up: 5.05
    // gives 5.1. The additions for the ends come first: 13.2 + 0.5 = 13.7 m no longer fits one
    // sheet, so two links of 6.85, rounded to 6.9, are laid.
    const TCase cases[] = {
        {"optimal 27.0", 0, 0, 27.0, 1, 0, false, {{13.5, 2, 0}}},
        {"optimal 27.05", 0, 0, 27.05, 1, 0, false, {{9.1, 3, 0}}},
        {"optimal short", 0, 0, 0.33, 1, 0, false, {{0.4, 1, 0}}},
        {"given, no cut", 0, 0, 13.0, 0, 6.0, false, {{6.0, 3, 0}}},
        {"given, cut", 0, 0, 13.0, 0, 6.0, true, {{6.0, 2, 0}, {1.0, 1, 0}}},
        {"cut raised to the allowance", 0, 0, 12.4, 0, 6.0, true, {{6.0, 2, 0}, {0.6, 1, 0}}},
        {"length of L never cuts", 0, 0, 13.0, 0, 13.0, true, {{13.0, 1, 0}}},
        {"single link cut", 0, 0, 5.05, 0, 6.0, true, {{5.1, 1, 0}}},
        {"inlet type 1 adds nothing", 1, 0, 13.2, 1, 0, false, {{13.2, 1, 0}}},
        {"outlet type 1 adds 0.5", 0, 1, 13.2, 1, 0, false, {{6.9, 2, 0}}},
        {"plug ends add 0.2 and 0.5", 2, 3, 12.8, 1, 0, false, {{13.5, 1, 0}}},
        {"other option", 0, 0, 13.0, 2, 6.0, false, {}},
        {"no sheet length", 0, 0, 13.0, 0, 0, false, {}},
    };
    TTestSheetChooser chooser(c.GetClassGUID());
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        v.ForceEnds(k.Inlet, k.Outlet);
        v.EndsLength = k.Ends;
        chooser.Answer = TGofferedSheetLayout{k.Option, k.Sheet, k.Cut, -1};
        // Passing -1 as the option makes the variant ask the registered chooser.
        const TCulvertSegments got = v.LayoutSections(-1);
        // A wrong number of groups stops here, since the loop below indexes both lists.
        ASSERT_EQ(got.size(), k.Expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].Length, k.Expected[i].Length, 1e-12);
            EXPECT_EQ(got[i].Count, k.Expected[i].Count);
        }
    }
    // The chooser still holds the question of the last case. Series 187 offers no profiles, so its
    // answers carry -1 as the profile index.
    EXPECT_EQ(chooser.Asked.Kind, gofferedlayout::SheetLength187);
    EXPECT_TRUE(chooser.Offered.Profiles.isEmpty());
    // Cancelled: nothing, and ApportionLength keeps the sections.
    chooser.Answer.reset();
    EXPECT_TRUE(v.LayoutSections(-1).empty());
    // The optimal option passed straight needs no dialog.
    v.EndsLength = 27.0;
    // The answer is still empty here, so a layout can only come from the option itself.
    ASSERT_EQ(v.LayoutSections(1).size(), 1u);
    // Lengths to lay that are not positive finite numbers, or absurd, give nothing.
    for (double ends : {std::nan(""), -5.0, 1e300, double(INFINITY)}) {
        // Even 1e300, though finite, is refused: the number of links it asks for would fit no
        // integer.
        v.EndsLength = ends;
        EXPECT_TRUE(v.LayoutSections(1).empty()) << ends;
    }
}

TEST_F(T187, CutLinkAtASkewedScreenEndReachesPastTheBevel) {
    TTestSheetChooser chooser(c.GetClassGUID());
    chooser.Answer = TGofferedSheetLayout{0, 6.0, true, -1};
    v.ForceEnds(0, 1);
    v.EndsLength = 13.0; // 13.5 with the skewed outlet
    // dx 3, dy 2, level pipe: 0.4 + 3 × 1.0 / 2 + 0.1 = 2.0 > the remainder 1.5.
    v.OutletSlope = TSegment2D{{0, 0}, {3, 2}};
    // 13.5 m takes two whole links of 6.0 m and leaves 1.5 m. The cut link is the larger of that
    // remainder and the reach of the bevel, so it grows to 2.0 m while the whole links stay as
    // they are.
    TCulvertSegments got = v.LayoutSections(-1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].Count, 2);
    EXPECT_DOUBLE_EQ(got[1].Length, 2.0);
    // Falling to the inlet (gradient > 0) the inlet end counts: a vertical one gives the plain floor.
    v.ForceGradient(10);
    got = v.LayoutSections(-1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_DOUBLE_EQ(got[1].Length, 1.5);
    // i = 0.01, dx 3, dy 2: 0.4 + (0.02 + 3) × 1.0 / (2 - 0.03) + 0.1.
    v.ForceEnds(1, 0);
    // A skewed inlet adds nothing in series 187, so the length is given as 13.5 to keep the same
    // remainder of 1.5 m. The bevel reaches about 2.033 m and wins again. The line is still the
    // one in OutletSlope, since a positive gradient swaps the sides.
    v.EndsLength = 13.5;
    got = v.LayoutSections(-1);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[1].Length, 0.4 + 3.02 / 1.97 + 0.1, 1e-12);
    // A slope line along the pipe cannot be crossed.
    v.ForceGradient(0);
    v.ForceEnds(0, 1);
    v.EndsLength = 13.0;
    // With dy 0 on a level pipe the divisor of the reach is zero, so the layout stops with an
    // error about the road's cross-section instead of returning an endless link.
    v.OutletSlope = TSegment2D{{0, 1}, {3, 1}};
    EXPECT_EQ(ErrorOf([&] { v.LayoutSections(-1); }), "Неверно задан проектный поперечник дороги");
}

TEST_F(T114, LayoutAddsBothEndsAndSetsTheProfile) {
    TTestSheetChooser chooser(c.GetClassGUID());
    // In series 114 each vertical end adds 0.2 m, whereas in series 187 the same ends add nothing.
    v.EndsLength = 13.1;
    chooser.Answer = TGofferedSheetLayout{1, 0, false, 2};
    TCulvertSegments got = v.LayoutSections(-1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_DOUBLE_EQ(got[0].Length, 13.5); // 13.1 + 0.2 + 0.2
    EXPECT_EQ(chooser.Asked.Kind, gofferedlayout::SheetLength114);
    EXPECT_EQ(chooser.Offered.Profiles, (QStringList{"114x25", "125x26", "152x50"}));
    // Profiles are offered from 1 m as a list without "68x13", so an index is one less than the
    // profile: the current profile 2 is offered as index 1, and the answer's index 2 becomes
    // profile 3.
    EXPECT_EQ(chooser.Offered.ProfileIndex, 1);
    EXPECT_EQ(v.CorrugationProfile(), 3);
    // Below 1 m only "68x13", and the profile is 0 whatever was picked.
    v.Force(1, 0.8);
    // Profile 2 and the picked index 2 are both impossible at 0.8 m, which shows that the diameter
    // overrides them.
    v.SetProfile(2);
    got = v.LayoutSections(-1);
    EXPECT_EQ(chooser.Offered.Profiles, QStringList{"68x13"});
    EXPECT_EQ(chooser.Offered.ProfileIndex, 0);
    EXPECT_EQ(v.CorrugationProfile(), 0);
    // A cancel keeps the profile.
    v.Force(1, 1.5);
    v.SetProfile(1);
    chooser.Answer.reset();
    EXPECT_TRUE(v.LayoutSections(-1).empty());
    EXPECT_EQ(v.CorrugationProfile(), 1);
}

TEST_F(T114, DiameterSetsTheProfile) {
    struct TCase {
        uint8_t Before;
        double D;
        uint8_t After;
    };
    // From 1 m up profile 0 becomes 2 and the others stay; below 1 m each becomes 0. The last case
    // lies under 1 m only by a rounding error and keeps its profile, so the comparison has a
    // tolerance.
    const TCase cases[] = {{0, 1.5, 2}, {1, 1.5, 1}, {3, 1.5, 3},          {2, 0.8, 0},
                           {3, 0.5, 0}, {0, 1.0, 2}, {1, 0.99999999999, 1}};
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.Before) << " " << k.D);
        v.SetProfile(k.Before);
        v.SetHoleHeight(k.D);
        EXPECT_EQ(v.CorrugationProfile(), k.After);
        // The first setter may have changed the profile, so it is put back before the second
        // setter is held to the same rule.
        v.SetProfile(k.Before);
        v.PutHoleHeight(k.D);
        EXPECT_EQ(v.CorrugationProfile(), k.After);
    }
    // A size that is not taken keeps the size, whose rule still applies.
    v.SetHoleHeight(0.8);
    v.SetProfile(3);
    v.SetHoleHeight(-1);
    EXPECT_EQ(v.HoleHeight(), 0.8);
    EXPECT_EQ(v.CorrugationProfile(), 0);
}

// ---------------------------------------------------------------------------------------------- record

TEST_F(T114, RecordKeepsTheProfileAfterTheBaseRecord) {
    // Name, fill, profile and the northern flag are given distinct values so that each can be
    // recognised in the bytes.
    v.SetName(QStringLiteral("В"));
    v.Force(1, 1.5, 6.0);
    v.SetProfile(3);
    v.SetNorthern(true);
    TMemoryIStream out;
    v.SaveToStream(out);
    const QByteArray bytes = out.Data();
    // The record opens with its version, 9, as int32, then the name as a byte count of 2 and the
    // UTF-16 letter 12 04. Fill 6.0 and diameter 1.5 appear further on as doubles ending in 18 40
    // and f8 3f. A change in these bytes means that records already saved no longer read the same.
    EXPECT_EQ(
        testsupport::ToHex(bytes),
        QStringLiteral(
            "09 00 00 00 02 00 00 00 12 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 18 40 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 "
            "00 f8 3f 00 00 00 00 00 00 14 40 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
            "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 03 00 00 00"));
    // The tail: the northern byte, then the profile as int32.
    EXPECT_EQ(bytes.right(5), testsupport::Hex("01 03 00 00 00"));

    // Reading goes into a fresh variant, so a field that the loader skips shows up as its initial
    // value.
    TTest114Variant back(nullptr);
    back.SetConstruction(&c);
    TMemoryIStream in(bytes);
    back.LoadFromStream(in);
    EXPECT_EQ(back.CorrugationProfile(), 3);
    EXPECT_TRUE(back.GetNorthern());
    EXPECT_EQ(back.Name(), QStringLiteral("В"));
    EXPECT_EQ(back.HoleHeight(), 1.5);

    // Gives the error text of loading a record, with a new variant each time so that a half-read
    // one can't affect the next.
    auto refused = [&](QByteArray record) {
        TTest114Variant other(nullptr);
        TMemoryIStream s(record);
        return ErrorOf([&] { other.LoadFromStream(s); });
    };
    const std::string damaged = "Данные повреждены или имеют некорректный формат";
    // 10 is one past the version written and 2 is too old; both are refused as damaged data.
    for (int32_t version : {2, 10}) {
        QByteArray record = bytes;
        qToLittleEndian<int32_t>(version, record.data());
        EXPECT_EQ(refused(record), damaged) << version;
    }
    QByteArray record = bytes;
    // The last four bytes are the profile. SetProfile takes 7 without complaint, but the loader
    // refuses a profile out of range.
    qToLittleEndian<int32_t>(7, record.data() + record.size() - 4);
    EXPECT_EQ(refused(record), damaged);
}
