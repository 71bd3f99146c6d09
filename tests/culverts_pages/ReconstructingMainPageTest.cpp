// The reconstructing construction's pages on a page control, and the main page of reconstructing
// variants: the design type, the existing pipe's ends and what follows from them, the point pick.
#include "ReconstructionFixtures.h"

#include "cadview/CrsSectionLayer.h"
#include "controls/CadGrids.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/pages/CulvertVariantPagesHost.h"
#include "culverts/pages/FrameReconstructingCulvertVariantHead.h"
#include "culverts/pages/FrameReconstructingCulvertVariantMainParams.h"
#include "culverts/pages/FrameReconstructingCulvertVariantSegment.h"
#include "orvicad/core/Array.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace pagestest;
using testsupport::ErrorOf;

namespace {

// Puts the pages of the reconstructing construction on a tab control through the host. One foreign
// tab comes first, so the caption lists below start with "Название" and the pages follow it.
class ReconstructingMainPageTest : public ReconstructionPagesTest {
protected:
    // The base goes first because it finds Construction and makes Culvert, which ShowOnHost passes
    // to the host.
    void SetUp() override {
        ReconstructionPagesTest::SetUp();
        Tabs.resize(700, 310);
        Tabs.addTab(new QLabel(QStringLiteral("Название")), QStringLiteral("Название"));
    }
    void TearDown() override {
        // The pages go with their tabs before the library frees the construction.
        while (Tabs.count() > 0) {
            // The index is always 0 because the remaining tabs move down after each removal.
            // QTabWidget::removeTab does not delete the page widget, so it is deleted by hand.
            QWidget* page = Tabs.widget(0);
            Tabs.removeTab(0);
            delete page;
        }
        ReconstructionPagesTest::TearDown();
    }

    // Gives null when page 0 is of another class. The tests call it only after ShowOnHost and use
    // the result unchecked.
    TFrameReconstructingCulvertVariantMainParams* Main() const {
        return dynamic_cast<TFrameReconstructingCulvertVariantMainParams*>(Host.Page(0));
    }
    // A hidden tab keeps its index in a QTabWidget, so the loop runs over the whole count and
    // filters by visibility; the captions come out in tab order.
    QStringList VisibleTabs() const {
        QStringList captions;
        for (int i = 0; i < Tabs.count(); ++i)
            if (Tabs.isTabVisible(i))
                captions << Tabs.tabText(i);
        return captions;
    }
    // Hands over the sections and the road height before the construction. The height 106 is the
    // design level between the fixture's road edges at X = -6 and 6.
    void ShowOnHost() {
        Host.SetGroundSection(&Culvert->EgSection());
        Host.SetDesignSection(&Culvert->FgSection());
        Host.SetRoadHeight(106);
        Host.SetConstruction(Construction);
    }
    // Fills all four fields and leaves only the last one, so that the page handles a complete pair
    // of ends; the event counter in the next test but one sees a single change for one call.
    void SetEnds(const TCadPos& l, const TCadPos& r) {
        TFrameReconstructingCulvertVariantMainParams* m = Main();
        m->feReconstructCulvertPosLeftX->SetValue(l.X);
        m->feReconstructCulvertPosLeftY->SetValue(l.Y);
        m->feReconstructCulvertPosRightX->SetValue(r.X);
        m->feReconstructCulvertPosRightY->SetValue(r.Y);
        Leave(m->feReconstructCulvertPosRightY);
    }

    // Declared before Host, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the host never outlives its tab control.
    QTabWidget Tabs;
    TCulvertVariantPagesHost Host{&Tabs};
};

} // namespace

