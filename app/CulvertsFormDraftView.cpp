/*
 * Draws the elements of a culvert variant on one sheet, writes it as DXF and lets the user drag
 * elements with Ctrl and the left button. Execute stores the model pointers and asks for options;
 * it then runs BuildDraft and SaveDraft, as do the options button and the end of a drag. FOrigins
 * holds where an element is drawn and FExtents the frame it occupies, both indexed by
 * TDraftElement; they must move together. FRelayout chooses between computing the places afresh
 * and reusing FOrigins. When the model object goes or the sheet closes, FVariant becomes null and
 * BuildDraft does nothing.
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
#include <algorithm>
#include <cmath>

namespace {

// Margins of the sheet, millimetres: the inner frame's left edge lies 20 from the sheet's, the others 5;
// content keeps 5 more inside the frame on the left and top and stands 10 apart.
constexpr double FrameLeft = 20;
constexpr double FrameMargin = 5;
constexpr double ContentLeft = 25;
constexpr double ContentTop = 10;
constexpr double Gap = 10;
// The sheet grows in steps of these sizes (a portrait A4).
constexpr double SheetStepX = 210;
constexpr double SheetStepY = 297;
// Slack for the size and frame comparisons in BuildDraft, so that rounding in the computed frames
// raises no question: content 175.005 wide still fits the 175 that a 210 sheet offers.
constexpr double Tolerance = 0.01;

// Sets the busy cursor for its lifetime.
struct TBusyCursor {
    // Qt stacks override cursors, so the nested BuildDraft pushes a second one and each destructor
    // pops its own, also when an exception leaves the scope.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Both dm and area may be null: without dm no model notices arrive, and without area Execute shows
// the form as a window of its own. FOptions has this form as its Qt parent but is freed by the
// unique_ptr first, which takes it off the parent's child list, so it is not deleted twice.
TFormDraftView::TFormDraftView(TDMCulverts* dm, QMdiArea* area, QWidget* owner)
    : TCadViewForm(owner), FDM(dm), FArea(area), FLayer(std::make_unique<TDrawingLayer>(true)),
      FOptions(std::make_unique<TDraftOptionsDialog>(this)) {
    setObjectName(QStringLiteral("FormDraftView"));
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
    tbxAdditional->addAction(tbiClose);
    SetActionHandler(tbiOptions, [this] { tbiOptionsClick(); });
    SetActionHandler(tbiClose, [this] { tbiCloseClick(); });

    CadView()->AddLayer(FLayer.get());
    CadView()->OnMouseDown = [this](TCustomCadView*, TMouseButton button, TShiftState shift, int32_t x,
                                    int32_t y) { FCadViewMouseDown(int32_t(button), shift, x, y); };
    CadView()->OnMouseMove = [this](TCustomCadView*, TShiftState shift, int32_t x, int32_t y) {
        FCadViewMouseMove(shift, x, y);
    };
    CadView()->OnMouseUp = [this](TCustomCadView*, TMouseButton button, TShiftState shift, int32_t x,
                                  int32_t y) { FCadViewMouseUp(int32_t(button), shift, x, y); };
    CadView()->OnDrawCursor = [this](TCustomCadView*) { PaintDragFrame(); };
    if (dm != nullptr)
        connect(dm, &TDMCulverts::ModelObjectGone, this,
                [this](TQfcObject* object) { ModelObjectGone(object); });
}

// The view's handlers capture this form and its layer is freed with FLayer, so the view has to let
// go of both before the members are destroyed.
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

QString TFormDraftView::DefaultFileName(const QString& projectsFolder, const QString& culvertName,
                                        const QString& variantName) {
    // Only the name part is cleaned, the folder stays as given. Folder "C:/P" with names "Pipe 1"
    // and "A/B" gives "C:/P/VTCulvert_Pipe_1_A_B.dxf"; an empty folder gives the bare file name.
    QString text = culvertName + QLatin1Char('_') + variantName;
    for (QChar& c : text)
        if (c == QLatin1Char(' ') || QStringLiteral("\"*./:<>?\\|").contains(c))
            c = QLatin1Char('_');
    QString folder = projectsFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("VTCulvert_") + text + QStringLiteral(".dxf");
}

// Variant must not be null. True means that the sheet was shown; false covers a cancelled dialog,
// a variant that went away meanwhile, and a draft that was built and saved but not asked to be
// viewed. A failed save is reported by SaveDraft and does not change the result.
bool TFormDraftView::Execute(TCulvertVariant* Variant, const QString& Title) {
    setWindowTitle(Title);
    FVariant = Variant;
    FCulvert = Variant->GetCulvertObject();
    // The two list pointers serve only for comparing addresses in ModelObjectGone, since the loss
    // of a whole list takes the variant with it.
    FVariantList = FCulvert != nullptr ? static_cast<TQfcObject*>(&FCulvert->GetVariants()) : nullptr;
    FCulvertList = nullptr;
    if (FDM != nullptr)
        if (TCulvertProject* project = FDM->GetProject())
            FCulvertList = static_cast<TQfcObject*>(&project->GetCulverts());
    // Places left from an earlier variant or sheet size mean nothing for this one.
    FRelayout = true;
    FOptions->SetFileName(DefaultFileName(
        GetProjectsDir(), FCulvert != nullptr ? FCulvert->Name() : QString(), Variant->Name()));
    auto* reconstruction = dynamic_cast<TReconstructingCulvertVariant*>(Variant);
    FOptions->SetBreackBlockSpecificationVisible(reconstruction != nullptr &&
                                                 reconstruction->IsReconstruction());
    // The dialog runs its own event loop, in which ModelObjectGone can clear FVariant; hence the
    // second test before anything is drawn.
    if (FOptions->exec() != QDialog::Accepted || FVariant == nullptr)
        return false;
    BuildDraft();
    SaveDraft();
    if (!FOptions->ViewDraftChecked())
        return false;
    if (FArea != nullptr) {
        QMdiSubWindow* window = FArea->addSubWindow(this);
        // Closing the sub-window deletes it together with this form, its inner widget. The
        // attribute is set only when the sheet is shown; after a false return nothing here deletes
        // the form.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->showMaximized();
    } else {
        setAttribute(Qt::WA_DeleteOnClose);
        showMaximized();
    }
    CadView()->SolveLimits();
    return true;
}

// Redraws the whole sheet from the options and the stored places. When the user agrees to a larger
// sheet or to a shift, it calls itself once more to draw the result; FRebuilding keeps that inner
// run from asking again, which also ends the recursion.
void TFormDraftView::BuildDraft() {
    if (FVariant == nullptr)
        return;
    TBusyCursor busy;
    bool rebuild = false;
    {
        Drawing()->Clear();
        auto maker = std::make_unique<TDwgMaker>(Drawing());
        CadView()->SetFontName(FOptions->GetFontName());
        maker->TextHeight = FOptions->GetTextHeight();
        double W = FOptions->GetPaperWidth();
        double H = FOptions->GetPaperHeight();
        maker->Rectangle(0, 0, W, H, 0);
        maker->Rectangle(FrameLeft, FrameMargin, W - FrameMargin, H - FrameMargin, 0);
        const bool asking = !FRebuilding;
        DrawElements(*maker, W, H);

        // Bounding box of all elements. After a layout an unchecked element counts as the single
        // point where it was placed.
        double minX = FExtents[0].Left, minY = FExtents[0].Bottom;
        double maxX = FExtents[0].Right, maxY = FExtents[0].Top;
        for (const TCadFrame& e : FExtents) {
            minX = std::min(minX, e.Left);
            minY = std::min(minY, e.Bottom);
            maxX = std::max(maxX, e.Right);
            maxY = std::max(maxY, e.Top);
        }
        bool enlarged = false;
        // The 35 is ContentLeft 25 plus Gap 10 on the right, the 20 is ContentTop above and below.
        // A 210 x 297 sheet therefore holds content of 175 x 277.
        if (asking && (maxX - minX > W - 35 + Tolerance || maxY - minY > H - 20 + Tolerance) &&
            MessageDlg(QStringLiteral("Фактическая ширина и/или высота чертежа превышают заданные размеры. "
                                      "Увеличить размеры?"),
                       TMsgDlgType::mtConfirmation, mbYes | mbNo, this) == mrYes) {
            // Rounds both sides up to whole A4 steps. Content 300 wide needs 335, which is 1.6
            // steps, so W becomes 420; content 280 high needs 300, so H becomes 594.
            W = std::ceil((maxX - minX + 35) / SheetStepX) * SheetStepX;
            H = std::ceil((maxY - minY + 20) / SheetStepY) * SheetStepY;
            // The inner run reads the sheet size from the options again, so the new size has to be
            // stored there.
            FOptions->SetPaperWidth(W);
            FOptions->SetPaperHeight(H);
            enlarged = true;
            rebuild = true;
        }
        const bool inside = minX >= ContentLeft - Tolerance && maxX <= W - Gap + Tolerance &&
                            minY >= ContentTop - Tolerance && maxY <= H - ContentTop + Tolerance;
        // After an enlargement the shift follows without a second question, because the elements
        // still stand where the old sheet put them.
        if (asking && !inside &&
            (enlarged ||
             MessageDlg(QStringLiteral("Чертеж выходит за пределы заданных рамок. Сместить чертеж?"),
                        TMsgDlgType::mtConfirmation, mbYes | mbNo, this) == mrYes)) {
            // Centres the content in the usable area. With W = 420 and content from 25 to 325, dx
            // = (385 - 350) / 2 + 25 = 42.5; the content then runs from 67.5 to 367.5, around the
            // area's middle at 217.5.
            const double dx = (W - 35 - (minX + maxX)) / 2 + ContentLeft;
            const double dy = (H - 20 - (minY + maxY)) / 2 + ContentTop;
            // Unchecked elements move too, so the arrangement stays whole.
            for (int32_t e = 0; e < DraftElementCount; ++e)
                MoveElement(TDraftElement(e), dx, dy);
            rebuild = true;
        }
    }
    if (rebuild) {
        // The elements are drawn at their new places on the new sheet; what was just decided is not
        // asked again.
        FRebuilding = true;
        try {
            BuildDraft();
        } catch (...) {
            // Left set, the flag would silence both questions in later builds.
            FRebuilding = false;
            throw;
        }
        FRebuilding = false;
    }
    CadView()->SolveLimits();
    CadView()->Refresh();
}

// Works in two ways: with FRelayout set it computes the places, using H for the top edge, and
// otherwise it draws the checked elements at FOrigins. In both cases the Draw calls put the
// occupied frames into FExtents.
void TFormDraftView::DrawElements(TDwgMaker& maker, double W, double H) {
    TCulvertVariant& v = *FVariant;
    const double sx = FOptions->GetHorizontalScale();
    const double sy = FOptions->GetVerticalScale();
    auto* reconstruction = dynamic_cast<TReconstructingCulvertVariant*>(FVariant);
    // Indexed by TDraftElement, so the entries must keep the order of that enum. The null test in
    // the dismantled blocks entry is what lets draw use reconstruction without testing it.
    const bool checked[DraftElementCount] = {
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
    // Draws one element at (X, Y), its upper-left corner.
    auto draw = [&](TDraftElement e, double x, double y) {
        TCadFrame& r = FExtents[size_t(e)];
        switch (e) {
        case deLongSection:
            v.DrawLongSection(maker, r, x, y, sx, sy);
            break;
        case dePlan:
            v.DrawPlan(maker, true, x, y, sx, sy, r);
            break;
        case deInletFacade:
            v.DrawInletFacade(maker, r, x, y, sy);
            break;
        case deCrossSection:
            v.DrawCrossSection(maker, r, x, y, sy);
            break;
        case deMainIndicators:
            v.DrawMainIndicatorsTable(maker, r, x, y);
            break;
        case deBlockSpecification:
            v.DrawBlockSpecificationTable(maker, r, x, y);
            break;
        case deDismantledBlocks:
            reconstruction->DrawDismantledBlocksTable(maker, r, x, y);
            break;
        case deWorksQuantities:
            v.DrawWorksQuantitiesTable(maker, r, x, y);
            break;
        case dePitchingWorks:
            v.DrawPitchingWorksTable(maker, r, x, y);
            break;
        default:
            break;
        }
    };
    // Three columns, filled from the top: the long section above the plan, the facade above the
    // cross-section, then the tables. The order of the calls matters, because a place is computed
    // from frames that earlier calls have filled in.
    if (FRelayout) {
        // Places an element at (X, Y): drawn when checked, else the point there.
        auto place = [&](TDraftElement e, double x, double y) {
            FOrigins[size_t(e)] = {x, y};
            // An unchecked element keeps this point as its frame, so it takes no room but its gap
            // remains. On a 297 high sheet an unchecked long section is the point (25, 287), and
            // the plan starts at 277.
            FExtents[size_t(e)] = {x, y, x, y};
            if (checked[e])
                draw(e, x, y);
        };
        // References, not copies: they must show the frames as the place calls below update them.
        const TCadFrame& slit = FExtents[deLongSection];
        const TCadFrame& front = FExtents[deInletFacade];
        place(deLongSection, ContentLeft, H - ContentTop);
        place(dePlan, ContentLeft, slit.Bottom - Gap);
        place(deInletFacade, slit.Right + Gap, H - ContentTop);
        place(deCrossSection, slit.Right + Gap, front.Bottom - Gap);
        // The tables clear the wider of the two elements in the second column.
        const double tablesX = std::max(front.Right, FExtents[deCrossSection].Right) + Gap;
        place(deMainIndicators, tablesX, H - ContentTop);
        place(deWorksQuantities, tablesX, FExtents[deMainIndicators].Bottom - Gap);
        place(dePitchingWorks, tablesX, FExtents[deWorksQuantities].Bottom - Gap);
        place(deBlockSpecification, tablesX, FExtents[dePitchingWorks].Bottom - Gap);
        place(deDismantledBlocks, tablesX, FExtents[deBlockSpecification].Bottom - Gap);
        // From here on the places persist. The inner run of BuildDraft and the redraw after a drag
        // depend on it; a fresh layout would undo their shifts.
        FRelayout = false;
        return;
    }
    (void)W;
    for (int32_t e = 0; e < DraftElementCount; ++e)
        if (checked[e])
            draw(TDraftElement(e), FOrigins[size_t(e)].X, FOrigins[size_t(e)].Y);
}

// Changes only the stored numbers. The drawing keeps the old place until BuildDraft runs, which
// draws from FOrigins and refreshes the frame.
void TFormDraftView::MoveElement(TDraftElement element, double dx, double dy) {
    TCadFrame& r = FExtents[size_t(element)];
    r.Left += dx;
    r.Right += dx;
    r.Bottom += dy;
    r.Top += dy;
    FOrigins[size_t(element)].X += dx;
    FOrigins[size_t(element)].Y += dy;
}

// A failed export is shown to the user with the file name and the reason, and gives false; neither
// of the two exception types caught here reaches the caller.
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
    MessageDlg(
        QStringLiteral("Ошибка во время сохранения чертежа в файл \"%1\": \"%2\"").arg(fileName, message),
        TMsgDlgType::mtError, mbOK, this);
    return false;
}

// Where frames overlap the last match wins, which is the element later in the enum. The strict
// comparisons keep the point frame of an unchecked element from being hit.
TFormDraftView::TDraftElement TFormDraftView::ElementAt(const TCadPos& pos) const {
    TDraftElement found = deNone;
    for (int32_t e = 0; e < DraftElementCount; ++e) {
        const TCadFrame& r = FExtents[size_t(e)];
        if (pos.X > r.Left && pos.X < r.Right && pos.Y > r.Bottom && pos.Y < r.Top)
            found = TDraftElement(e);
    }
    return found;
}

void TFormDraftView::FCadViewMouseDown(int32_t button, uint8_t shift, int32_t x, int32_t y) {
    if (button != int32_t(TMouseButton::Left) || (shift & QOC_SHIFTST_CTRL) == 0 || FVariant == nullptr)
        return;
    // Pixels become sheet coordinates in two steps, UnScale and then MakeGlobal, to be comparable
    // with FExtents.
    FDragged = ElementAt(CadView()->MakeGlobal(CadView()->UnScale(x, y)));
    if (FDragged == deNone)
        return;
    FLastMouse = QPoint(x, y);
    CadView()->viewport()->update();
}

void TFormDraftView::FCadViewMouseMove(uint8_t shift, int32_t x, int32_t y) {
    if (FDragged == deNone || (shift & QOC_SHIFTST_LEFT) == 0)
        return;
    // Only the difference between the two points is used, so the element keeps its offset from the
    // pointer.
    const TCadPos now = CadView()->UnScale(x, y);
    const TCadPos last = CadView()->UnScale(FLastMouse.x(), FLastMouse.y());
    MoveElement(FDragged, now.X - last.X, now.Y - last.Y);
    // The next move must count from here, or this distance would be added again.
    FLastMouse = QPoint(x, y);
    CadView()->viewport()->update();
}

void TFormDraftView::FCadViewMouseUp(int32_t button, uint8_t, int32_t x, int32_t y) {
    if (button != int32_t(TMouseButton::Left) || FDragged == deNone)
        return;
    const TCadPos now = CadView()->UnScale(x, y);
    const TCadPos last = CadView()->UnScale(FLastMouse.x(), FLastMouse.y());
    MoveElement(FDragged, now.X - last.X, now.Y - last.Y);
    // Ends the drag before BuildDraft, whose questions run an event loop in which further mouse
    // moves may arrive.
    FDragged = deNone;
    CadView()->viewport()->update();
    if (FVariant == nullptr)
        return;
    // FRelayout is off here, so the elements are redrawn where they were dropped. A drop outside
    // the frame brings up the shift question.
    BuildDraft();
    SaveDraft();
}

// During a drag only this frame follows the pointer; the elements themselves are redrawn on
// release.
void TFormDraftView::PaintDragFrame() {
    if (FDragged == deNone)
        return;
    const TCadFrame& r = FExtents[size_t(FDragged)];
    TCustomCadView* view = CadView();
    view->SetCanvasPen(0xFFFFFF, 14, 2, 1);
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
    if (FVariant == nullptr)
        return;
    FRelayout = true;
    BuildDraft();
    SaveDraft();
}

void TFormDraftView::tbiCloseClick() {
    CloseSheet();
}

// Inside the MDI area the surrounding sub-window has to be closed, since it is the one that
// carries the delete-on-close attribute.
void TFormDraftView::CloseSheet() {
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
        window->close();
    else
        close();
}

void TFormDraftView::DoClose(TCloseAction& Action) {
    TCadViewForm::DoClose(Action);
    // The base class can refuse the close; the sheet then stays open and still needs its pointers.
    if (Action == caNone)
        return;
    FDragged = deNone;
    // A closed sheet keeps no pointer into the model.
    FVariant = nullptr;
    FCulvert = nullptr;
}

// A null object stands for the whole model. The argument is only compared by address, never used.
void TFormDraftView::ModelObjectGone(TQfcObject* object) {
    if (FVariant == nullptr)
        return;
    const bool mine = object == nullptr || object == static_cast<TQfcObject*>(FVariant) ||
                      object == static_cast<TQfcObject*>(FCulvert) || object == FVariantList ||
                      object == FCulvertList;
    if (!mine)
        return;
    // Cleared before closing, so that nothing run by the close finds the old pointers. While the
    // dialog of Execute is open the form is not yet visible; nothing is closed then, and Execute
    // stops on the null FVariant.
    FVariant = nullptr;
    FCulvert = nullptr;
    FDragged = deNone;
    if (isVisible())
        CloseSheet();
}
