/*
 * Shows a frameless splash picture with the version text laid over it. One window at most is
 * tracked, in a guarded pointer that ShowStartImage replaces, StartImageForm hands out and
 * FreeStartImage deletes.
 */
#include "StartImageForm.h"

#include "qap/QapApplication.h"
#include "qfc/SysUtils.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {

const QString VersionFormat = QStringLiteral("Версия %d.%d (%s)");

// The QPointer turns null when the form is destroyed elsewhere, so the deletes below cannot hit a
// stale address.
QPointer<TStartImageForm>& StartImage() {
    static QPointer<TStartImageForm> form;
    return form;
}

} // namespace

TStartImageForm::TStartImageForm(const IQapApplicationInfo* info, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("StartImageForm"));
    setFixedSize(420, 265);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 420, 265);
    Image1->setPixmap(QIcon(QStringLiteral(":/velta/icons/splash.svg")).pixmap(QSize(420, 265)));
    lbVersion = new QLabel(this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbVersion->setAttribute(Qt::WA_TranslucentBackground);
    lbVersion->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lbVersion->setGeometry(180, 228, 226, 20);

    // Declared outside the condition because info may point into it until the label text is made.
    TIntfPtr<IQapApplicationInfo> held;
    if (info == nullptr)
        if (TQapApplication* application = GetApplicationObject()) {
            held = application->ApplicationInfo();
            info = held.get();
        }
    if (info != nullptr)
        lbVersion->setText(
            Format(VersionFormat, {info->MajorVersion(), info->MinorVersion(), info->ReleaseName()}));

    // On a 1920 by 1080 screen at the origin the centres are (959, 539) and (209, 132), so the
    // window goes to (750, 407).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void ShowStartImage() {
    delete StartImage().data();
    StartImage() = new TStartImageForm();
    StartImage()->show();
    // Paints at once, since start-up work follows before the event loop runs.
    StartImage()->repaint();
}

TStartImageForm* StartImageForm() {
    return StartImage();
}

// Does nothing harmful when no splash was shown, as in an automation start.
void FreeStartImage() {
    delete StartImage().data();
    StartImage() = nullptr;
}
