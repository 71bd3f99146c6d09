// The new-project, new-culvert, new-variant and edit wizard: the walk through the bookmarks, the page
// links of the chosen construction, what each mode makes on OK, and what Cancel takes back.
#include "CulvertNewWizard.h"
#include "AppTestSupport.h"
#include "CrossSectionFiles.h"
#include "CulvertFrame.h"
#include "CulvertVariantFrame.h"
#include "ProjectFrame.h"

#include "controls/CadGrids.h"
#include "controls/QVclFloatEdit.h"
#include "controls/SpinEdit.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/pages/FrameCulvertVariantHoleParams.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "orvicad/core/Array.h"
#include "qfc/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// The test construction, which carries no flow regime while NoPassings is set.
class TWizardConstruction : public TAppConstruction {
public:
    using TAppConstruction::TAppConstruction;
    // Read by TTwoPageConstruction as well, so one assignment empties the passings of both. Being
    // static, it outlives a test, which is why SetUp and TearDown clear it.
    static inline bool NoPassings = false;
    TPassings GetPassings() override { return NoPassings ? TPassings{} : TAppConstruction::GetPassings(); }
};

// The bare library entry as a construction of two parameter pages that carries every flow regime.
class TTwoPageConstruction : public TTestCulvertConstruction {
public:
    using TTestCulvertConstruction::TTestCulvertConstruction;
    // One page fewer than the three of the other test construction, so switching between the two
    // must change the number of page links.
    int32_t GetParamsFrameCount() override { return 2; }
    TPassings GetPassings() override {
        return TWizardConstruction::NoPassings ? TPassings{} : TTestCulvertConstruction::GetPassings();
    }
    // Refuses every culvert when Refuse is set.
    static inline bool Refuse = false;
    // A refusal returns before the base check and adds nothing to messages, so the text a test
    // then sees in a box does not come from here.
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override {
        if (Refuse)
            return false;
        return TTestCulvertConstruction::CheckVariant(culvert, variant, messages);
    }
};

// The reconstructing construction, which refuses every culvert when the two-page one does.
class TRefusingReconstructingConstruction : public TTestReconstructingConstruction {
public:
    using TTestReconstructingConstruction::TTestReconstructingConstruction;
    // Borrows the flag of TTwoPageConstruction, so a test turns both constructions away with one
    // assignment.
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override {
        if (TTwoPageConstruction::Refuse)
            return false;
        return TTestReconstructingConstruction::CheckVariant(culvert, variant, messages);
    }
};

// Runs Script while the wizard shows instead of a modal loop; the script closes it through its buttons.
class TScriptedWizard : public TFormCulvertNewWizard {
public:
    using TFormCulvertNewWizard::TFormCulvertNewWizard;
    // Called from ShowModal, so it runs while the Execute call that opened the wizard is still in
    // progress. What it stores in captured locals is mostly asserted after that call returns.
    std::function<void(TScriptedWizard&)> Script;
    // File name of a screenshot for the artefact folder; when empty, none is taken.
    QString Picture;
    // Stays false when an Execute call gives up before it reaches ShowModal, which is how a test
    // tells a refusal from a cancelled wizard.
    bool Shown = false;

    // Gives an empty string when no link is current, so a script can record the step without a
    // null check.
    QString Current() const { return CurrentLink() ? CurrentLink()->text() : QString(); }
    // Skips hidden links. The first seven are the fixed bookmarks, and the pages of the chosen
    // construction follow, so tests take those with mid(7).
    QStringList LinkTexts() const {
        QStringList texts;
        for (TWizardLink* link : Links())
            if (!link->isHidden())
                texts << link->text();
        return texts;
    }
    // QAbstractButton::click does nothing on a disabled button, so these helpers are bound by the
    // enabled state just as a user is.
    void Next() { btnNext->click(); }
    void Back() { btnPrevious->click(); }
    void Ok() { btnOk()->click(); }
    void Cancel() { btnCancel()->click(); }

protected:
    // Shows the window without an event loop of its own, runs the script to its end and returns
    // the dialog result. A script that leaves the wizard open therefore ends in mrCancel.
    int ShowModal() override {
        Shown = true;
        show();
        // Lets the show and layout events through first, since scripts look at focus and at link
        // widths.
        QApplication::processEvents();
        if (Script)
            Script(*this);
        // Taken after the script and before the forced close, so the picture shows the state the
        // script left behind.
        if (!Picture.isEmpty()) {
            QApplication::processEvents();
            EXPECT_TRUE(grab().save(ArtefactPath(Picture)));
        }
        // Only a window still open is cancelled here; calling done after OK had closed it would
        // overwrite mrOk.
        if (isVisible())
            done(mrCancel);
        return result();
    }
};

