// The base of every parameter page: a frame that can sit on a TSimpleDlg or inside another page and
// follows the dialog's load / apply / cancel protocol.
//
// Its sub-frames are the TSimpleFrames placed inside it (not inside one of them), found in the widget
// tree at every load. Load fills the sub-frames first, then this page (DoLoad); Apply writes the
// sub-frames back first, then this page (DoApply), stopping at the first that fails; Cancel runs the
// sub-frames' cancel hooks, then this page's.
//
// Pages put their controls on ClientPanel(), the panel that fills the frame.
#pragma once

#include "qfc/Exception.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <cstdint>
#include <functional>

class TSimpleDlg;

class TSimpleFrame : public QFrame {
    Q_OBJECT
public:
    explicit TSimpleFrame(QWidget* parent = nullptr);
    ~TSimpleFrame() override;

    // Applies the sub-frames (from the last load), then DoApply. An error of the general exception
    // class raised by DoApply goes to HandleApplyError, whose Result is returned; other exceptions pass.
    bool Apply();
    // Rebuilds SubFrames, hands Context down and loads every sub-frame, then DoLoad.
    void Load();
    // Cancels every sub-frame, then DoCancel.
    void Cancel();
    // After an apply that did not complete: DoRestore of this page when its DoApply ran since the last
    // load, then the sub-frames' Restore, newest first. The dialog calls it before cancelling.
    void Restore();

    QList<TSimpleFrame*> SubFrames() const;
    int32_t Context() const { return FContext; }
    void SetContext(int32_t value) { FContext = value; }

    // The panel that fills the frame and holds the page's controls.
    QWidget* ClientPanel() const { return FClientPanel; }

protected:
    // Writes the controls back to the data; false (or an exception) refuses. Base: true.
    virtual bool DoApply() { return true; }
    // Undoes whatever the page did while open. Base: nothing.
    virtual void DoCancel() {}
    // E was raised by DoApply; Result enters false and is the apply's outcome. Base: shows the
    // apply-error message and leaves Result false.
    virtual void HandleApplyError(const Exception& E, bool& Result);
    // Fills the controls from the data. Base: nothing.
    virtual void DoLoad() {}
    // The dialog is cancelled after an apply that failed on this or a later page: put back what
    // DoApply wrote (or began to write) since the page was loaded. Base: nothing.
    virtual void DoRestore() {}

private:
    friend class TSimpleDlg;
    // Forgets that DoApply ran (the whole apply succeeded), here and in every sub-frame.
    void ForgetApplied();

    QList<QPointer<TSimpleFrame>> FSubFrames;
    int32_t FContext = 0;
    QWidget* FClientPanel;
    bool FApplied = false;
};

// The TSimpleFrames placed in Root's widget tree, not inside another TSimpleFrame nor another window,
// in tree order (the pages of a page control in page order, whichever page is shown).
QList<TSimpleFrame*> CollectOwnedFrames(const QObject* root);

// The apply-error message with E's text.
QString ApplyErrorText(const Exception& E);

// The apply step pages and dialogs share: Frames applied in order, stopping at the first that fails
// (false); then Applied is set and DoApply runs, an error of the general exception class going to
// HandleError with a false Result, which is then the outcome.
bool ApplyFramesThen(const QList<TSimpleFrame*>& frames, bool& applied, const std::function<bool()>& doApply,
                     const std::function<void(const Exception&, bool&)>& handleError);
