/*
 * Shows one culvert variant as a drawing sheet and keeps its DXF file in step with it. Execute
 * binds the variant, asks the options, then builds, saves and perhaps shows the sheet; a confirmed
 * options change or a finished drag runs the same build and save again. FSheet holds the
 * placement, FLayer the drawing that is both displayed and exported, and FOptions the settings
 * read at each build. FVariant is a plain pointer into the model, so it doubles as the sign that
 * the sheet is live: the handlers return early when it is null, and data module signals clear it.
 */
#include "CulvertsFormDraftView.h"

#include "CulvertsFormDraftOptions.h"
#include "DMCulverts.h"
#include "cadview/CadView.h"
#include "cadview/DwgLrs.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsDraftSheet.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qap/ui/QapFormUtils.h"
#include "qfc/Exception.h"
#include "qvtap/QvtapUtils.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

// Sets the busy cursor for its lifetime.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Qt stacks override cursors, so each set needs exactly one restore; the destructor gives it
    // even when a build throws.
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFormDraftView::TFormDraftView(TDMCulverts* dm, QMdiArea* area, QWidget* owner)
    : TCadViewForm(owner), FDM(dm), FArea(area), FLayer(std::make_unique<TDrawingLayer>(true)),
      FOptions(std::make_unique<TDraftOptionsDialog>(this)) {
    setObjectName(QStringLiteral("FormDraftView"));
    // Elements are placed by the first build after the options were confirmed.
    FSheet.Relayout = false;
    tbxAdditional = NewToolbar(QStringLiteral("tbxAdditional"), QStringLiteral("Дополнительная"));
    tbiOptions = new QAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                             QStringLiteral("Настройки чертежа"), this);
    tbiOptions->setObjectName(QStringLiteral("tbiOptions"));
    tbiOptions->setToolTip(QStringLiteral("Настройки чертежа"));
    tbiClose = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton),
                           QStringLiteral("Закрыть окно"), this);
    tbiClose->setObjectName(QStringLiteral("tbiClose"));
    tbiClose->setToolTip(QStringLiteral("Закрыть окно"));
    tbxAdditional->addAction(tbiOptions);
    if (dm != nullptr) {
        // A button of its own for the shared command, so that hiding it here leaves the working window's.
        auto* button = new QToolButton(tbxAdditional);
        button->setObjectName(QStringLiteral("btn3DModel"));
        button->setDefaultAction(dm->actMake3DModel);
        button->setAutoRaise(true);
        // For a widget put on a tool bar, visibility is governed by the action that addWidget
        // returns, not by the button, so that action is the one kept for showing and hiding.
        tbi3DModel = tbxAdditional->addWidget(button);
        tbi3DModel->setObjectName(QStringLiteral("tbi3DModel"));
        tbi3DModel->setVisible(false);
    }
    tbxAdditional->addAction(tbiClose);
    SetActionHandler(tbiOptions, [this] { tbiOptionsClick(); });
    SetActionHandler(tbiClose, [this] { tbiCloseClick(); });

    // The view gets a bare pointer while FLayer keeps ownership, which is why the destructor has
    // to take the layer out again.
    CadView()->AddLayer(FLayer.get());
    CadView()->OnMouseDown = [this](TCustomCadView*, TMouseButton button, TShiftState shift, int32_t x,
                                    int32_t y) { FCadViewMouseDown(int32_t(button), shift, x, y); };
    CadView()->OnMouseMove = [this](TCustomCadView*, TShiftState shift, int32_t x, int32_t y) {
        FCadViewMouseMove(shift, x, y);
    };
    CadView()->OnMouseUp = [this](TCustomCadView*, TMouseButton button, TShiftState shift, int32_t x,
                                  int32_t y) { FCadViewMouseUp(int32_t(button), shift, x, y); };
    CadView()->OnDrawCursor = [this](TCustomCadView*) { PaintDragFrame(); };
    if (dm != nullptr) {
        // Passing this as the context ends both connections when the window is destroyed, so the
        // data module may outlive the sheet.
        connect(dm, &TDMCulverts::ModelObjectGone, this,
                [this](TQfcObject* object) { ModelObjectGone(object); });
        connect(dm, &TDMCulverts::VariantViewsRefreshed, this,
                [this](TCulvertVariant* variant) { CurrentVariantChanged(variant); });
    }
}

