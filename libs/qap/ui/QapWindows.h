// The application's windows for automation clients: position 0 is the main window, positions 1.. its
// MDI child windows front to back (positions change whenever a window is activated). Clients open new
// child windows by name and may close only the windows they opened.
#pragma once

#include "qap/QapWindowsIntf.h"

#include <QList>
#include <QPointer>

class QWidget;
class TAppForm;
class TAppMainForm;

class TQapWindows : public TQapCustomWindows {
public:
    explicit TQapWindows(IQapApplication* application);

    // The MDI children + 1 (0 before the main form exists).
    int32_t Count() const override;
    // 0: the main window; i: child i - 1 when it is an application form; null otherwise.
    TIntfPtr<IQapWindow> Item(int32_t index) const override;
    // A name the main window or a child has (in any case): "Аргумент указан некорректно"; a name that is
    // no valid component name: the form's error. The new form (CreateWindowForm) is named, shown and
    // remembered as the client's.
    TIntfPtr<IQapWindow> AddWindow(const QString& name, const QVariant& reserved) override;
    int32_t IndexOf(IQapWindow* window) const override;
    int32_t IndexOfName(const QString& name) const override;
    // 0, or an application window a client did not open: "Нельзя удалить системное окно"; a window the
    // client opened is destroyed; a child of another kind or an index past the children: nothing.
    void RemoveAt(int32_t index) override;
    TIntfPtr<IQapWindow> GetItemByName(const QString& name) const override;

protected:
    // The form of a new window. Base: a plain TAppForm in the main form's MDI frame.
    virtual TAppForm* CreateWindowForm();
    TAppMainForm* MainForm() const;

private:
    // The form at a position, null when there is none.
    QWidget* FormAt(int32_t index) const;

    QList<QPointer<TAppForm>> FCreated;
};
