// The drawing sheet command of the data module.
#include "CulvertsFormDraftView.h"
#include "DMCulverts.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "qap/QapApplication.h"
#include "qap/ui/QapFormAppMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <memory>

// Builds a drawing sheet for the current variant, offering to run the layout first when its
// CalcState is 0.
void TDMCulverts::actDraftExecute(QObject*) {
    if (FCurrentVariant == nullptr)
        return;
    if (FCurrentVariant->CalcState() == 0 &&
        MessageDlg(QStringLiteral("Для выполнения данного действия необходимо выполнить раскладку трубы. "
                                  "Запустить процесс раскладки трубы?"),
                   TMsgDlgType::mtInformation, mbYes | mbNo) == mrYes)
        actApportionLength->trigger();
    // Read again because the triggered action can change the current variant or its state. A
    // declined prompt leaves CalcState at 0 and stops here, and so does a negative state, which
    // never raises the prompt.
    TCulvertVariant* variant = FCurrentVariant;
    if (variant == nullptr || variant->CalcState() <= 0)
        return;

    // One sheet at a time: the sheet open before closes.
    TQapApplication* app = GetApplicationObject();
    // Without a main form the search below falls back to the top-level widgets, and the new sheet
    // gets a null MDI area.
    auto* main = app != nullptr ? dynamic_cast<TAppMainForm*>(app->MainForm()) : nullptr;
    QList<QWidget*> windows = main != nullptr ? main->MdiChildren() : QApplication::topLevelWidgets();
    // Searches from the back of the list and closes the first sheet that holds a variant; other
    // windows cast to null and are passed over.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto* sheet = qobject_cast<TFormDraftView*>(*it);
            sheet != nullptr && sheet->Variant() != nullptr) {
            sheet->tbiCloseClick();
            break;
        }

    TCulvert* culvert = variant->GetCulvertObject();
    TCulvertProject* project = GetProject();
    const QString title = (project != nullptr ? project->Name() : QString()) + QStringLiteral(".—> ") +
                          (culvert != nullptr ? culvert->Name() : QString()) + QStringLiteral(".—> ") +
                          variant->Name() + QStringLiteral(".");
    // The pointer frees the sheet when Execute returns false or throws.
    auto sheet = std::make_unique<TFormDraftView>(this, main != nullptr ? main->MdiArea() : nullptr);
    // A shown sheet belongs to its window frame from now on.
    if (sheet->Execute(variant, title))
        sheet.release();
}
