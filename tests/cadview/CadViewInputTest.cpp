/*
 * Drives a shown TCadView with synthetic Qt mouse and key events and checks who hears them, what
 * the point-input calls return, and how panning, zooming, snapping and cursor objects respond.
 * Test layers write into one log shared through the fixture, so the order of its entries is the
 * order of delivery. Input calls such as GetPoint block until the input ends, so a test first
 * queues its events with a zero timer, and the event loop running inside the call then delivers
 * them. What those queued actions saw is checked inside them or kept in locals for checks after
 * the call.
 */
#include "cadview/CadView.h"
#include "cadview/CadViewCursor.h"
#include "cadview/CadViewImpl.h"
#include "orvicad/core/CadLayer.h"
#include "qfc/Exception.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A layer that writes every event it gets into a shared log as "<name>:<event>".
class LogLayer : public TCadLayer {
public:
    // In the initialiser the outer log is the reference member and the inner one the parameter, so
    // the entries land in the caller's vector, which must live as long as events can reach this
    // layer.
    LogLayer(const QString& name, std::vector<QString>& log) : log(log) { SetName(name); }

    void MouseDown(TMouseButton, TShiftState, const TCadPos&, bool& handled) override {
        Note(QStringLiteral("down"), handled);
    }
    // The position is stored before Note because Note may throw; lastPos is then current even for
    // a failing layer.
    void MouseMove(TShiftState, const TCadPos& pos, bool& handled) override {
        lastPos = pos;
        Note(QStringLiteral("move"), handled);
    }
    void MouseUp(TMouseButton, TShiftState, const TCadPos&, bool& handled) override {
        Note(QStringLiteral("up"), handled);
    }
    // The kind becomes part of the entry, so a layer named Off that gets kind 1 logs
    // "Off:select1". That lets a test tell selection events from plain moves and clicks.
    void SelectMouse(int32_t kind, TMouseButton, TShiftState, const TCadPos& pos, bool& handled) override {
        lastPos = pos;
        Note(QStringLiteral("select%1").arg(kind), handled);
    }
    // Without limits set, the layer reports that it has none and leaves the caller's frame as it
    // was.
    bool GetLimits(TCadFrame& frame) override {
        if (!limits)
            return false;
        frame = *limits;
        return true;
    }
    // A key event has no handled flag, so this does not go through Note. The entry is written
    // before the throw, which keeps a failed delivery visible in the log.
    void KeyDown(uint16_t& key, TShiftState) override {
        log.push_back(Name() + QStringLiteral(":key%1").arg(key));
        if (throws)
            throw Exception(QStringLiteral("key failed"));
    }
    // Logs the query before deciding, so a layer that finds nothing still shows that it was asked.
    // It answers when snapAnswer shares a bit with the requested flags; otherwise it returns 0 and
    // leaves snapPos and handled alone. Asked for END_POINT and NODE with END_POINT as its answer,
    // it gives snapPoint and returns END_POINT.
    TSnapFlags HandleOSnap(TSnapFlags flags, const TCadPos& pos, TCadPos& snapPos, bool& handled) override {
        log.push_back(Name() + QStringLiteral(":snap%1").arg(flags));
        if (snapAnswer == 0 || (flags & snapAnswer) == 0)
            return 0;
        snapPos = snapPoint;
        // Finding a point and stopping the query are separate settings: with snapHandled false the
        // layer offers its point and still lets the query go on.
        handled = snapHandled;
        return snapAnswer;
    }

    // Shared end of the mouse handlers. The entry comes first, so a throwing layer still appears
    // in the log, and on a throw handled keeps the value it came in with.
    void Note(const QString& what, bool& handled) {
        log.push_back(Name() + QLatin1Char(':') + what);
        if (throws)
            throw Exception(QStringLiteral("layer failed"));
        handled = handles;
    }

    std::vector<QString>& log;
    bool handles = false;
    bool throws = false;
    TSnapFlags snapAnswer = 0;
    bool snapHandled = false;
    TCadPos snapPoint;
    TCadPos lastPos;
    std::optional<TCadFrame> limits;
};

