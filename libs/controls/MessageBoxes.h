// Message boxes of the whole user interface. Every control, dialog and page shows its messages through
// the one installed IMessageBoxes, so tests install a recording one that answers without showing
// anything.
#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

class QWidget;

// The icon of a message box.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message box (combine with |).
using TMsgDlgButtons = uint32_t;
constexpr TMsgDlgButtons mbYes = 0x01;
constexpr TMsgDlgButtons mbNo = 0x02;
constexpr TMsgDlgButtons mbOK = 0x04;
constexpr TMsgDlgButtons mbCancel = 0x08;
constexpr TMsgDlgButtons mbAbort = 0x10;
constexpr TMsgDlgButtons mbRetry = 0x20;
constexpr TMsgDlgButtons mbIgnore = 0x40;

// The result of a modal dialog or message box: which button closed it.
using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// Shows a message box and says which button the user pressed.
class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    // Text with the icon of Type and the given buttons, over Parent (none: the active window);
    // returns the modal result of the pressed button.
    virtual TModalResult Show(QWidget* parent, const QString& text, TMsgDlgType type,
                              TMsgDlgButtons buttons) = 0;
    // The same with a caption of its own (empty: the application's title). Base: Show, without the
    // caption.
    virtual TModalResult ShowCaptioned(QWidget* parent, const QString& caption, const QString& text,
                                       TMsgDlgType type, TMsgDlgButtons buttons) {
        return Show(parent, text, type, buttons);
    }
};

// The application's title: the caption of the message boxes that have none of their own (while empty,
// the toolkit's application name). Kept here rather than as the toolkit's display name, which the
// desktop would add to every window caption, the main window's that holds the title already included.
void SetMessageBoxTitle(const QString& title);
QString MessageBoxTitle();

// The installed message boxes (the toolkit's own when none is installed).
IMessageBoxes& GetMessageBoxes();
// Installs Boxes (nullptr: the toolkit's own again) and returns what was installed before.
IMessageBoxes* SetMessageBoxes(IMessageBoxes* boxes);

// Shows a message through the installed message boxes.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        QWidget* parent = nullptr);
// The same with a caption (empty: the application's title).
TModalResult MessageDlgCaptioned(const QString& caption, const QString& text, TMsgDlgType type,
                                 TMsgDlgButtons buttons, QWidget* parent = nullptr);

// Message boxes for tests: installs itself for its lifetime, records every message and answers from
// a queue of results; with the queue empty it answers OK when there is an OK button, else the first
// button's result.
class TRecordingMessageBoxes : public IMessageBoxes {
public:
    struct TShown {
        QString Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        QString Caption; // empty: the application's title
    };

    TRecordingMessageBoxes();
    ~TRecordingMessageBoxes() override;
    TRecordingMessageBoxes(const TRecordingMessageBoxes&) = delete;
    TRecordingMessageBoxes& operator=(const TRecordingMessageBoxes&) = delete;

    TModalResult Show(QWidget* parent, const QString& text, TMsgDlgType type,
                      TMsgDlgButtons buttons) override;
    TModalResult ShowCaptioned(QWidget* parent, const QString& caption, const QString& text, TMsgDlgType type,
                               TMsgDlgButtons buttons) override;

    // The texts shown so far, in order.
    std::vector<QString> Texts() const;

    std::vector<TShown> Shown;
    std::deque<TModalResult> Answers;

private:
    IMessageBoxes* FPrevious;
};
