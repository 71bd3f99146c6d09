/*
 * Presents a view to automation clients by passing calls on to it, converting arguments where the
 * two sides differ. The layer list is owned here and lives as long as this object, while pens and
 * system cursors are created anew on request. Point input with a client's cursor takes ordered
 * steps: the cursor goes to its first step, its snap flags are read, it is registered with the
 * view for the wait, and it is unregistered however the wait ends.
 */
#include "cadview/CadViewImpl.h"

#include "cadview/CadView.h"
#include "cadview/CadViewCursor.h"
#include "cadview/CadViewMessages.h"
#include "cadview/CadViewPen.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLayer.h"
#include "qfc/QfcUtils.h"

TCadViewImpl::TCadViewImpl(TCustomCadView* view) : TQfcObject(false), FView(view) {
    if (view == nullptr)
        RaiseInternalError(cadviewmsg::NoView());
    FLayers = std::make_unique<TQocLayers>(this);
}

TCadViewImpl::~TCadViewImpl() {
    // Clear runs while FLayers still points at the list, because reset nulls the pointer before it
    // deletes. A call back into Layers() during Clear therefore still gets the list.
    FLayers->Clear();
    FLayers.reset();
}

TCadFrame TCadViewImpl::ViewFrame() const {
    return FView->ViewFrame();
}
void TCadViewImpl::SetViewFrame(const TCadFrame& frame) {
    FView->ZoomFrame(frame);
}
double TCadViewImpl::ViewAngle() const {
    return FView->ViewAngle();
}
void TCadViewImpl::SetViewAngle(double value) {
    FView->SetViewAngle(value);
}
void TCadViewImpl::ZoomAll() {
    FView->ZoomAll();
}
void TCadViewImpl::ZoomFrame(const TCadFrame& frame) {
    FView->ZoomFrame(frame);
}
void TCadViewImpl::ZoomPrev() {
    FView->ZoomPrev();
}
TCadFrame TCadViewImpl::Limits() const {
    return FView->Limits();
}
void TCadViewImpl::SolveLimits() {
    FView->SolveLimits();
}
TIntfPtr<ICadLayers> TCadViewImpl::Layers() const {
    // The list stays owned by this object and is destroyed with it, so a client must not use the
    // pointer beyond that.
    return FLayers.get();
}
QPainter* TCadViewImpl::DC() {
    return FView->HeldCanvas();
}
bool TCadViewImpl::CanZoomAll() const {
    return FView->CanZoomAll();
}
bool TCadViewImpl::CanZoomPrev() const {
    return FView->CanZoomPrev();
}
bool TCadViewImpl::CanZoomFrame() const {
    return FView->CanZoomFrame();
}
void TCadViewImpl::Invalidate() {
    FView->Refresh();
}

TCadPos TCadViewImpl::MakeLocal(const TCadPos& value) const {
    return FView->MakeLocal(value);
}
TCadPos TCadViewImpl::MakeGlobal(const TCadPos& value) const {
    return FView->MakeGlobal(value);
}
TGdiPoint TCadViewImpl::Scale(const TCadPos& value) const {
    return FView->Scale(value);
}
TCadPos TCadViewImpl::UnScale(const TGdiPoint& value) const {
    return FView->UnScale(value.X, value.Y);
}

void TCadViewImpl::DrawLine(const TCadPos& pos1, const TCadPos& pos2) {
    FView->DrawLine(pos1, pos2);
}
void TCadViewImpl::DrawFrame(const TCadPos& pos1, const TCadPos& pos2) {
    FView->DrawFrame(pos1, pos2);
}

void TCadViewImpl::DrawArc(const TCadPos& center, double radius, double startAngle, double endAngle) {
    FView->DrawArc(center, radius, startAngle, endAngle);
}

void TCadViewImpl::DrawPolyLine(const QVariant&, bool) {
    RaiseInternalError(cadviewmsg::NotImplemented());
}

void TCadViewImpl::DrawSign(const TCadPos&, const QVariant&, double, double) {
    RaiseInternalError(cadviewmsg::NotImplemented());
}

void TCadViewImpl::DrawSpecial(const TCadPos& pos, int32_t symbol) {
    // Two ranges of symbols go to different painters. The second becomes a single snap bit by its
    // distance from QOC_CVSS_TANGENTS: that symbol gives 1, the next 2, the one after 4. The order
    // of these constants must therefore match the order of the snap bits.
    if (symbol >= QOC_CVSS_DIAMOND && symbol <= QOC_CVSS_GRIPBOX)
        FView->DrawSpecial(pos, symbol);
    else if (symbol >= QOC_CVSS_TANGENTS && symbol <= QOC_CVSS_INSERTION)
        FView->DrawSnapMarker(pos, TSnapFlags(1u << (symbol - QOC_CVSS_TANGENTS)));
    else
        RaiseError(cadviewmsg::UnknownSymbol());
}