// The event is delivered before this returns, so a caller may check its effect on the next line.
// The pixel is relative to the target. The button argument stays NoButton because a move is not
// caused by a button; those held during a drag go in buttons.
void SendMove(QWidget* target, QPoint pixel, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent event(QEvent::MouseMove, pixel, target->mapToGlobal(pixel), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class CadViewInputTest : public ::testing::Test {
protected:
    // With no scroll bars and no border the viewport takes the whole 400 by 300 widget, and the
    // limits have the same proportions. Pending show and resize events are run before the limits
    // are set, so these are applied to a view that already has its size.
    void SetUp() override {
        view = std::make_unique<TCadView>();
        view->SetScrollBars(TCustomCadView::ssNone);
        view->SetBorderStyle(TCustomCadView::bsNone);
        view->resize(400, 300);
        view->show();
        QApplication::processEvents();
        view->SetLimits(TCadFrame{0, 0, 400, 300});
        view->OnLayerError = [this](TCustomCadView*, const QString& m) { errors.push_back(m); };
    }
    // Members are destroyed in reverse order of declaration, so the layers die before the view.
    // They are detached here while both sides still exist.
    void TearDown() override {
        for (auto& layer : layers)
            view->RemoveLayer(layer.get());
    }

    // The fixture keeps ownership, and the view or parent gets a plain pointer. Since the layers
    // live on the heap, that pointer stays valid when the vector grows. The order of calls
    // matters: events reach the layer added last first.
    LogLayer* Add(const QString& name, LogLayer* parent = nullptr) {
        layers.push_back(std::make_unique<LogLayer>(name, log));
        LogLayer* layer = layers.back().get();
        if (parent != nullptr)
            parent->Add(layer);
        else
            view->AddLayer(layer);
        return layer;
    }
    // Mouse events are sent to the viewport, while the tests send keys to the view itself.
    QWidget* Port() const { return view->viewport(); }
    // Runs Action from the event loop once the view waits.
    static void Later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    std::unique_ptr<TCadView> view;
    std::vector<std::unique_ptr<LogLayer>> layers;
    std::vector<QString> log;
    std::vector<QString> errors;
};

TEST_F(CadViewInputTest, EventsGoLastToFirstParentsBeforeChildrenUntilHandled) {
    LogLayer* a = Add("A");
    LogLayer* b = Add("B");
    Add("B1", b);
    LogLayer* b2 = Add("B2", b);
    Add("C");
    SendMove(Port(), QPoint(10, 10));
    EXPECT_EQ(log, (std::vector<QString>{"C:move", "B:move", "B2:move", "B1:move", "A:move"}));

    // A layer that handles the event stops it before its own children and the layers below.
    log.clear();
    b->handles = true;
    SendMove(Port(), QPoint(11, 10));
    EXPECT_EQ(log, (std::vector<QString>{"C:move", "B:move"}));

    // A child that handles it stops the layers below its parent.
    log.clear();
    b->handles = false;
    b2->handles = true;
    // A click is a press and a release, so the path is walked twice. Both times B2 takes the
    // event, which leaves out its sibling B1 and the lower layer A.
    QTest::mouseClick(Port(), Qt::RightButton, {}, QPoint(12, 10));
    EXPECT_EQ(log, (std::vector<QString>{"C:down", "B:down", "B2:down", "C:up", "B:up", "B2:up"}));
    (void)a;
}

TEST_F(CadViewInputTest, HiddenDisabledAndFailingLayers) {
    LogLayer* a = Add("A");
    LogLayer* b = Add("B");
    Add("B1", b);
    LogLayer* c = Add("C");
    LogLayer* d = Add("D");
    b->SetEnabled(false);
    c->Hide();
    // D was added last and so is asked first; its exception comes before the other layers have had
    // their turn, which is what makes the check of the later entries meaningful.
    d->throws = true;
    SendMove(Port(), QPoint(10, 10));
    // A disabled layer's children still get events; a hidden layer's subtree does not; a failing layer
    // is reported and the others go on.
    EXPECT_EQ(log, (std::vector<QString>{"D:move", "B1:move", "A:move"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "layer failed");

    // Keys: only visible and enabled layers, and only their children.
    log.clear();
    d->throws = false;
    view->setFocus();
    // Keys treat a disabled layer more strictly than the mouse does: B1 heard the move although B
    // is disabled, but it gets no key. D and A remain, and both see Delete as 46.
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(log, (std::vector<QString>{"D:key46", "A:key46"}));
    (void)a;
}

TEST_F(CadViewInputTest, RightClickCancelsAndLeftClickAcceptsAndMovesTheBasePoint) {
    LogLayer* disabled = Add("Off");
    disabled->SetEnabled(false);
    TCadPos local;
    // Queued before GetPoint, which does not return until the click has ended the input. Capturing
    // by reference works because the action runs while this function is still waiting in that
    // call.
    Later([&] {
        SendMove(Port(), QPoint(50, 60));
        QTest::mouseClick(Port(), Qt::RightButton, {}, QPoint(50, 60));
    });
    EXPECT_FALSE(view->GetPoint(QOC_CVCT_CROSS, local));
    EXPECT_FALSE(view->InInput());
    EXPECT_EQ(view->CursorType, QOC_CVCT_NONE);
    // A disabled layer gets mouse events during input, as selection events.
    EXPECT_NE(std::find(log.begin(), log.end(), "Off:select1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Off:select0"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "Off:move"), log.end());

    Later([&] {
        EXPECT_TRUE(view->InInput());
        EXPECT_EQ(view->CursorType, QOC_CVCT_CROSS_LINE);
        SendMove(Port(), QPoint(100, 100));
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(100, 100));
    });
    ASSERT_TRUE(view->GetPoint(QOC_CVCT_CROSS_LINE, local));
    // The expected point is computed from the same pixel that was clicked. The accepted point must
    // arrive both in the result and in BasePoint, and the input state must be back at 0.
    const TCadPos expected = view->UnScale(100, 100);
    EXPECT_DOUBLE_EQ(local.X, expected.X);
    EXPECT_DOUBLE_EQ(local.Y, expected.Y);
    EXPECT_DOUBLE_EQ(view->BasePoint.X, expected.X);
    EXPECT_DOUBLE_EQ(view->BasePoint.Y, expected.Y);
    EXPECT_EQ(view->InputState(), 0);
}

TEST_F(CadViewInputTest, EscapeCancelsInputAndIsSwallowedInPanModeAlone) {
    TCadPos local;
    Later([&] { QTest::keyClick(view.get(), Qt::Key_Escape); });
    EXPECT_FALSE(view->GetPoint(QOC_CVCT_CROSS, local));

    bool stillPanning = false;
    // Escape leaves pan mode running, so the right click has to follow or PanMode would not
    // return. Events are processed between the two so that a delayed end of the mode would show up
    // in stillPanning.
    Later([&] {
        QTest::keyClick(view.get(), Qt::Key_Escape);
        QApplication::processEvents();
        stillPanning = view->PanModeOn;
        QTest::mouseClick(Port(), Qt::RightButton, {}, QPoint(20, 20));
    });
    view->PanMode();
    EXPECT_TRUE(stillPanning);
    EXPECT_FALSE(view->PanModeOn);
}

TEST_F(CadViewInputTest, MiddleDragPansWithOneHistoryEntryAndDoubleClickCancelsToTheLimits) {
    const TCadFrame before = view->ViewFrame();
    const int32_t history = view->HistoryCount();
    // The moves and the release are queued ahead of the press because the press itself runs the
    // pan until the button is released; the checks right after mousePress already see the finished
    // drag.
    Later([&] {
        SendMove(Port(), QPoint(120, 100), Qt::MiddleButton);
        SendMove(Port(), QPoint(140, 90), Qt::MiddleButton);
        QTest::mouseRelease(Port(), Qt::MiddleButton, {}, QPoint(140, 90));
    });
    QTest::mousePress(Port(), Qt::MiddleButton, {}, QPoint(100, 100));
    EXPECT_FALSE(view->PanModeOn);
    const double ppu = view->PixelsPerUnit();
    // The drawing follows the mouse: 40 pixels right and 10 up.
    EXPECT_NEAR(view->ViewFrame().Left, before.Left - 40 / ppu, 1e-9);
    EXPECT_NEAR(view->ViewFrame().Bottom, before.Bottom - 10 / ppu, 1e-9);
    // Two moves were sent, yet the history grows by one: the drag counts as a single step.
    EXPECT_EQ(view->HistoryCount(), history + 1);

    // A middle double click while waiting for a point: the limits are recomputed and shown, the input
    // cancelled.
    Add("Data")->limits = TCadFrame{10, 20, 110, 70};
    TCadPos local;
    Later([&] { QTest::mouseDClick(Port(), Qt::MiddleButton, {}, QPoint(50, 50)); });
    EXPECT_FALSE(view->GetPoint(QOC_CVCT_CROSS, local));
    // The data is 100 wide and 50 high, and the limits gain a tenth of that on a side: left 10 -
    // 10 = 0, right 110 + 10 = 120, top 70 + 5 = 75.
    EXPECT_NEAR(view->Limits().Left, 0, 1e-9);
    EXPECT_NEAR(view->Limits().Right, 120, 1e-9);
    EXPECT_NEAR(view->Limits().Top, 75, 1e-9);
}

TEST_F(CadViewInputTest, SnapIsAskedDuringInputAndTheFoundPointIsGiven) {
    LogLayer* low = Add("Low");
    LogLayer* high = Add("High");
    low->snapAnswer = QOC_SNAPFLAG_END_POINT;
    low->snapPoint = TCadPos{7, 8};
    const TSnapFlags flags = QOC_SNAPFLAG_END_POINT | QOC_SNAPFLAG_NODE;
    TCadPos global;
    bool markerShown = false;
    Later([&] {
        SendMove(Port(), QPoint(30, 40));
        // Read between the move and the click, because the click ends the input to which the
        // marker belongs.
        markerShown = view->MarkerDrawn() && view->MarkerFlags() == QOC_SNAPFLAG_END_POINT;
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(30, 40));
    });
    std::vector<QString> prompts;
    view->OnPrompt = [&](TCustomCadView*, const QString& p) { prompts.push_back(p); };
    ASSERT_TRUE(view->GetGlbPos(QOC_CVCT_CROSS, &flags, "Укажите точку", global));
    EXPECT_EQ(global.X, 7);
    EXPECT_EQ(global.Y, 8);
    EXPECT_TRUE(markerShown);
    // The second, empty prompt is the one sent when the input ends, so a listener can clear its
    // text.
    EXPECT_EQ(prompts, (std::vector<QString>{"Укажите точку", ""}));
    EXPECT_EQ(view->RequestedSnap(), nullptr);
    // Layers got the event at the snapped point.
    EXPECT_EQ(high->lastPos.X, 7);
    // A layer that handles the query stops it for the layers below.
    log.clear();
    high->snapAnswer = QOC_SNAPFLAG_NODE;
    high->snapHandled = true;
    high->snapPoint = TCadPos{1, 2};
    // No move comes before this click, so the snapped point has to be found without one.
    Later([&] { QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(30, 40)); });
    ASSERT_TRUE(view->GetGlbPos(QOC_CVCT_CROSS, &flags, QString(), global));
    EXPECT_EQ(global.X, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Low:snap384"), 0);
    // Outside input no layer is asked.
    log.clear();
    SendMove(Port(), QPoint(31, 40));
    EXPECT_EQ(std::count(log.begin(), log.end(), "High:snap384"), 0);
}

TEST_F(CadViewInputTest, ZoomWindowZoomsToTheFrameOfTwoPoints) {
    const TCadPos a = view->UnScale(100, 100);
    const TCadPos b = view->UnScale(300, 200);
    Later([&] {
        SendMove(Port(), QPoint(100, 100));
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(100, 100));
        // Queued from inside the first step so that it runs after the first click was accepted,
        // when ZoomWindow is already waiting for the second corner.
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(view->CursorType, QOC_CVCT_RECTANGLE);
            EXPECT_FALSE(view->CanZoomFrame());
            SendMove(Port(), QPoint(300, 200));
            QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(300, 200));
        });
    });
    view->ZoomWindow();
    EXPECT_TRUE(view->CanZoomFrame());
    // The window is 200 by 100 pixels in a view of 400 by 300, so the width decides the scale: 2
    // rather than 3. At that scale the view shows 150 old pixels of height instead of 100, which
    // is why left and right must match while bottom and top need only enclose the window.
    EXPECT_NEAR(view->ViewFrame().Left, a.X, 1e-6);
    EXPECT_NEAR(view->ViewFrame().Right, b.X, 1e-6);
    EXPECT_LE(view->ViewFrame().Bottom, b.Y + 1e-6);
    EXPECT_GE(view->ViewFrame().Top, a.Y - 1e-6);
}