// Gives each test a project whose library holds the constructions above, plus helpers that supply
// valid input, so that a test spoils only the one thing it is about.
class CulvertNewWizardTest : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        // QFile::copy does not create folders, so Hats has to exist before the section file is
        // copied into it.
        QDir().mkpath(FDir.filePath("Hats"));
        QFile::copy(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats/CrossSection.htf"),
                    FDir.filePath("Hats/CrossSection.htf"));
        InstallCulvertParamsPages();
        // Static flags are cleared before anything is built, so the constructions start out
        // accepting whatever an earlier test did.
        TTwoPageConstruction::Refuse = false;
        TWizardConstruction::NoPassings = false;
        // The GUID decides which class stands behind a library entry. The factories are registered
        // ahead of MakeDM so that they are in place when the project is built.
        RegisterCulvertConstruction(testfamily::ConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TWizardConstruction>(guid);
        });
        RegisterCulvertConstruction(testfamily::BareConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TTwoPageConstruction>(guid);
        });
        RegisterCulvertConstruction(testfamily::ReconstructingConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TRefusingReconstructingConstruction>(guid);
        });
        MakeDM();
    }
    // Runs even when an ASSERT ended the test early, so a flag set halfway through does not leak
    // into the next test.
    void TearDown() override {
        TTwoPageConstruction::Refuse = false;
        TWizardConstruction::NoPassings = false;
        AppEnvironment::TearDown();
    }
    // Looked up in the current project on each call, because several tests call MakeDM again in a
    // loop. The cast gives null if the entry is not a culvert construction.
    TCulvertConstruction* TwoPages() const {
        return dynamic_cast<TCulvertConstruction*>(
            Project()->Library().FindChild(testfamily::BareConstructionGuid));
    }
    // A culvert every check passes, in the project.
    TCulvert* GoodCulvert(const QString& name) {
        // The sections come from AddCulvert: the edit test counts seven design points on a culvert
        // made here. The flow of 1.0 is the value the cancel test expects to find unchanged.
        TCulvert* culvert = AddCulvert(name);
        culvert->SetGroundType(1);
        culvert->SetCohesion(0);
        culvert->SetPassing(0);
        culvert->SetExpense(1.0);
        return culvert;
    }
    // Fills the object page with a culvert every check passes, at station 5+12.5; its sections count
    // as entered.
    void FillObjectPage(TCulvertFrame& frame) {
        // A local culvert without a parent, used only to carry values into the frame. It never
        // joins the project, so a culvert found there later was made by the wizard.
        TCulvert source(nullptr);
        source.PutName("object");
        source.SetGroundType(1);
        source.SetCohesion(0);
        source.SetPassing(0);
        source.SetExpense(1.0);
        source.SetStation({5, 12.5});
        // Seven points of a symmetric embankment: the road lies at 106 between the edges at -6 and
        // 6, and the slopes meet level 100 at -15 and 15. Points on both sides of the axis are
        // what the pipe page needs, and the count of seven is asserted later.
        for (const auto& [x, y, code] :
             std::initializer_list<std::tuple<double, double, int32_t>>{{-30, 99, 0},
                                                                        {-15, 100, 0},
                                                                        {-6, 106, LeftRoadEdgeCode},
                                                                        {0, 106, 0},
                                                                        {6, 106, RightRoadEdgeCode},
                                                                        {15, 100, 0},
                                                                        {30, 99, 0}})
            source.AddFgSectionPoint(x, y, code);
        // Flat ground at level 100, reaching ten units past the design section on either side.
        for (double x : {-40.0, 0.0, 40.0})
            source.AddEgSectionPoint(x, 100, 0);
        frame.LoadFromCulvert(&source);
        frame.EgModified = frame.FgModified = true;
    }
    // Selects a construction of the pipe page by its object.
    static void Choose(TCulvertVariantFrame& frame, TCulvertConstruction* construction) {
        // The items hold the construction pointers as void*, so the match is by object and not by
        // caption. If the construction is not offered, the selection stays as it was.
        QComboBox* box = frame.cbCulvertConstruction;
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i).value<void*>() == construction)
                box->setCurrentIndex(i);
    }
};

