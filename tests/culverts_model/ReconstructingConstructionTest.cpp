// The reconstructing construction's five pages and the handlers that keep them consistent, on
// widget-free stand-in pages that log what they receive.
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using testsupport::ErrorOf;

namespace {

// Fake pages implement the page interfaces, answer getters from plain fields and append a line to
// a shared list for most setter calls. The fixture installs creators for them before each test, so
// a construction builds its pages from these fakes when asked by index. Tests then change a field,
// fire the event that the construction has hooked on the page, and compare the list, where the
// order of lines counts as much as their text. Destruction is recorded separately through Freed.
// Both pointers are set only between SetUp and TearDown, so a construction has to live and die
// inside the test body.
QStringList* Log = nullptr;
// Names of destroyed pages in the order their destruction began; kept apart from Log so that
// clearing one list leaves the other intact.
QStringList* Freed = nullptr;

// Without a list the text is dropped, so a fake may be called before SetUp or after TearDown.
void Note(const QString& text) {
    if (Log)
        Log->append(text);
}

// The virtual base lets a fake combine this struct with its page interface and still convert to
// one ICulvertParamsPage, which is how the creators hand it over.
struct TFakeBase : virtual ICulvertParamsPage {
    explicit TFakeBase(QString name) : Name(std::move(name)) {}
    ~TFakeBase() override {
        // Recorded before the handler runs, so the order in the list holds whatever the handler
        // does.
        if (Freed)
            Freed->append(Name);
        // This is how the construction learns that someone else deleted its page. The derived part
        // is already gone here, so a handler can compare the pointer but cannot cast it back to
        // the concrete fake.
        if (OnDestroy)
            OnDestroy(this);
    }
    QString Name;
};

struct TFakeMain : TFakeBase, ICulvertMainParamsPage, ICulvertReconstructingMainParamsPage {
    TFakeMain() : TFakeBase(QStringLiteral("main")) {}
    // 0 is a new culvert, 1 a reconstruction. Writing the field notifies nobody; a test must fire
    // OnDesignTypeChange itself or rely on a handler that reads the type afresh.
    int32_t DesignType = 0;
    int32_t RoadKind = 1;
    double DumpHeight = 4.5;
    TCadPos Left{-12.5, 101.0};
    TCadPos Right{12.5, 100.5};
    int32_t GetRoadKind() override { return RoadKind; }
    double GetDumpHeight() override { return DumpHeight; }
    int32_t GetDesignType() override { return DesignType; }
    TCadPos GetLeftEndPos() override { return Left; }
    TCadPos GetRightEndPos() override { return Right; }
};

// A plain main page: not one a reconstructing construction can use.
struct TFakePlainMain : TFakeBase, ICulvertMainParamsPage {
    TFakePlainMain() : TFakeBase(QStringLiteral("plain")) {}
    int32_t GetRoadKind() override { return 0; }
    double GetDumpHeight() override { return 0; }
};

struct TFakeHole : TFakeBase, ICulvertHoleParamsPage {
    TFakeHole() : TFakeBase(QStringLiteral("hole")) {}
    int32_t Count = 2;
    double Size = 1.5;
    // The two head types differ, so passing one in place of the other would show: "head.in 0"
    // against "head.out 1".
    int32_t Basis = 1, InHead = 0, OutHead = 1;
    // The byte reaches arg as an integer, so road kind 1 is logged as "hole.road 1" and not as a
    // character.
    void SetRoadKind(uint8_t value) override { Note(QStringLiteral("hole.road %1").arg(value)); }
    void SetFillHeight(double value) override { Note(QStringLiteral("hole.fill %1").arg(value)); }
    int32_t GetHoleCount() override { return Count; }
    double GetHoleHeight() override { return Size; }
    int32_t GetBasisType() override { return Basis; }
    int32_t GetInHeadType() override { return InHead; }
    int32_t GetOutHeadType() override { return OutHead; }
};

// Only receives values, which come from the main page (road kind) and the hole page (size and
// count).
struct TFakePitching : TFakeBase, ICulvertPitchingParamsPage {
    TFakePitching() : TFakeBase(QStringLiteral("pitching")) {}
    void SetRoadKind(uint8_t value) override { Note(QStringLiteral("pitching.road %1").arg(value)); }
    void SetHoleSize(double value) override { Note(QStringLiteral("pitching.size %1").arg(value)); }
    void SetHoleCount(int32_t value) override { Note(QStringLiteral("pitching.count %1").arg(value)); }
};

// Numbers take the general format, which drops trailing zeros: {12.5, 100.5} gives "(12.5 100.5)",
// but {-12.5, 101.0} gives "(-12.5 101)". Expected lines must be spelled the same way.
QString Pos(const TCadPos& p) {
    return QStringLiteral("(%1 %2)").arg(p.X).arg(p.Y);
}

struct TFakeSegment : TFakeBase, ICulvertSegmentParamsPage {
    TFakeSegment() : TFakeBase(QStringLiteral("segment")) {}
    // Row counts the construction reads back when a segment event fires; 0 leaves the head page's
    // own flags in force.
    int32_t LeftRows = 0, RightRows = 0;
    // Starts as true, so a page found hidden must have been told so.
    bool Visible = true;
    void SetLeftEndPos(const TCadPos& p) override { Note("segment.left " + Pos(p)); }
    void SetRightEndPos(const TCadPos& p) override { Note("segment.right " + Pos(p)); }
    void FillBlockLists() override { Note(QStringLiteral("segment.blocks")); }
    int32_t GetLeftSegmentCount() override { return LeftRows; }
    int32_t GetRightSegmentCount() override { return RightRows; }
    void SetPageVisible(bool visible) override {
        Visible = visible;
        Note(QStringLiteral("segment.visible %1").arg(visible));
    }
};

struct TFakeHead : TFakeBase, ICulvertHeadParamsPage {
    TFakeHead() : TFakeBase(QStringLiteral("head")) {}
    bool Visible = true;
    // Answers of the getters below. The matching setters log without storing, so a forced value
    // does not overwrite what a test put here.
    bool LeftWing = false, LeftPortal = false, RightWing = false, RightPortal = false;
    // Borrowed, not owned. It is stored without a log line, so tests check the pointer itself,
    // including its reset to null when the segment page dies.
    ICulvertSegmentParamsPage* Sections = nullptr;
    void SetBasisType(int32_t v) override { Note(QStringLiteral("head.basis %1").arg(v)); }
    void SetFillHeight(double v) override { Note(QStringLiteral("head.fill %1").arg(v)); }
    void SetHoleCount(int32_t v) override { Note(QStringLiteral("head.count %1").arg(v)); }
    void SetHoleHeight(double v) override { Note(QStringLiteral("head.size %1").arg(v)); }
    void SetInHeadType(int32_t v) override { Note(QStringLiteral("head.in %1").arg(v)); }
    void SetRoadKind(uint8_t v) override { Note(QStringLiteral("head.road %1").arg(v)); }
    void SetLeftEnd(const TCadPos& p) override { Note("head.left " + Pos(p)); }
    void SetOutHeadType(int32_t v) override { Note(QStringLiteral("head.out %1").arg(v)); }
    void SetRightEnd(const TCadPos& p) override { Note("head.right " + Pos(p)); }
    void SetLeftWingDismantle(bool v) override { Note(QStringLiteral("head.leftwing %1").arg(v)); }
    void SetLeftPortalDismantle(bool v) override { Note(QStringLiteral("head.leftportal %1").arg(v)); }
    void SetRightWingDismantle(bool v) override { Note(QStringLiteral("head.rightwing %1").arg(v)); }
    void SetRightPortalDismantle(bool v) override { Note(QStringLiteral("head.rightportal %1").arg(v)); }
    bool IsLeftWingDismantled() override { return LeftWing; }
    bool IsRightWingDismantled() override { return RightWing; }
    bool IsLeftPortalDismantled() override { return LeftPortal; }
    bool IsRightPortalDismantled() override { return RightPortal; }
    void FillBlockLists() override { Note(QStringLiteral("head.blocks")); }
    void SetSectionsPage(ICulvertSegmentParamsPage* page) override { Sections = page; }
    void SetPageVisible(bool visible) override {
        Visible = visible;
        Note(QStringLiteral("head.visible %1").arg(visible));
    }
};

class ReconstructingConstructionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log = &Entries;
        Freed = &FreedPages;
        TCulvertParamsPageCreators creators;
        // The plain page stands in the ordinary slot on purpose: a construction that took its main
        // page from here would fail the cast in TakePages.
        creators.Main = [] { return std::make_unique<TFakePlainMain>(); };
        creators.Hole = [] { return std::make_unique<TFakeHole>(); };
        creators.Pitching = [] { return std::make_unique<TFakePitching>(); };
        creators.ReconstructingMain = [] { return std::make_unique<TFakeMain>(); };
        creators.Segment = [] { return std::make_unique<TFakeSegment>(); };
        creators.Head = [] { return std::make_unique<TFakeHead>(); };
        // The set that was installed before is kept for TearDown, so the fakes do not leak into
        // other tests.
        FPrevious = SetCulvertParamsPageCreators(std::move(creators));
    }
    void TearDown() override {
        // Also undoes any creators a test installed on top of the fixture's.
        SetCulvertParamsPageCreators(FPrevious);
        Log = nullptr;
        Freed = nullptr;
    }

    // Every page of C in index order, as the hosts ask for them.
    void TakePages(TReconstructingCulvertConstruction& c, int32_t designType) {
        Main = dynamic_cast<TFakeMain*>(c.GetParamsFrame(0));
        ASSERT_NE(Main, nullptr);
        // Must come before pages 3 and 4 are asked for, because their hand-out reads the design
        // type: with 1 they receive the inputs and are shown, with 0 they are only filled with
        // block lists and hidden.
        Main->DesignType = designType;
        Hole = dynamic_cast<TFakeHole*>(c.GetParamsFrame(1));
        // Not kept, since no test drives this page, but the request is what creates it and puts
        // the two pitching lines first in the log.
        ASSERT_NE(c.GetParamsFrame(2), nullptr);
        Segment = dynamic_cast<TFakeSegment*>(c.GetParamsFrame(3));
        Head = dynamic_cast<TFakeHead*>(c.GetParamsFrame(4));
        ASSERT_TRUE(Hole && Segment && Head);
    }

    QStringList Entries;
    QStringList FreedPages;
    TFakeMain* Main = nullptr;
    TFakeHole* Hole = nullptr;
    TFakeSegment* Segment = nullptr;
    TFakeHead* Head = nullptr;

