/*
 * Implements the tree through which a CAD view reaches its layers. A view reference enters at the
 * collection and flows down as layers are attached, so repaint requests go straight from a layer
 * to the view without climbing the tree. Input arrives with integer codes, is converted to typed
 * values and is then handed to overridable handlers that do nothing by default. Visibility and a
 * lock count decide whether a repaint request gets through.
 */
#include "orvicad/core/CadLayer.h"

#include "qfc/QfcConsts.h"
#include "qfc/QfcUtils.h"

namespace {

// The status code of an operation the object does not support.
constexpr int32_t kNotSupported = static_cast<int32_t>(0x80004021u);

} // namespace

// Always throws; the priority getters below have no return statement and rely on that.
void RaiseCadNotImplemented() {
    throw EOleError(QStringLiteral("Not implemented"), hresult::E_NOTIMPL);
}

// --- TCadLayer

TCadLayer::TCadLayer(const QUuid& id) : TNamedComposite(false, nullptr), FId(id) {}

TCadLayer::~TCadLayer() {
    FCadView.reset();
}

void TCadLayer::SetName(const QString& newName) {
    if (!IsValidObjectName(newName))
        RaiseError(qfcmsg::SInvalidObjectName());
    // Must precede the sibling check: the lookup receives only the name, so it could not tell this
    // layer's own name from a sibling's.
    if (newName == Name())
        return;
    TIntfPtr<IComposite> parent = Parent();
    if (parent) {
        if (auto* named = dynamic_cast<INamedComposite*>(parent.get());
            named != nullptr && named->Exists(newName))
            RaiseError(qfcmsg::SObjectNameExists());
    }
    FName = newName;
}

TSnapFlags TCadLayer::HandleOSnap(TSnapFlags, const TCadPos&, TCadPos&, bool&) {
    return 0;
}

// A request made while locked is dropped, not queued; UnlockUpdate makes up for it.
void TCadLayer::Invalidate() {
    if (FVisible && FCadView && FLockCount == 0)
        FCadView->Invalidate();
}

void TCadLayer::SetParent(IComposite* newParent) {
    TNamedComposite::SetParent(newParent);
    // A null parent fails both casts, so detaching ends in the branch that clears the view.
    if (auto* layers = dynamic_cast<ICadLayers*>(newParent))
        FCadView = layers->CadView();
    else if (auto* layer = dynamic_cast<ICadLayer*>(newParent))
        FCadView = layer->CadView();
    else
        FCadView.reset();
    // Runs after FCadView is set, because a child layer reads it back through CadView() and then
    // repeats this for its own children.
    for (int32_t i = 0; i < Count(); ++i) {
        TIntfPtr<IObject> item = Item(i);
        if (auto* child = dynamic_cast<IComposite*>(item.get()))
            child->SetParent(this);
    }
}

void TCadLayer::SetCaseSensitive(bool) {
    RaiseCadNotImplemented();
}

// Null for a detached layer and for one nested directly under another layer.
TIntfPtr<ICadLayers> TCadLayer::CadLayers() const {
    TIntfPtr<IComposite> parent = Parent();
    return dynamic_cast<ICadLayers*>(parent.get());
}

int32_t TCadLayer::PaintPriorty() const {
    RaiseCadNotImplemented();
}
void TCadLayer::SetPaintPriorty(int32_t) {
    RaiseCadNotImplemented();
}
int32_t TCadLayer::EventsPriority() const {
    RaiseCadNotImplemented();
}
void TCadLayer::SetEventsPriority(int32_t) {
    RaiseCadNotImplemented();
}

void TCadLayer::SetVisible(bool value) {
    if (value)
        Show();
    else
        Hide();
}

void TCadLayer::Show() {
    if (FVisible)
        return;
    // Set before Invalidate, which ignores hidden layers.
    FVisible = true;
    Invalidate();
}

void TCadLayer::Hide() {
    FVisible = false;
}

// The handler gets a reference to this local copy of the key, so its changes do not reach the
// caller.
void TCadLayer::KeyDown(uint16_t key, int32_t shift, bool, bool& handled) {
    KeyDown(key, ShiftStateFromInt(shift));
    handled = false;
}

// The base handlers leave handled as the caller set it.
void TCadLayer::MouseDown(const TCadPos& pos, int32_t button, int32_t shift, bool selectMode, bool& handled) {
    if (selectMode)
        SelectMouse(0, MouseButtonFromInt(button), ShiftStateFromInt(shift), pos, handled);
    else
        MouseDown(MouseButtonFromInt(button), ShiftStateFromInt(shift), pos, handled);
}

void TCadLayer::MouseMove(const TCadPos& pos, int32_t shift, bool selectMode, bool& handled) {
    // A move carries no button, so Left is only a filler here.
    if (selectMode)
        SelectMouse(1, TMouseButton::Left, ShiftStateFromInt(shift), pos, handled);
    else
        MouseMove(ShiftStateFromInt(shift), pos, handled);
}

void TCadLayer::MouseUp(const TCadPos& pos, int32_t button, int32_t shift, bool selectMode, bool& handled) {
    if (selectMode)
        SelectMouse(2, MouseButtonFromInt(button), ShiftStateFromInt(shift), pos, handled);
    else
        MouseUp(MouseButtonFromInt(button), ShiftStateFromInt(shift), pos, handled);
}

int32_t TCadLayer::HandleOSnap(int32_t snapFlags, const TCadPos& pos, bool, TCadPos& snapPos, bool& handled) {
    return SnapFlagsToInt(HandleOSnap(SnapFlagsFromInt(snapFlags), pos, snapPos, handled));
}

void TCadLayer::UnlockUpdate() {
    --FLockCount;
    if (FLockCount < 0)
        RaiseInternalError(QStringLiteral("TCadLayer.UnlockUpdate: the update lock count is below zero"));
    // With two nested locks the count goes 2, 1, 0 and only the second unlock repaints.
    if (FLockCount == 0)
        Invalidate();
}

// --- TQocLayers

TQocLayers::TQocLayers(ICadView* cadView) : TNamedComposite(false, nullptr), FCadView(cadView) {}

TQocLayers::~TQocLayers() {
    Clear();
}

void TQocLayers::SetName(const QString&) {
    throw EOleError(QStringLiteral("Operation not supported"), kNotSupported);
}

// Gives null when the item is not a layer.
TIntfPtr<ICadLayer> TQocLayers::Layer(int32_t index) const {
    TIntfPtr<IObject> item = Item(index);
    return dynamic_cast<ICadLayer*>(item.get());
}
