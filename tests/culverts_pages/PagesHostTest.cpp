// The host steps of the parameter pages on a page control, and the construction's wiring between the
// real pages.
#include "PagesFixtures.h"

#include "controls/QVclFloatEdit.h"
#include "controls/QVclIntEdit.h"
#include "culverts/pages/CulvertVariantPagesHost.h"
#include "culverts/pages/FrameCulvertVariantHoleParams.h"
#include "culverts/pages/FrameCulvertVariantMainParams.h"
#include "culverts/pages/FrameCulvertVariantPitchingParams.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>

using namespace pagestest;

namespace {

// The two texts tell which page failed: the hole page reports the foundation, the pitching page
// the pitching. The tests use them to see how far the host's validation got.
const QString BadBasis = QStringLiteral("Неверно задан тип фундамента");
const QString BadPitching = QStringLiteral("Неверно задан тип укрепления");

class PagesHostTest : public PagesTest {
protected:
    // The base SetUp has to run, since it installs the page creators. The name tab added here
    // takes index 0, so page n of the host sits on tab n + 1 throughout these tests.
    void SetUp() override {
        PagesTest::SetUp();
        Tabs.resize(700, 310);
        Tabs.addTab(new QLabel(QStringLiteral("Название")), QStringLiteral("Название"));
    }
    // Tabs first: freeing it frees the pages on it before their constructions go.
    TPagesConstruction Other;
    QTabWidget Tabs;
    // Keeps the address of Tabs, so it is declared after it and destroyed before it.
    TCulvertVariantPagesHost Host{&Tabs};

    QStringList Captions() const {
        QStringList captions;
        for (int i = 0; i < Tabs.count(); ++i)
            captions << Tabs.tabText(i);
        return captions;
    }
    // Gives null when the host has no such page or the page is of another class. Pages come in the
    // order main, hole, pitching, and these three accessors depend on it.
    TFrameCulvertVariantMainParams* Main() const {
        return dynamic_cast<TFrameCulvertVariantMainParams*>(Host.Page(0));
    }
    TFrameCulvertVariantHoleParams* Hole() const {
        return dynamic_cast<TFrameCulvertVariantHoleParams*>(Host.Page(1));
    }
    TFrameCulvertVariantPitchingParams* Pitching() const {
        return dynamic_cast<TFrameCulvertVariantPitchingParams*>(Host.Page(2));
    }
};

} // namespace

TEST_F(PagesHostTest, TheConstructionsPagesFollowTheNameTab) {
    int changes = 0;
    Host.OnConstructionChange = [&] { ++changes; };
    Host.SetConstruction(&Construction);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Captions(), QStringList({"Название", "Основные параметры", "Фундамент, отверстия и оголовки",
                                       "Укрепление откосов и русла"}));
    ASSERT_EQ(Host.PageCount(), 3);
    EXPECT_NE(Main(), nullptr);
    EXPECT_NE(Hole(), nullptr);
    EXPECT_NE(Pitching(), nullptr);
    EXPECT_EQ(Main()->Construction(), &Construction);
    EXPECT_EQ(Pitching()->Construction(), &Construction);

    // Another construction frees these pages and shows its own; the active tab index stays.
    Tabs.setCurrentIndex(2);
    // QPointer turns null by itself when the widget is deleted, so it can be asked about the page
    // after the page has gone.
    QPointer<QWidget> oldMain = Main();
    int destroyed = 0;
    WatchDestroy(Main(), destroyed);
    Host.SetConstruction(&Other);
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(oldMain.isNull());
    EXPECT_EQ(Tabs.count(), 4);
    EXPECT_EQ(Tabs.currentIndex(), 2);
    EXPECT_EQ(Main()->Construction(), &Other);
    EXPECT_EQ(changes, 2);

    // No construction: only the name tab.
    Host.SetConstruction(nullptr);
    EXPECT_EQ(Tabs.count(), 1);
    EXPECT_EQ(Host.PageCount(), 0);
    EXPECT_EQ(Tabs.currentIndex(), 0);
}