TEST_F(ReconstructingMainPageTest, TheDismantlingTabsShowOnlyForAReconstruction) {
    ShowOnHost();
    // Five pages exist although only three of them show beside the foreign tab: the two
    // dismantling pages are made at once and their tabs stay hidden until the design type asks for
    // them.
    ASSERT_EQ(Host.PageCount(), 5);
    EXPECT_EQ(VisibleTabs(), QStringList({"Название", "Основные параметры", "Фундамент, отверстия и оголовки",
                                          "Укрепление откосов и русла"}));
    auto* segment = dynamic_cast<TFrameReconstructingCulvertVariantSegment*>(Host.Page(3));
    auto* head = dynamic_cast<TFrameReconstructingCulvertVariantHead*>(Host.Page(4));
    ASSERT_TRUE(segment && head);
    EXPECT_EQ(segment->Caption(), "Демонтаж звеньев");
    EXPECT_EQ(head->Caption(), "Демонтаж оголовков");
    // The pages take the indexes 0 to 4, so 5 is the first index past the end and must give null.
    EXPECT_EQ(Construction->GetParamsFrame(5), nullptr);

    TFrameReconstructingCulvertVariantMainParams* m = Main();
    EXPECT_EQ(Items(m->cbCulvertVariantType),
              QStringList({"Новое строительство", "Реконструкция существующей трубы"}));
    Choose(m->cbCulvertVariantType, 1);
    // The first four captions were checked above; mid(4) leaves just the two tabs that the choice
    // brought up.
    EXPECT_EQ(VisibleTabs().mid(4), QStringList({"Демонтаж звеньев", "Демонтаж оголовков"}));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m->feReconstructCulvertPosLeftX, m->feReconstructCulvertPosLeftY,
                                         m->feReconstructCulvertPosRightX, m->feReconstructCulvertPosRightY,
                                         m->BtnSetLeftCoord, m->BtnSetRightCoord})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // For an existing pipe the gradient and the channel level are derived from its ends, so
    // neither the fields nor their buttons may accept input.
    for (QWidget* w : std::initializer_list<QWidget*>{m->feGradient, m->btnGradient, m->feChannel,
                                                      m->btnCulvertVariantChannel})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The block lists: the sections and the head blocks of the family's construction.
    EXPECT_EQ(segment->cgReconstructLeftSegments->Columns().Items(0)->PickList(),
              QStringList({"ЗК1", "ЗК2"}));
    // The counts follow the blocks of the test library: sections ЗК1 and ЗК2, wing walls КЛ1 and
    // КП1, the single portal ПР1. A block added to that library changes them.
    EXPECT_EQ(segment->SectionBlocks->RowCount(), 2);
    EXPECT_EQ(head->WingBlocks->RowCount(), 2);
    EXPECT_EQ(head->PortalBlocks->RowCount(), 1);
    SaveArtefact(&Tabs, QStringLiteral("reconstruction-main-page"));

    // Going back to a new construction must undo both effects of the choice, the shown tabs and
    // the swapped enabled state.
    Choose(m->cbCulvertVariantType, 0);
    EXPECT_EQ(VisibleTabs().size(), 4);
    EXPECT_TRUE(m->feGradient->isEnabled());
    EXPECT_FALSE(m->BtnSetRightCoord->isEnabled());
    // The limits are in per mille and agree with the range named in the text that Validate gives
    // for a bad gradient.
    EXPECT_EQ(m->feGradient->MaxValue(), 250);
    EXPECT_EQ(m->feGradient->MinValue(), -250);
}

TEST_F(ReconstructingMainPageTest, EndsGiveTheGradientAndTheChannelLevel) {
    ShowOnHost();
    TFrameReconstructingCulvertVariantMainParams* m = Main();
    Choose(m->cbCulvertVariantType, 1);
    int ends = 0;
    // The handler already in place is kept and called from the new one, so that counting the
    // events does not cut off what followed from them before.
    const auto previous = m->OnExistingEndsChange;
    m->OnExistingEndsChange = [&](ICulvertParamsPage* sender) {
        ++ends;
        previous(sender);
    };
    SetEnds({-12.5, 101.0}, {12.5, 100.5});
    // The drop is 100.5 - 101.0 = -0.5 over a length of 25, which is -0.02 or -20 per mille. The
    // ends lie evenly about X = 0, so the level is midway between 101.0 and 100.5.
    EXPECT_DOUBLE_EQ(m->GetGradient(), -20);
    EXPECT_DOUBLE_EQ(m->GetChannelLevel(), 100.75);
    EXPECT_EQ(ends, 1);
    QString message;
    m->Validate(message);
    EXPECT_EQ(message, "");

    // Ends of one X derive nothing and are refused; so are ends in the wrong order.
    for (const double rightX : {-12.5, -13.0}) {
        SetEnds({-12.5, 101.0}, {rightX, 101.05});
        // At equal X the length is zero and the former -20 stays. At -13.0 the length is -0.5 and
        // the rise 0.05, so -100 is still derived, and only Validate refuses the order of the
        // ends.
        EXPECT_DOUBLE_EQ(m->GetGradient(), rightX == -12.5 ? -20 : -100);
        m->Validate(message);
        EXPECT_EQ(message, "Неверно заданы координаты начала и конца существующей трубы");
    }
    // A gradient beyond 250 per mille: the variant check's text.
    SetEnds({-10, 100}, {10, 106});
    // A rise of 6 over 20 gives 300. The derived value is not cut to the field's limit of 250,
    // which leaves the refusal to Validate.
    EXPECT_DOUBLE_EQ(m->GetGradient(), 300);
    m->Validate(message);
    EXPECT_EQ(message, "Задан недопустимый уклон. Задайте уклон в диапазоне (-250.00; 250.00)");
    // A new construction checks nothing of the ends.
    Choose(m->cbCulvertVariantType, 0);
    m->Validate(message);
    EXPECT_EQ(message, "");
}