private:
    TCulvertParamsPageCreators FPrevious;
};

} // namespace

TEST_F(ReconstructingConstructionTest, NewConstructionMakesTheDismantlingPagesHidden) {
    TReconstructingCulvertConstruction c;
    EXPECT_EQ(c.GetParamsFrameCount(), 5);
    TakePages(c, 0);
    // The hole page gets no road kind at hand-out; the pitching page the hole page's values.
    EXPECT_EQ(Entries, QStringList({"pitching.size 1.5", "pitching.count 2", "segment.blocks",
                                    "segment.visible 0", "head.blocks", "head.visible 0"}));
    // The head page is linked to the segment page even while both are hidden.
    EXPECT_EQ(Head->Sections, Segment);
    EXPECT_EQ(c.GetParamsFrame(5), nullptr);
    EXPECT_EQ(c.GetParamsFrame(-1), nullptr);
    // Each page is made once.
    EXPECT_EQ(c.GetParamsFrame(3), Segment);
    EXPECT_EQ(c.GetParamsFrame(4), Head);
}

TEST_F(ReconstructingConstructionTest, ReconstructionPushesTheInputsAtHandOut) {
    TReconstructingCulvertConstruction c;
    TakePages(c, 1);
    // Inputs come before the block lists and visibility comes last. Size, count, head types and
    // basis are the hole page's values, fill height and ends the main page's. There is no
    // head.road line: at hand-out the road kind is not passed on.
    EXPECT_EQ(Entries, QStringList({"pitching.size 1.5", "pitching.count 2", "segment.left (-12.5 101)",
                                    "segment.right (12.5 100.5)", "segment.blocks", "segment.visible 1",
                                    "head.size 1.5", "head.count 2", "head.out 1", "head.in 0",
                                    "head.fill 4.5", "head.basis 1", "head.left (-12.5 101)",
                                    "head.right (12.5 100.5)", "head.blocks", "head.visible 1"}));
}

