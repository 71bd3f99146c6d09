// The construction's hand-out of its parameter pages and the four handlers that pass values between
// them, on widget-free stand-in pages that log what they receive.
#include "CulvertFixtures.h"

#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace culverttest;
using testsupport::ErrorOf;

namespace {

// Points at the running fixture's Entries between SetUp and TearDown and is null otherwise, so
// that Note drops a page's call made outside that time instead of appending to a list that is
// gone.
QStringList* Log = nullptr;
// Raised and lowered by TFakeBase alone, so it shows whether a page was really destroyed, whoever
// owned it.
int LivePages = 0;

void Note(const QString& text) {
    if (Log)
        Log->append(text);
}

// The page interface is a virtual base, and static_cast cannot go down from one: that is why the
// tests reach the concrete pages by dynamic_cast.
struct TFakeBase : virtual ICulvertParamsPage {
    TFakeBase() { ++LivePages; }
    ~TFakeBase() override {
        --LivePages;
        // The derived page is already destroyed at this point: whoever is told may use the pointer
        // to recognise the page, but not to reach its getters or cast it to its kind.
        if (OnDestroy)
            OnDestroy(this);
    }
};

struct TFakeMain : TFakeBase, ICulvertMainParamsPage {
    int32_t RoadKind = 1;
    double DumpHeight = 4.5;
    int32_t GetRoadKind() override { return RoadKind; }
    double GetDumpHeight() override { return DumpHeight; }
};

struct TFakeHole : TFakeBase, ICulvertHoleParamsPage {
    int32_t Count = 2;
    double Size = 1.5;
    void SetRoadKind(uint8_t value) override { Note(QStringLiteral("hole.road %1").arg(value)); }
    void SetFillHeight(double value) override { Note(QStringLiteral("hole.fill %1").arg(value)); }
    int32_t GetHoleCount() override { return Count; }
    double GetHoleHeight() override { return Size; }
    int32_t GetBasisType() override { return 1; }
    int32_t GetInHeadType() override { return 0; }
    int32_t GetOutHeadType() override { return 1; }
};

struct TFakePitching : TFakeBase, ICulvertPitchingParamsPage {
    void SetRoadKind(uint8_t value) override { Note(QStringLiteral("pitching.road %1").arg(value)); }
    // A double is written in general form, without trailing zeros: 1.5 gives "1.5" and 2.0 gives
    // "2", which the expected entries rely on.
    void SetHoleSize(double value) override { Note(QStringLiteral("pitching.size %1").arg(value)); }
    void SetHoleCount(int32_t value) override { Note(QStringLiteral("pitching.count %1").arg(value)); }
};

class ParamsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log = &Entries;
        LivePages = 0;
        TCulvertParamsPageCreators creators;
        creators.Main = [] { return std::make_unique<TFakeMain>(); };
        creators.Hole = [] { return std::make_unique<TFakeHole>(); };
        creators.Pitching = [] { return std::make_unique<TFakePitching>(); };
        // The creators are shared beyond this fixture, so the former set is kept and put back in
        // TearDown, also after a test that installed an empty one.
        FPrevious = SetCulvertParamsPageCreators(std::move(creators));
    }
    void TearDown() override {
        SetCulvertParamsPageCreators(FPrevious);
        Log = nullptr;
    }

    QStringList Entries;

private:
    TCulvertParamsPageCreators FPrevious;
};

} // namespace

TEST_F(ParamsPagesTest, HandsOutEachPageOnceAndPassesValuesOnHandOut) {
    TRuleConstruction c;
    auto* main = dynamic_cast<TFakeMain*>(c.GetParamsFrame(0));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(c.GetParamsFrame(0), main);
    auto* hole = dynamic_cast<TFakeHole*>(c.GetParamsFrame(1));
    ASSERT_NE(hole, nullptr);
    auto* pitching = dynamic_cast<TFakePitching*>(c.GetParamsFrame(2));
    ASSERT_NE(pitching, nullptr);
    // A page is filled from those handed out before it: the hole page takes road kind 1 from the
    // main page, the pitching page size 1.5 and count 2 from the hole page. The second request for
    // page 0 adds no entry.
    EXPECT_EQ(Entries, QStringList({"hole.road 1", "pitching.size 1.5", "pitching.count 2"}));
    EXPECT_EQ(LivePages, 3);
    EXPECT_EQ(ErrorOf([&] { c.GetParamsFrame(3); }), "List index out of bounds (3)");
    EXPECT_EQ(ErrorOf([&] { c.GetParamsFrame(-1); }), "List index out of bounds (-1)");
}

TEST_F(ParamsPagesTest, HandlersPassValuesBetweenPages) {
    TRuleConstruction c;
    auto* main = dynamic_cast<TFakeMain*>(c.GetParamsFrame(0));
    auto* hole = dynamic_cast<TFakeHole*>(c.GetParamsFrame(1));
    c.GetParamsFrame(2);
    // Drops what the hand-out itself logged, leaving only the handlers' entries to compare.
    Entries.clear();

    // The new value is set before the handler is called, since the handler gets only the page and
    // has to read the value from it. The road kind goes to two pages, the fill height to the hole
    // page, size and count to the pitching page.
    main->RoadKind = 0;
    main->OnRoadKindChange(main);
    main->DumpHeight = 7.25;
    main->OnFillHeightChange(main);
    hole->Size = 2.0;
    hole->OnHoleSizeChange(hole);
    hole->Count = 3;
    hole->OnHoleCountChange(hole);
    EXPECT_EQ(Entries, QStringList({"hole.road 0", "pitching.road 0", "hole.fill 7.25", "pitching.size 2",
                                    "pitching.count 3"}));
}