TEST_F(ReconstructingMainPageTest, LoadAndSaveTheVariant) {
    ShowOnHost();
    TFrameReconstructingCulvertVariantMainParams* m = Main();
    // This overload takes the culvert's variant list and returns a raw pointer; the one without
    // arguments, used further down, returns a unique_ptr that the test owns.
    auto* stored =
        dynamic_cast<TReconstructingCulvertVariant*>(Construction->CreateVariant(Culvert->GetVariants()));
    ASSERT_NE(stored, nullptr);
    stored->SetLeftExistingEnd({-12.5, 101.0});
    stored->SetRightExistingEnd({12.5, 100.5});
    stored->SetIsReconstruction(true);
    m->LoadFromVariant(stored);
    // The design type is the index in the combo box, so 1 stands for the reconstruction. Updating
    // has to be down again after the load, and the derived values must be there without any field
    // being left.
    EXPECT_EQ(m->GetDesignType(), 1);
    EXPECT_FALSE(m->Updating);
    EXPECT_DOUBLE_EQ(m->GetGradient(), -20);
    EXPECT_DOUBLE_EQ(m->GetChannelLevel(), 100.75);

    // Saved into a new variant: the flag and the ends; ends moved by less than 0.001 are not written.
    std::unique_ptr<TCulvertVariant> fresh = Construction->CreateVariant();
    auto* v = dynamic_cast<TReconstructingCulvertVariant*>(fresh.get());
    v->SetLeftExistingEnd({-12.5004, 101.0004});
    // The counters are attached after the left end has been set, so they hear only what
    // SaveToVariant does.
    int leftChanges = 0, rightChanges = 0;
    v->OnLeftExistingEndChange = [&](TCulvertVariant*) { ++leftChanges; };
    v->OnRightExistingEndChange = [&](TCulvertVariant*) { ++rightChanges; };
    m->SaveToVariant(v);
    EXPECT_TRUE(v->IsReconstruction());
    // The left end differs from the page's by 0.0004 in X and in Y, below the threshold, so it is
    // neither reported nor replaced and keeps -12.5004. The right end was never set and is written
    // once.
    EXPECT_EQ(leftChanges, 0);
    EXPECT_EQ(rightChanges, 1);
    EXPECT_DOUBLE_EQ(v->GetLeftExistingEnd().X, -12.5004);
    EXPECT_DOUBLE_EQ(v->GetRightExistingEnd().Y, 100.5);

    // A variant or construction of an unfit class is refused with an error in both directions
    // instead of being ignored.
    TCulvertVariant plain(nullptr);
    EXPECT_EQ(ErrorOf([&] { m->SaveToVariant(&plain); }), "Неверно задан объект");
    EXPECT_EQ(ErrorOf([&] { m->LoadFromVariant(&plain); }), "Неверно задан объект");
    TPagesConstruction other;
    EXPECT_EQ(ErrorOf([&] { m->SetConstruction(&other); }), "Неверно задан объект");
}

namespace {

// The working window's side of a pick, answered by the test.
class TTestPointPick : public ICulvertPagesPointPick {
public:
    // Keeps the callback and returns at once, so the pick stays open until the test calls Answer.
    // The layer remains the test object's own; the page only borrows it.
    TCrsSectionLayer* RequestPointPick(TAnswer answer) override {
        ++Requests;
        Answer = std::move(answer);
        return &Layer;
    }
    TCrsSectionLayer Layer;
    TAnswer Answer;
    int Requests = 0;
};

// Lists the line codes in their order in the section, which tells the page's lines from the
// layer's own.
QList<int32_t> Codes(TCrsSection& section) {
    QList<int32_t> codes;
    for (int32_t i = 0; i < section.Lines().Count(); ++i)
        codes << section.Lines().GetLine(i)->Code();
    return codes;
}

} // namespace

