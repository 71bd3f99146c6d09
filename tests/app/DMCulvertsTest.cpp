/*
 * Drives the data module DM over a culvert project and checks what it keeps in step with the
 * model: the project tree, the current culvert and variant, the drawing layers, the action states
 * and the status panels. The tests start with MakeDM, change the model through AddCulvert,
 * AddVariant or the project's own collections, and read the outcome back from DM. Tree checks
 * mostly compare TreeText, where a missing, doubled or misplaced node shows as a text difference.
 * Message boxes are read from Boxes.Shown and view updates from WorkingView.
 */
#include "AppTestSupport.h"

#include "CulvertsCulvertPosLayer.h"
#include "cadview/CrsSectionLayer.h"
#include "orvicad/core/SmtCodes.h"
#include "qap/ui/QapShortcuts.h"
#include "qfc/QfcUtils.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QFont>
#include <QItemSelectionModel>
#include <QStandardItemModel>

using namespace apptest;
using testsupport::ErrorOf;

namespace {

class DMCulverts : public AppEnvironment {
protected:
    // The texts of the tree: "project|culvert[variant,variant]|..."
    QString TreeText() const {
        // Only the first top-level row is read. A second root would go unnoticed here, which is
        // why the load test counts root insertions on its own.
        QStandardItem* root = DM->Tree().item(0);
        // Without a root the text is empty. The expected texts in these tests begin with the
        // project's name, so the comparison fails instead of reading a null item.
        if (root == nullptr)
            return QString();
        QString text = root->text();
        for (int i = 0; i < root->rowCount(); ++i) {
            QStandardItem* c = root->child(i);
            QStringList variants;
            for (int j = 0; j < c->rowCount(); ++j)
                variants << c->child(j)->text();
            // The brackets are written for a culvert without variants too: C with none gives
            // "|C[]", A with V1 and V3 gives "|A[V1,V3]".
            text += "|" + c->text() + "[" + variants.join(',') + "]";
        }
        return text;
    }
    // The culverts stay in the active project after the save, so opening the file has to replace
    // them: a load that appended would show six culverts after SavedProject(3).
    QString SavedProject(int culverts) {
        const QString path = FDir.filePath("three.vtc");
        // Culvert i gets the single variant i, so a variant hung under the wrong culvert shows up
        // in the tree text.
        for (int i = 1; i <= culverts; ++i)
            AddVariant(AddCulvert(QStringLiteral("Труба %1").arg(i)), QStringLiteral("Вариант %1").arg(i));
        Project()->SaveAs(path);
        return path;
    }
};

TEST_F(DMCulverts, OpeningAProjectBuildsTheTreeOnceAfterTheLoadWithoutAddEvents) {
    MakeDM();
    const QString path = SavedProject(3);
    // The callbacks are attached after SavedProject, so its own adds are not counted and every
    // count comes from OpenProject.
    int added = 0, opened = 0, rootRows = 0;
    DM->OnCulvertAdded = [&](TCulverts*, TCulvert*) { ++added; };
    DM->OnProjectOpened = [&](TCulvertProject* p) {
        ++opened;
        EXPECT_EQ(p, Project());
    };
    // A root row is inserted under an invalid parent index, culvert and variant rows under a valid
    // one. One such insertion therefore means one build of the tree.
    QObject::connect(&DM->Tree(), &QStandardItemModel::rowsInserted,
                     [&](const QModelIndex& parent, int, int) { rootRows += parent.isValid() ? 0 : 1; });
    ASSERT_TRUE(DM->OpenProject(path));
    EXPECT_EQ(added, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(rootRows, 1);
    EXPECT_EQ(TreeText(), "Новый проект|Труба 1[Вариант 1]|Труба 2[Вариант 2]|Труба 3[Вариант 3]");
    // A lock left on after the load would keep the handlers from updating the tree on later
    // changes.
    EXPECT_FALSE(DM->UpdateLock());
    EXPECT_TRUE(Boxes.Shown.empty());
    // Row 1 must carry the second culvert's own pointer from the loaded project; equal texts alone
    // would not show that.
    QStandardItem* culvertNode = DM->Tree().item(0)->child(1);
    EXPECT_EQ(TDMCulverts::NodeObject(culvertNode), Project()->GetCulverts().GetCulvert(1));
}

TEST_F(DMCulverts, ATruncatedFileIsReportedAndLeavesTheProjectTheLockAndTheTreeWorking) {
    MakeDM();
    const QString good = SavedProject(2);
    ASSERT_TRUE(DM->OpenProject(good));
    TCulvertProject* before = Project();
    const QString bad = FDir.filePath("bad.vtc");
    {
        // The copy keeps only the first 400 bytes, so it starts like a valid file and then breaks
        // off. The enclosing block destroys both QFile objects, which flushes and closes the copy
        // before OpenProject reads it.
        QFile in(good), out(bad);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(400));
    }
    EXPECT_FALSE(DM->OpenProject(bad));
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(Boxes.Shown[0].Text.startsWith(
        "Ошибка загрузки данных модуля проектирования водопропускных сооружений!\r\n"));
    // The heading with its line break takes 73 characters, so more than 80 means that a reason
    // follows it.
    EXPECT_GT(Boxes.Shown[0].Text.size(), 80);
    // The lock has to be released on the failing path as well, or the culvert added below would
    // never reach the tree.
    EXPECT_FALSE(DM->UpdateLock());
    // The good project stays active, whole.
    EXPECT_EQ(Project(), before);
    EXPECT_EQ(Project()->GetCulverts().GetCount(), 2);

    // The next culvert shows in the tree, selected, with image 1.
    int changed = 0;
    // Only notifications that name the culvert collection are counted. How many arrive is left
    // open, hence the check for at least one.
    DM->OnChanged = [&](TQfcObject* o) { changed += o == &Project()->GetCulverts() ? 1 : 0; };
    TCulvert* added = AddCulvert(QStringLiteral("Новая"));
    EXPECT_EQ(TreeText(), "Новый проект|Труба 1[Вариант 1]|Труба 2[Вариант 2]|Новая[]");
    QStandardItem* node = DM->SelectedNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(TDMCulverts::NodeObject(node), added);
    EXPECT_EQ(node->data(TDMCulverts::NodeImageRole).toInt(), 1);
    EXPECT_EQ(TDMCulverts::NodeLevel(node), 1);
    EXPECT_GE(changed, 1);
}

TEST_F(DMCulverts, RemovingTheCurrentVariantClearsItBeforeItsNodeGoes) {
    MakeDM();
    TCulvert* culvert = AddCulvert("A");
    TAppVariant* first = AddVariant(culvert, "V1");
    TAppVariant* second = AddVariant(culvert, "V2");
    DM->SetCurrentCulvert(culvert);
    DM->SetCurrentVariant(second);
    EXPECT_EQ(DM->PositionLayer().Variant(), second);
    // Starts as false, so the test also fails when the callback never runs.
    bool nodeThere = false;
    DM->OnVariantSelected = [&](TCulvertProject*, TCulvert*) {
        EXPECT_EQ(DM->CurrentVariant(), nullptr);
        // Two rows at this moment mean the node of V2 is still there while CurrentVariant is
        // already null. The order is thus: clear the current variant, notify, then remove the
        // node.
        nodeThere = DM->Tree().item(0)->child(0)->rowCount() == 2;
    };
    TCulvertVariant* removed = nullptr;
    DM->OnVariantRemoved = [&](TCulvertVariants*, TCulvertVariant* v) { removed = v; };
    // The removal is made on the model. The module learns of it only through its handlers.
    culvert->GetVariants().Remove(second);
    EXPECT_TRUE(nodeThere);
    EXPECT_EQ(removed, second);
    EXPECT_EQ(DM->PositionLayer().Variant(), nullptr);
    EXPECT_EQ(TreeText(), "Новый проект|A[V1]");

    // Renaming a variant that is not the last one renames its own node.
    AddVariant(culvert, "V3");
    // V3 now stands behind V1, so a handler that simply took the last node would rename V3
    // instead.
    first->SetName("Первый");
    EXPECT_EQ(TreeText(), "Новый проект|A[Первый,V3]");
}

TEST_F(DMCulverts, RemovingTheCulvertOfTheCurrentVariantForgetsBoth) {
    MakeDM();
    TCulvert* a = AddCulvert("A");
    TCulvert* b = AddCulvert("B");
    AddVariant(a, "A1");
    AddVariant(b, "B1");
    // The current pair is the second culvert with its second variant, so code that worked on row 0
    // by mistake would be caught.
    TAppVariant* b2 = AddVariant(b, "B2");
    DM->SetCurrentCulvert(b);
    DM->SetCurrentVariant(b2);
    // Only the culvert is removed by the test; the module has to let go of the variant because its
    // owner leaves.
    Project()->GetCulverts().Remove(b);
    EXPECT_EQ(DM->CurrentCulvert(), nullptr);
    EXPECT_EQ(DM->CurrentVariant(), nullptr);
    EXPECT_EQ(DM->PositionLayer().Variant(), nullptr);
    EXPECT_EQ(TreeText(), "Новый проект|A[A1]");

    // Clearing one culvert's variants takes only that culvert's nodes.
    TCulvert* c = AddCulvert("C");
    AddVariant(c, "C1");
    // A still has A1 at this point, which shows whether the clearing reaches past C.
    c->GetVariants().Clear();
    EXPECT_EQ(TreeText(), "Новый проект|A[A1]|C[]");
    a->GetVariants().Remove(a->GetVariants().GetVariant(0));
    EXPECT_EQ(TreeText(), "Новый проект|A[]|C[]");

    // Clearing the project keeps it and its name.
    Project()->GetCulverts().Clear();
    EXPECT_EQ(TreeText(), "Новый проект");
}

TEST_F(DMCulverts, AMissingNodeIsAnInternalError) {
    MakeDM();
    TCulvert* a = AddCulvert("A");
    // Takes the culvert's row out of the tree without touching the model, so the handlers below
    // look for a node that does not exist.
    DM->Tree().item(0)->removeRows(0, 1);
    EXPECT_EQ(QString::fromStdString(ErrorOf([&] { AddVariant(a, "V"); })),
              InternalErrorText("Фатальная ошибка в процедуре TDMCulverts.CulvertVariantsAdd"));
    // The culvert is still in the project, so its removal runs into the same gap. Each message
    // names its own procedure, which tells the two handlers apart.
    EXPECT_EQ(QString::fromStdString(ErrorOf([&] { Project()->GetCulverts().Remove(a); })),
              InternalErrorText("Фатальная ошибка в процедуре TDMCulverts.CulvertsRemove"));
}

TEST_F(DMCulverts, DitchPointsAddTheThirdCrossSectionLine) {
    MakeDM();
    struct TCase {
        bool Ditch;
        // The expected line codes in their order; the comparison below checks their number and
        // sequence at once.
        std::vector<int32_t> Codes;
    } cases[] = {{true, {510, 514, 402}}, {false, {510, 514}}};
    for (const TCase& c : cases) {
        TCulvert* culvert = AddCulvert("A", 6, c.Ditch);
        DM->SetCurrentCulvert(culvert);
        const TCrsLineCollection& lines = DM->CrossSectionLayer().Section().Lines();
        std::vector<int32_t> codes;
        for (int i = 0; i < lines.Count(); ++i)
            codes.push_back(lines.GetLine(i)->Code());
        EXPECT_EQ(codes, c.Codes);
        // The third line is built from exactly the points 268 and 269, in that order.
        if (c.Ditch) {
            const TCrsPointArray& p = lines.GetLine(2)->Points();
            ASSERT_EQ(p.RowCount(), 2);
            EXPECT_EQ(p.GetPoint(0).Code, 268);
            EXPECT_EQ(p.GetPoint(1).Code, 269);
        }
        // Deselects the culvert so that the next pass does not start with this one's lines still
        // selected.
        DM->SetCurrentCulvert(nullptr);
    }
    // A lone 269 point gives two lines.
    TCulvert* lone = AddCulvert("B");
    // The extra line needs both points: with 269 but no 268 the section keeps its two basic lines.
    lone->AddFgSectionPoint(40, 98, 269);
    DM->SetCurrentCulvert(lone);
    EXPECT_EQ(DM->CrossSectionLayer().Section().Lines().Count(), 2);
}

TEST_F(DMCulverts, StatusFollowsTheChecksOfTheCurrentVariant) {
    MakeDM();
    TCulvert* culvert = AddCulvert("A");
    TAppVariant* v = AddVariant(culvert, "V");
    // The warning is in place before the variant becomes current, so SetCurrentVariant alone must
    // bring the status up to date.
    v->Warnings = {"Предупреждение: мало"};
    DM->SetCurrentCulvert(culvert);
    DM->SetCurrentVariant(v);
    TRecordingWorkingView& w = *WorkingView;
    EXPECT_EQ(w.Icon, 1);
    EXPECT_EQ(w.BarHint, "Нажмите чобы прочитать предупреждения");
    EXPECT_TRUE(w.InfoShown);
    EXPECT_EQ(w.PanelHint, "Нажмите чтобы закрыть информационное окно");
    EXPECT_TRUE(DM->actInfoView->isChecked());
    EXPECT_EQ(w.InfoStatus, "Ошибок: 0; Предупреждений: 1");
    for (QAction* a : DM->ReportActions())
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(DM->actApportionLength->isEnabled());
    EXPECT_EQ(w.Info, (TInfoText{{"Предупреждение: мало\r\n", 0x008000}}));

    // Errors: red, the window stays shown, layout, reports and the sheet are off.
    w.InfoShown = false;
    v->Warnings.clear();
    v->Errors = {"Ошибка данных трубы: нет"};
    // Assigning the lists directly notifies nobody, so the status has to be refreshed explicitly.
    DM->UpdateStatus();
    EXPECT_EQ(w.Icon, 2);
    EXPECT_EQ(w.BarHint, "Нажмите чобы прочитать ошибки");
    EXPECT_TRUE(w.InfoShown);
    EXPECT_EQ(w.InfoStatus, "Ошибок: 1; Предупреждений: 0");
    EXPECT_FALSE(DM->actApportionLength->isEnabled());
    EXPECT_FALSE(DM->actDraft->isEnabled());
    for (QAction* a : DM->ReportActions())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_EQ(w.Info.front().Color, 0x0000FF);

    // Neither: green; the window is never hidden here.
    v->Errors.clear();
    DM->UpdateStatus();
    EXPECT_EQ(w.Icon, 0);
    EXPECT_EQ(w.BarHint, "");
    EXPECT_TRUE(w.InfoShown);

    // The calculation stage.
    v->SetCalcState(2);
    EXPECT_EQ(w.Stage, "Фатальная ошибка");
    v->SetCalcState(0);
    EXPECT_EQ(w.Stage, "Начало");
}

TEST_F(DMCulverts, LayoutSummaryIsWrittenLineByLine) {
    MakeDM();
    // Must equal the 3 passed to LayoutSummary in the last check, which compares that text with
    // the one the module composes by itself.
    CulvertPrecisions().DistPrec = 3;
    TAppVariant* v = AddVariant(AddCulvert("A"), "V");
    v->InletLength = 7.5;
    v->OutletLength = 8.25;
    v->TotalLength = 16.33;
    // The figures fit together: 7.5 + 8.25 = 15.75, and 16.33 - 15.75 = 0.58.
    v->Extra = 0.58;
    v->SectionsLength = 13.1;
    v->SetSegments({{3.02, 4, 0}, {1.0, 1, 0}});
    // Section lengths keep two decimals whatever the precision, while the pipe lengths follow it:
    // 3.02 beside 7.500. Joints number one less than sections: 4 + 1 = 5 sections give 4 joints.
    EXPECT_EQ(TDMCulverts::LayoutSummary(*v, false, 3).join("\r\n"),
              "Раскладка успешно проведена\r\n"
              "Секция: 3.02, количество: 4\r\n"
              "Секция: 1.00, количество: 1\r\n"
              "Количество швов: 4\r\nДлина левой части трубы: 7.500\r\nДлина правой части трубы: 8.250\r\n"
              "Длина трубы: 16.330\r\nОтклонение от теоретической длины: 0.580\r\nДлина трубы без оголовков: "
              "13.100");
    // Split into a left and a right part, positive lengths belong to the right. The left part is
    // then empty and reports 0 joints, not -1.
    EXPECT_EQ(
        TDMCulverts::LayoutSummary(*v, true, 2).join("|"),
        "Раскладка успешно проведена|\r\nРаскладка слева: |Количество швов: 0;\r\n"
        "Длина левой части трубы: 7.50\r\n|Раскладка справа: |Секция: 3.02, количество: 4|"
        "Секция: 1.00, количество: 1|Количество швов: 4;\r\nДлина правой части трубы: 8.25\r\n|"
        "Длина трубы: 16.33\r\nОтклонение от теоретической длины: 0.58\r\nДлина трубы без оголовков: 13.10");
    // A negative length puts a section on the left and is printed without its sign. The left part
    // has 3 + 1 = 4 sections, hence 3 joints; mid(2, 3) skips the two headings and takes just
    // these lines.
    v->SetSegments({{-2.0, 3, 0}, {-1.0, 1, 0}, {2.0, 2, 0}});
    const QStringList reconstruction = TDMCulverts::LayoutSummary(*v, true, 3);
    EXPECT_EQ(reconstruction.mid(2, 3).join("|"),
              "Секция: 2.00, количество: 3|Секция: 1.00, количество: 1|Количество швов: 3;\r\n"
              "Длина левой части трубы: 7.500\r\n");

    // The summary is the black group of the errors-and-warnings text of a laid-out variant.
    v->SetSegments({{3.02, 4, 0}, {1.0, 1, 0}});
    DM->SetCurrentCulvert(v->GetCulvertObject());
    DM->SetCurrentVariant(v);
    ASSERT_FALSE(DM->InfoText().empty());
    EXPECT_EQ(DM->InfoText().back().Color, 0);
    // The group ends with a line break that the joined summary itself does not have.
    EXPECT_EQ(DM->InfoText().back().Text, TDMCulverts::LayoutSummary(*v, false, 3).join("\r\n") + "\r\n");
}

TEST_F(DMCulverts, TheActionListWithItsStartStates) {
    MakeDM(false);
    const QList<QAction*>& actions = DM->Actions();
    ASSERT_EQ(actions.size(), 40);
    EXPECT_EQ(actions.front()->objectName(), "actWordReport");
    EXPECT_EQ(actions.back()->objectName(), "actMake3DModel");
    struct TRow {
        const char* Name;
        const char* Category;
        const char* Caption;
        const char* Hint;
        int Image;
    } rows[] = {
        {"actCulvertManagerView", "CulvertManager", "Структура проекта", "Структура проекта", 5},
        {"actNewCulvert", "New", "Новый объект...", "Создать новое сечение", 14},
        {"actSetSelectedVariant", "CulvertManager",
         "Пометить конструкцию как окончательный вариант проектирования",
         "Пометить данный варант конструкции как окончательный", 13},
        {"actInfoView", "Windows", "Ошибки, предупреждения", "", -1},
        {"actViewConstructionsLibrary", "Windows", "&Библиотека конструкций", "", 20},
    };
    for (const TRow& r : rows) {
        QAction* a = DM->Action(r.Name);
        ASSERT_NE(a, nullptr) << r.Name;
        EXPECT_EQ(a->property("Category").toString(), r.Category);
        EXPECT_EQ(a->text(), QString::fromUtf8(r.Caption));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(r.Hint));
        EXPECT_EQ(a->property("qapImageIndex").toInt(), r.Image);
        // An action has an icon exactly when its image index is not negative; actInfoView with -1
        // has none.
        EXPECT_EQ(a->icon().isNull(), r.Image < 0) << r.Name;
    }
    for (QAction* a : actions) {
        const bool checked =
            a == DM->actCulvertManagerView || a == DM->actCulvertParamsView || a == DM->actInfoView;
        EXPECT_EQ(a->isChecked(), checked) << a->objectName().toStdString();
        EXPECT_EQ(a->shortcut(), a == DM->actCulvertManagerView ? QKeySequence(Qt::Key_F9) : QKeySequence());
    }

