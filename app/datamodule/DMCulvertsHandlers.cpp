// The handlers of the culvert commands that act on the model: the final variant, delete (also for a
// program started by an automation client), the pipe layout with its report, the 3D model, open, and
// the commands that open the options dialog, the open-project window, the wizard and the constructions
// library through CulvertDialogs(). The window commands (show and hide, expand and collapse) belong to
// the working window, which binds them itself.
#include "CulvertConstructionLibForm.h"
#include "CulvertDialogs.h"
#include "CulvertReconstruction.h"
#include "DMCulverts.h"

#include "controls/FileChooser.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qap/ui/QapFormUtils.h"
#include "qfc/SysUtils.h"

#include <QAction>
#include <QStandardItem>
#include <algorithm>

namespace {

// Borrowed, not owned: nothing here deletes it, so the installer must keep the object alive until
// it installs another or null. It stays null until the first SetCulvertDialogs, and the handlers
// test for that.
ICulvertDialogs* InstalledDialogs = nullptr;

} // namespace

ICulvertDialogs* CulvertDialogs() {
    return InstalledDialogs;
}

// Hands back the pointer it replaces, so a caller can install its own dialogs for a while and then
// restore the earlier ones. Null uninstalls them: the dialog commands then do nothing, except the
// constructions library, which opens a window of its own.
ICulvertDialogs* SetCulvertDialogs(ICulvertDialogs* dialogs) {
    ICulvertDialogs* previous = InstalledDialogs;
    InstalledDialogs = dialogs;
    return previous;
}

void TDMCulverts::BindHandlers() {
    // Wraps a member handler in a closure that passes the action itself as the sender argument, so
    // every handler bound this way has the same signature.
    const auto bind = [this](QAction* action, void (TDMCulverts::*handler)(QObject*)) {
        SetActionHandler(action, [this, action, handler] { (this->*handler)(action); });
    };
    bind(actSetSelectedVariant, &TDMCulverts::actSetSelectedVariantExecute);
    // The flag is read when the command runs, not when it is bound, so SetStartedByAutomation may
    // be called before or after BindHandlers and still selects the right delete.
    SetActionHandler(actDeleteCulvertManager, [this] {
        if (FStartedByAutomation)
            actDeleteCulvertManagerForCOM(actDeleteCulvertManager);
        else
            actDeleteCulvertManagerExecute(actDeleteCulvertManager);
    });
    bind(actApportionLength, &TDMCulverts::actApportionLengthExecute);
    bind(actMake3DModel, &TDMCulverts::actMake3DModelExecute);
    bind(actOpenProject, &TDMCulverts::actOpenProjectExecute);
    bind(actViewConstructionsLibrary, &TDMCulverts::actViewConstructionsLibraryExecute);
    bind(actProjectOptions, &TDMCulverts::actProjectOptionsExecute);
    bind(actCulvertOptions, &TDMCulverts::actCulvertOptionsExecute);
    bind(actCulvertVariantOptions, &TDMCulverts::actCulvertVariantOptionsExecute);
    bind(actMakeCommentsCulvertProject, &TDMCulverts::actMakeCommentsCulvertProjectExecute);
    bind(actMakeCommentCulvert, &TDMCulverts::actMakeCommentCulvertExecute);
    bind(actMakeCommentCulvertVariant, &TDMCulverts::actMakeCommentCulvertVariantExecute);
    bind(actCloneCulvert, &TDMCulverts::actCloneCulvertExecute);
    bind(actCloneCulvertVariant, &TDMCulverts::actCloneCulvertVariantExecute);
    BindReportHandlers();
    bind(actDraft, &TDMCulverts::actDraftExecute);
}

// Under automation the commands that would create or open another project are both hidden and
// disabled; passing false brings them back. Delete stays available and switches its behaviour
// through the stored flag.
void TDMCulverts::SetStartedByAutomation(bool value) {
    FStartedByAutomation = value;
    for (QAction* action : {actNewCulvert, actNewProject, actOpenProject}) {
        action->setVisible(!value);
        action->setEnabled(!value);
    }
}