// FLayer and the other members die before the base class part does, so the callbacks that capture
// this and the layer pointer are withdrawn first; otherwise the view could still reach destroyed
// members.
TFormDraftView::~TFormDraftView() {
    CadView()->OnMouseDown = nullptr;
    CadView()->OnMouseMove = nullptr;
    CadView()->OnMouseUp = nullptr;
    CadView()->OnDrawCursor = nullptr;
    CadView()->RemoveLayer(FLayer.get());
}

TDrawing* TFormDraftView::Drawing() const {
    return FLayer->Drawing();
}

// Only the two names are cleaned, the folder is taken as given. Folder "D:/P", culvert "K 1/2" and
// variant "V.1" give "D:/P/VTCulvert_K_1_2_V_1.dxf". A trailing slash is not doubled, and an empty
// folder leaves a bare file name. Names that differ only in replaced characters yield the same
// file.
QString TFormDraftView::DefaultFileName(const QString& projectsFolder, const QString& culvertName,
                                        const QString& variantName) {
    QString text = culvertName + QLatin1Char('_') + variantName;
    for (QChar& c : text)
        if (c == QLatin1Char(' ') || QStringLiteral("\"*./:<>?\\|").contains(c))
            c = QLatin1Char('_');
    QString folder = projectsFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("VTCulvert_") + text + QStringLiteral(".dxf");
}

bool TFormDraftView::Execute(TCulvertVariant* Variant, const QString& Title) {
    setWindowTitle(Title);
    FVariant = Variant;
    FCulvert = Variant->GetCulvertObject();
    // The two lists are kept as base pointers just for comparison in ModelObjectGone, since
    // removing a whole list takes the variant with it.
    FVariantList = FCulvert != nullptr ? static_cast<TQfcObject*>(&FCulvert->GetVariants()) : nullptr;
    FCulvertList = nullptr;
    if (FDM != nullptr)
        if (TCulvertProject* project = FDM->GetProject())
            FCulvertList = static_cast<TQfcObject*>(&project->GetCulverts());
    // Discards the placement of any earlier variant; the build below lays the elements out from
    // scratch.
    FSheet.Relayout = true;
    FShowsCurrent = FDM != nullptr && FDM->CurrentVariant() == Variant;
    FOptions->SetFileName(DefaultFileName(
        GetProjectsDir(), FCulvert != nullptr ? FCulvert->Name() : QString(), Variant->Name()));
    auto* reconstruction = dynamic_cast<TReconstructingCulvertVariant*>(Variant);
    FOptions->SetBreackBlockSpecificationVisible(reconstruction != nullptr &&
                                                 reconstruction->IsReconstruction());
    if (tbi3DModel != nullptr)
        tbi3DModel->setVisible(Variant->CanMake3DModel());
    // The dialog runs its own event loop, so the variant can be removed while it is open.
    // ForgetVariant then clears FVariant, and an OK must not go on to build.
    if (FOptions->exec() != QDialog::Accepted || FVariant == nullptr)
        return false;
    BuildDraft();
    SaveDraft();
    // The file has been written by now, so false here means only that no window is shown.
    if (!FOptions->ViewDraftChecked())
        return false;
    if (FArea != nullptr) {
        QMdiSubWindow* window = FArea->addSubWindow(this);
        // The frame is the one deleted on close, and the sheet goes with it as its child. Without
        // an MDI area the sheet carries the attribute itself.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->showMaximized();
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
        showMaximized();
    }
    CadView()->SolveLimits();
    return true;
}