TEST_F(CulvertNewWizardTest, WalkThroughTheBookmarksOfANewProject) {
    TScriptedWizard wizard(*DM);
    // Each stop is added as a link caption, mostly with a number, and the whole path is compared
    // at the end, so a failure shows where the walk went astray.
    QStringList steps;
    QStringList threeLinks, twoLinks;
    wizard.Script = [&](TScriptedWizard& w) {
        steps << w.Current();
        // The project page is the first step of this mode, so there is nothing to go back to.
        EXPECT_FALSE(w.btnPrevious->isEnabled());
        // Without a name the object page is refused and the name focused.
        w.Next();
        steps << w.Current() + "/" + QString::number(w.CurrentPage());
        EXPECT_EQ(w.focusWidget(), w.ProjectFrame()->eProjectName);
        w.ProjectFrame()->SetName("P");
        // Set before Next, because the object page picks up its number of decimals from here.
        w.ProjectFrame()->seDistPrec->SetValue(3);
        w.Next();
        steps << w.Current() + "/" + QString::number(w.CurrentPage());
        // The object page's edits take the decimals the project page holds.
        EXPECT_EQ(w.CulvertFrame()->feExpense->MaxDecLength(), 3);
        w.Back();
        steps << w.Current();
        w.Next();
        FillObjectPage(*w.CulvertFrame());
        w.Next();
        // The number is now the tab inside the object page, not the wizard page as in the steps
        // before.
        steps << w.Current() + "/" + QString::number(w.CulvertFrame()->pcCulvertFrame->currentIndex());
        w.Next();
        steps << w.Current() + "/" + QString::number(w.CurrentPage());
        // Two constructions are offered, none chosen yet: no page links.
        EXPECT_EQ(w.VariantFrame()->cbCulvertConstruction->count(), 2);
        // Seven is the number of fixed bookmarks. Choosing a construction appends its page links
        // after them, which is what mid(7) picks out below.
        EXPECT_EQ(w.Links().size(), 7u);
        Choose(*w.VariantFrame(), Construction());
        threeLinks = w.LinkTexts().mid(7);
        Choose(*w.VariantFrame(), TwoPages());
        twoLinks = w.LinkTexts().mid(7);
        w.Next();
        // Tab 0 is the choice of the pipe itself, so the first parameter page is tab 1, and one
        // Back leads from it to the choice again.
        steps << QString::number(w.VariantFrame()->pcCulvertVariant->currentIndex());
        w.Back();
        steps << w.Current();
        w.Back();
        steps << w.Current();
    };
    // The script presses neither OK nor Cancel, so the result comes from the forced close in
    // ShowModal.
    EXPECT_EQ(wizard.ExecuteNewProject(Project()), mrCancel);
    EXPECT_EQ(wizard.windowTitle(), "Мастер создания нового проекта");
    EXPECT_EQ(steps.join(" | ").toStdString(),
              QStringList({"Название и комментарий", "Название и комментарий/1", "Основные параметры/2",
                           "Название и комментарий", "Поперечник/2", "Выбор трубы/3", "1", "Выбор трубы",
                           "Поперечник"})
                  .join(" | ")
                  .toStdString());
    ASSERT_EQ(threeLinks.size(), 3);
    ASSERT_EQ(twoLinks.size(), 2);
    // The two constructions share their first two page captions; the longer one only adds a third.
    EXPECT_EQ(threeLinks.mid(0, 2), twoLinks);
    EXPECT_EQ(Boxes.Texts().front(), "Не задано имя проекта");
}

TEST_F(CulvertNewWizardTest, NewProjectOkOnTheProjectPageSavesOnlyTheProject) {
    TCulvert* old = GoodCulvert("old");
    DM->SetCurrentCulvert(old);
    // The defaults are written before the wizard runs, since the project page is expected to open
    // with them already filled in.
    TIntfPtr<IQapSettingsKey> key =
        App->UserSettings()->RootKey()->CreateSubKey("Environment\\ProjectCreateSettings");
    dynamic_cast<IQapSettingsKeyEx*>(key.get())->SetInt32Value("DefDistPrec", 4);
    dynamic_cast<IQapSettingsKeyEx*>(key.get())->SetBoolValue("DefRoundGrades", true);
    TScriptedWizard wizard(*DM);
    int opened = 0;
    // Adds one only when the opened project is the current one, so the final count of 1 rules out
    // both a missing and a repeated event.
    DM->OnProjectOpened = [&](TCulvertProject* p) { opened += p == Project(); };
    wizard.Script = [&](TScriptedWizard& w) {
        EXPECT_EQ(w.ProjectFrame()->GetName(), "");
        EXPECT_EQ(w.ProjectFrame()->seDistPrec->Value(), 4);
        EXPECT_TRUE(w.ProjectFrame()->cbRoundGrades->isChecked());
        w.ProjectFrame()->SetName("Новый");
        w.ProjectFrame()->SetComments("comment");
        // Only the elevation precision is changed by hand. The distance precision stays at the
        // default of 4, so the checks below cover a default and an entered value side by side.
        w.ProjectFrame()->seElevPrec->SetValue(1);
        w.Ok();
    };
    EXPECT_EQ(wizard.ExecuteNewProject(Project()), mrOk);
    EXPECT_EQ(Project()->Name(), "Новый");
    EXPECT_EQ(Project()->Comments(), "comment");
    EXPECT_EQ(CulvertPrecisions().DistPrec, 4);
    EXPECT_EQ(CulvertPrecisions().ElevPrec, 1);
    EXPECT_TRUE(CulvertPrecisions().RoundGrades);
    // The culvert "old" is gone: OK in this mode empties the project, whereas Cancel keeps its
    // culverts.
    EXPECT_EQ(Project()->GetCulverts().GetCount(), 0);
    EXPECT_EQ(DM->CurrentCulvert(), nullptr);
    EXPECT_FALSE(DM->UpdateLock());
    EXPECT_EQ(opened, 1);
    // The project page counts as 1 while it is shown, so 0 means that no page is current after the
    // run.
    EXPECT_EQ(wizard.CurrentPage(), 0);
}