TEST_F(ParamsPagesTest, HandlersSkipPagesThatDoNotExist) {
    TRuleConstruction c;
    auto* main = dynamic_cast<TFakeMain*>(c.GetParamsFrame(0));
    main->OnRoadKindChange(main);
    main->OnFillHeightChange(main);
    EXPECT_TRUE(Entries.isEmpty());
}

TEST_F(ParamsPagesTest, AFreedPageIsForgottenAndMadeAgain) {
    TRuleConstruction c;
    ICulvertParamsPage* main = c.GetParamsFrame(0);
    ICulvertParamsPage* hole = c.GetParamsFrame(1);
    Entries.clear();
    // Runs ~TFakeBase through the interface pointer; its OnDestroy call is the only notice the
    // page gives that it is gone.
    delete hole; // as when its tab sheet is freed
    EXPECT_EQ(LivePages, 1);
    // The main page's road-kind change no longer reaches a freed page.
    dynamic_cast<TFakeMain*>(main)->OnRoadKindChange(main);
    EXPECT_TRUE(Entries.isEmpty());
    ICulvertParamsPage* again = c.GetParamsFrame(1);
    EXPECT_NE(again, nullptr);
    // The count, from 1 back to 2, proves that a new page was made. Comparing addresses would not,
    // as the new page may get the freed one's.
    EXPECT_EQ(LivePages, 2);
}

TEST_F(ParamsPagesTest, TheConstructionFreesItsPages) {
    {
        // Lives in a block of its own so that its destructor has run before the last count is
        // taken.
        TRuleConstruction c;
        c.GetParamsFrame(0);
        c.GetParamsFrame(1);
        c.GetParamsFrame(2);
        EXPECT_EQ(LivePages, 3);
    }
    EXPECT_EQ(LivePages, 0);
}

TEST_F(ParamsPagesTest, WithoutInstalledPagesNoPageIsMade) {
    SetCulvertParamsPageCreators({});
    TRuleConstruction c;
    EXPECT_EQ(ErrorOf([&] { c.GetParamsFrame(0); }), "Страницы параметров варианта не подключены");
}

namespace {

const QUuid OwnClass = QUuid::fromString(u"{3A0E6C21-9B57-4F08-8D14-6C2B7E90A151}");

// A main page that a construction class brings of its own.
struct TOwnMain : TFakeMain {
    // Differs from the common page's 1, so the logged "hole.road 0" proves that the value came
    // from the own page.
    TOwnMain() { RoadKind = 0; }
};

class TOwnClassConstruction : public TRuleConstruction {
public:
    QUuid GetClassGUID() const override { return OwnClass; }
};

// Installs the own pages of OwnClass for the test's length.
struct TOwnPages {
    explicit TOwnPages(TCulvertOwnParamsPages pages) {
        // Nothing may be installed for OwnClass yet: the destructor clears the entry and restores
        // no earlier one, so two of these must not overlap.
        EXPECT_FALSE(SetCulvertOwnParamsPages(OwnClass, std::move(pages)));
    }
    ~TOwnPages() { SetCulvertOwnParamsPages(OwnClass, nullptr); }
};

} // namespace

// The class's own page of an index comes before the common page, which serves the indexes it has none
// for; values still pass between own and common pages. Other classes get the common pages.
TEST_F(ParamsPagesTest, AClassesOwnPagesComeBeforeTheCommonOnes) {
    std::vector<int32_t> asked;
    // Notes each index it is asked for, and leaves 1 and 2 to the common pages by returning an
    // empty pointer. It holds asked by reference, so asked is declared first and outlives it.
    TOwnPages own([&asked](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
        asked.push_back(index);
        return index == 0 ? std::make_unique<TOwnMain>() : nullptr;
    });
    TOwnClassConstruction c;
    EXPECT_NE(dynamic_cast<TOwnMain*>(c.GetParamsFrame(0)), nullptr);
    EXPECT_NE(dynamic_cast<TFakeHole*>(c.GetParamsFrame(1)), nullptr);
    EXPECT_NE(dynamic_cast<TFakePitching*>(c.GetParamsFrame(2)), nullptr);
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Entries, QStringList({"hole.road 0", "pitching.size 1.5", "pitching.count 2"}));

    TRuleConstruction other;
    auto* main = other.GetParamsFrame(0);
    EXPECT_NE(dynamic_cast<TFakeMain*>(main), nullptr);
    // TOwnMain is a TFakeMain too, so the cast above would accept either; this one tells them
    // apart. The count still at 3 shows that the other class's request never reached the own
    // pages.
    EXPECT_EQ(dynamic_cast<TOwnMain*>(main), nullptr);
    EXPECT_EQ(asked.size(), 3u);
}

// An own page of the wrong kind for its index is a fault of the installation, refused without a leak.
TEST_F(ParamsPagesTest, AnOwnPageOfTheWrongKindIsRefused) {
    // Gives a pitching page whatever the index: wrong for 0, right for 2, so one installation
    // shows both the refusal and the acceptance.
    TOwnPages own(
        [](int32_t) -> std::unique_ptr<ICulvertParamsPage> { return std::make_unique<TFakePitching>(); });
    TOwnClassConstruction c;
    EXPECT_EQ(ErrorOf([&] { c.GetParamsFrame(0); }), "Страницы параметров варианта не подключены");
    // The refused page had been constructed before its kind could be checked, so 0 means that it
    // was destroyed again.
    EXPECT_EQ(LivePages, 0);
    EXPECT_NE(c.GetParamsFrame(2), nullptr);
}
