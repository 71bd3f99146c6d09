// Cursor objects of a CAD view: automation clients choose through them the shape of the cursor, the
// prompt shown while the view waits for a point and the snap kinds asked of the layers.
#pragma once

#include "orvicad/core/CadViewIntf.h"
#include "qfc/QfcObject.h"

#include <QPointer>
#include <QString>
#include <vector>

class TCustomCadView;

// A cursor that draws itself; the base draws nothing, has no prompt and asks for no snap.
class TCadViewCursor : public TQfcObject, public virtual ICadViewCursor {
public:
    // The view must be given (internal error otherwise). Reference counted: clients hold it.
    explicit TCadViewCursor(TCustomCadView* view);

    // --- virtual operations
    virtual QString GetPrompt() const { return QString(); }
    virtual int32_t GetSnapFlags() const { return 0; }
    virtual int32_t GetIndex() const { return FIndex; }
    virtual void SetIndexValue(int32_t value) { FIndex = value; }
    virtual int32_t GetCursorType() const { return QOC_CVCT_USER; }
    // Local position.
    virtual void DrawAt(const TCadPos& pos) {}
    virtual void KeyDownAt(int32_t key, int32_t shift) {}

    // --- ICadViewCursor
    // The view's ICadView; an internal error once the view is gone (the object may outlive it).
    TIntfPtr<ICadView> CadView() const override;
    void Draw(const TCadPos& pos) override { DrawAt(pos); }
    void KeyDown(int32_t key, int32_t shift) override { KeyDownAt(key, shift); }
    QString Prompt() const override { return GetPrompt(); }
    int32_t SnapFlags() const override { return GetSnapFlags(); }
    int32_t Index() const override { return GetIndex(); }
    void SetIndex(int32_t value) override { SetIndexValue(value); }
    int32_t CursorType() const override { return GetCursorType(); }

protected:
    TCustomCadView& View() const;

private:
    QPointer<TCustomCadView> FView;
    int32_t FIndex = 0;
};

// A cursor of one of the view's own shapes, with a prompt and a snap set for each step (Index) of an
// input.
class TCadViewSystemCursor : public TCadViewCursor, public virtual ICadViewSystemCursor {
public:
    TCadViewSystemCursor(TCustomCadView* view, int32_t cursorType);

    // The entry Index; an Index beyond the entries fails with the list's index error.
    QString GetPrompt() const override;
    int32_t GetSnapFlags() const override;
    // Empty entries are appended up to the new Index.
    void SetIndexValue(int32_t value) override;
    int32_t GetCursorType() const override { return FCursorType; }
    // Cross hairs for the cross, cross-line and circle types; cross hairs and the pick frame for the
    // search-frame and frame-line types; nothing for the others.
    void DrawAt(const TCadPos& pos) override;

    // --- ICadViewSystemCursor
    void SetPrompt(int32_t index, const QString& value) override;
    void SetSnapFlags(int32_t index, int32_t value) override;
    int32_t EntryCount() const { return int32_t(FEntries.size()); }

private:
    struct TEntry {
        QString Prompt;
        int32_t SnapFlags = 0;
    };
    // Appends empty entries until there are more than Index (a negative Index is the index error).
    TEntry& Grow(int32_t index);
    const TEntry& Entry(int32_t index) const;

    const int32_t FCursorType;
    std::vector<TEntry> FEntries;
};