TEST_F(CulvertNewWizardTest, NewProjectWithCulvertAndVariantOrBackToTheObjectPage) {
    // Both passes enter the same data. They differ only in the page shown when OK is pressed, and
    // that page decides whether a variant is made.
    for (const bool back : {false, true}) {
        MakeDM();
        TScriptedWizard wizard(*DM);
        wizard.Script = [&](TScriptedWizard& w) {
            w.ProjectFrame()->SetName("P");
            w.Next();
            FillObjectPage(*w.CulvertFrame());
            // A click on a bookmark jumps straight to the pipe page, past the remaining tabs of
            // the object page.
            w.tbxlCulvertVariantType->Click();
            // An ASSERT inside the script leaves only the lambda. ShowModal then cancels the
            // wizard, and the test fails again at the check for mrOk.
            ASSERT_EQ(w.CurrentPage(), 3);
            Choose(*w.VariantFrame(), Construction());
            w.VariantFrame()->SetName("V");
            if (back)
                w.tbxlCulvertPosition->Click();
            // Answers for the questions OK may ask about the entered data; No means going on with
            // the data as it is.
            Boxes.Answers = {mrNo, mrNo, mrNo};
            w.Ok();
        };
        EXPECT_EQ(wizard.ExecuteNewProject(Project()), mrOk);
        ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
        TCulvert* culvert = Project()->GetCulverts().GetCulvert(0);
        // The name comes from station 5+12.5 and not from the "object" set on the source culvert.
        EXPECT_EQ(culvert->Name(), "ПК 5+12.5");
        EXPECT_EQ(culvert->FgSection().RowCount(), 7);
        EXPECT_EQ(DM->CurrentCulvert(), culvert);
        if (back) {
            // The page shown last was the object page: no variant.
            EXPECT_EQ(culvert->GetVariants().GetCount(), 0);
            EXPECT_EQ(DM->CurrentVariant(), nullptr);
        } else {
            ASSERT_EQ(culvert->GetVariants().GetCount(), 1);
            TCulvertVariant* variant = culvert->GetVariants().GetVariant(0);
            EXPECT_EQ(variant->Name(), "V");
            EXPECT_EQ(variant->Construction(), Construction());
            EXPECT_EQ(DM->CurrentVariant(), variant);
            EXPECT_EQ(culvert->SelectedIndex(), 0);
        }
        // The tree shows the new project.
        EXPECT_EQ(DM->Tree().item(0)->rowCount(), 1);
    }
}

TEST_F(CulvertNewWizardTest, CancelAfterThePipePageRemovesItsCulvertAndRestoresTheCurrentOne) {
    TCulvert* old = GoodCulvert("old");
    DM->SetCurrentCulvert(old);
    // Both passes work on the same project, so the second also relies on the first Cancel having
    // put everything back.
    for (const bool newProject : {true, false}) {
        TScriptedWizard wizard(*DM);
        int countOnPipePage = 0;
        wizard.Script = [&](TScriptedWizard& w) {
            // Only the new-project mode begins on the project page, which has to have a name
            // before Next leaves it; the other mode opens on the object page.
            if (newProject) {
                w.ProjectFrame()->SetName("P");
                w.Next();
            }
            FillObjectPage(*w.CulvertFrame());
            w.tbxlCulvertVariant->Click();
            EXPECT_EQ(w.CurrentPage(), 3);
            // Opening the pipe page already puts the wizard's culvert into the project: "old" plus
            // the new one makes 2. In the new-project mode this also shows that "old" is not
            // removed before OK.
            countOnPipePage = Project()->GetCulverts().GetCount();
            w.Cancel();
        };
        const int result =
            newProject ? wizard.ExecuteNewProject(Project()) : wizard.ExecuteNewCulvert(Project());
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(countOnPipePage, 2);
        ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
        // Compared by pointer: the very same object has to survive, not a copy of it.
        EXPECT_EQ(Project()->GetCulverts().GetCulvert(0), old);
        EXPECT_EQ(DM->CurrentCulvert(), old);
        EXPECT_FALSE(DM->UpdateLock());
        EXPECT_EQ(DM->Tree().item(0)->rowCount(), 1);
    }
}