void TFormDraftView::BuildDraft() {
    if (FVariant == nullptr)
        return;
    TBusyCursor busy;
    CadView()->SetFontName(FOptions->GetFontName());
    auto* reconstruction = dynamic_cast<TReconstructingCulvertVariant*>(FVariant);
    TDraftSheet::TSettings settings;
    settings.PaperWidth = FOptions->GetPaperWidth();
    settings.PaperHeight = FOptions->GetPaperHeight();
    settings.HorizontalScale = FOptions->GetHorizontalScale();
    settings.VerticalScale = FOptions->GetVerticalScale();
    settings.TextHeight = FOptions->GetTextHeight();
    // The flags are matched by position, so their order matters: both specification tables come
    // before the two effort tables, unlike the order of the check boxes in the dialog.
    settings.Checked = {
        FOptions->LongSectionChecked(),
        FOptions->PlanChecked(),
        FOptions->FrontChecked(),
        FOptions->TransverseSectionChecked(),
        FOptions->DefaultTableChecked(),
        FOptions->BlockSpecificationTableChecked(),
        FOptions->BreackBlockSpecificationTableChecked() && reconstruction != nullptr,
        FOptions->EffortTableChecked(),
        FOptions->EffortPitchingTableChecked(),
    };
    const double width = settings.PaperWidth, height = settings.PaperHeight;
    FSheet.Build(*Drawing(), *FVariant, settings, [this](TDraftSheet::TQuestion question) {
        const QString text =
            question == TDraftSheet::qEnlarge
                ? QStringLiteral("Фактическая ширина и/или высота чертежа превышают заданные размеры. "
                                 "Увеличить размеры?")
                : QStringLiteral("Чертеж выходит за пределы заданных рамок. Сместить чертеж?");
        return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo, this) == mrYes;
    });
    // Build may change the size in settings when the user agrees to enlarge. Writing it back to
    // the dialog makes the next build start from the enlarged sheet instead of asking again from
    // the old size. An untouched value compares exactly equal, so no tolerance is needed.
    if (settings.PaperWidth != width || settings.PaperHeight != height) {
        FOptions->SetPaperWidth(settings.PaperWidth);
        FOptions->SetPaperHeight(settings.PaperHeight);
    }
    CadView()->SolveLimits();
    CadView()->Refresh();
}

