/*
 * Shows messages and reports the pressed button through one replaceable set of message boxes.
 * MessageDlg and MessageDlgCaptioned forward to the installed object, or to a Qt implementation
 * when none is installed. Both the Qt and the recording implementation translate buttons through
 * one shared table and do their work in ShowCaptioned. The installed pointer and the title are
 * process-wide state.
 */
#include "controls/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace {

QString& Title() {
    static QString title;
    return title;
}

struct TButtonResult {
    TMsgDlgButtons Button;
    QMessageBox::StandardButton Standard;
    TModalResult Result;
};

// The order matters: with its queue empty and no OK button, the recording boxes answer with the
// first entry offered, so mbNo | mbCancel gives mrNo.
constexpr TButtonResult ButtonResults[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

// The toolkit's message box.
class TQtMessageBoxes : public IMessageBoxes {
public:
    // The base ShowCaptioned calls Show, so a class whose Show forwards this way must override
    // ShowCaptioned too, or the two would call each other without end.
    TModalResult Show(QWidget* parent, const QString& text, TMsgDlgType type,
                      TMsgDlgButtons buttons) override {
        return ShowCaptioned(parent, QString(), text, type, buttons);
    }
    TModalResult ShowCaptioned(QWidget* parent, const QString& caption, const QString& text, TMsgDlgType type,
                               TMsgDlgButtons buttons) override {
        QMessageBox box(parent ? parent : QApplication::activeWindow());
        switch (type) {
        case TMsgDlgType::mtWarning:
            box.setIcon(QMessageBox::Warning);
            break;
        case TMsgDlgType::mtError:
            box.setIcon(QMessageBox::Critical);
            break;
        case TMsgDlgType::mtInformation:
            box.setIcon(QMessageBox::Information);
            break;
        case TMsgDlgType::mtConfirmation:
            box.setIcon(QMessageBox::Question);
            break;
        case TMsgDlgType::mtCustom:
            box.setIcon(QMessageBox::NoIcon);
            break;
        }
        box.setWindowTitle(caption.isEmpty() ? MessageBoxTitle() : caption);
        box.setText(text);
        QMessageBox::StandardButtons standard;
        for (const auto& b : ButtonResults)
            if (buttons & b.Button)
                standard |= b.Standard;
        // Without a known button flag the box gets an OK button, and pressing it returns mrOk
        // although the caller did not ask for mbOK.
        if (standard == QMessageBox::NoButton)
            standard = QMessageBox::Ok;
        box.setStandardButtons(standard);
        const int pressed = box.exec();
        for (const auto& b : ButtonResults)
            if (pressed == b.Standard)
                return b.Result;
        // Reached when exec returns a value outside the table; it counts as a cancel only if the
        // caller offered one.
        return (buttons & mbCancel) ? mrCancel : mrNone;
    }
};

TQtMessageBoxes& QtMessageBoxes() {
    static TQtMessageBoxes boxes;
    return boxes;
}

// Not owned: the installed object must outlive its installation.
IMessageBoxes* Installed = nullptr;

} // namespace

IMessageBoxes& GetMessageBoxes() {
    return Installed ? *Installed : QtMessageBoxes();
}

IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes) {
    return std::exchange(Installed, boxes);
}

TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, QWidget* parent) {
    return GetMessageBoxes().Show(parent, text, type, buttons);
}

TModalResult MessageDlgCaptioned(const QString& caption, const QString& text, TMsgDlgType type,
                                 TMsgDlgButtons buttons, QWidget* parent) {
    return GetMessageBoxes().ShowCaptioned(parent, caption, text, type, buttons);
}

TRecordingMessageBoxes::TRecordingMessageBoxes() : FPrevious(SetMessageBoxes(this)) {}

// Restores the boxes found at construction, so nested recorders must end in reverse order.
TRecordingMessageBoxes::~TRecordingMessageBoxes() {
    SetMessageBoxes(FPrevious);
}

TModalResult TRecordingMessageBoxes::Show(QWidget* parent, const QString& text, TMsgDlgType type,
                                          TMsgDlgButtons buttons) {
    return ShowCaptioned(parent, QString(), text, type, buttons);
}

TModalResult TRecordingMessageBoxes::ShowCaptioned(QWidget*, const QString& caption, const QString& text,
                                                   TMsgDlgType type, TMsgDlgButtons buttons) {
    // TShown keeps the caption last, unlike the parameter order. Recording comes before answering,
    // so messages answered by default are listed too.
    Shown.push_back({text, type, buttons, caption});
    if (!Answers.empty()) {
        // A queued answer is returned as it is, without a check that its button was offered.
        const TModalResult answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    if (buttons & mbOK)
        return mrOk;
    for (const auto& b : ButtonResults)
        if (buttons & b.Button)
            return b.Result;
    // No known button was asked for; mrOk matches the OK button that the Qt boxes show in that
    // case.
    return mrOk;
}

std::vector<QString> TRecordingMessageBoxes::Texts() const {
    std::vector<QString> texts;
    for (const auto& s : Shown)
        texts.push_back(s.Text);
    return texts;
}

void SetMessageBoxTitle(const QString& title) {
    Title() = title;
}

// The fallback is looked up at each call, so an application name set later still takes effect, and
// setting an empty title returns to it.
QString MessageBoxTitle() {
    return Title().isEmpty() ? QApplication::applicationName() : Title();
}
