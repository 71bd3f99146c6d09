/*
 * Builds small widget trees in memory and checks the docked geometry, painted pixels, cursors and
 * callbacks of the panels, the splitter and the divider label. The splitter tests run on a docked
 * parent: the neighbours are added first, then the splitter is aligned, the parent is shown, and
 * mouse events go straight to the splitter without a real pointer. Results are read back from the
 * neighbours' geometry, so most expected numbers derive from the 200 x 300 parent and the
 * splitter's thickness of 3. A QApplication must exist before a test creates its widgets.
 */
#include "controls/AHeaderedPanel.h"
#include "controls/APanel.h"
#include "controls/AdvSplitter.h"
#include "controls/AlignLayout.h"
#include "controls/QvclDividerLabel.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRubberBand>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// DrawChildren alone leaves out the window background, so a pixel the widget does not paint itself
// keeps the transparent fill. The alpha check in the APanel test depends on this.
QImage Render(QWidget& w) {
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void Mouse(QWidget* w, QEvent::Type type, QPoint local) {
    // Follows Qt's convention: a move has no causing button but reports the left one as held,
    // while a release names the left button and no longer counts it as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A 200 x 300 parent with controls docked by a TAlignLayout.
struct TDockFixture {
    QWidget parent;
    TAlignLayout* layout = new TAlignLayout(&parent);

    TDockFixture() { parent.resize(200, 300); }

    // The square size serves every alignment: docking keeps the height for alTop and alBottom or
    // the width for alLeft and alRight, and stretches the other side. For alClient both are
    // replaced. The parent deletes the widget.
    QWidget* Add(TAlign align, int size) {
        auto* w = new QWidget(&parent);
        w->resize(size, size);
        layout->AddControl(w, align);
        return w;
    }
    // Call it after the neighbours are added: SetAlign makes the splitter look for the control
    // docked at the same edge, and it takes its place in the layout without AddControl.
    TAdvSplitter* AddSplitter(TAlign align) {
        auto* s = new TAdvSplitter(&parent);
        s->SetAlign(align);
        return s;
    }
    void Show() {
        parent.show();
        layout->AlignControls();
    }
};

// Drags the splitter from Press to each of Moves and releases at the last one.
void Drag(TAdvSplitter* s, QPoint press, std::initializer_list<QPoint> moves) {
    Mouse(s, QEvent::MouseButtonPress, press);
    QPoint last = press;
    // Points are local to the splitter, so {10, 1} to {10, 31} means 30 pixels down. With no moves
    // the release falls on the press point.
    for (QPoint m : moves) {
        Mouse(s, QEvent::MouseMove, m);
        last = m;
    }
    Mouse(s, QEvent::MouseButtonRelease, last);
}

} // namespace

TEST(AlignLayout, DocksControlsToTheEdgesInOrder) {
    TDockFixture f;
    QWidget* top = f.Add(alTop, 30);
    QWidget* bottom = f.Add(alBottom, 40);
    QWidget* left = f.Add(alLeft, 50);
    QWidget* right = f.Add(alRight, 20);
    QWidget* client = f.Add(alClient, 10);
    // Added last, yet it still goes above the side controls: top and bottom strips are placed
    // before left and right, and the client takes what remains. Height 300 - 30 - 10 - 40 = 220,
    // client width 200 - 50 - 20 = 130.
    QWidget* top2 = f.Add(alTop, 10);
    f.layout->AlignControls();
    EXPECT_EQ(top->geometry(), QRect(0, 0, 200, 30));
    EXPECT_EQ(top2->geometry(), QRect(0, 30, 200, 10));
    EXPECT_EQ(bottom->geometry(), QRect(0, 260, 200, 40));
    EXPECT_EQ(left->geometry(), QRect(0, 40, 50, 220));
    EXPECT_EQ(right->geometry(), QRect(180, 40, 20, 220));
    EXPECT_EQ(client->geometry(), QRect(50, 40, 130, 220));
    // Changing the alignment lays the parent out again without a call to AlignControls; the freed
    // 10 pixels go to the left control, 220 + 10 = 230.
    SetAlign(top2, alNone);
    EXPECT_EQ(left->geometry(), QRect(0, 30, 50, 230));
}

TEST(APanel, FillsItsOwnColourUnlessTheStyleIsAsked) {
    TAPanel panel;
    panel.resize(40, 30);
    EXPECT_TRUE(panel.IngnoreXPTheme());
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    EXPECT_EQ(panel.Alignment(), taCenter);
    panel.SetColor(QColor(10, 200, 30));
    // The middle of the 40 x 30 panel, well away from the raised bevel at its edges.
    EXPECT_EQ(Render(panel).pixelColor(20, 15), QColor(10, 200, 30));
    panel.SetIngnoreXPTheme(false);
    EXPECT_EQ(Render(panel).pixelColor(20, 15).alpha(), 0);
}

TEST(AHeaderedPanel, CaptionBarCloseButtonAndClientArea) {
    QWidget parent;
    parent.resize(300, 300);
    auto* panel = new TAHeaderedPanel(&parent);
    panel->resize(200, 150);
    parent.show();
    EXPECT_EQ(panel->Caption(), "[-]");
    EXPECT_EQ(panel->BorderWidth(), 3);
    EXPECT_TRUE(panel->CloseButton());
    EXPECT_EQ(panel->CaptionBar()->pos(), QPoint(0, 0));
    EXPECT_EQ(panel->CaptionBar()->width(), 200);
    EXPECT_EQ(panel->CloseButtonControl()->geometry(), QRect(200 - 13 - 3, 3, 13, 13));

    auto* child = new QWidget(panel);
    // AddControl aligns at once, so the child's geometry can be checked without AlignControls.
    panel->AlignLayout()->AddControl(child, alClient);
    // The bar's height is read, not assumed. With a bar of 19 the child would start at y 22 and be
    // 150 - 19 - 6 = 125 high, the border of 3 being taken on each side.
    const int header = panel->CaptionBar()->height();
    EXPECT_EQ(child->geometry(), QRect(3, header + 3, 194, 150 - header - 6));

    panel->SetCaption(QStringLiteral("Библиотека"));
    EXPECT_EQ(panel->CaptionBar()->Caption(), "Библиотека");
    panel->SetCloseButton(false);
    EXPECT_FALSE(panel->CloseButton());
}

TEST(AHeaderedPanel, CloseFiresOnCloseAndHides) {
    QWidget parent;
    auto* panel = new TAHeaderedPanel(&parent);
    // isVisible is true only when the ancestors are shown too, so without this the check inside
    // OnClose would fail.
    parent.show();
    int closes = 0;
    panel->OnClose = [&](QObject* sender) {
        EXPECT_EQ(sender, panel);
        EXPECT_TRUE(panel->isVisible()) << "OnClose comes before hiding";
        ++closes;
    };
    panel->CloseButtonControl()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(panel->isVisible());
}

TEST(AdvSplitter, CreationAndAttachment) {
    TDockFixture f;
    QWidget* top = f.Add(alTop, 100);
    f.Add(alClient, 10);
    TAdvSplitter* s = f.AddSplitter(alTop);
    EXPECT_EQ(s->geometry(), QRect(0, 100, 200, 3));
    EXPECT_EQ(s->ControlFirst(), top);
    EXPECT_EQ(s->ControlSecond(), nullptr);
    EXPECT_EQ(s->TopLeftLimit(), 20);
    EXPECT_EQ(s->BottomRightLimit(), 20);
    EXPECT_EQ(s->ResizeMode(), 1);
    EXPECT_EQ(s->cursor().shape(), Qt::SplitVCursor);

    s->SetLimitOffset(40);
    EXPECT_EQ(s->TopLeftLimit(), 40);
    EXPECT_EQ(s->BottomRightLimit(), 40);

    // Neither the splitter itself nor a widget outside its parent is accepted as a neighbour; both
    // calls leave the second control null.
    s->SetControlSecond(s);
    EXPECT_EQ(s->ControlSecond(), nullptr);
    QWidget window;
    s->SetControlSecond(&window);
    EXPECT_EQ(s->ControlSecond(), nullptr);

    // The splitter must notice the deletion and drop its pointer; with no first control left it
    // has no resize mode either.
    delete top;
    EXPECT_EQ(s->ControlFirst(), nullptr);
    EXPECT_EQ(s->ResizeMode(), 0);

    TAdvSplitter lone;
    EXPECT_EQ(lone.size(), QSize(185, 3));
}

// Modes 1 and 2 move a horizontal splitter, 3 and 4 a vertical one. The odd modes resize the first
// control, the even ones the second, with a client as first. The splitter must share the edge of
// the resized control, and the other neighbour must be the client or, in the odd modes, may be
// absent; other pairs give 0.
TEST(AdvSplitter, ResizeModesFollowTheAlignments) {
    struct Case {
        TAlign first;
        int second; // -1: none
        TAlign splitter;
        int mode;
    } cases[] = {
        {alTop, -1, alTop, 1},          {alBottom, alClient, alBottom, 1},
        {alClient, alTop, alTop, 2},    {alClient, alBottom, alBottom, 2},
        {alLeft, -1, alLeft, 3},        {alRight, alClient, alRight, 3},
        {alClient, alLeft, alLeft, 4},  {alClient, alRight, alRight, 4},
        {alTop, alTop, alTop, 0},       {alTop, -1, alBottom, 0},
        {alClient, alLeft, alRight, 0}, {alClient, -1, alTop, 0},
        {alLeft, alBottom, alLeft, 0},
    };
    for (const auto& c : cases) {
        TDockFixture f;
        QWidget* first = f.Add(c.first, 50);
        QWidget* second = c.second < 0 ? nullptr : f.Add(TAlign(c.second), 50);
        auto* s = new TAdvSplitter(&f.parent);
        // The pair is set by hand before SetAlign, which must keep it: {alClient, alTop, alTop}
        // gives mode 2 only if the client stays first.
        s->SetControlFirst(first);
        s->SetControlSecond(second);
        s->SetAlign(c.splitter);
        EXPECT_EQ(s->ResizeMode(), c.mode) << c.first << " " << c.second << " " << c.splitter;
        const Qt::CursorShape expected = c.mode == 1 || c.mode == 2 ? Qt::SplitVCursor
                                         : c.mode                   ? Qt::SplitHCursor
                                                                    : Qt::ArrowCursor;
        EXPECT_EQ(s->cursor().shape(), expected);
    }
}

TEST(AdvSplitter, DraggingResizesTheDockedNeighbour) {
    TDockFixture f;
    QWidget* top = f.Add(alTop, 100);
    QWidget* client = f.Add(alClient, 10);
    TAdvSplitter* s = f.AddSplitter(alTop);
    f.Show();
    int changed = 0;
    s->OnPosChanged = [&](QObject* sender) {
        EXPECT_EQ(sender, s);
        ++changed;
    };
    // Sent step by step rather than through Drag, because the dragging state and the line exist
    // only between press and release.
    Mouse(s, QEvent::MouseButtonPress, {10, 1});
    ASSERT_TRUE(s->Dragging());
    ASSERT_NE(s->Line(), nullptr);
    const int lineY = s->Line()->y();
    Mouse(s, QEvent::MouseMove, {10, 31});
    EXPECT_EQ(s->Line()->y(), lineY + 30);
    EXPECT_EQ(s->cursor().shape(), Qt::SplitVCursor);
    Mouse(s, QEvent::MouseButtonRelease, {10, 31});
    EXPECT_FALSE(s->Dragging());
    EXPECT_EQ(s->Line(), nullptr);
    // The 30 pixels of the drag go to the top control, 100 + 30 = 130. The client begins below the
    // splitter at 133 and keeps 300 - 133 = 167. OnPosChanged comes once for the whole drag.
    EXPECT_EQ(top->height(), 130);
    EXPECT_EQ(s->y(), 130);
    EXPECT_EQ(client->geometry(), QRect(0, 133, 200, 167));
    EXPECT_EQ(changed, 1);
}

TEST(AdvSplitter, DraggingStopsAtTheLimits) {
    TDockFixture f;
    QWidget* top = f.Add(alTop, 100);
    f.Add(alClient, 10);
    TAdvSplitter* s = f.AddSplitter(alTop);
    f.Show();
    Mouse(s, QEvent::MouseButtonPress, {10, 1});
    // Far past the limit the cursor turns to forbidden, but the drag goes on and the release uses
    // the nearest allowed place, 277 here.
    Mouse(s, QEvent::MouseMove, {10, 1000});
    EXPECT_EQ(s->cursor().shape(), Qt::ForbiddenCursor);
    Mouse(s, QEvent::MouseButtonRelease, {10, 1000});
    // 20 pixels stay free at the bottom of the parent.
    EXPECT_EQ(top->height(), 300 - 20 - 3);
    EXPECT_EQ(s->cursor().shape(), Qt::SplitVCursor);

    Drag(s, {10, 1}, {{10, -1000}});
    EXPECT_EQ(top->height(), 20);

    s->SetLimitOffset(40);
    Drag(s, {10, 1}, {{10, 1000}});
    EXPECT_EQ(top->height(), 300 - 40 - 3);
}

TEST(AdvSplitter, BottomAndRightNeighboursGrowAgainstTheMouse) {
    TDockFixture f;
    QWidget* bottom = f.Add(alBottom, 100);
    f.Add(alClient, 10);
    TAdvSplitter* s = f.AddSplitter(alBottom);
    f.Show();
    ASSERT_EQ(s->ControlFirst(), bottom);
    // Moving up by 30 enlarges the bottom control, 100 + 30 = 130: the sign is the reverse of a
    // top neighbour's.
    Drag(s, {10, 1}, {{10, -29}});
    EXPECT_EQ(bottom->height(), 130);

    TDockFixture g;
    QWidget* client = g.Add(alClient, 10);
    QWidget* right = g.Add(alRight, 60);
    auto* v = new TAdvSplitter(&g.parent);
    v->SetControlFirst(client);
    v->SetControlSecond(right);
    v->SetAlign(alRight);
    g.Show();
    EXPECT_EQ(v->ResizeMode(), 4);
    // The splitter sits left of the right control: 200 - 60 - 3 = 137. Dragging it 20 to the left
    // widens that control to 80.
    EXPECT_EQ(v->geometry(), QRect(137, 0, 3, 300));
    Drag(v, {1, 10}, {{-19, 10}});
    EXPECT_EQ(right->width(), 80);
}

TEST(AdvSplitter, RefusedMovesKeepTheLastAllowedPlace) {
    TDockFixture f;
    QWidget* top = f.Add(alTop, 100);
    f.Add(alClient, 10);
    TAdvSplitter* s = f.AddSplitter(alTop);
    f.Show();
    int asked = 0;
    s->OnPosChanging = [&](QObject*, int, int y, bool& allow) {
        ++asked;
        allow = y <= 21;
    };
    Mouse(s, QEvent::MouseButtonPress, {10, 1});
    Mouse(s, QEvent::MouseMove, {10, 21});
    const int lineY = s->Line()->y();
    Mouse(s, QEvent::MouseMove, {10, 51});
    EXPECT_EQ(s->Line()->y(), lineY);
    EXPECT_EQ(s->cursor().shape(), Qt::ForbiddenCursor);
    // The release asks the handler a third time and is refused at 61, so the place allowed at 21
    // counts: 100 + 20 = 120.
    Mouse(s, QEvent::MouseButtonRelease, {10, 61});
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(top->height(), 120);

    s->OnPosChanging = [](QObject*, int, int, bool& allow) { allow = false; };
    // With every place refused there is no allowed one to fall back on, and the height stays as
    // the drag found it.
    Drag(s, {10, 1}, {{10, 40}, {10, 80}});
    EXPECT_EQ(top->height(), 120);
}

TEST(AdvSplitter, EscapeEndsTheDragWithoutResizing) {
    TDockFixture f;
    QWidget* top = f.Add(alTop, 100);
    QWidget* client = f.Add(alClient, 10);
    TAdvSplitter* s = f.AddSplitter(alTop);
    f.Show();
    int changed = 0;
    s->OnPosChanged = [&](QObject*) { ++changed; };
    Mouse(s, QEvent::MouseButtonPress, {10, 1});
    Mouse(s, QEvent::MouseMove, {10, 41});
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the client, not to the splitter, so the splitter must catch keys meant for
    // other widgets while it drags.
    QApplication::sendEvent(client, &esc);
    EXPECT_FALSE(s->Dragging());
    EXPECT_EQ(s->Line(), nullptr);
    // A release after the cancelled drag must neither resize nor fire OnPosChanged.
    Mouse(s, QEvent::MouseButtonRelease, {10, 41});
    EXPECT_EQ(top->height(), 100);
    EXPECT_EQ(changed, 0);

    // Other keys leave the drag alone.
    Mouse(s, QEvent::MouseButtonPress, {10, 1});
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(client, &other);
    EXPECT_TRUE(s->Dragging());
    Mouse(s, QEvent::MouseButtonRelease, {10, 11});
    EXPECT_EQ(top->height(), 110);
    EXPECT_EQ(changed, 1);
}

TEST(AdvSplitter, WithoutAResizeModeNothingDrags) {
    TDockFixture f;
    QWidget* a = f.Add(alTop, 50);
    QWidget* b = f.Add(alTop, 50);
    auto* s = new TAdvSplitter(&f.parent);
    // Two alTop neighbours match no resize mode, so the press must not start a drag and the later
    // events must have no effect.
    s->SetControlFirst(a);
    s->SetControlSecond(b);
    s->SetAlign(alTop);
    f.Show();
    int changed = 0;
    s->OnPosChanged = [&](QObject*) { ++changed; };
    EXPECT_EQ(s->ResizeMode(), 0);
    EXPECT_EQ(s->cursor().shape(), Qt::ArrowCursor);
    Mouse(s, QEvent::MouseButtonPress, {10, 1});
    EXPECT_FALSE(s->Dragging());
    Mouse(s, QEvent::MouseMove, {10, 30});
    Mouse(s, QEvent::MouseButtonRelease, {10, 30});
    EXPECT_EQ(a->height(), 50);
    EXPECT_EQ(b->height(), 50);
    EXPECT_EQ(changed, 0);
}

TEST(DividerLabel, BevelLinesFollowTheBevelStyle) {
    TDividerLabel label;
    label.resize(200, 20);
    label.SetCaption(QStringLiteral("Размеры"));
    QPalette palette = label.palette();
    // Three distinct colours tell the dark line, the light line and the background apart in the
    // rendered pixels.
    palette.setColor(QPalette::Dark, QColor(255, 0, 0));
    palette.setColor(QPalette::Light, QColor(0, 0, 255));
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    label.setPalette(palette);
    EXPECT_EQ(label.BevelStyle(), bvLowered);

    const int textHeight = QFontMetrics(label.font()).boundingRect(QStringLiteral("Размеры")).height();
    // Collects, from top to bottom, the pixels of column 195 that differ from the background. The
    // column lies near the right edge, past the caption, so only the bevel lines cross it.
    auto lineRows = [&] {
        const QImage image = Render(label);
        std::vector<QColor> rows;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(195, y) != QColor(0, 255, 0))
                rows.push_back(image.pixelColor(195, y));
        return rows;
    };
    EXPECT_EQ(lineRows(), (std::vector<QColor>{QColor(255, 0, 0), QColor(0, 0, 255)}));
    const QImage image = Render(label);
    // The upper line's row comes from the caption: a text 16 high puts it at 16 / 2 + 1 = 9.
    EXPECT_EQ(image.pixelColor(195, textHeight / 2 + 1), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(2, 19), QColor(0, 255, 0)) << "the background is the label colour";

    label.SetBevelStyle(bvRaised);
    EXPECT_EQ(lineRows(), (std::vector<QColor>{QColor(0, 0, 255), QColor(255, 0, 0)}));

    // The lines stay at the caption's half height whatever the layout.
    label.SetLayout(tlBottom);
    EXPECT_EQ(Render(label).pixelColor(195, textHeight / 2 + 1), QColor(0, 0, 255));
}