TEST_F(CulvertNewWizardTest, NewCulvertIsNamedAfterItsStationWithOrWithoutThePipePage) {
    GoodCulvert("old");
    for (const bool pipePage : {true, false}) {
        TScriptedWizard wizard(*DM);
        TCulvert* added = nullptr;
        DM->OnCulvertAdded = [&](TCulverts*, TCulvert* c) { added = c; };
        wizard.Script = [&](TScriptedWizard& w) {
            EXPECT_EQ(w.Current(), "Основные параметры");
            // The project already exists in this mode, so its page is closed both to Back and to
            // its bookmark.
            EXPECT_FALSE(w.btnPrevious->isEnabled());
            EXPECT_FALSE(w.tbxlProjectName->isEnabled());
            FillObjectPage(*w.CulvertFrame());
            // With the pipe page visited, the culvert is already in the project when OK comes;
            // without it, OK itself has to add it. The name and the event must be the same either
            // way.
            if (pipePage) {
                w.tbxlCulvertVariantType->Click();
                Choose(*w.VariantFrame(), Construction());
            }
            Boxes.Answers = {mrNo, mrNo};
            w.Ok();
        };
        EXPECT_EQ(wizard.ExecuteNewCulvert(Project()), mrOk);
        EXPECT_EQ(wizard.windowTitle(), "Мастер создания нового объекта");
        TCulverts& culverts = Project()->GetCulverts();
        // The project is kept between the passes, so the count grows: "old" and one new culvert
        // make 2, and the second pass makes 3.
        ASSERT_EQ(culverts.GetCount(), pipePage ? 2 : 3);
        TCulvert* culvert = culverts.GetCulvert(culverts.GetCount() - 1);
        EXPECT_EQ(culvert->Name(), "ПК 5+12.5");
        EXPECT_EQ(added, culvert);
        EXPECT_EQ(DM->CurrentCulvert(), culvert);
        EXPECT_EQ(culvert->GetVariants().GetCount(), pipePage ? 1 : 0);
        // Without the pipe page there is no variant, and the current one has to be null.
        EXPECT_EQ(DM->CurrentVariant(), pipePage ? culvert->GetVariants().GetVariant(0) : nullptr);
        EXPECT_FALSE(DM->UpdateLock());
    }
}

TEST_F(CulvertNewWizardTest, PipePageRefusedForADesignOnOneSideOrWithoutConstructions) {
    // Spoil runs on a page that was filled correctly, so it is the only reason for the refusal.
    // Text and Link are the message and the bookmark the user is taken to.
    struct TCase {
        std::function<void(TCulvertFrame&)> Spoil;
        QString Text;
        QString Link;
        int32_t Culverts; // in the project once the pipe page was refused
    };
    // The first case is refused before a culvert is made, so the project holds 0. In the second,
    // the culvert is already added when no construction turns out to carry a flow regime, so it
    // holds 1.
    const std::vector<TCase> cases = {
        {[](TCulvertFrame& f) {
             // Both road edges left of the axis: the checks pass, the road level has no right side.
             std::vector<TSectionRec> points;
             // Even the right edge, at -1, lies left of the axis at 0, so no point has a positive
             // x.
             for (const auto& [x, code] : std::initializer_list<std::pair<double, int32_t>>{
                      {-20, 0}, {-10, LeftRoadEdgeCode}, {-5, 0}, {-1, RightRoadEdgeCode}}) {
                 TSectionRec p;
                 p.X = x;
                 p.Y = 100;
                 p.Code = code;
                 points.push_back(p);
             }
             crosssection::SetGridPoints(*f.cgFgCrsSection->RecordArray(), points);
         },
         "В проектном поперечнике нет точек справа от оси дороги", "Поперечник", 0},
        {[](TCulvertFrame&) { TWizardConstruction::NoPassings = true; },
         "Нельзя запроектировать трубу с заданными начальными данными объекта. Измените режим протекания или "
         "расход воды",
         "Основные параметры", 1},
    };
    for (const TCase& c : cases) {
        MakeDM();
        // Emptied for each case, so the last text checked below belongs to this refusal.
        Boxes.Shown.clear();
        TScriptedWizard wizard(*DM);
        QString link;
        // Starts at -1 so that a script that never ran cannot pass for a count of 0.
        int32_t page = 0, culverts = -1;
        wizard.Script = [&](TScriptedWizard& w) {
            FillObjectPage(*w.CulvertFrame());
            c.Spoil(*w.CulvertFrame());
            // Starts from the cross-section tab, where Next leads on to the pipe page.
            w.tbxlCulvertCrossSection->Click();
            w.Next();
            link = w.Current();
            page = w.CurrentPage();
            culverts = Project()->GetCulverts().GetCount();
            // Lifted while the wizard is still open, so the flag covers only the step to the pipe
            // page.
            TWizardConstruction::NoPassings = false;
        };
        EXPECT_EQ(wizard.ExecuteNewCulvert(Project()), mrCancel);
        ASSERT_FALSE(Boxes.Shown.empty()) << c.Text.toStdString();
        EXPECT_EQ(Boxes.Texts().back(), c.Text);
        EXPECT_EQ(link, c.Link);
        // Both refusals keep the object page on screen; only the bookmark differs.
        EXPECT_EQ(page, 2);
        EXPECT_EQ(culverts, c.Culverts);
        // Cancel took back whatever the pipe page made.
        EXPECT_EQ(Project()->GetCulverts().GetCount(), 0);
    }
}

