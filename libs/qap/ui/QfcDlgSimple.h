// The base of every modal OK / Cancel dialog. Showing it loads its data (the dialog's own DoLoad
// first, then each page); OK applies each page in order and the dialog's own DoApply last, and the
// first failure keeps the dialog open; any other close runs the cancel hooks. A dialog whose apply
// failed and is then cancelled first asks the pages that were applied to restore their data, so no
// page stays half-applied.
//
// Closing runs in two steps:
//   1. the close query (CloseQuery): OnCloseQuery, then for OK the apply chain, for any other result
//      the cancel hooks; a refusal keeps the dialog open;
//   2. the close step (DoClose, which fires OnClose), after the close query allowed the close, for
//      every modal result. Action enters as caHide; setting it to caNone keeps the dialog open.
// A dialog that checks its data once OK has applied it (a wizard validating its pages, an options
// dialog checking what the user typed) does so in the close step: override DoClose or assign OnClose,
// test ModalResult() == mrOk and set Action to caNone to keep the dialog open. The pages stay applied;
// the user may correct and press OK again (every page is applied again) or Cancel (the cancel hooks
// run and the dialog closes).
#pragma once

#include "controls/ControlTypes.h"
#include "controls/MessageBoxes.h"
#include "platform/WindowMessages.h"
#include "qfc/Exception.h"

#include <QDialog>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <cstdint>
#include <functional>

class QFrame;
class QPushButton;
class TAlignLayout;
class TSimpleFrame;

// The posted message that runs OnAfterShow once the dialog has been shown and loaded.
inline constexpr uint32_t WM_DLG_AFTERSHOW = WM_USER + 55;
inline constexpr QEvent::Type DlgAfterShowEvent = QEvent::Type(QEvent::User + int(WM_DLG_AFTERSHOW));

// What the close step does with a dialog whose close query allowed the close: hide it (close), or
// nothing (it stays open). Forms also free themselves or minimise (caFree, caMinimize).
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// A modal result that closes the dialog without running any apply or cancel hook.
constexpr TModalResult mrCloseWithoutHooks = 256;

class TSimpleDlg : public QDialog {
    Q_OBJECT
public:
    using TCloseQueryEvent = std::function<void(QObject* Sender, bool& CanClose)>;
    using TCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

    explicit TSimpleDlg(QWidget* parent = nullptr);
    ~TSimpleDlg() override;

    // Applies every frame in Frames order, stopping at the first that fails, then the dialog's own
    // DoApply (guarded like a frame's).
    bool Apply();
    // The dialog's own DoLoad, then CollectFrames, then each frame's Load with the dialog's Context.
    void Load();
    // Restores what an unfinished apply wrote, then each frame's Cancel and the dialog's DoCancel.
    void Cancel();
    // Rebuilds Frames: the TSimpleFrames placed on the dialog (not those inside another frame).
    void CollectFrames();
    QList<TSimpleFrame*> Frames() const;

    int32_t Context() const { return FContext; }
    void SetContext(int32_t value) { FContext = value; }
    // When true, showing the dialog does not load.
    bool NoAutoLoad() const { return FNoAutoLoad; }
    void SetNoAutoLoad(bool value) { FNoAutoLoad = value; }
    // When true, the next show does not load and clears the flag.
    bool SkipNextLoad() const { return FSkipNextLoad; }
    void SetSkipNextLoad(bool value) { FSkipNextLoad = value; }
    // Called once after the dialog has been shown and loaded, then unassigned.
    TNotifyEvent OnAfterShow;
    // Asked first whenever the dialog is about to close; CanClose false keeps it open.
    TCloseQueryEvent OnCloseQuery;
    // The close step (see the top of this file): runs after the close query allowed the close;
    // Action caNone keeps the dialog open.
    TCloseEvent OnClose;

    // The result of the last close attempt (mrNone after a refused one).
    TModalResult ModalResult() const { return FModalResult; }
    // Closes the dialog with Value (through the close query); mrNone does nothing.
    void SetModalResult(TModalResult value);

    // Whether the dialog may close with the current ModalResult: OnCloseQuery, then for OK the apply
    // chain, for mrCloseWithoutHooks nothing, for anything else the cancel path.
    virtual bool CloseQuery();

    // Every close goes through here: a refused close query or a close step that sets caNone keeps the
    // dialog open with modal result 0.
    void done(int result) override;
    // Esc, the close box and Cancel close with mrCancel.
    void reject() override;

    TAlignLayout* AlignLayout() const { return FLayout; }
    QFrame* bvBottomLine() const { return FBottomLine; }
    QWidget* BottomPanel() const { return FBottomPanel; }
    QWidget* ButtonsPanel() const { return FButtonsPanel; }
    QPushButton* btnOk() const { return FOk; }
    QPushButton* btnCancel() const { return FCancel; }

protected:
    // Writes the dialog's own data back; false (or an exception) refuses. Base: true.
    virtual bool DoApply() { return true; }
    // Undoes whatever the dialog did while open. Base: nothing.
    virtual void DoCancel() {}
    // Fills the dialog's own controls. Base: nothing.
    virtual void DoLoad() {}
    // E was raised by DoApply; Result enters false and is the outcome. Base: the apply-error message.
    virtual void HandleApplyError(const Exception& E, bool& Result);
    // The dialog is cancelled after its own DoApply ran and failed: put back what it wrote.
    // Base: nothing.
    virtual void DoRestore() {}
    // The close step, after the close query allowed the close (ModalResult() tells how it closes).
    // Action enters as caHide; caNone keeps the dialog open. Base: OnClose, when assigned.
    virtual void DoClose(TCloseAction& Action);

    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Puts a dialog shown for the first time in the middle of its screen.
    void CentreOnScreen();

    QList<QPointer<TSimpleFrame>> FFrames;
    bool FFramesCollected = false;
    int32_t FContext = 0;
    bool FNoAutoLoad = false;
    bool FSkipNextLoad = false;
    bool FApplied = false;
    TModalResult FModalResult = mrNone;

    TAlignLayout* FLayout;
    QFrame* FBottomLine;
    QWidget* FBottomPanel;
    QWidget* FButtonsPanel;
    QPushButton* FOk;
    QPushButton* FCancel;
};