bool TFormDraftView::SaveDraft() {
    const QString fileName = FOptions->GetFileName();
    QString message;
    try {
        Drawing()->ExportDxf(fileName);
        return true;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside the file name is not
    // mistaken for the place of the message.
    MessageDlg(
        QStringLiteral("Ошибка во время сохранения чертежа в файл \"%1\": \"%2\"").arg(fileName, message),
        TMsgDlgType::mtError, mbOK, this);
    return false;
}

// Starts a drag only for the left button with Ctrl held, over an element. FDragged stays deNone
// otherwise, which makes the move and release handlers ignore the mouse.
void TFormDraftView::FCadViewMouseDown(int32_t button, uint8_t shift, int32_t x, int32_t y) {
    if (button != int32_t(TMouseButton::Left) || (shift & QOC_SHIFTST_CTRL) == 0 || FVariant == nullptr)
        return;
    FDragged = FSheet.ElementAt(CadView()->MakeGlobal(CadView()->UnScale(x, y)));
    if (FDragged == deNone)
        return;
    FLastMouse = QPoint(x, y);
    CadView()->viewport()->update();
}

void TFormDraftView::FCadViewMouseMove(uint8_t shift, int32_t x, int32_t y) {
    if (FDragged == deNone || (shift & QOC_SHIFTST_LEFT) == 0)
        return;
    const TCadPos now = CadView()->UnScale(x, y);
    const TCadPos last = CadView()->UnScale(FLastMouse.x(), FLastMouse.y());
    // Moves by the step since the last event, not since the press: going from pixel 100 to 110 and
    // then 125 applies 10 and then 15 pixels, converted to sheet units. FLastMouse must therefore
    // advance after every step.
    FSheet.MoveElement(FDragged, now.X - last.X, now.Y - last.Y);
    FLastMouse = QPoint(x, y);
    CadView()->viewport()->update();
}

// Applies the last step, then redraws and writes the file. Ctrl is not tested, so letting it go
// early does not lose the drag. Relayout is left alone, so the build respects the place just
// given. A Ctrl+click without movement also rebuilds and saves.
void TFormDraftView::FCadViewMouseUp(int32_t button, uint8_t, int32_t x, int32_t y) {
    if (button != int32_t(TMouseButton::Left) || FDragged == deNone)
        return;
    const TCadPos now = CadView()->UnScale(x, y);
    const TCadPos last = CadView()->UnScale(FLastMouse.x(), FLastMouse.y());
    FSheet.MoveElement(FDragged, now.X - last.X, now.Y - last.Y);
    // Cleared before the build, which may open a question box: mouse events and repaints arriving
    // meanwhile must not see a drag still running.
    FDragged = deNone;
    CadView()->viewport()->update();
    if (FVariant == nullptr)
        return;
    BuildDraft();
    SaveDraft();
}

void TFormDraftView::PaintDragFrame() {
    if (FDragged == deNone)
        return;
    const TCadFrame& r = FSheet.Extents(FDragged);
    TCustomCadView* view = CadView();
    view->SetCanvasPen(0xFFFFFF, 14, 2, 1);
    // Extents are in sheet coordinates, so the corners go through MakeLocal, the counterpart of
    // the MakeGlobal used when picking the element.
    view->DrawFrame(view->MakeLocal({r.Left, r.Bottom}), view->MakeLocal({r.Right, r.Top}));
}

void TFormDraftView::tbiOptionsClick() {
    if (FVariant == nullptr)
        return;
    // Cancel puts back what the user changed; OK places the elements anew and writes the file.
    const TDraftOptionsDialog::TState state = FOptions->SaveState();
    if (FOptions->exec() != QDialog::Accepted) {
        FOptions->RestoreState(state);
        return;
    }
    // The variant may have gone while the dialog was open, as in Execute.
    if (FVariant == nullptr)
        return;
    FSheet.Relayout = true;
    BuildDraft();
    SaveDraft();
}

void TFormDraftView::tbiCloseClick() {
    CloseSheet();
}

void TFormDraftView::CloseSheet() {
    // Once in the MDI area the sheet's parent is its frame, and that frame holds the
    // delete-on-close attribute, so the close has to go to it.
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->close();
    else
        close();
}

void TFormDraftView::DoClose(TCloseAction& Action) {
    TCadViewForm::DoClose(Action);
    // The base class decides first; with caNone the close was refused and the sheet stays live, so
    // its pointers must remain.
    if (Action == caNone)
        return;
    FDragged = deNone;
    // A closed sheet keeps no pointer into the model.
    FVariant = nullptr;
    FCulvert = nullptr;
}

// Lets go of the variant the sheet showed and closes the sheet when it is shown.
void TFormDraftView::ForgetVariant() {
    // Cleared before closing, so that a further signal during the close finds no variant and
    // returns at once.
    FVariant = nullptr;
    FCulvert = nullptr;
    FDragged = deNone;
    // While Execute is still asking the options the window is not visible; clearing the pointers
    // is then enough, as Execute checks them after the dialog.
    if (isVisible())
        CloseSheet();
}

void TFormDraftView::CurrentVariantChanged(TCulvertVariant* variant) {
    // The sheet shows one variant: when another becomes current (a new variant was made, another was
    // chosen in the tree) it closes, as its sheet no longer belongs to what the other windows show.
    if (FVariant == nullptr)
        return;
    // A sheet opened for B while A is current ignores a switch to C, but once B has been current,
    // the next switch away closes it.
    if (variant == FVariant) {
        FShowsCurrent = true;
        return;
    }
    // A sheet opened for a variant that was not the current one has nothing to follow.
    if (!FShowsCurrent)
        return;
    ForgetVariant();
}

void TFormDraftView::ModelObjectGone(TQfcObject* object) {
    if (FVariant == nullptr)
        return;
    // Compares addresses without reading the object, which is about to go. Null stands for the
    // whole project and so concerns every live sheet.
    const bool mine = object == nullptr || object == static_cast<TQfcObject*>(FVariant) ||
                      object == static_cast<TQfcObject*>(FCulvert) || object == FVariantList ||
                      object == FCulvertList;
    if (!mine)
        return;
    ForgetVariant();
}