TEST_F(ReconstructingConstructionTest, DesignTypeChangeUpdatesAndShowsTheDismantlingPages) {
    TReconstructingCulvertConstruction c;
    TakePages(c, 0);
    // Drops the hand-out lines, so that what follows is the handler's work alone.
    Entries.clear();
    Main->DesignType = 1;
    Main->OnDesignTypeChange(Main);
    // Unlike at hand-out, the basis type is not sent again, and both pages are filled before
    // either is shown.
    EXPECT_EQ(Entries,
              QStringList({"segment.left (-12.5 101)", "segment.right (12.5 100.5)", "segment.blocks",
                           "head.size 1.5", "head.count 2", "head.out 1", "head.in 0", "head.fill 4.5",
                           "head.left (-12.5 101)", "head.right (12.5 100.5)", "head.blocks",
                           "segment.visible 1", "head.visible 1"}));
    Entries.clear();
    Main->DesignType = 0;
    Main->OnDesignTypeChange(Main);
    // Going back to a new culvert only hides the pages; no values are pushed.
    EXPECT_EQ(Entries, QStringList({"segment.visible 0", "head.visible 0"}));
}

TEST_F(ReconstructingConstructionTest, HandlersPassValuesOnlyForAReconstruction) {
    TReconstructingCulvertConstruction c;
    TakePages(c, 0);
    // Each case fires one event under both design types. The lambdas read the page pointers when
    // called, so TakePages has to run first.
    struct {
        const char* Name;
        std::function<void()> Fire;
        QStringList New;            // design type 0: the base handling only
        QStringList Reconstruction; // design type 1
    } cases[] = {
        {"ends",
         [&] { Main->OnExistingEndsChange(Main); },
         {},
         {"head.left (-12.5 101)", "head.right (12.5 100.5)", "segment.left (-12.5 101)",
          "segment.right (12.5 100.5)"}},
        {"basis", [&] { Hole->OnBasisTypeChange(Hole); }, {}, {"head.basis 1"}},
        {"inlet", [&] { Hole->OnInHeadChange(Hole); }, {}, {"head.in 0"}},
        {"outlet", [&] { Hole->OnOutHeadChange(Hole); }, {}, {"head.out 1"}},
        {"road",
         [&] { Main->OnRoadKindChange(Main); },
         {"hole.road 1", "pitching.road 1"},
         {"hole.road 1", "pitching.road 1", "head.road 1"}},
        {"size",
         [&] { Hole->OnHoleSizeChange(Hole); },
         {"pitching.size 1.5"},
         {"pitching.size 1.5", "head.size 1.5"}},
        {"count",
         [&] { Hole->OnHoleCountChange(Hole); },
         {"pitching.count 2"},
         {"pitching.count 2", "head.count 2"}},
        {"fill",
         [&] { Main->OnFillHeightChange(Main); },
         {"hole.fill 4.5"},
         {"hole.fill 4.5", "head.fill 4.5"}},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.Name);
        // Set without firing OnDesignTypeChange, so the outcome depends only on the type that the
        // fired handler reads for itself. For "road" that means hole and pitching lines with 0,
        // and one more for the head page with 1.
        Main->DesignType = 0;
        Entries.clear();
        k.Fire();
        EXPECT_EQ(Entries, k.New);
        Main->DesignType = 1;
        Entries.clear();
        k.Fire();
        EXPECT_EQ(Entries, k.Reconstruction);
    }
}