TEST_F(ReconstructingMainPageTest, APickShowsThePagesLinesAndHidesTheForm) {
    TTestPointPick pick;
    // The pick service is set globally, so the former one is kept and put back at the end, before
    // the local object goes away.
    ICulvertPagesPointPick* previous = SetCulvertPagesPointPick(&pick);
    // A line with a code of its own serves as a marker: it has to vanish during the pick and
    // return with its points intact.
    TCrsLine* own = pick.Layer.Section().Lines().Add();
    own->SetCode(7);
    own->Points().AddPoint({1, 2, 0, 0});
    own->Points().AddPoint({3, 4, 0, 0});

    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    // Here the page sits in a dialog without a host, so the construction and the sections are
    // given to it directly. The dialog owns the page.
    auto* page = new TFrameReconstructingCulvertVariantMainParams(&dialog);
    layout->addWidget(page);
    page->SetConstruction(Construction);
    page->SetGroundSection(&Culvert->EgSection());
    page->SetDesignSection(&Culvert->FgSection());
    Choose(page->cbCulvertVariantType, 1);
    page->SetLeftEndPos({-12.5, 101.0});
    page->SetRightEndPos({12.5, 100.5});
    dialog.show();

    page->BtnSetRightCoord->click();
    EXPECT_EQ(pick.Requests, 1);
    // PickSide tells which end the answer will set: 1 for the right one, 0 for the left.
    EXPECT_EQ(page->PickSide, 1);
    EXPECT_FALSE(dialog.isVisible());
    TCrsSection& section = pick.Layer.Section();
    // The lines are the ground, the design and the slope, in this order. The assertion stops the
    // test before the indexed reads below if one is absent.
    ASSERT_EQ(Codes(section), QList<int32_t>({510, 514, 402}));
    EXPECT_EQ(section.Lines().GetLine(0)->Points().RowCount(), Culvert->EgSection().RowCount());
    EXPECT_EQ(section.Lines().GetLine(1)->Points().RowCount(), Culvert->FgSection().RowCount());
    // The slope: the 268 point below the last 269 point, then that point.
    const TCrsPointArray& slope = section.Lines().GetLine(2)->Points();
    ASSERT_EQ(slope.RowCount(), 2);
    EXPECT_EQ(slope.GetPoint(0), (TSectionRec{-15, 100.375, 268, 0}));
    EXPECT_EQ(slope.GetPoint(1), (TSectionRec{6, 106, 269, 0}));

    // Cancelled: the layer's own lines come back, the form shows, the ends stay.
    pick.Answer(std::nullopt);
    EXPECT_EQ(Codes(section), QList<int32_t>({7}));
    EXPECT_EQ(section.Lines().GetLine(0)->Points().GetPoint(1), (TSectionRec{3, 4, 0, 0}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(page->GetRightEndPos().X, 12.5);
    // The borrowed layer must be forgotten as soon as the pick ends, whether it was cancelled or
    // answered.
    EXPECT_EQ(page->PickLayer, nullptr);

    // Answered: the point becomes the end and the gradient follows.
    page->BtnSetLeftCoord->click();
    EXPECT_EQ(page->PickSide, 0);
    pick.Answer(TCadPos{-10, 101});
    EXPECT_DOUBLE_EQ(page->GetLeftEndPos().X, -10);
    EXPECT_DOUBLE_EQ(page->GetGradient(), -22.2); // -0.5 / 22.5 in per mille, one decimal
    EXPECT_EQ(Codes(section), QList<int32_t>({7}));
    EXPECT_TRUE(dialog.isVisible());
    SetCulvertPagesPointPick(previous);
}

// No construction is set here: the sections alone are enough for the default ends.
TEST_F(ReconstructingMainPageTest, TheEndsDefaultToTheToesAndToesOfOneXGiveNoGradient) {
    TFrameReconstructingCulvertVariantMainParams page;
    page.SetGroundSection(&Culvert->EgSection());
    page.SetDesignSection(&Culvert->FgSection());
    EXPECT_DOUBLE_EQ(page.GetLeftEndPos().X, -15);
    EXPECT_DOUBLE_EQ(page.GetLeftEndPos().Y, 100.375);
    EXPECT_DOUBLE_EQ(page.GetRightEndPos().X, 15);
    EXPECT_DOUBLE_EQ(page.GetRightEndPos().Y, 99.625);
    // The toes fall from 100.375 to 99.625, that is -0.75 over 30, or -25 per mille.
    EXPECT_DOUBLE_EQ(page.GetGradient(), -25);
    EXPECT_DOUBLE_EQ(page.DefaultChannel(), 100);
    // A design section of fewer than five points has no toes: both ends at (0, 0), and the gradient
    // and the channel level stay finite and as they were.
    TSection short_;
    for (const TSectionRec& p :
         {TSectionRec{-5, 100, 0, 0}, TSectionRec{0, 106, 0, 0}, TSectionRec{5, 100, 0, 0}})
        short_.Add(&p);
    page.SetDesignSection(&short_);
    EXPECT_DOUBLE_EQ(page.GetLeftEndPos().X, 0);
    EXPECT_DOUBLE_EQ(page.GetRightEndPos().X, 0);
    EXPECT_DOUBLE_EQ(page.GetGradient(), -25);
    EXPECT_DOUBLE_EQ(page.DefaultChannel(), 100);
}