TEST_F(CulvertNewWizardTest, OkQuestionYesReturnsToTheControlNoMakesWhatWasEntered) {
    for (const bool yes : {true, false}) {
        MakeDM();
        Boxes.Shown.clear();
        TScriptedWizard wizard(*DM);
        bool open = false, focused = false;
        QString link;
        wizard.Script = [&](TScriptedWizard& w) {
            FillObjectPage(*w.CulvertFrame());
            // Moves away from the main parameters, so that a Yes has to switch back to the tab
            // holding the faulty control.
            w.tbxlCulvertCrossSection->Click();
            // Index -1 clears the selection and makes the cohesion type the one wrong entry on the
            // page.
            w.CulvertFrame()->cbCohesion->setCurrentIndex(-1);
            Boxes.Answers = {yes ? mrYes : mrNo};
            w.Ok();
            // Recorded inside the script, because ShowModal closes a wizard that is left open
            // before the checks below run.
            open = w.isVisible();
            link = w.Current();
            focused = w.focusWidget() == w.CulvertFrame()->cbCohesion;
        };
        const int result = wizard.ExecuteNewCulvert(Project());
        ASSERT_FALSE(Boxes.Shown.empty());
        EXPECT_EQ(
            Boxes.Shown.front().Text,
            "Неверно задан тип связности грунта.\r\nВернуться к редактированию некорректно заданных данных?");
        if (yes) {
            EXPECT_TRUE(open && focused);
            EXPECT_EQ(link, "Основные параметры");
            // Yes left the wizard open, so ShowModal cancelled it and nothing was added.
            EXPECT_EQ(result, mrCancel);
            EXPECT_EQ(Project()->GetCulverts().GetCount(), 0);
        } else {
            EXPECT_FALSE(open);
            EXPECT_EQ(result, mrOk);
            ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
            // The cleared selection is stored as -1: No saves the entry as it stands and does not
            // replace it with a default.
            EXPECT_EQ(Project()->GetCulverts().GetCulvert(0)->Cohesion(), -1);
        }
    }
}

TEST_F(CulvertNewWizardTest, NewVariantNamedAfterTheOthersOrRefusedWithoutShowing) {
    TCulvert* culvert = GoodCulvert("A");
    // Written in capitals to take the bare name regardless of case, so the wizard has to offer
    // "Конструкция 2".
    AddVariant(culvert, "КОНСТРУКЦИЯ");
    DM->SetCurrentCulvert(culvert);
    {
        // Every registered construction has to refuse: Accept turns away the first, and Refuse
        // covers the two-page and the reconstructing one.
        Construction()->Accept = [](TCulvertVariant*) { return false; };
        TTwoPageConstruction::Refuse = true;
        TScriptedWizard wizard(*DM);
        EXPECT_EQ(wizard.ExecuteNewVariant(culvert), mrCancel);
        // The message comes before the window would open, so ShowModal is never reached.
        EXPECT_FALSE(wizard.Shown);
        ASSERT_EQ(Boxes.Texts().size(), 1u);
        EXPECT_EQ(Boxes.Texts().front(),
                  "Нельзя запроектировать трубу с заданными начальными данными объекта. "
                  "Измените режим протекания или расход воды");
        // Both refusals are lifted, since the second wizard works on the same project and needs a
        // construction to choose.
        Construction()->Accept = nullptr;
        TTwoPageConstruction::Refuse = false;
    }
    TScriptedWizard wizard(*DM);
    QString name;
    wizard.Picture = "CulvertNewWizard.png";
    wizard.Script = [&](TScriptedWizard& w) {
        name = w.VariantFrame()->GetName();
        EXPECT_EQ(w.Current(), "Выбор трубы");
        EXPECT_FALSE(w.btnPrevious->isEnabled());
        // OK without a construction keeps the wizard open.
        Boxes.Answers = {mrNo};
        w.Ok();
        EXPECT_TRUE(w.isVisible());
        // The text carries no question about returning to the data, unlike the findings that can
        // be answered with No.
        EXPECT_EQ(Boxes.Texts().back(), "Неверно задан тип трубы");
        Choose(*w.VariantFrame(), Construction());
        w.Next();
        // Index 7 is the first link after the seven fixed bookmarks, that is, the first page of
        // the chosen construction.
        EXPECT_EQ(w.Current(), w.Links()[7]->text());
        // The pages' own findings are answered No: the variant is made as entered.
        Boxes.Answers = {mrNo};
        w.Ok();
    };
    EXPECT_EQ(wizard.ExecuteNewVariant(culvert), mrOk);
    EXPECT_EQ(name, "Конструкция 2");
    EXPECT_EQ(wizard.windowTitle(), "Мастер создания новой конструкции");
    ASSERT_EQ(culvert->GetVariants().GetCount(), 2);
    TCulvertVariant* added = culvert->GetVariants().GetVariant(1);
    EXPECT_EQ(added->Name(), "Конструкция 2");
    EXPECT_EQ(DM->CurrentVariant(), added);
    EXPECT_FALSE(DM->UpdateLock());
    // The variants hang below the culvert's node: the one in capitals and the one just made.
    EXPECT_EQ(DM->Tree().item(0)->child(0)->rowCount(), 2);
}