TEST_F(ReconstructingConstructionTest, SectionRowsForceTheHeadsOfTheirSide) {
    TReconstructingCulvertConstruction c;
    TakePages(c, 0); // whatever the design type
    Entries.clear();
    // One row is enough: both left flags of the head page are false, yet the log shows wing 1 and
    // portal 1.
    Segment->LeftRows = 1;
    Segment->OnLeftSegmentsChange(Segment);
    // Without rows the head page's own flags decide.
    Segment->RightRows = 0;
    // Only the portal flag is raised, so the right side must log wing 0 and portal 1, which also
    // shows that the two flags are passed separately.
    Head->RightPortal = true;
    Segment->OnRightSegmentsChange(Segment);
    EXPECT_EQ(Entries, QStringList({"head.leftwing 1", "head.leftportal 1", "head.rightwing 0",
                                    "head.rightportal 1"}));
}

TEST_F(ReconstructingConstructionTest, FreedPagesAreForgottenAndTheRestFreedInOrder) {
    {
        // The inner scope ends the construction's life before the list of freed pages is checked.
        TReconstructingCulvertConstruction c;
        TakePages(c, 1);
        TFakeSegment* segment = Segment;
        delete segment; // its tab was freed: the head page lets go of its tables
        EXPECT_EQ(Head->Sections, nullptr);
        // Deleted after the segment page, so the reset of Sections could still be observed.
        delete Head;
        Entries.clear();
        // The design type is 1, which would normally fill and show both pages; an empty log means
        // the handler skips pages that are gone.
        Main->OnDesignTypeChange(Main);
        EXPECT_TRUE(Entries.isEmpty());
        // Removes the names of the two pages deleted by hand, leaving only what the construction
        // itself frees.
        FreedPages.clear();
    }
    // Both pages were forgotten above, so the construction frees the base's three only.
    EXPECT_EQ(FreedPages, QStringList({"pitching", "hole", "main"}));
    FreedPages.clear();
    {
        TReconstructingCulvertConstruction c;
        TakePages(c, 0);
    }
    // The exact reverse of the order in which the pages were made.
    EXPECT_EQ(FreedPages, QStringList({"head", "segment", "pitching", "hole", "main"}));
}