    // Without a current culvert or variant the object commands are off.
    DM->RefreshCrossSection(nullptr);
    DM->RefreshVariantViews(nullptr);
    for (QAction* a :
         {DM->actCulvertOptions, DM->actMakeCommentCulvert, DM->actCloneCulvert, DM->actNewCulvertVariant,
          DM->actCulvertVariantOptions, DM->actDraft, DM->actMake3DModel, DM->actSetSelectedVariant})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(DM->actProjectOptions->isEnabled());

    // The requests reach the main window.
    QStringList heard;
    DM->OnNewProjectRequest = [&](TCulvertProject* p) { heard << (p == Project() ? "project" : "?"); };
    DM->OnNewVariantRequest = [&](TCulvertProject*, TCulvert* c) { heard << (c ? c->Name() : "none"); };
    DM->actNewProject->trigger();
    // The null refresh above has disabled this action, and trigger() does nothing on a disabled
    // action. Enabled by hand, it passes on a null culvert, heard as "none".
    DM->actNewCulvertVariant->setEnabled(true);
    DM->actNewCulvertVariant->trigger();
    EXPECT_EQ(heard, (QStringList{"project", "none"}));
}

TEST_F(DMCulverts, TreeMarksFollowTheChecksAndTheFinalVariant) {
    MakeDM();
    TCulvert* culvert = AddCulvert("A");
    TAppVariant* v1 = AddVariant(culvert, "V1");
    TAppVariant* v2 = AddVariant(culvert, "V2");
    // Set before the selection changes, because the assignment itself triggers no refresh of the
    // marks.
    v2->Warnings = {"Предупреждение: x"};
    culvert->SetSelectedIndex(1);
    QStandardItem* root = DM->Tree().item(0);
    QStandardItem* node = root->child(0);
    EXPECT_FALSE(node->child(0)->font().bold());
    EXPECT_TRUE(node->child(1)->font().bold());
    EXPECT_FALSE(node->child(0)->data(TDMCulverts::NodeRedCollapsedRole).toBool());
    // The warning colours its own node and, while they are collapsed, the culvert and the project
    // above it. Expanded, the culvert stays plain because the marked child is then visible.
    EXPECT_TRUE(node->child(1)->data(TDMCulverts::NodeRedCollapsedRole).toBool());
    EXPECT_TRUE(node->data(TDMCulverts::NodeRedCollapsedRole).toBool());
    EXPECT_FALSE(node->data(TDMCulverts::NodeRedExpandedRole).toBool());
    EXPECT_TRUE(root->data(TDMCulverts::NodeRedCollapsedRole).toBool());
    (void)v1;
}

