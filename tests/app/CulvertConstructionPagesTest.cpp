// The variant frame with the pages of every construction of the installation's library the build
// compiles: the tab bar keeps every tab reachable after each tab was visited, and every drop-down list of
// every page shows any of its entries whole when closed, without covering its neighbours.
#include "AppTestSupport.h"
#include "CulvertVariantFrame.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/families/ui/CulvertFamilyDialogs.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/pages/PagesSupport.h"
#include "culverts/round/RoundCulvertGuids.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

class ConstructionPages : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        FPreviousPages = SetCulvertParamsPageCreators({});
        const QString library = FDir.filePath("Support/CulvertConstructions.ccl");
        QFile::remove(library);
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"), library));
        // The dismantling pages read their grids' table descriptions.
        ASSERT_TRUE(QFile::link(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats"), FDir.filePath("Hats")));
        RegisterCulvertFamilies();
        InstallCulvertParamsPages();
        InstallCulvertFamilyDialogs();
        MakeDM(false);
        Culvert = AddCulvert(QStringLiteral("ПК 1"));
        Culvert->SetGroundType(1);
        Culvert->SetCohesion(0);
        Culvert->SetPassing(0);
        Culvert->SetExpense(1.0);
    }
    void TearDown() override {
        Frame.reset();
        AppEnvironment::TearDown();
        UnregisterCulvertFamilies();
        SetCulvertParamsPageCreators(FPreviousPages);
    }
    // The constructions of the library, in library order.
    std::vector<TCulvertConstruction*> Constructions() const {
        std::vector<TCulvertConstruction*> list;
        TCulvertConstructions& library = Project()->Library();
        for (int32_t i = 0; i < library.Count(); ++i)
            if (auto* construction = dynamic_cast<TCulvertConstruction*>(library.GetChild(i)))
                list.push_back(construction);
        return list;
    }
    // The variant frame, 700 pixels wide as in the properties dialog, fed the culvert's data as the
    // wizard feeds it, with Construction chosen in its list, and shown. Null when the frame does not offer
    // the construction.
    TCulvertVariantFrame* Open(TCulvertConstruction* construction) {
        Frame.reset();
        Frame = std::make_unique<TCulvertVariantFrame>();
        Frame->resize(700, 304);
        Frame->SetRoadHeight(C + 6);
        Frame->SetDischarge(Culvert->Expense());
        Frame->SetFlowRegime(Culvert->Passing());
        Frame->SetSoilType(Culvert->GroundType());
        Frame->SetDefaultCamberCoef(GroundTypeToCamberCoef(Culvert->GroundType()));
        Frame->DesignSection->Assign(&Culvert->FgSection());
        Frame->GroundSection->Assign(&Culvert->EgSection());
        Frame->FillConstructions();
        QComboBox* list = Frame->cbCulvertConstruction;
        const int index = list->findData(QVariant::fromValue<void*>(construction));
        if (index < 0)
            return nullptr;
        list->setCurrentIndex(index);
        Frame->SetName(QStringLiteral("В"));
        Frame->show();
        QApplication::processEvents();
        return Frame.get();
    }
    // Every page's lists with entries but no choice get their first entry, as a user's choice, until
    // nothing is left to choose (later lists fill from earlier choices).
    static void ChooseFirstEntries(TCulvertVariantFrame& frame) {
        for (int pass = 0; pass < 6; ++pass) {
            bool chose = false;
            for (int32_t i = 0; i < frame.GetPageCount(); ++i) {
                TFrameCulvertVariantParams* page = frame.GetPage(i);
                if (page == nullptr)
                    continue;
                for (QComboBox* box : page->findChildren<QComboBox*>()) {
                    if (!box->isVisibleTo(page) || !box->isEnabled() || box->count() == 0 ||
                        box->currentIndex() >= 0)
                        continue;
                    box->setCurrentIndex(0);
                    emit box->activated(0);
                    chose = true;
                }
            }
            QApplication::processEvents();
            if (!chose)
                break;
        }
    }

    TCulvert* Culvert = nullptr;
    std::unique_ptr<TCulvertVariantFrame> Frame;
    TCulvertParamsPageCreators FPreviousPages;
};

} // namespace

