/*
 * Presents the main form and its MDI children as one indexed list that is worked out again on
 * every call, never cached. FormAt() turns a position into a widget, and Item(), both searches and
 * RemoveAt() rely on it. AddWindow() records the forms it makes in FCreated, and RemoveAt()
 * destroys only forms found there.
 */
#include "qap/ui/QapWindows.h"

#include "qap/QapApplication.h"
#include "qap/QapConsts.h"
#include "qap/ui/QapFormAppMain.h"
#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapUiConsts.h"
#include "qap/ui/QapWindow.h"
#include "qfc/SysUtils.h"

TQapWindows::TQapWindows(IQapApplication* application) : TQapCustomWindows(application) {}

TAppMainForm* TQapWindows::MainForm() const {
    auto* application = dynamic_cast<TQapApplication*>(Application());
    // Null also results when either cast fails; Count() then gives 0 and FormAt() null.
    return application ? dynamic_cast<TAppMainForm*>(application->MainForm()) : nullptr;
}

QWidget* TQapWindows::FormAt(int32_t index) const {
    TAppMainForm* main = MainForm();
    if (main == nullptr || index < 0)
        return nullptr;
    if (index == 0)
        return main;
    const QList<QWidget*> children = main->MdiChildren();
    // With two children, index 2 gives children[1], while index 3 fails the test 2 < 2 and gives
    // null.
    return index - 1 < children.size() ? children[index - 1] : nullptr;
}

int32_t TQapWindows::Count() const {
    TAppMainForm* main = MainForm();
    return main ? int32_t(main->MdiChildren().size()) + 1 : 0;
}

TIntfPtr<IQapWindow> TQapWindows::Item(int32_t index) const {
    return TIntfPtr<IQapWindow>(GetFormWindow(FormAt(index)));
}

TIntfPtr<IQapWindow> TQapWindows::AddWindow(const QString& name, const QVariant&) {
    TAppMainForm* main = MainForm();
    if (main == nullptr)
        RaiseNullObject();
    // Both sides are upper-cased, so "Report" is refused when a window is called "REPORT".
    const QString upper = name.toUpper();
    if (main->objectName().toUpper() == upper)
        throw Exception(qapmsg::SInvalidArgument());
    for (QWidget* child : main->MdiChildren())
        if (child->objectName().toUpper() == upper)
            throw Exception(qapmsg::SInvalidArgument());
    // Names of the controls inside the windows do not count; a name that is no identifier makes no window.
    if (!IsValidComponentName(name))
        throw Exception(Format(qapuiconsts::SInvalidComponentName, {name}));
    // Every name check has passed by now, so a refused name leaves no form behind.
    TAppForm* form = CreateWindowForm();
    form->setObjectName(name);
    form->show();
    FCreated.append(form);
    return TIntfPtr<IQapWindow>(form->WindowObject());
}

TAppForm* TQapWindows::CreateWindowForm() {
    auto* form = new TAppForm();
    // Relies on the caller having checked MainForm() for null, as AddWindow() does.
    MainForm()->AddMdiChild(form);
    return form;
}

int32_t TQapWindows::IndexOf(IQapWindow* window) const {
    if (window == nullptr)
        return -1;
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i)
        if (IQapWindow* item = GetFormWindow(FormAt(i)))
            if (item->Equals(window))
                return i;
    return -1;
}

int32_t TQapWindows::IndexOfName(const QString& name) const {
    const int32_t count = Count();
    for (int32_t i = 0; i < count; ++i)
        if (IQapWindow* item = GetFormWindow(FormAt(i)))
            if (item->Name() == name)
                return i;
    return -1;
}

void TQapWindows::RemoveAt(int32_t index) {
    if (index == 0)
        throw Exception(qapuiconsts::SCannotRemoveSystemWindow);
    auto* form = qobject_cast<TAppForm*>(FormAt(index));
    if (form == nullptr)
        return;
    // Entries whose form was destroyed some other way have become null, so they cannot match the
    // live form sought here.
    const int position = FCreated.indexOf(QPointer<TAppForm>(form));
    if (position == -1)
        throw Exception(qapuiconsts::SCannotRemoveSystemWindow);
    FCreated.removeAt(position);
    TAppMainForm::DestroyMdiChild(form);
}

TIntfPtr<IQapWindow> TQapWindows::GetItemByName(const QString& name) const {
    const int32_t index = IndexOfName(name);
    // IndexOfName() reports a missing name as -1; here it becomes an exception.
    if (index == -1)
        throw Exception(qapmsg::SInvalidArgument());
    return Item(index);
}