TEST_F(CulvertNewWizardTest, NextStaysEnabledAfterAPageCheckRefusesAndMovesOnOnceFilled) {
    TCulvert* culvert = GoodCulvert("A");
    DM->SetCurrentCulvert(culvert);
    TScriptedWizard wizard(*DM);
    wizard.Picture = "CulvertNewWizardNextAfterRefusal.png";
    wizard.Script = [&](TScriptedWizard& w) {
        Choose(*w.VariantFrame(), Construction());
        QTabWidget* tabs = w.VariantFrame()->pcCulvertVariant;
        // Seven fixed bookmarks and the three pages of this construction.
        ASSERT_EQ(w.LinkTexts().size(), 10);
        // Every bookmark, the pages' long captions included, shows its whole caption.
        for (TWizardLink* link : w.Links())
            if (!link->isHidden())
                EXPECT_GE(link->width(), link->sizeHint().width()) << link->text().toStdString();
        // Two steps lead from the choice on tab 0 to tab 2. Parameter pages are numbered from 0
        // without the choice, so tab 2 is GetPage(1).
        w.Next();
        w.Next();
        ASSERT_EQ(tabs->currentIndex(), 2);
        auto* holes = dynamic_cast<TFrameCulvertVariantHoleParams*>(w.VariantFrame()->GetPage(1));
        ASSERT_NE(holes, nullptr);
        // Remembers the foundation to put back later; if none was selected, max turns -1 into the
        // first entry.
        const int basis = std::max(holes->cbBasisType->currentIndex(), 0);
        // The foundation left empty: the hole page's check keeps it on screen, and the last page is
        // still to come.
        holes->cbBasisType->setCurrentIndex(-1);
        Boxes.Shown.clear();
        w.Next();
        // Comparing the whole list also proves that this was the only message of the step.
        EXPECT_EQ(Boxes.Texts(), std::vector<QString>{"Неверно задан тип фундамента"});
        EXPECT_EQ(tabs->currentIndex(), 2);
        EXPECT_EQ(w.Current(), w.Links()[8]->text());
        // A refused step must not be taken for the end of the walk: page link 9 is still ahead.
        EXPECT_TRUE(w.btnNext->isEnabled());
        // Filled in, Next moves on to the last page, after which nothing follows.
        // The test culvert offers no sizes: the fields are filled with entries of their own.
        holes->cbBasisType->setCurrentIndex(basis);
        for (QComboBox* box : {holes->cbHoleHeight, holes->cbInHead, holes->cbOutHead}) {
            if (box->count() == 0)
                box->addItem(box == holes->cbHoleHeight ? QStringLiteral("1.5") : QStringLiteral("Тип 1"));
            box->setCurrentIndex(0);
        }
        Boxes.Shown.clear();
        w.Next();
        EXPECT_TRUE(Boxes.Texts().empty());
        EXPECT_EQ(tabs->currentIndex(), 3);
        EXPECT_EQ(w.Current(), w.Links()[9]->text());
        // Tab 3 is the third and last parameter page, so Next has nowhere left to go.
        EXPECT_FALSE(w.btnNext->isEnabled());
    };
    EXPECT_EQ(wizard.ExecuteNewVariant(culvert), mrCancel);
}

