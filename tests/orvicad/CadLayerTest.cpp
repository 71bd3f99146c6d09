/*
 * Checks how layers, the layer collection and a view work together, using a view that counts
 * repaints and a layer that records incoming events. A layer learns its view when it, or a layer
 * above it, joins the view's collection, and loses it again on removal. Repaint requests travel
 * from the layer to that view unless updates are locked. Input enters through the interface
 * members, which convert the arguments and pass them to the virtual operations.
 */
#include "orvicad/core/CadLayer.h"
#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"
#include "qfc/QfcObject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A view that only counts its repaints.
class FakeView : public TQfcObject, public virtual ICadView {
public:
    FakeView() : TQfcObject(false), layers(this) {}
    // Empties the collection while the view is still whole, so attached layers that live longer
    // drop their pointer to it.
    ~FakeView() override { layers.Clear(); }

    TCadFrame ViewFrame() const override { return {}; }
    void SetViewFrame(const TCadFrame&) override {}
    double ViewAngle() const override { return 0; }
    void SetViewAngle(double) override {}
    void ZoomAll() override {}
    void ZoomFrame(const TCadFrame&) override {}
    void ZoomPrev() override {}
    TCadFrame Limits() const override { return {}; }
    void SolveLimits() override {}
    // The interface hands out a modifiable collection from a const method, hence the cast. It
    // returns the member itself, so it is valid only as long as the view.
    TIntfPtr<ICadLayers> Layers() const override { return const_cast<TQocLayers*>(&layers); }
    QPainter* DC() override { return nullptr; }
    bool CanZoomAll() const override { return false; }
    bool CanZoomPrev() const override { return false; }
    bool CanZoomFrame() const override { return false; }
    TCustomCadView* View() const override { return nullptr; }
    void Invalidate() override { ++refreshes; }

    TQocLayers layers;
    int refreshes = 0;
};

// A layer that records what reached its virtual operations.
class ProbeLayer : public TCadLayer {
public:
    using TCadLayer::KeyDown;
    using TCadLayer::MouseDown;
    // The using declarations above keep the base overloads visible; without them this override
    // would hide the interface form of the same name that the tests call.
    void KeyDown(uint16_t& key, TShiftState shift) override {
        lastKey = key;
        lastShift = shift;
    }
    void MouseDown(TMouseButton button, TShiftState, const TCadPos&, bool& handled) override {
        lastButton = button;
        // Set so that a test can see the flag travel back through the interface call to its
        // caller.
        handled = true;
    }
    void SelectMouse(int32_t kind, TMouseButton, TShiftState, const TCadPos&, bool&) override {
        lastKind = kind;
    }
    // Starts at -1, a value no test sends, so a call that never arrived cannot pass for one that
    // did.
    int lastKey = -1;
    int lastShift = -1;
    TMouseButton lastButton = TMouseButton::Left;
    int lastKind = -1;
};

TEST(CadLayerTest, NewLayerIsVisibleEnabledWithAttrsThreeAndNoView) {
    TCadLayer layer;
    EXPECT_TRUE(layer.Visible());
    EXPECT_TRUE(layer.Enabled());
    EXPECT_EQ(layer.Attrs(), 3);
    EXPECT_TRUE(layer.Name().isEmpty());
    EXPECT_FALSE(layer.CadView());
    layer.Invalidate(); // nothing to refresh, nothing fails
    EXPECT_FALSE(layer.Id().isNull());
    const QUuid fixed("{503C0DF3-74E8-4451-9594-39111DFD343A}");
    EXPECT_EQ(TCadLayer(fixed).Id(), fixed);
}

TEST(CadLayerTest, ThreeLevelTreeKnowsTheViewAtEveryLevelAndForgetsIt) {
    FakeView view;
    TCadLayer top, middle, bottom;
    // The tree is built from the bottom before it meets the view, so attaching the top layer has
    // to carry the view down through two levels.
    middle.Add(&bottom);
    top.Add(&middle);
    view.layers.Add(&top);
    for (TCadLayer* layer : {&top, &middle, &bottom})
        EXPECT_EQ(layer->CadView().get(), static_cast<ICadView*>(&view));
    // Only a layer placed directly in the collection reports it; middle has a layer as its parent
    // and answers null, although it knows the view.
    EXPECT_EQ(top.CadLayers().get(), static_cast<ICadLayers*>(&view.layers));
    EXPECT_FALSE(middle.CadLayers());
    EXPECT_EQ(view.layers.Layer(0)->LayerObject(), &top);

    // A layer added under an attached layer takes the view too.
    TCadLayer late;
    bottom.Add(&late);
    EXPECT_EQ(late.CadView().get(), static_cast<ICadView*>(&view));

    // Removing the top layer takes the view away from the whole branch, including the layer that
    // joined later.
    view.layers.Remove(&top);
    for (TCadLayer* layer : {&top, &middle, &bottom, &late})
        EXPECT_FALSE(layer->CadView());
}

TEST(CadLayerTest, ClearingTheCollectionDetachesEveryLayer) {
    // Held by pointer so the view can be destroyed while both layers are still alive, which is
    // when a stale view or parent pointer would show.
    auto view = std::make_unique<FakeView>();
    TCadLayer a, b;
    view->layers.Add(&a);
    view->layers.Add(&b);
    view.reset();
    EXPECT_FALSE(a.CadView());
    EXPECT_FALSE(b.CadView());
    EXPECT_FALSE(a.Parent());
}