TEST_F(CadViewInputTest, SystemCursorsAndUserCursors) {
    TCadViewImpl& impl = view->Impl();
    EXPECT_EQ(testsupport::ErrorOf([&] { impl.GetSystemCursor(QOC_CVCT_NONE); }),
              "Некорректно задан тип курсора");
    EXPECT_EQ(testsupport::ErrorOf([&] { impl.GetSystemCursor(QOC_CVCT_USER); }),
              "Некорректно задан тип курсора");
    TIntfPtr<ICadViewCursor> cursor = impl.GetSystemCursor(QOC_CVCT_LINE);
    EXPECT_EQ(cursor->CursorType(), QOC_CVCT_LINE);
    auto* system = dynamic_cast<ICadViewSystemCursor*>(cursor.get());
    ASSERT_NE(system, nullptr);
    // Prompts and snap flags are stored by step index, and SetIndex picks the step that Prompt and
    // SnapFlags report. A step without an entry, such as 5 below, gives an empty prompt and no
    // flags.
    system->SetPrompt(2, "Вторая точка");
    system->SetSnapFlags(2, QOC_SNAPFLAG_NODE);
    cursor->SetIndex(2);
    EXPECT_EQ(cursor->Prompt(), "Вторая точка");
    EXPECT_EQ(cursor->SnapFlags(), QOC_SNAPFLAG_NODE);
    cursor->SetIndex(5);
    EXPECT_EQ(cursor->Prompt(), "");
    EXPECT_EQ(cursor->SnapFlags(), 0);
    // A fresh cursor has no entry 0 until its index is set.
    TIntfPtr<ICadViewCursor> fresh = impl.GetSystemCursor(QOC_CVCT_CROSS);
    EXPECT_FALSE(testsupport::ErrorOf([&] { (void)fresh->Prompt(); }).empty());

    // A cursor of another view is refused and the user cursor stays.
    TCadView other;
    TIntfPtr<ICadViewCursor> foreign = other.Impl().GetSystemCursor(QOC_CVCT_CROSS);
    // An accepted cursor is set first, so that the refusal of the foreign one can be seen to leave
    // it in place.
    view->SetUserCursor(cursor.get());
    EXPECT_EQ(testsupport::ErrorOf([&] { view->SetUserCursor(foreign.get()); }), "Некорректно задан курсор");
    EXPECT_EQ(view->UserCursor(), cursor.get());
    view->SetUserCursor(nullptr);

    // Point input through the automation face: the cursor's prompt and snap of step 0, then cleared.
    system->SetPrompt(0, "Первая точка");
    std::vector<QString> prompts;
    view->OnPrompt = [&](TCustomCadView*, const QString& p) { prompts.push_back(p); };
    TCadPos pos;
    Later([&] {
        EXPECT_EQ(view->UserCursor(), cursor.get());
        EXPECT_EQ(view->CursorType, QOC_CVCT_USER);
        QTest::mouseClick(Port(), Qt::LeftButton, {}, QPoint(10, 10));
    });
    // The user cursor was reset above, so finding it during the wait shows that this call
    // installed it. The call takes it away again when the input ends.
    EXPECT_TRUE(impl.GetGlbPos(cursor.get(), pos));
    EXPECT_EQ(view->UserCursor(), nullptr);
    EXPECT_EQ(prompts.front(), "Первая точка");
}