TEST_F(DMCulverts, HandlersHoldBackWhileLockedAndRebuildOnUnlock) {
    MakeDM();
    TCulvert* culvert = AddCulvert("A");
    int changes = 0;
    DM->OnChanged = [&](TQfcObject*) { ++changes; };
    DM->SetUpdateLock(true);
    TAppVariant* v = AddVariant(culvert, "V");
    culvert->PutName("Б");
    EXPECT_EQ(changes, 0);
    // The tree shows neither the new variant nor the new name, although the model already has
    // both.
    EXPECT_EQ(TreeText(), "Новый проект|A[]");
    DM->SetUpdateLock(false);
    EXPECT_EQ(TreeText(), "Новый проект|Б[V]");
    // The rebuilt tree hears the variant again.
    v->SetName("W");
    EXPECT_EQ(TreeText(), "Новый проект|Б[W]");
    EXPECT_GT(changes, 0);

    // Locked, a removal still keeps the current objects in step and leaves no node of a freed object.
    DM->SetCurrentCulvert(culvert);
    DM->SetCurrentVariant(v);
    DM->SetUpdateLock(true);
    // A removal cannot wait for the unlock like the changes above, since the current variant and
    // the node would keep pointing to a variant that is gone.
    culvert->GetVariants().Remove(v);
    EXPECT_EQ(DM->CurrentVariant(), nullptr);
    EXPECT_EQ(DM->PositionLayer().Variant(), nullptr);
    EXPECT_EQ(TreeText(), "Новый проект|Б[]");
    DM->SetUpdateLock(false);
    DM->SetCurrentCulvert(nullptr);

    // Without a current variant the frost depth leaves the works table alone.
    DM->SetCurrentCulvert(culvert);
    // Drops the calls recorded so far, so only those caused by SetFrostZone are examined.
    WorkingView->Calls.clear();
    culvert->SetFrostZone(1.5);
    EXPECT_FALSE(WorkingView->Calls.contains("EffortTable"));
}

