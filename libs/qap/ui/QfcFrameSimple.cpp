/*
 * Runs load, apply, cancel and restore through a tree of nested frames. Load() collects the direct
 * sub-frames, and the later steps walk that list, each frame passing the call on to its own
 * sub-frames. ApplyFramesThen() holds the apply order, and FApplied records whether a frame's own
 * DoApply() was started, which is how Restore() knows what to undo.
 */
#include "qap/ui/QfcFrameSimple.h"

#include "controls/AlignLayout.h"
#include "controls/MessageBoxes.h"
#include "qap/ui/QapUiConsts.h"
#include "qfc/SysUtils.h"

#include <QStackedWidget>
#include <algorithm>

namespace {

// The children of Parent in tree order. A stack of pages (a page control's) lists its pages in page
// order: showing a page raises it, which moves it to the end of its parent's children.
QObjectList OrderedChildren(const QObject* parent) {
    const auto* stack = qobject_cast<const QStackedWidget*>(parent);
    if (stack == nullptr)
        return parent->children();
    QObjectList ordered;
    for (int i = 0; i < stack->count(); ++i)
        ordered.append(stack->widget(i));
    // Adds what is not a page, such as the stack's layout, without listing any page twice.
    for (QObject* child : parent->children())
        if (!ordered.contains(child))
            ordered.append(child);
    return ordered;
}

void CollectInto(const QObject* parent, QList<TSimpleFrame*>& frames) {
    for (QObject* child : OrderedChildren(parent)) {
        auto* widget = qobject_cast<QWidget*>(child);
        // A child that is a window of its own, such as a dialog parented here, keeps its frames to
        // itself.
        if (!widget || widget->isWindow())
            continue;
        // The search stops at a frame: frames nested inside it are collected by its own Load().
        if (auto* frame = qobject_cast<TSimpleFrame*>(widget))
            frames.append(frame);
        else
            CollectInto(widget, frames);
    }
}

} // namespace

QList<TSimpleFrame*> CollectOwnedFrames(const QObject* root) {
    QList<TSimpleFrame*> frames;
    if (root)
        CollectInto(root, frames);
    return frames;
}

QString ApplyErrorText(const Exception& E) {
    return Format(qapuiconsts::SApplyError, {E.Message()});
}

TSimpleFrame::TSimpleFrame(QWidget* parent) : QFrame(parent), FClientPanel(new QWidget(this)) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    resize(320, 240);
    auto* layout = new TAlignLayout(this);
    layout->AddControl(FClientPanel, alClient);
}

TSimpleFrame::~TSimpleFrame() = default;

QList<TSimpleFrame*> TSimpleFrame::SubFrames() const {
    QList<TSimpleFrame*> frames;
    for (const auto& f : FSubFrames)
        if (f)
            frames.append(f);
    return frames;
}

void TSimpleFrame::Load() {
    FSubFrames.clear();
    for (TSimpleFrame* f : CollectOwnedFrames(this))
        FSubFrames.append(f);
    FApplied = false;
    for (TSimpleFrame* f : SubFrames()) {
        f->SetContext(FContext);
        f->Load();
    }
    // Runs last, so DoLoad() can count on sub-frames that are already loaded.
    DoLoad();
}

bool ApplyFramesThen(const QList<TSimpleFrame*>& frames, bool& applied, const std::function<bool()>& doApply,
                     const std::function<void(const Exception&, bool&)>& handleError) {
    // With frames A, B and C, a refusal by B means C and doApply never run; A keeps its applied
    // mark, so a later Restore() can undo it.
    for (TSimpleFrame* f : frames)
        if (!f->Apply())
            return false;
    bool result = false;
    // Set before the call, so a doApply that throws after writing part of its data is still
    // restored.
    applied = true;
    try {
        result = doApply();
    } catch (const Exception& e) {
        result = false;
        // The handler receives false and may change it, which decides the outcome. Exceptions of
        // other types pass through to the caller.
        handleError(e, result);
    }
    return result;
}

bool TSimpleFrame::Apply() {
    return ApplyFramesThen(
        SubFrames(), FApplied, [this] { return DoApply(); },
        [this](const Exception& e, bool& result) { HandleApplyError(e, result); });
}

void TSimpleFrame::Cancel() {
    for (TSimpleFrame* f : SubFrames())
        f->Cancel();
    DoCancel();
}

void TSimpleFrame::Restore() {
    // Undoes in reverse of the apply order: this frame wrote last, so it goes first, then its
    // sub-frames from last to first. Clearing the flag beforehand keeps a second call from
    // restoring twice.
    if (FApplied) {
        FApplied = false;
        DoRestore();
    }
    QList<TSimpleFrame*> subs = SubFrames();
    std::reverse(subs.begin(), subs.end());
    for (TSimpleFrame* f : subs)
        f->Restore();
}

void TSimpleFrame::ForgetApplied() {
    // Once the mark is gone, a later Restore() leaves the written data alone.
    FApplied = false;
    for (TSimpleFrame* f : SubFrames())
        f->ForgetApplied();
}

void TSimpleFrame::HandleApplyError(const Exception& E, bool& Result) {
    // Result is left as it came in, so the apply still counts as failed after the message.
    MessageDlg(ApplyErrorText(E), TMsgDlgType::mtError, mbOK, window());
}
