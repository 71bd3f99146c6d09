// The constructions library window: what a node shows (table, text, both, neither), the path in the
// header, the record-structure name kept inside the "Hats" folder, the splitter of the docked tree, one
// window at most and closing when the active project changes.
#include "CulvertConstructionLibForm.h"
#include "AppTestSupport.h"

#include "controls/AHeaderedPanel.h"
#include "controls/APanel.h"
#include "controls/AdvSplitter.h"
#include "controls/CadGrids.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"

#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Runs the library window against a small tree of nodes rebuilt for each test, and checks what it
// displays through its public widgets. SetUp puts the table description in place before the data
// module is made, then replaces the project's library, so a form created afterwards finds both.
// The tests select tree items by index path and read back visibility, captions and geometry.
// Events are pumped before positions are measured, because layout and docking changes settle in
// the event loop. The last test opens the window through Execute and follows its lifetime across a
// project change.
class LibFormTest : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        QDir().mkpath(FDir.filePath("Hats"));
        QFile::copy(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats/CrossSection.htf"),
                    FDir.filePath("Hats/CrossSection.htf"));
        MakeDM(false);
        BuildLibrary(Project()->Library());
    }
    void TearDown() override {
        // Most tests create the form with a plain new and leave it to be destroyed here, before
        // the environment goes. After the project-change test Instance() is already null, and
        // deleting null does nothing.
        delete TCulvertConstructionLibForm::Instance();
        AppEnvironment::TearDown();
    }

    // Группа (table) > Подгруппа (text) > Элемент (neither); Обе (table and text); Чужая (a table whose
    // description lies outside "Hats").
    static void BuildLibrary(TCulvertConstructions& library) {
        // The tests address top-level nodes as 0, 1 and 2, so nothing may precede the three added
        // below.
        library.ClearChildren();
        // An empty structure name yields a node without a table, and rows is then ignored.
        auto group = [](const QString& name, const QString& caption, const QString& structure, int rows) {
            auto node = std::make_unique<TCulvertConstructionGroup>(QUuid::createUuid());
            node->SetName(name);
            node->SetCaption(caption);
            if (!structure.isEmpty()) {
                auto table = std::make_unique<TSection>();
                for (int i = 0; i < rows; ++i) {
                    TSectionRec p;
                    p.X = i;
                    p.Y = 100 + i;
                    p.Code = 500 + i;
                    table->Add(&p);
                }
                node->SetTable(std::move(table));
                node->SetRecordStructure(structure);
            }
            return node;
        };
        auto top = group("Группа", "", "CrossSection.htf", 3);
        auto middle = group("Подгруппа", "Текст подгруппы", "", 0);
        // Children are attached before their parent is moved into its own parent, since a
        // moved-from pointer is empty.
        middle->AddChild(group("Элемент", "", "", 0));
        top->AddChild(std::move(middle));
        library.AddChild(std::move(top));
        library.AddChild(group("Обе", "Таблица и текст", "CrossSection.htf", 2));
        // Taken relative to "Hats", this path leads back to the file copied in SetUp, so a missing
        // file would not explain a refusal.
        library.AddChild(group("Чужая", "", "../Hats/CrossSection.htf", 2));
    }

    // The first index picks a top-level item and each later one a child: {0, 0} is the first child
    // of the first node. The path must exist, because a null item makes the next index count from
    // the top level again.
    static QTreeWidgetItem* Item(TCulvertConstructionLibForm& form, std::initializer_list<int> path) {
        QTreeWidgetItem* item = nullptr;
        for (int index : path)
            item = item ? item->child(index) : form.tvConstructions->topLevelItem(index);
        return item;
    }
    // isHidden() reflects the widget's own state, whereas isVisible() would also be false whenever
    // an ancestor is not shown.
    static bool Shown(QWidget* w) { return !w->isHidden(); }
};