TEST_F(CadViewInputTest, CursorObjectsOutliveTheirViewSafely) {
    TIntfPtr<ICadViewCursor> cursor;
    {
        TCadView temporary;
        // The reference keeps the cursor object alive past the block that destroys its view. Later
        // calls that need the view must then fail with an exception.
        cursor = temporary.Impl().GetSystemCursor(QOC_CVCT_CROSS);
    }
    EXPECT_FALSE(testsupport::ErrorOf([&] { cursor->CadView(); }).empty());
    EXPECT_FALSE(testsupport::ErrorOf([&] { cursor->Draw(TCadPos{0, 0}); }).empty());
}

TEST_F(CadViewInputTest, SnapMarkerOfEndPointAndNodeIsTheSquare) {
    // Draw the marker for END_POINT+NODE and for NODE alone on black and compare the pixel on the box's
    // edge at the middle of its left side (the square has it, the circle does not reach the corner).
    auto ink = [&](TSnapFlags flags) {
        view->SetColor(0);
        view->PaintLayers();
        view->DrawSnapMarker(view->MakeGlobal(view->UnScale(200, 150)), flags);
        QApplication::processEvents();
        const QImage& image = view->Image();
        // The marker is centred on pixel (200, 150) and its box reaches 10 pixels out, so (190,
        // 140) is the upper left corner and (190, 150) the middle of the left side.
        return std::make_pair(image.pixel(190, 140) != qRgb(0, 0, 0), image.pixel(190, 150) != qRgb(0, 0, 0));
    };
    const auto both = ink(QOC_SNAPFLAG_END_POINT | QOC_SNAPFLAG_NODE);
    EXPECT_TRUE(both.first);  // corner of the square
    EXPECT_TRUE(both.second); // middle of its side
    const auto node = ink(QOC_SNAPFLAG_NODE);
    EXPECT_FALSE(node.first); // a circle leaves the corner
}