// The inputs are given before there is a construction, so the host has to remember them and hand
// them over once the pages are made.
TEST_F(PagesHostTest, InputsArePushedWhileUpdating) {
    Host.SetRoadHeight(106);
    Host.SetDefaultCamberCoef(50);
    Host.SetDischarge(2);
    Host.SetFlowRegime(1);
    Host.SetSoilType(2);
    std::vector<bool> updating;
    Host.SetConstruction(&Construction);
    for (int i = 0; i < Host.PageCount(); ++i) {
        EXPECT_EQ(Host.Page(i)->RoadHeight(), 106);
        EXPECT_EQ(Host.Page(i)->Discharge(), 2);
        EXPECT_EQ(Host.Page(i)->FlowRegime(), 1);
        EXPECT_EQ(Host.Page(i)->SoilType(), 2);
        // The host sets Updating around the push and must clear it again, or the pages would stay
        // silent for the user's own edits.
        EXPECT_FALSE(Host.Page(i)->Updating);
    }
    // A later input reaches every page.
    Host.SetDischarge(3);
    EXPECT_EQ(Pitching()->Discharge(), 3);
    // The main page's gradient 0 lies outside the norm, yet no box came while the inputs were pushed.
    EXPECT_TRUE(Boxes.Shown.empty());
}

// Validation stops at the first failing visible page. Nothing is chosen yet, so the hole page
// speaks first; with it hidden the pitching page does; with both hidden just the main page is left
// and it passes.
TEST_F(PagesHostTest, AHiddenPageDropsItsTabAndIsSkipped) {
    Host.SetConstruction(&Construction);
    int pagesChanges = 0;
    Host.OnPagesChange = [&] { ++pagesChanges; };
    EXPECT_EQ(Host.Validate(), BadBasis);
    Hole()->setVisible(false);
    EXPECT_EQ(pagesChanges, 1);
    // The tab is hidden, not removed, so the indexes of the others stay and the same tab 2 can
    // come back.
    EXPECT_FALSE(Tabs.isTabVisible(2));
    EXPECT_EQ(Host.Validate(), BadPitching);
    Pitching()->setVisible(false);
    EXPECT_TRUE(Host.Validate().isEmpty());
    Hole()->setVisible(true);
    EXPECT_TRUE(Tabs.isTabVisible(2));
    EXPECT_EQ(Host.Validate(), BadBasis);
    // One notification for each change of visibility: hole hidden, pitching hidden, hole shown.
    EXPECT_EQ(pagesChanges, 3);
}

TEST_F(PagesHostTest, MovingRightValidatesThePagesToTheLeft) {
    Host.SetConstruction(&Construction);
    // Left of tab 1 there is just the name tab, which has no page to validate, so this move brings
    // no box.
    Tabs.setCurrentIndex(1);
    // Tab 3 validates pages 1 and 2: the hole page fails and its tab becomes active.
    Tabs.setCurrentIndex(3);
    EXPECT_EQ(Boxes.Texts(), std::vector<QString>({BadBasis}));
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtInformation);
    // Tab 3 was asked for, but the user lands on the page that needs attention, not on the tab
    // left behind.
    EXPECT_EQ(Tabs.currentIndex(), 2);
    // With the hole page complete, tab 3 opens although the pitching page itself is incomplete.
    Host.SetDischarge(2);
    // The foundation types offered depend on the fill height, which GetBasisTypes receives, so it
    // is set before an entry is chosen from the list.
    Hole()->SetFillHeight(5);
    Choose(Hole()->cbBasisType, 0);
    Choose(Hole()->cbHoleHeight, 1);
    Hole()->SetInHeadType(0);
    Hole()->SetOutHeadType(0);
    Tabs.setCurrentIndex(3);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Tabs.currentIndex(), 3);
    QString message;
    Pitching()->Validate(message);
    EXPECT_EQ(message, BadPitching);
}

TEST_F(PagesHostTest, FreeingATabFreesThePageAndTheNextRequestMakesANewOne) {
    Host.SetConstruction(&Construction);
    int destroyed = 0;
    WatchDestroy(Hole(), destroyed);
    QWidget* tab = Tabs.widget(2);
    // QTabWidget::removeTab takes the tab away but does not delete its widget. The delete that
    // follows frees it and, with it, the page that is its child.
    Tabs.removeTab(2);
    delete tab;
    EXPECT_EQ(destroyed, 1);
    // The host must answer null here and not hand out the pointer to the freed page.
    EXPECT_EQ(Host.Page(1), nullptr);
    auto* fresh = AsParamsFrame(Construction.GetParamsFrame(1));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->parentWidget(), nullptr);
    // The new page is the construction's again: building the pages anew parents it into a tab.
    Host.SetConstruction(&Construction);
    EXPECT_EQ(Host.Page(1), fresh);
    EXPECT_NE(fresh->parentWidget(), nullptr);
}

