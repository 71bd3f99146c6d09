#include "qap/ui/QfcDlgSimple.h"

#include "controls/AlignLayout.h"
#include "controls/ApplicationErrors.h"
#include "qap/ui/QfcFrameSimple.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

TSimpleDlg::TSimpleDlg(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FLayout(new TAlignLayout(this)), FBottomLine(new QFrame(this)), FBottomPanel(new QWidget(this)),
      FButtonsPanel(new QWidget(FBottomPanel)), FOk(new QPushButton(QStringLiteral("OK"), FButtonsPanel)),
      FCancel(new QPushButton(QStringLiteral("Отмена"), FButtonsPanel)) {
    setWindowTitle(QStringLiteral("[-]"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    resize(400, 294);

    FBottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    FBottomPanel->resize(width(), 32);
    auto* bottomLayout = new TAlignLayout(FBottomPanel);
    FButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    FButtonsPanel->resize(164, 32);
    bottomLayout->AddControl(FButtonsPanel, alRight);
    FOk->setObjectName(QStringLiteral("btnOk"));
    FOk->setGeometry(3, 3, 75, 25);
    FOk->setDefault(true);
    FOk->setAutoDefault(false);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    FCancel->setGeometry(84, 3, 76, 25);
    FCancel->setAutoDefault(false);
    connect(FOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(FCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    FBottomLine->setObjectName(QStringLiteral("bvBottomLine"));
    FBottomLine->setFrameShape(QFrame::HLine);
    FBottomLine->setFrameShadow(QFrame::Sunken);
    FBottomLine->resize(width(), 2);

    // Docked from the bottom edge upwards: the button panel, then the line above it.
    FLayout->AddControl(FBottomPanel, alBottom);
    FLayout->AddControl(FBottomLine, alBottom);

    CollectFrames();
    FFramesCollected = false; // the frames of a derived dialog exist only after its constructor
}

TSimpleDlg::~TSimpleDlg() = default;

void TSimpleDlg::CollectFrames() {
    FFrames.clear();
    for (TSimpleFrame* f : CollectOwnedFrames(this))
        FFrames.append(f);
    FFramesCollected = true;
}

QList<TSimpleFrame*> TSimpleDlg::Frames() const {
    QList<TSimpleFrame*> frames;
    for (const auto& f : FFrames)
        if (f)
            frames.append(f);
    return frames;
}

void TSimpleDlg::Load() {
    FApplied = false;
    DoLoad();
    CollectFrames();
    for (TSimpleFrame* f : Frames()) {
        f->SetContext(FContext);
        f->Load();
    }
}

bool TSimpleDlg::Apply() {
    if (!FFramesCollected)
        CollectFrames();
    const bool result = ApplyFramesThen(
        Frames(), FApplied, [this] { return DoApply(); },
        [this](const Exception& e, bool& outcome) { HandleApplyError(e, outcome); });
    if (result) {
        // Everything was written: nothing is left to restore.
        FApplied = false;
        for (TSimpleFrame* f : Frames())
            f->ForgetApplied();
    }
    return result;
}

void TSimpleDlg::Cancel() {
    if (!FFramesCollected)
        CollectFrames();
    // Undo an unfinished apply first, newest first, then the usual cancel hooks.
    if (FApplied) {
        FApplied = false;
        DoRestore();
    }
    QList<TSimpleFrame*> frames = Frames();
    std::reverse(frames.begin(), frames.end());
    for (TSimpleFrame* f : frames)
        f->Restore();
    for (TSimpleFrame* f : Frames())
        f->Cancel();
    DoCancel();
}

void TSimpleDlg::HandleApplyError(const Exception& E, bool& Result) {
    MessageDlg(ApplyErrorText(E), TMsgDlgType::mtError, mbOK, this);
}

bool TSimpleDlg::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    if (!canClose)
        return false;
    if (FModalResult == mrOk)
        return Apply();
    if (FModalResult == mrCloseWithoutHooks)
        return true;
    Cancel();
    return true;
}

void TSimpleDlg::SetModalResult(TModalResult value) {
    if (value != mrNone)
        done(value);
}

void TSimpleDlg::DoClose(TCloseAction& Action) {
    if (OnClose)
        OnClose(this, Action);
}

void TSimpleDlg::done(int result) {
    FModalResult = result;
    bool canClose = false;
    try {
        canClose = CloseQuery();
        if (canClose) {
            TCloseAction action = caHide;
            DoClose(action);
            canClose = action != caNone;
        }
    } catch (const std::exception& e) {
        // A failing close step keeps the dialog open, with everything the user entered.
        FModalResult = mrNone;
        setResult(mrNone);
        HandleApplicationException(e);
        return;
    }
    if (!canClose) {
        FModalResult = mrNone;
        setResult(mrNone);
        return;
    }
    QDialog::done(result);
}

void TSimpleDlg::reject() {
    done(mrCancel);
}

void TSimpleDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // the window system showing it again (after minimising) is no new show
    CentreOnScreen();
    if (!FFramesCollected)
        CollectFrames();
    FModalResult = mrNone;
    QCoreApplication::postEvent(this, new QEvent(DlgAfterShowEvent));
    if (FSkipNextLoad) {
        FSkipNextLoad = false;
        return;
    }
    if (FNoAutoLoad)
        return;
    try {
        Load();
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TSimpleDlg::CentreOnScreen() {
    // The dialog opens in the middle of the screen, not over the middle of its parent window, where it
    // would hide what the parent shows there; a place already given to the dialog, by its caller or by
    // an earlier show, is kept.
    if (testAttribute(Qt::WA_Moved))
        return;
    QScreen* display = parentWidget() != nullptr ? parentWidget()->screen() : screen();
    if (display == nullptr)
        return;
    const QRect screenArea = display->availableGeometry();
    QRect place(QPoint(), frameGeometry().size());
    place.moveCenter(screenArea.center());
    // A dialog larger than the screen keeps its top left corner on it.
    move(std::max(place.left(), screenArea.left()), std::max(place.top(), screenArea.top()));
}

bool TSimpleDlg::event(QEvent* event) {
    if (event->type() == DlgAfterShowEvent && OnAfterShow) {
        const TNotifyEvent callback = OnAfterShow;
        QPointer<TSimpleDlg> alive(this);
        try {
            callback(this);
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
        if (alive)
            OnAfterShow = nullptr;
    }
    return QDialog::event(event);
}
