/*
 * Gives one application form the shape of a window object. Size and position calls go through
 * Frame(), name and caption calls through CheckedForm(), and Frame() itself starts with
 * CheckedForm(), so they all share one null check on FForm. Detach() clears that pointer, and from
 * then on these calls raise an error before any widget is touched.
 */
#include "qap/ui/QapWindow.h"

#include "qap/QapApplication.h"
#include "qap/ui/QapFormApp.h"
#include "qap/ui/QapToolbars.h"
#include "qfc/QfcConsts.h"

#include <QMdiSubWindow>
#include <QToolBar>
#include <exception>

TQapWindow::TQapWindow(TAppForm* form) : TQfcObject(true), FForm(form) {
    if (FForm == nullptr)
        throw EAssertionFailed(QStringLiteral("Assertion failure (Libs\\Qap\\QapWindow)"));
    FToolbars = std::make_unique<TQapToolbars>(this);
    try {
        for (QToolBar* toolbar : FForm->Toolbars())
            FToolbars->AddExisting(toolbar);
    } catch (const std::exception&) {
        // The collection keeps the toolbars it took before the failure.
    }
}

TQapWindow::~TQapWindow() {
    // The collection was built with a pointer to this object, so it goes while the object's other
    // members still exist.
    FToolbars.reset();
}

void TQapWindow::Detach() {
    FToolbars.reset();
    FForm = nullptr;
}

TAppForm* TQapWindow::CheckedForm() const {
    if (FForm == nullptr)
        RaiseNullObject();
    return FForm;
}

IQapApplication* TQapWindow::Application() const {
    return GetApplicationObject();
}

QWidget* TQapWindow::Frame() const {
    TAppForm* form = CheckedForm();
    // A form inside an MDI area is moved and sized by its sub-window; its own x and y would be
    // relative to that frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub;
    return form;
}

QString TQapWindow::Name() const {
    return CheckedForm()->objectName();
}
int32_t TQapWindow::Left() const {
    return Frame()->x();
}
void TQapWindow::SetLeft(int32_t value) {
    // move() takes both coordinates, so the current y is passed back unchanged.
    Frame()->move(value, Frame()->y());
}
int32_t TQapWindow::Top() const {
    return Frame()->y();
}
void TQapWindow::SetTop(int32_t value) {
    Frame()->move(Frame()->x(), value);
}
int32_t TQapWindow::Width() const {
    return Frame()->width();
}
void TQapWindow::SetWidth(int32_t value) {
    Frame()->resize(value, Frame()->height());
}
int32_t TQapWindow::Height() const {
    return Frame()->height();
}
void TQapWindow::SetHeight(int32_t value) {
    Frame()->resize(Frame()->width(), value);
}
QString TQapWindow::Caption() const {
    return CheckedForm()->windowTitle();
}
void TQapWindow::SetCaption(const QString& value) {
    CheckedForm()->setWindowTitle(value);
}
TIntfPtr<IQapToolbars> TQapWindow::Toolbars() const {
    return TIntfPtr<IQapToolbars>(FToolbars.get());
}