// Runs the step with the working window disabled and enables it again on both ways out, by normal
// return and by exception, which is then passed on. FView is tested anew after the step, so a step
// that clears it does no harm. Without a view the step simply runs.
void TDMCulverts::WithViewDisabled(const std::function<void()>& step) {
    if (FView != nullptr)
        FView->SetWindowEnabled(false);
    try {
        step();
    } catch (...) {
        if (FView != nullptr)
            FView->SetWindowEnabled(true);
        throw;
    }
    if (FView != nullptr)
        FView->SetWindowEnabled(true);
}

// --- final variant

void TDMCulverts::actSetSelectedVariantExecute(QObject*) {
    if (FCurrentCulvert == nullptr || FCurrentVariant == nullptr)
        return;
    // The final variant is kept as an index into the culvert's own list, not as a pointer. Code
    // that deletes variants has to keep that index in step, as the automation delete does below.
    FCurrentCulvert->SetSelectedIndex(FCurrentCulvert->GetVariants().IndexOf(FCurrentVariant));
}

// --- delete

namespace {

QString CulvertDeleteQuestion(const QString& name) {
    return QStringLiteral("Внимание! Объект ") + QLatin1Char('"') + name + QLatin1Char('"') +
           QStringLiteral(" будет удален! Продолжить?");
}

// Kept apart from the culvert question because the Russian verb form must agree with the gender of
// the noun.
QString VariantDeleteQuestion(const QString& name) {
    return QStringLiteral("Внимание! Конструкция ") + QLatin1Char('"') + name + QLatin1Char('"') +
           QStringLiteral(" будет удалена! Продолжить?");
}

// Only an explicit Yes counts; No, or closing the box in another way, leaves the data alone.
bool Confirmed(const QString& question) {
    return MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

} // namespace

// The depth of the selected tree node decides what goes: level 0 clears all culverts, level 1
// removes the current culvert, level 2 the current variant, and other depths do nothing. The node
// gives only the level; the object itself comes from FCurrentCulvert and FCurrentVariant.
void TDMCulverts::actDeleteCulvertManagerExecute(QObject*) {
    TCulvertProject* project = GetProject();
    if (project == nullptr)
        return;
    switch (NodeLevel(SelectedNode())) {
    case 0:
        if (!Confirmed(QStringLiteral("Внимание! Все данные проекта будут удалены! Продолжить?")))
            return;
        // The selection is dropped before the culverts are, so the current pointers do not outlive
        // the objects they name. The other cases keep the same order.
        SetCurrentCulvert(nullptr);
        project->GetCulverts().Clear();
        break;
    case 1: {
        // Copied to a local because SetCurrentCulvert(nullptr) below resets the field before
        // Remove needs the pointer.
        TCulvert* culvert = FCurrentCulvert;
        if (culvert == nullptr || !Confirmed(CulvertDeleteQuestion(culvert->Name())))
            return;
        SetCurrentCulvert(nullptr);
        project->GetCulverts().Remove(culvert);
        break;
    }
    case 2: {
        TCulvertVariant* variant = FCurrentVariant;
        TCulvert* culvert = FCurrentCulvert;
        if (variant == nullptr || culvert == nullptr || !Confirmed(VariantDeleteQuestion(variant->Name())))
            return;
        SetCurrentVariant(nullptr);
        culvert->GetVariants().Remove(variant);
        break;
    }
    default:
        break;
    }
}

// The automation variant of delete never removes a culvert: levels 0 and 1 both thin out the
// variants of the first culvert, and level 2 removes one variant. A project without culverts is
// left before GetCulvert(0) is asked for.
void TDMCulverts::actDeleteCulvertManagerForCOM(QObject*) {
    TCulvertProject* project = GetProject();
    if (project == nullptr || project->GetCulverts().GetCount() == 0)
        return;
    TCulvert* first = project->GetCulverts().GetCulvert(0);
    switch (NodeLevel(SelectedNode())) {
    case 0:
    case 1: {
        if (!Confirmed(QStringLiteral("Внимание! Для данного объекта будут удалены все конструкции "
                                      "проектирования труб, кроме заданной как окончательное решение! "
                                      "Продолжить?")))
            return;
        SetCurrentVariant(nullptr);
        TCulvertVariants& variants = first->GetVariants();
        // Runs from the end so that a delete does not shift the indexes still to be visited. With
        // four variants and final index 2, the passes delete 3, keep 2, then delete 1 and 0. The
        // count test holds back the last variant even if the final index matches none: with three
        // variants and index -1, 2 and 1 go and variant 0 remains, becoming final below.
        for (int32_t i = variants.GetCount() - 1; variants.GetCount() > 1 && i >= 0; --i)
            if (i != first->SelectedIndex())
                variants.Delete(i);
        // The deletes below the final variant leave its index where it was: the kept variant is the
        // first one now, and stays final.
        if (variants.GetCount() == 1 && first->SelectedIndex() != 0)
            first->SetSelectedIndex(0);
        break;
    }
    case 2: {
        if (first->GetVariants().GetCount() < 2) {
            MessageDlg(QStringLiteral("Нельзя удалить единственную конструкцию"), TMsgDlgType::mtError, mbOK);
            return;
        }
        TCulvertVariant* variant = FCurrentVariant;
        TCulvert* culvert = FCurrentCulvert;
        if (variant == nullptr || culvert == nullptr || !Confirmed(VariantDeleteQuestion(variant->Name())))
            return;
        SetCurrentVariant(nullptr);
        culvert->GetVariants().Remove(variant);
        break;
    }
    default:
        break;
    }
}

// --- layout

// The report box holds the lines of the layout summary, one line break between them.
QString TDMCulverts::LayoutReport(TCulvertVariant& v, bool reconstruction, int32_t distPrec) {
    return LayoutSummary(v, reconstruction, distPrec).join(QStringLiteral("\r\n"));
}

// Also called by actMake3DModelExecute. It returns nothing, so that caller reads the outcome from
// the variant's CalcState.
void TDMCulverts::actApportionLengthExecute(QObject*) {
    TCulvertVariant* variant = FCurrentVariant;
    if (variant == nullptr)
        return;
    if (!variant->ApportionLength()) {
        MessageDlg(QStringLiteral("Раскладка трубы не проведена"), TMsgDlgType::mtError, mbOK);
        return;
    }
    // The layout's change events may have replaced the current variant; the report is of the one laid out.
    MessageDlg(LayoutReport(*variant, IsReconstructionOn(variant), CulvertPrecisions().DistPrec),
               TMsgDlgType::mtInformation, mbOK);
}

// --- 3D model

QString TDMCulverts::Model3DFileName(const QString& variantName) {
    // Characters are replaced one for one, so the length stays the same; spaces and dots count as
    // forbidden too. "Pipe 1.5" becomes "Pipe_1_5". The result is only the name suggested in the
    // save box, which gets the extension separately.
    static const QString forbidden = QStringLiteral(" \"*./:<>?\\|");
    QString name = variantName;
    for (QChar& c : name)
        if (forbidden.contains(c))
            c = QLatin1Char('_');
    return name;
}

// The file is chosen first, so cancelling the save box ends the command before a layout is started
// or the variant changed.
void TDMCulverts::actMake3DModelExecute(QObject*) {
    TCulvertVariant* variant = FCurrentVariant;
    if (variant == nullptr)
        return;
    QString fileName;
    if (!ChooseSaveFile(QString(), Model3DFileName(variant->Name()), QStringLiteral("asmx|*.asmx"),
                        QStringLiteral("asmx"), fileName))
        return;
    if (variant->CalcState() == 0) {
        if (MessageDlg(QStringLiteral("Для выполнения данного действия необходимо выполнить раскладку трубы. "
                                      "Запустить процесс раскладки трубы?"),
                       TMsgDlgType::mtInformation, mbYes | mbNo) != mrYes)
            return;
        // Called directly, so the user sees the layout's own report or error box before the model
        // is written.
        actApportionLengthExecute(actApportionLength);
        // A layout that failed (or a variant that went away meanwhile) leaves nothing to model.
        if (FCurrentVariant != variant || variant->CalcState() <= 0)
            return;
    }
    variant->Make3DModel(fileName);
    MessageDlg(QStringLiteral("Объект сохранен"), TMsgDlgType::mtInformation, mbOK);
}

// --- open

void TDMCulverts::actOpenProjectExecute(QObject*) {
    ICulvertDialogs* dialogs = CulvertDialogs();
    // Unsaved changes are settled before the open window appears; a false answer cancels the
    // command and keeps the current project.
    if (dialogs == nullptr || !dialogs->AskSaveChanges())
        return;
    QString chosen;
    // Result 1 opens the chosen file and 6 goes on to the new-project dialog; with other results
    // the project and the file name stay as they are.
    switch (dialogs->ExecuteOpenProject(dialogs->MainFileName(), chosen)) {
    case 1:
        // The file name is the main window's only when the project opened: a later save must not
        // overwrite the chosen file with the project kept after a failed open.
        if (OpenProject(chosen))
            dialogs->SetMainFileName(chosen);
        break;
    case 6:
        // The name of the earlier file is dropped only once the dialog reports 1, so a cancelled
        // new project keeps the name that belongs to the project still open.
        if (dialogs->ExecuteNewProject(GetProject()) == 1)
            dialogs->SetMainFileName(QString());
        break;
    default:
        break;
    }
}

void TDMCulverts::actViewConstructionsLibraryExecute(QObject*) {
    // The main window places the library window among its own; without one it opens on its own.
    if (ICulvertDialogs* dialogs = CulvertDialogs())
        dialogs->ShowConstructionsLibrary();
    else
        TCulvertConstructionLibForm::Execute();
}

// --- options dialog

void TDMCulverts::actProjectOptionsExecute(QObject*) {
    // The lambda captures by reference, which holds because WithViewDisabled runs it before
    // returning.
    if (ICulvertDialogs* dialogs = CulvertDialogs())
        WithViewDisabled([&] { dialogs->EditProject(GetProject(), 0); });
}

void TDMCulverts::actCulvertOptionsExecute(QObject*) {
    // The current culvert is passed as it stands, null included when none is selected, so an
    // ICulvertDialogs implementation has to accept that. The same goes for the variant and clone
    // commands.
    if (ICulvertDialogs* dialogs = CulvertDialogs())
        WithViewDisabled([&] { dialogs->EditCulvert(FCurrentCulvert, 0); });
}

void TDMCulverts::actCulvertVariantOptionsExecute(QObject*) {
    if (ICulvertDialogs* dialogs = CulvertDialogs())
        WithViewDisabled([&] { dialogs->EditVariant(FCurrentVariant, 0); });
}

// Uses the same call as the options command with 1 in place of 0, and leaves the working window
// enabled meanwhile.
void TDMCulverts::actMakeCommentsCulvertProjectExecute(QObject*) {
    if (ICulvertDialogs* dialogs = CulvertDialogs())
        dialogs->EditProject(GetProject(), 1);
}

void TDMCulverts::actMakeCommentCulvertExecute(QObject*) {
    if (ICulvertDialogs* dialogs = CulvertDialogs())
        dialogs->EditCulvert(FCurrentCulvert, 1);
}

void TDMCulverts::actMakeCommentCulvertVariantExecute(QObject*) {
    if (ICulvertDialogs* dialogs = CulvertDialogs())
        dialogs->EditVariant(FCurrentVariant, 1);
}

void TDMCulverts::actCloneCulvertExecute(QObject*) {
    // The project is passed along with the culvert to be copied, as the variant command below
    // passes the culvert along with the variant.
    if (ICulvertDialogs* dialogs = CulvertDialogs())
        WithViewDisabled([&] { dialogs->CloneCulvert(GetProject(), FCurrentCulvert); });
}

void TDMCulverts::actCloneCulvertVariantExecute(QObject*) {
    if (ICulvertDialogs* dialogs = CulvertDialogs())
        WithViewDisabled([&] { dialogs->CloneVariant(FCurrentCulvert, FCurrentVariant); });
}