TEST_F(CadViewInputTest, InputViewsAreGrabbedToPictures) {
    view->SetColor(0);
    LogLayer* data = Add("Data");
    data->snapAnswer = QOC_SNAPFLAG_MIDDLE_POINT;
    data->snapPoint = view->MakeGlobal(view->UnScale(220, 140));
    const TSnapFlags flags = QOC_SNAPFLAG_MIDDLE_POINT;
    TCadPos global;
    view->BasePoint = view->UnScale(60, 220);
    Later([&] {
        // The mouse stops 10 pixels right of and 10 above the snap point at (220, 140), so the
        // picture shows the two apart.
        SendMove(Port(), QPoint(230, 130));
        view->repaint();
        QDir().mkpath(QStringLiteral(VELTA_ARTEFACT_DIR));
        // The test checks that the picture could be saved, not what it looks like. The directory
        // is made first because saving does not create it.
        EXPECT_TRUE(view->grab().save(QStringLiteral(VELTA_ARTEFACT_DIR "/cadview-input-frame-line.png")));
        QTest::keyClick(view.get(), Qt::Key_Escape);
    });
    // Set after the action is queued but still in time for it, since the timer cannot fire before
    // GetGlbPos runs the event loop. The Escape at its end makes that call return false.
    view->FocusSize = 15;
    EXPECT_FALSE(view->GetGlbPos(QOC_CVCT_FRAME_LINE, &flags, QString(), global));
}

} // namespace