TEST_F(CulvertNewWizardTest, EditReplacesTheVariantAtItsPlaceOrKeepsItWhenTheSaveFails) {
    TCulvert* culvert = GoodCulvert("A");
    AddVariant(culvert, "V1");
    TAppVariant* second = AddVariant(culvert, "V2");
    AddVariant(culvert, "V3");
    // The middle one of three variants is edited, so both a wrong position and a shifted neighbour
    // would show.
    culvert->SetSelectedIndex(1);
    DM->SetCurrentCulvert(culvert);
    DM->SetCurrentVariant(second);
    {
        // A design with no point right of the axis cannot be saved: the wizard stays open.
        TScriptedWizard wizard(*DM);
        bool open = false;
        wizard.Script = [&](TScriptedWizard& w) {
            EXPECT_EQ(w.Current(), "Основные параметры");
            TCulvertFrame& f = *w.CulvertFrame();
            std::vector<TSectionRec> points;
            // All four points lie left of the axis, the right road edge included, which leaves the
            // road without a right side.
            for (const auto& [x, code] : std::initializer_list<std::pair<double, int32_t>>{
                     {-20, 0}, {-10, LeftRoadEdgeCode}, {-5, 0}, {-1, RightRoadEdgeCode}}) {
                TSectionRec p;
                p.X = x;
                p.Y = 100;
                p.Code = code;
                points.push_back(p);
            }
            crosssection::SetGridPoints(*f.cgFgCrsSection->RecordArray(), points);
            // The points were written straight into the grid's records, so the section is marked
            // as changed by hand.
            f.FgModified = true;
            w.VariantFrame()->SetName("V2 new");
            Boxes.Answers = {mrNo, mrNo};
            w.Ok();
            // Noted before ShowModal closes the window: OK has to leave it open after the failed
            // save.
            open = w.isVisible();
        };
        EXPECT_EQ(wizard.ExecuteEditVariant(second), mrCancel);
        EXPECT_TRUE(open);
        // Nothing may be half saved: the same object stands in its place under its old name, and
        // the culvert keeps its seven design points although four were entered.
        EXPECT_EQ(culvert->GetVariants().GetVariant(1), second);
        EXPECT_EQ(second->Name(), "V2");
        EXPECT_EQ(culvert->FgSection().RowCount(), 7);
        EXPECT_EQ(DM->CurrentVariant(), second);
        EXPECT_FALSE(DM->UpdateLock());
    }
    TScriptedWizard wizard(*DM);
    wizard.Script = [&](TScriptedWizard& w) {
        // Changes the flow from 1.0 on the object page and, further on, the name on the pipe page,
        // so one OK has to save both culvert and variant.
        w.CulvertFrame()->feExpense->SetValue(1.5);
        w.tbxlCulvertVariantType->Click();
        w.VariantFrame()->SetName("V2 new");
        w.Ok();
    };
    EXPECT_EQ(wizard.ExecuteEditVariant(second), mrOk);
    EXPECT_TRUE(wizard.EditMode());
    EXPECT_EQ(wizard.windowTitle(), "Мастер создания нового объекта");
    TCulvertVariants& list = culvert->GetVariants();
    ASSERT_EQ(list.GetCount(), 3);
    // Fetched again from index 1, because the edit puts a new variant into that place; the old
    // pointer is not used from here on.
    TCulvertVariant* fresh = list.GetVariant(1);
    EXPECT_EQ(fresh->Name(), "V2 new");
    EXPECT_EQ(list.GetVariant(0)->Name(), "V1");
    EXPECT_EQ(list.GetVariant(2)->Name(), "V3");
    EXPECT_EQ(culvert->SelectedIndex(), 1);
    EXPECT_DOUBLE_EQ(culvert->Expense(), 1.5);
    EXPECT_EQ(DM->CurrentCulvert(), culvert);
    EXPECT_EQ(DM->CurrentVariant(), fresh);
    // The tree node has to refer to the replacement too, or a click in the tree would lead to the
    // former variant.
    EXPECT_EQ(TDMCulverts::NodeObject(DM->Tree().item(0)->child(0)->child(1)), fresh);
}

TEST_F(CulvertNewWizardTest, CancelInEditModeLeavesTheCulvertAsItWas) {
    TCulvert* culvert = GoodCulvert("A");
    TAppVariant* variant = AddVariant(culvert, "V");
    TScriptedWizard wizard(*DM);
    wizard.Script = [&](TScriptedWizard& w) {
        w.CulvertFrame()->feExpense->SetValue(1.5);
        // In the new-culvert mode this step adds a culvert to the project. Here the count has to
        // stay at 1, and the changed flow must not reach the culvert after Cancel.
        w.tbxlCulvertVariantType->Click();
        EXPECT_EQ(w.CurrentPage(), 3);
        w.Cancel();
    };
    EXPECT_EQ(wizard.ExecuteEditVariant(variant), mrCancel);
    EXPECT_DOUBLE_EQ(culvert->Expense(), 1.0);
    // Compared by pointer, so a replacement with equal values would not pass.
    EXPECT_EQ(culvert->GetVariants().GetVariant(0), variant);
    EXPECT_EQ(Project()->GetCulverts().GetCount(), 1);
}

} // namespace
