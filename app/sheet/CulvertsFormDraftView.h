// The drawing sheet of a culvert variant: its views and tables placed on a sheet of the chosen size with
// the sheet border and the inner frame, written as a DXF file and shown in a CAD view window, where a
// Ctrl+drag moves a single view or table (the file is written again after every move).
//
// The sheet is a drawing of its own, shown by a drawing layer in the window's view. Each element keeps
// the place it was drawn at (its origin, the upper-left corner given to the variant) apart from the
// extents the drawing took, so drawing it again never shifts it. A first build, and one after the
// options were confirmed, places every element anew; later builds draw the elements at their origins.
// Content larger than the inner frame may enlarge the sheet; content outside it may be centred.
//
// The window is a non-modal child of the main window's MDI area and is owned by it once shown; it
// closes itself when its variant or culvert is removed or another project becomes active.
#pragma once

#include "culverts/model/CulvertsDraftSheet.h"
#include "orvicad/core/CadTypes.h"
#include "qap/ui/QapFormCadView.h"

#include <QPoint>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>

class QMdiArea;
class QToolBar;
class TCulvert;
class TCulvertProject;
class TCulvertVariant;
class TDMCulverts;
class TDraftOptionsDialog;
class TDrawing;
class TDrawingLayer;
class TQfcObject;

class TFormDraftView : public TCadViewForm {
    Q_OBJECT
public:
    // The elements of a sheet, as the sheet names them.
    using TDraftElement = TDraftSheet::TDraftElement;
    using enum TDraftSheet::TDraftElement;

    // DM (may be null): the data module whose removals close the window. Area (may be null): where the
    // shown sheet goes; without one it is shown as a window of its own.
    explicit TFormDraftView(TDMCulverts* dm, QMdiArea* area, QWidget* owner = nullptr);
    ~TFormDraftView() override;

    // Asks the options, builds, saves and, when "Показать чертеж" is checked, shows the window. True
    // when the window is shown: its MDI frame (or the window itself) then owns it and frees it on close.
    // False leaves the window to the caller: the options were cancelled or the sheet is not to be shown.
    bool Execute(TCulvertVariant* Variant, const QString& Title);
    // Builds the sheet into the drawing.
    void BuildDraft();
    // Writes the drawing as DXF to the options' file; a failure is shown and the window stays as it is.
    // True when the file was written.
    bool SaveDraft();

    // The DXF file name proposed for a culvert and variant: the projects folder and "VTCulvert_",
    // culvert name + "_" + variant name with every blank, '"', '*', '.', '/', ':', '<', '>', '?', '\'
    // and '|' made '_', then ".dxf".
    static QString DefaultFileName(const QString& projectsFolder, const QString& culvertName,
                                   const QString& variantName);

    // Handlers.
    void tbiOptionsClick();
    void tbiCloseClick();
    void FCadViewMouseDown(int32_t button, uint8_t shift, int32_t x, int32_t y);
    void FCadViewMouseMove(uint8_t shift, int32_t x, int32_t y);
    void FCadViewMouseUp(int32_t button, uint8_t shift, int32_t x, int32_t y);

    TDraftOptionsDialog* Options() const { return FOptions.get(); }
    TDrawingLayer* DrawingLayer() const { return FLayer.get(); }
    TDrawing* Drawing() const;
    TCulvertVariant* Variant() const { return FVariant; }
    bool Relayout() const { return FSheet.Relayout; }
    const TCadFrame& Extents(TDraftElement element) const { return FSheet.Extents(element); }
    const TCadPos& Origin(TDraftElement element) const { return FSheet.Origin(element); }
    TDraftElement DraggedElement() const { return FDragged; }
    // The element whose extents hold the point (sheet millimetres) strictly inside; the last one wins.
    TDraftElement ElementAt(const TCadPos& pos) const { return FSheet.ElementAt(pos); }

    QToolBar* tbxAdditional;
    QAction* tbiOptions;
    QAction* tbiClose;
    // The data module's 3D-model command (the same command as on the working window's tool bar, which
    // the shown sheet covers), offered while the sheet's variant can write a 3D model. Null without a
    // data module.
    QAction* tbi3DModel = nullptr;

protected:
    void DoClose(TCloseAction& Action) override;

private:
    // A model object is about to go (null: the project): the window closes when it shows a part of it.
    void ModelObjectGone(TQfcObject* object);
    void CurrentVariantChanged(TCulvertVariant* variant);
    // Closes the window (through its MDI frame when it has one).
    void CloseSheet();
    void ForgetVariant();
    // The overlay of the dragged element's extents.
    void PaintDragFrame();

    QPointer<TDMCulverts> FDM;
    QPointer<QMdiArea> FArea;
    std::unique_ptr<TDrawingLayer> FLayer;
    std::unique_ptr<TDraftOptionsDialog> FOptions;
    TCulvertVariant* FVariant = nullptr;
    // The variant was the data module's current one when the sheet opened (or became it since): the
    // sheet closes when another variant becomes current.
    bool FShowsCurrent = false;
    TCulvert* FCulvert = nullptr;
    TQfcObject* FVariantList = nullptr;
    TQfcObject* FCulvertList = nullptr;
    // The placement of the views and tables; the first build places them.
    TDraftSheet FSheet;
    TDraftElement FDragged = deNone;
    QPoint FLastMouse;
};