// "Свойства конструкции трубы" of the round pipe is 700 pixels wide: after the last tab was visited and
// the user went back, every tab can still be reached (shown within the bar, or behind an enabled scroll
// button) and the bar starts at its left edge.
TEST_F(ConstructionPages, EveryTabStaysReachableAfterVisitingEachAndGoingBack) {
    ASSERT_FALSE(Constructions().empty());
    for (TCulvertConstruction* construction : Constructions()) {
        SCOPED_TRACE(construction->GetName().toStdString());
        ASSERT_NE(Open(construction), nullptr);
        TCulvertVariantFrame& frame = *Frame;
        QTabWidget* tabs = frame.pcCulvertVariant;
        QTabBar* bar = tabs->tabBar();
        std::vector<int> visible;
        for (int i = 0; i < tabs->count(); ++i)
            if (bar->isTabVisible(i))
                visible.push_back(i);
        ASSERT_GE(visible.size(), 2u);
        {
            // The tabs are visited as the bar shows them; the pages' checks are not the point here.
            const QSignalBlocker blocker(tabs);
            for (int i : visible) {
                bar->setCurrentIndex(i);
                QApplication::processEvents();
            }
            bar->setCurrentIndex(visible[visible.size() > 2 ? visible.size() - 2 : 0]);
            QApplication::processEvents();
        }
        QToolButton* left = nullptr;
        QToolButton* right = nullptr;
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (button->arrowType() == Qt::LeftArrow)
                left = button;
            else if (button->arrowType() == Qt::RightArrow)
                right = button;
        }
        const auto usable = [](QToolButton* button) {
            return button != nullptr && button->isVisible() && button->isEnabled();
        };
        int shownRight = bar->width();
        for (QToolButton* button : {left, right})
            if (button != nullptr && button->isVisible())
                shownRight = std::min(shownRight, button->geometry().left());
        EXPECT_TRUE(bar->tabRect(visible.front()).left() <= 0 || usable(left))
            << "the first tab starts at " << bar->tabRect(visible.front()).left();
        for (int i : visible) {
            const QRect r = bar->tabRect(i);
            SCOPED_TRACE(bar->tabText(i).toStdString());
            EXPECT_FALSE(r.isEmpty());
            if (r.left() < 0)
                EXPECT_TRUE(usable(left));
            if (r.right() >= shownRight)
                EXPECT_TRUE(usable(right)) << r.right() << " beyond " << shownRight;
        }
        if (construction->GetClassGUID() == roundguids::RoundCulvertConstruction)
            frame.grab().save(ArtefactPath(QStringLiteral("variant-frame-round-tabs.png")));
    }
}

// Every drop-down list of every page, closed, is at least as wide as each of its entries needs, lies
// whole within its panel and covers none of its neighbours.
TEST_F(ConstructionPages, ClosedListsShowEveryEntryWhole) {
    int checked = 0, number = 0;
    for (TCulvertConstruction* construction : Constructions()) {
        ++number;
        SCOPED_TRACE(construction->GetName().toStdString());
        ASSERT_NE(Open(construction), nullptr);
        TCulvertVariantFrame& frame = *Frame;
        ChooseFirstEntries(frame);
        for (int32_t i = 0; i < frame.GetPageCount(); ++i) {
            TFrameCulvertVariantParams* page = frame.GetPage(i);
            ASSERT_NE(page, nullptr);
            bool widened = false;
            for (QComboBox* box : page->findChildren<QComboBox*>()) {
                if (!box->isVisibleTo(page))
                    continue;
                widened = widened || box->width() > box->property("veltaDesignedWidth").toInt();
                SCOPED_TRACE(box->objectName().toStdString());
                for (int item = 0; item < box->count(); ++item) {
                    ++checked;
                    EXPECT_GE(box->width(), pages::ClosedComboWidth(box, box->itemText(item)))
                        << box->itemText(item).toStdString();
                }
                QWidget* holder = box->parentWidget();
                EXPECT_TRUE(holder->rect().contains(box->geometry()))
                    << box->geometry().right() << " beyond " << holder->width();
                for (QWidget* other : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (other != box && other->isVisibleTo(page))
                        EXPECT_FALSE(other->geometry().intersects(box->geometry()))
                            << "covers " << other->objectName().toStdString() << " "
                            << other->metaObject()->className();
            }
            // A page whose lists grew is kept as a picture.
            if (widened) {
                const QSignalBlocker blocker(frame.pcCulvertVariant);
                frame.pcCulvertVariant->setCurrentIndex(i + 1);
                QApplication::processEvents();
                frame.grab().save(ArtefactPath(QStringLiteral("pages-%1-%2.png").arg(number).arg(i + 1)));
            }
        }
    }
    EXPECT_GT(checked, 100);
}