TEST_F(LibFormTest, EachNodeShowsItsTableItsTextOrTheEmptyNote) {
    auto* form = new TCulvertConstructionLibForm;
    form->resize(900, 600);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->windowTitle(), "Библиотека конструкций");
    ASSERT_EQ(form->tvConstructions->topLevelItemCount(), 3);
    EXPECT_EQ(form->tvConstructions->currentItem(), Item(*form, {0}));
    const QRect client = form->pCulvertConstructionGrid->parentWidget()->contentsRect();

    // Table only: the grid without an append row fills the area.
    EXPECT_TRUE(Shown(form->pCulvertConstructionGrid));
    EXPECT_FALSE(Shown(form->pComments));
    EXPECT_FALSE(Shown(form->pDataPanel));
    EXPECT_FALSE(Shown(form->splConstructionParams));
    EXPECT_EQ(form->cgParams->RecordCount(), 3);
    // An append row would make this 4 for the 3 records.
    EXPECT_EQ(form->cgParams->RowCount(), 3);
    EXPECT_GT(form->pCulvertConstructionGrid->height(), client.height() * 3 / 4);
    EXPECT_EQ(form->hpCulvertConstructionParams->Caption(), "Группа");
    EXPECT_TRUE(form->grab().save(ArtefactPath("LibFormTable.png")));

    // Text only.
    form->tvConstructions->setCurrentItem(Item(*form, {0, 0}));
    EXPECT_FALSE(Shown(form->pCulvertConstructionGrid));
    EXPECT_TRUE(Shown(form->pComments));
    EXPECT_FALSE(Shown(form->pDataPanel));
    EXPECT_EQ(form->stComments->text(), "Текст подгруппы");
    EXPECT_EQ(form->hpCulvertConstructionParams->Caption(), "Группа\\Подгруппа");

    // Neither, three levels deep.
    form->tvConstructions->setCurrentItem(Item(*form, {0, 0, 0}));
    EXPECT_FALSE(Shown(form->pCulvertConstructionGrid));
    EXPECT_FALSE(Shown(form->pComments));
    EXPECT_TRUE(Shown(form->pDataPanel));
    EXPECT_EQ(form->pDataPanel->Caption(), "Информация о выделенном элементе отсутствует");
    EXPECT_EQ(form->hpCulvertConstructionParams->Caption(), "Группа\\Подгруппа\\Элемент");

    // Both: the table takes two thirds, the splitter and the text follow below it.
    form->tvConstructions->setCurrentItem(Item(*form, {1}));
    // The table's height is measured next, so the new layout has to be applied first.
    QApplication::processEvents();
    EXPECT_TRUE(Shown(form->pCulvertConstructionGrid));
    EXPECT_TRUE(Shown(form->splConstructionParams));
    EXPECT_TRUE(Shown(form->pComments));
    const int tableHeight = form->pCulvertConstructionGrid->height();
    // The header's caption bar is taken off before the split: with a client height of 500 and a
    // bar of 20, the table gets 320, and 318 to 322 passes.
    EXPECT_NEAR(tableHeight,
                (client.height() - form->hpCulvertConstructionParams->CaptionBar()->height()) * 2 / 3, 2);
    // QRect::bottom() is y + height - 1, so adding 1 gives the first row below: a grid at y 20
    // with height 320 puts the splitter at 340.
    EXPECT_EQ(form->splConstructionParams->y(), form->pCulvertConstructionGrid->geometry().bottom() + 1);
    EXPECT_EQ(form->pComments->y(), form->splConstructionParams->geometry().bottom() + 1);
    EXPECT_EQ(form->cgParams->RecordCount(), 2);
    EXPECT_TRUE(form->grab().save(ArtefactPath("LibFormTableAndText.png")));
    // None of the selections above may have raised a message box.
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(LibFormTest, ATableDescriptionOutsideHatsIsNotShown) {
    auto* form = new TCulvertConstructionLibForm;
    form->show();
    form->tvConstructions->setCurrentItem(Item(*form, {2}));
    // Fatal on failure, because the next line reads the first entry.
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(Boxes.Shown[0].Text.contains("../Hats/CrossSection.htf"));
    EXPECT_FALSE(Shown(form->pCulvertConstructionGrid));
    EXPECT_TRUE(Shown(form->pDataPanel));
}

TEST_F(LibFormTest, TheTreeSplitterFacesTheClientArea) {
    auto* form = new TCulvertConstructionLibForm;
    form->resize(900, 600);
    form->show();
    QApplication::processEvents();
    QWidget* panel = form->tbxdpConstructions->widget();
    // While the tree is docked at the left, the splitter ends at the panel's last pixel column;
    // after the move to the right it must start at column 0.
    EXPECT_EQ(form->splCulvertConstruction->geometry().right(), panel->width() - 1);
    form->addDockWidget(Qt::RightDockWidgetArea, form->tbxdpConstructions);
    QApplication::processEvents();
    EXPECT_EQ(form->splCulvertConstruction->x(), 0);
    EXPECT_TRUE(Shown(form->splCulvertConstruction));
    form->tbxdpConstructions->setFloating(true);
    QApplication::processEvents();
    EXPECT_FALSE(Shown(form->splCulvertConstruction));
}

TEST_F(LibFormTest, OneWindowAtMostClosedByAProjectChange) {
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    TCulvertConstructionLibForm* form = TCulvertConstructionLibForm::Execute(&area);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(TCulvertConstructionLibForm::Execute(&area), form);
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_TRUE(area.subWindowList().at(0)->isMaximized());
    // A node with both table and text is selected, so the window is displaying library data when
    // the project is replaced.
    form->tvConstructions->setCurrentItem(form->tvConstructions->topLevelItem(1));

    // The project goes: the window lets go of the library at once and closes.
    QPointer<TCulvertConstructionLibForm> watched(form);
    App->SetActiveProject(std::make_unique<TCulvertProject>());
    // Checked before events run: the instance must be given up within SetActiveProject itself,
    // while the object may be destroyed later.
    EXPECT_EQ(TCulvertConstructionLibForm::Instance(), nullptr);
    QApplication::processEvents();
    // processEvents() alone does not carry out a deleteLater() requested outside a running event
    // loop, so deferred deletions are delivered explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(area.subWindowList().isEmpty());

    // A new window shows the new project's library.
    form = TCulvertConstructionLibForm::Execute(&area);
    EXPECT_EQ(form->tvConstructions->topLevelItemCount(), Project()->Library().Count());
    // Closing the subwindow directly must release the instance just as a project change does.
    area.subWindowList().at(0)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TCulvertConstructionLibForm::Instance(), nullptr);
}

} // namespace