// Each step changes one page the way a user does and reads the result from another, so what is
// checked is the passing on between pages, not the setters.
TEST_F(PagesHostTest, ChangesReachTheDependentPages) {
    Host.SetDischarge(2);
    Host.SetConstruction(&Construction);
    // Road kind: the hole page, then the pitching page.
    QStringList order;
    Hole()->OnBasisTypeChange = [&](ICulvertParamsPage*) { order << "hole"; };
    Choose(Main()->cbRoadKind, 1);
    EXPECT_EQ(Hole()->RoadKind(), 1);
    EXPECT_EQ(Pitching()->RoadKind(), 1);
    // Fill height: the hole page.
    Main()->feDumpHeight->setText(QStringLiteral("5"));
    Leave(Main()->feDumpHeight);
    EXPECT_EQ(Hole()->FillHeight(), 5);
    // Hole size and count: the pitching page.
    Choose(Hole()->cbBasisType, 1);
    Choose(Hole()->cbHoleHeight, 0);
    EXPECT_EQ(Pitching()->HoleSize(), 1.0);
    Hole()->ieHoleCount->setText(QStringLiteral("2"));
    Leave(Hole()->ieHoleCount);
    EXPECT_EQ(Pitching()->HoleCount(), 2);
    // With size and count known, the pitching lists are filled.
    EXPECT_EQ(Pitching()->cbPitchingType->count(), 6);
}

TEST_F(PagesHostTest, LoadingAndSavingAVariantThroughThePages) {
    TCulvert* culvert = MakeCulvert();
    TCulvertVariant* v = MakeVariant(culvert);
    // These inputs match the variant: road 106 minus channel 100 gives its stored fill height 6.
    // Otherwise the save below would write a new fill height and fire an event.
    Host.SetRoadHeight(106);
    Host.SetDefaultCamberCoef(50);
    Host.SetDischarge(2);
    Host.SetGroundSection(&culvert->EgSection());
    Host.SetDesignSection(&culvert->FgSection());
    Host.SetConstruction(v->Construction());
    Host.LoadFromVariant(v);
    EXPECT_TRUE(Host.Validate().isEmpty()) << Host.Validate().toStdString();
    EXPECT_EQ(Pitching()->HoleSize(), 1.5);
    EXPECT_EQ(Pitching()->HoleCount(), 2);

    QStringList log;
    // All these events write to one log through pointers to members. Which one fired does not
    // matter, since saving an unchanged variant must fire none of them.
    for (TVariantEvent e :
         {&TCulvertVariant::OnBasisTypeChange, &TCulvertVariant::OnFillHeightChange,
          &TCulvertVariant::OnCalcStateChange, &TCulvertVariant::OnPitWidthChange,
          &TCulvertVariant::OnInletHeadChange, &TCulvertVariant::OnHoleCountChange,
          &TCulvertVariant::OnOutletHeadChange, &TCulvertVariant::OnGradientChange,
          &TCulvertVariant::OnHoleHeightChange, &TCulvertVariant::OnCamberCoefChange,
          &TCulvertVariant::OnInChannelPitchingChange, &TCulvertVariant::OnOutChannelPitchingChange,
          &TCulvertVariant::OnInSlopePitchingChange, &TCulvertVariant::OnOutSlopePitchingChange,
          &TCulvertVariant::OnChannelChange})
        (v->*e) = [&](TCulvertVariant*) { log << "event"; };
    Host.SaveToVariant(v);
    EXPECT_TRUE(log.isEmpty());
    Tabs.show();
    // Going from left to right validates the pages passed. The loaded variant is complete, so no
    // tab jumps back and each picture shows the tab it is named after.
    for (int i = 0; i < Tabs.count(); ++i) {
        Tabs.setCurrentIndex(i);
        SaveArtefact(&Tabs, QStringLiteral("variant-pages-tab-%1").arg(i));
    }
}
