/*
 * Ties a cursor to its view and keeps the prompts and snap flags of the built-in shapes, one entry
 * per input step. The current index picks the entry the getters read. Writers extend the list as
 * needed, while readers throw for an index outside it, so a step must exist before it is read.
 * Drawing converts the local position through the view and paints there.
 */
#include "cadview/CadViewCursor.h"

#include "cadview/CadView.h"
#include "cadview/CadViewMessages.h"
#include "qfc/QfcConsts.h"
#include "qfc/QfcUtils.h"
#include "qfc/SysUtils.h"

TCadViewCursor::TCadViewCursor(TCustomCadView* view) : TQfcObject(true), FView(view) {
    if (view == nullptr)
        RaiseInternalError(cadviewmsg::NoCursorView());
}

TCustomCadView& TCadViewCursor::View() const {
    if (FView.isNull())
        RaiseInternalError(cadviewmsg::CursorViewGone());
    return *FView;
}

TIntfPtr<ICadView> TCadViewCursor::CadView() const {
    return View().CadViewIntf();
}

TCadViewSystemCursor::TCadViewSystemCursor(TCustomCadView* view, int32_t cursorType)
    : TCadViewCursor(view), FCursorType(cursorType) {}

TCadViewSystemCursor::TEntry& TCadViewSystemCursor::Grow(int32_t index) {
    if (index < 0)
        throw EListError(Format(qfcmsg::SListIndexError(), {index}));
    // An index of an absurd size is refused rather than allocated.
    if (index >= 1 << 20)
        throw EListError(Format(qfcmsg::SListIndexError(), {index}));
    // The list only grows here: with 2 entries, index 4 resizes it to 5 and leaves entries 2 to 4
    // empty. The returned reference holds until the next growth, which may move the entries.
    if (size_t(index) >= FEntries.size())
        FEntries.resize(size_t(index) + 1);
    return FEntries[size_t(index)];
}

const TCadViewSystemCursor::TEntry& TCadViewSystemCursor::Entry(int32_t index) const {
    if (index < 0 || size_t(index) >= FEntries.size())
        throw EListError(Format(qfcmsg::SListIndexError(), {index}));
    return FEntries[size_t(index)];
}

QString TCadViewSystemCursor::GetPrompt() const {
    // A new cursor has index 0 but no entries, so this throws until a setter has created entry 0.
    return Entry(GetIndex()).Prompt;
}

int32_t TCadViewSystemCursor::GetSnapFlags() const {
    return Entry(GetIndex()).SnapFlags;
}

void TCadViewSystemCursor::SetIndexValue(int32_t value) {
    // Growing first means a refused index throws before the current one changes.
    Grow(value);
    TCadViewCursor::SetIndexValue(value);
}

void TCadViewSystemCursor::SetPrompt(int32_t index, const QString& value) {
    Grow(index).Prompt = value;
}

void TCadViewSystemCursor::SetSnapFlags(int32_t index, int32_t value) {
    Grow(index).SnapFlags = value;
}

void TCadViewSystemCursor::DrawAt(const TCadPos& pos) {
    // Fetched before the switch, so a vanished view raises the error even for types that draw
    // nothing.
    TCustomCadView& view = View();
    switch (FCursorType) {
    case QOC_CVCT_CROSS:
    case QOC_CVCT_CROSS_LINE:
    case QOC_CVCT_CIRCLE: {
        const TGdiPoint p = view.Scale(pos);
        view.DrawCursorCross(p.X, p.Y);
        break;
    }
    case QOC_CVCT_SEARCH_FRAME:
    case QOC_CVCT_FRAME_LINE: {
        const TGdiPoint p = view.Scale(pos);
        view.DrawCursorCross(p.X, p.Y);
        view.DrawCursorFrame(p.X, p.Y);
        break;
    }
    default:
        break;
    }
}