void TCadViewImpl::DrawText(const TCadPos& pos, double height, double angle, double ratio, int32_t justify,
                            const QString& text) {
    // The view takes justify before height. Both are numbers that convert implicitly, so a swapped
    // pair would still compile.
    FView->DrawCadText(pos, justify, height, angle, ratio, text, 0);
}

TCadFrame TCadViewImpl::GetTextBounds(double height, double angle, double ratio, int32_t justify,
                                      const QString& text) {
    return FView->GetTextBounds(height, angle, ratio, justify, text);
}

void TCadViewImpl::DrawCursorCross(const TGdiPoint& point) {
    FView->DrawCursorCross(point.X, point.Y);
}
void TCadViewImpl::DrawCursorFrame(const TGdiPoint& point) {
    FView->DrawCursorFrame(point.X, point.Y);
}

TIntfPtr<ICadViewPen> TCadViewImpl::Pen() {
    return new TQocCadViewPen(FView);
}

void TCadViewImpl::DrawRectangle(double x, double y, double width, double height) {
    // Turns origin and size into two corners: x 10, y 20, width 30, height 5 passes 10, 20 and 40,
    // 25.
    DrawRectangle2(MakeFrame(x, y, x + width, y + height));
}

void TCadViewImpl::DrawRectangle2(const TCadFrame& frame) {
    FView->DrawRectangle2(frame);
}

void TCadViewImpl::DrawEllipse(double x, double y, double width, double height) {
    DrawEllipse2(MakeFrame(x, y, x + width, y + height));
}

void TCadViewImpl::DrawEllipse2(const TCadFrame& frame) {
    FView->DrawEllipse2(frame);
}

bool TCadViewImpl::GetGlbPos(ICadViewCursor* cursor, TCadPos& pos) {
    // Without a cursor the view is asked for a plain cross, with no snap flags and an empty
    // prompt.
    if (cursor == nullptr)
        return FView->GetGlbPos(QOC_CVCT_CROSS, nullptr, QString(), pos);
    // Keeps a reference for the whole wait, so the cursor is still alive when the view lets go of
    // it, even if the client releases its own meanwhile.
    TIntfPtr<ICadViewCursor> hold(cursor);
    // Must come before the flags and prompt are read, since a system cursor looks both up by
    // index. On one with no entries it also creates entry 0, without which those reads would
    // throw.
    cursor->SetIndex(0);
    const TSnapFlags flags = SnapFlagsFromInt(cursor->SnapFlags());
    // Registered only after the flags are read, so an exception from the cursor up to here leaves
    // nothing to undo.
    FView->SetUserCursor(cursor);
    bool result = false;
    try {
        // Prompt() is called inside the try, so a cursor that throws there is unregistered too.
        // The view gets the address of the local flags, which is valid only during this call.
        result = FView->GetGlbPos(QOC_CVCT_USER, &flags, cursor->Prompt(), pos);
    } catch (...) {
        FView->SetUserCursor(nullptr);
        throw;
    }
    FView->SetUserCursor(nullptr);
    return result;
}
bool TCadViewImpl::GetGlbFrame(ICadViewCursor*, TCadFrame&) {
    RaiseInternalError(cadviewmsg::NotImplemented());
}

bool TCadViewImpl::GetGlbPolyLine(ICadViewCursor*, QVariant& polyLine) {
    polyLine.clear();
    RaiseInternalError(cadviewmsg::NotImplemented());
}

bool TCadViewImpl::GetPos(ICadViewCursor*, TCadPos&) {
    RaiseInternalError(cadviewmsg::NotImplemented());
}
bool TCadViewImpl::GetFrame(ICadViewCursor*, TCadFrame&) {
    RaiseInternalError(cadviewmsg::NotImplemented());
}

bool TCadViewImpl::GetPolyLine(ICadViewCursor*, QVariant& polyLine) {
    polyLine.clear();
    RaiseInternalError(cadviewmsg::NotImplemented());
}

TCadFrame TCadViewImpl::MakeSearchFrame(const TCadPos& pos) const {
    return FView->MakeSearchFrame(pos);
}

TIntfPtr<ICadViewCursor> TCadViewImpl::GetSystemCursor(int32_t cursorType) {
    // These two types name no built-in shape; a client passes its own cursor object to GetGlbPos
    // instead. Other values are accepted unchecked, and one that DrawAt does not list draws
    // nothing.
    if (cursorType == QOC_CVCT_NONE || cursorType == QOC_CVCT_USER)
        RaiseError(cadviewmsg::InvalidCursorType());
    return new TCadViewSystemCursor(FView, cursorType);
}