TEST(CadLayerTest, RenamingChecksSiblingsNotChildren) {
    FakeView view;
    TCadLayer first, second, child;
    view.layers.Add(&first);
    view.layers.Add(&second);
    first.SetName("Оси");
    second.Add(&child);
    child.SetName("Сетка");
    // A name must be unique among the children of one parent, and first already has this one. The
    // refused call leaves the old, empty name in place.
    EXPECT_EQ(testsupport::ErrorOf([&] { second.SetName("Оси"); }),
              "Объект с указанным именем уже существует");
    EXPECT_TRUE(second.Name().isEmpty());
    second.SetName("Сетка"); // the name of its own child
    EXPECT_EQ(second.Name(), "Сетка");
    EXPECT_EQ(testsupport::ErrorOf([&] { second.SetName("a|b"); }), "Недопустимое имя объекта");
    // Names are compared code unit by code unit.
    second.SetName("оси");
    // The new name differs from its sibling's only in the case of the first letter, and that is
    // enough. Case sensitivity cannot be switched off.
    EXPECT_EQ(second.Name(), "оси");
    EXPECT_TRUE(first.CaseSensitive());
    EXPECT_THROW(first.SetCaseSensitive(false), EOleError);
}

TEST(CadLayerTest, CollectionRefusesRenameAndAnswersNullForPlainComposites) {
    FakeView view;
    try {
        view.layers.SetName("X");
        FAIL();
    } catch (const EOleError& e) {
        // The error code has its top bit set, so it is compared as unsigned to avoid a sign
        // mismatch.
        EXPECT_EQ(uint32_t(e.ErrorCode()), 0x80004021u);
    }
    TNamedComposite plain(false, nullptr);
    view.layers.Add(&plain);
    // The collection accepts a composite that is not a layer but has no layer interface to return
    // for it. Callers must therefore expect null for a valid index, while an index past the end
    // throws.
    EXPECT_FALSE(view.layers.Layer(0));
    EXPECT_THROW(view.layers.Layer(1), Exception);
    // plain is declared after the view and so is destroyed first; it is taken out of the
    // collection while it still exists.
    view.layers.Clear();
}

TEST(CadLayerTest, ShowRepaintsHideDoesNotAndLocksRefreshOnce) {
    FakeView view;
    TCadLayer layer;
    view.layers.Add(&layer);
    layer.Hide();
    EXPECT_EQ(view.refreshes, 0);
    layer.Show();
    EXPECT_EQ(view.refreshes, 1);
    layer.SetVisible(true); // already visible
    EXPECT_EQ(view.refreshes, 1);

    // Locks nest: the count goes to 2, Invalidate is held back, the first unlock leaves 1 and
    // repaints nothing, and the second reaches 0 and repaints once.
    layer.LockUpdate();
    layer.LockUpdate();
    layer.Invalidate();
    layer.UnlockUpdate();
    EXPECT_EQ(view.refreshes, 1);
    layer.UnlockUpdate();
    EXPECT_EQ(view.refreshes, 2);

    const std::string error = testsupport::ErrorOf([&] { layer.UnlockUpdate(); });
    EXPECT_NE(error.find("Внутренняя ошибка системы!"), std::string::npos) << error;
    // The extra unlock has already lowered the count to -1 when it throws. Invalidate repaints
    // nothing in that state, so each unlock needs its own earlier lock.
    EXPECT_EQ(layer.LockCount(), -1);
    layer.Invalidate();
    EXPECT_EQ(view.refreshes, 2);
}

TEST(CadLayerTest, InterfaceMembersRouteToTheVirtualOperations) {
    ProbeLayer layer;
    bool handled = true;
    // The virtual KeyDown has no handled argument, so the interface form resets the caller's true
    // to false. The extra 0x100 bit is dropped from the shift state before it arrives.
    layer.KeyDown(uint16_t(13), QOC_SHIFTST_CTRL | 0x100, false, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(layer.lastKey, 13);
    EXPECT_EQ(layer.lastShift, QOC_SHIFTST_CTRL);

    handled = false;
    layer.MouseDown(TCadPos{1, 2}, 7, 0, false, handled); // an unknown button is the left one
    EXPECT_TRUE(handled);
    EXPECT_EQ(layer.lastButton, TMouseButton::Left);
    layer.MouseDown(TCadPos{1, 2}, QOC_MB_MIDDLE, 0, false, handled);
    EXPECT_EQ(layer.lastButton, TMouseButton::Middle);
    // With true passed before handled, the release and the move both end up in SelectMouse, told
    // apart by kind: 2 for the release, 1 for the move.
    layer.MouseUp(TCadPos{}, QOC_MB_RIGHT, 0, true, handled);
    EXPECT_EQ(layer.lastKind, 2);
    layer.MouseMove(TCadPos{}, 0, true, handled);
    EXPECT_EQ(layer.lastKind, 1);

    TCadPos snap{5, 5};
    // A plain layer offers no snap point: it returns 0 and leaves the caller's position as it was.
    EXPECT_EQ(layer.HandleOSnap(QOC_SNAPFLAG_END_POINT, TCadPos{}, false, snap, handled), 0);
    EXPECT_EQ(snap, (TCadPos{5, 5}));
    TCadFrame limits{1, 2, 3, 4};
    // False tells the caller that the layer has no extents to add, so the frame must not be used
    // as a result.
    EXPECT_FALSE(layer.GetLimits(limits));
    EXPECT_THROW(layer.PaintPriorty(), EOleError);
    EXPECT_THROW(layer.SetEventsPriority(1), EOleError);
}

} // namespace