TEST_F(DMCulverts, SaveAnnouncesTheProjectAndPassesFailuresOn) {
    MakeDM();
    AddCulvert("A");
    int saved = 0;
    DM->OnProjectSaved = [&](TCulvertProject* p) { saved += p == Project() ? 1 : 0; };
    const QString path = FDir.filePath("saved.vtc");
    DM->SaveProject(path);
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(QFile::exists(path));
    // ErrorOf returns "<no exception>" when nothing is thrown, so any other text proves the
    // failure reached the caller. The folder in the path does not exist.
    EXPECT_NE(ErrorOf([&] { DM->SaveProject(FDir.filePath("missing/folder/x.vtc")); }), "<no exception>");
    EXPECT_EQ(saved, 1);
}

TEST_F(DMCulverts, TheModelOutlivesTheDataModuleSafely) {
    MakeDM();
    TCulvert* culvert = AddCulvert("A");
    TAppVariant* v = AddVariant(culvert, "V");
    DM->SetCurrentCulvert(culvert);
    DM->SetCurrentVariant(v);
    // Destroys the module while the project lives on. The model calls that follow are the real
    // check: a handler still attached would run on the destroyed module.
    DM.reset();
    // No handler of the freed module is left on the model.
    culvert->PutName("B");
    v->SetGradient(5);
    AddVariant(culvert, "W");
    Project()->GetCulverts().Clear();
    EXPECT_EQ(Project()->GetCulverts().GetCount(), 0);
}

TEST_F(DMCulverts, AnotherActiveProjectDropsTheCurrentObjects) {
    MakeDM();
    TCulvert* culvert = AddCulvert("A");
    DM->SetCurrentCulvert(culvert);
    DM->SetCurrentVariant(AddVariant(culvert, "V"));
    App->SetActiveProject(std::make_unique<TCulvertProject>());
    EXPECT_EQ(DM->CurrentCulvert(), nullptr);
    EXPECT_EQ(DM->CurrentVariant(), nullptr);
    EXPECT_EQ(DM->PositionLayer().Variant(), nullptr);
    EXPECT_EQ(TreeText(), "Новый проект");
    // Painting comes last to show that the layers no longer reach for the variant of the replaced
    // project.
    WorkingView->View.PaintLayers();
}

} // namespace