TEST_F(ReconstructingConstructionTest, APlainMainPageIsRefused) {
    // A copy of the installed set with one creator replaced; the other slots keep the fixture's
    // fakes.
    TCulvertParamsPageCreators creators = CulvertParamsPageCreators();
    creators.ReconstructingMain = [] { return std::make_unique<TFakePlainMain>(); };
    SetCulvertParamsPageCreators(creators);
    TReconstructingCulvertConstruction c;
    // The creator does return a page, but one without the reconstructing main interface, and the
    // construction answers with an error instead of handing it out.
    EXPECT_EQ(ErrorOf([&] { c.GetParamsFrame(0); }), "Страницы параметров варианта не подключены");
    FreedPages.clear();
}

namespace {

// The key that ties the own-page function registered below to the construction class that returns
// this GUID.
const QUuid OwnReconstructingClass = QUuid::fromString(u"{5B7C2E94-18A3-4D6F-9C05-E2A41B8D3F72}");

class TOwnReconstructingConstruction : public TReconstructingCulvertConstruction {
public:
    QUuid GetClassGUID() const override { return OwnReconstructingClass; }
};

// Adds nothing but a type to recognise by cast; TakePages still accepts it as a TFakeSegment.
struct TOwnSegment : TFakeSegment {};

} // namespace

// A reconstructing class's own section page takes the place of the installed one, wired as that one is;
// the indexes it brings nothing for are the installed pages, each asked for once.
TEST_F(ReconstructingConstructionTest, AClassesOwnPageTakesThePlaceOfTheInstalledOne) {
    // Captured by reference in the registered function, so it has to outlive the registration.
    std::vector<int32_t> asked;
    SetCulvertOwnParamsPages(OwnReconstructingClass,
                             [&asked](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
                                 asked.push_back(index);
                                 // A null result makes the construction fall back to the installed
                                 // creator for that index.
                                 return index == 3 ? std::make_unique<TOwnSegment>() : nullptr;
                             });
    {
        TOwnReconstructingConstruction c;
        TakePages(c, 0);
        EXPECT_NE(dynamic_cast<TOwnSegment*>(Segment), nullptr);
        EXPECT_EQ(Head->Sections, Segment);
        EXPECT_FALSE(Segment->Visible);
        EXPECT_EQ(asked, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    }
    // Passing nullptr withdraws the function, which also ends its hold on the local vector.
    SetCulvertOwnParamsPages(OwnReconstructingClass, nullptr);
    TOwnReconstructingConstruction c;
    TakePages(c, 0);
    EXPECT_EQ(dynamic_cast<TOwnSegment*>(Segment), nullptr);
    // Still the five requests of the first construction: the second one no longer consults the
    // withdrawn function.
    EXPECT_EQ(asked.size(), 5u);
}
