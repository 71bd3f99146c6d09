// The application's windows and their toolbars as automation clients see them. The objects behind
// these interfaces stand over the forms of the user interface (qap/ui: TQapWindows, TQapWindow,
// TQapToolbars and the toolbar items). An application without a user interface keeps the empty
// window list below.
#pragma once

#include "qfc/QfcObject.h"

#include <QString>
#include <QVariant>
#include <cstdint>

class IQapAction;
class IQapApplication;
class IQapToolbarItems;
class IQapToolbars;
class IQapWindows;

// One item of a toolbar: a button bound to a command, a submenu or a separator.
class IQapToolbarItem : public virtual IObject {
public:
    virtual IQapApplication* Application() const = 0;
    virtual IQapToolbarItems* Parent() const = 0;
    virtual QString Name() const = 0;
    // A submenu's own items; null for the other kinds.
    virtual TIntfPtr<IQapToolbarItems> Items() const = 0;
    virtual TIntfPtr<IQapAction> Action() const = 0;
};

// The items of a toolbar or of a submenu.
class IQapToolbarItems : public virtual IObject {
public:
    virtual IQapApplication* Application() const = 0;
    // The toolbar or submenu item that owns the collection.
    virtual IObject* Parent() const = 0;
    virtual int32_t Count() const = 0;
    virtual TIntfPtr<IQapToolbarItem> Item(int32_t index) const = 0;
    virtual TIntfPtr<IQapToolbarItem> AddItem(const QString& name, IQapAction* action) = 0;
    virtual TIntfPtr<IQapToolbarItem> AddSeparator(const QString& name) = 0;
    virtual TIntfPtr<IQapToolbarItem> AddSubmenuItem(const QString& name, IQapAction* action) = 0;
    virtual int32_t IndexOf(IObject* value) const = 0;
    virtual int32_t IndexOfName(const QString& name) const = 0;
    virtual void RemoveAt(int32_t index) = 0;
    virtual TIntfPtr<IQapToolbarItem> GetItemByName(const QString& name) const = 0;
    virtual void Exchange(int32_t index1, int32_t index2) = 0;
    virtual void Move(int32_t indexFrom, int32_t indexTo) = 0;
};

class IQapToolbar : public virtual IObject {
public:
    virtual IQapApplication* Application() const = 0;
    virtual IQapToolbars* Parent() const = 0;
    virtual QString Name() const = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& value) = 0;
    virtual int32_t Left() const = 0;
    virtual void SetLeft(int32_t value) = 0;
    virtual int32_t Top() const = 0;
    virtual void SetTop(int32_t value) = 0;
    virtual int32_t Width() const = 0;
    virtual void SetWidth(int32_t value) = 0;
    virtual int32_t Height() const = 0;
    virtual void SetHeight(int32_t value) = 0;
    virtual TIntfPtr<IQapToolbarItems> Items() const = 0;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool value) = 0;
    virtual bool CloseButton() const = 0;
    virtual void SetCloseButton(bool value) = 0;
};

// The toolbars of one window.
class IQapToolbars : public virtual IObject {
public:
    virtual IQapApplication* Application() const = 0;
    // The window.
    virtual IObject* Parent() const = 0;
    virtual int32_t Count() const = 0;
    virtual TIntfPtr<IQapToolbar> Item(int32_t index) const = 0;
    virtual TIntfPtr<IQapToolbar> AddToolbar(const QString& name) = 0;
    virtual int32_t IndexOf(IObject* value) const = 0;
    virtual int32_t IndexOfName(const QString& name) const = 0;
    virtual void RemoveAt(int32_t index) = 0;
    virtual TIntfPtr<IQapToolbar> GetItemByName(const QString& name) const = 0;
};

// One application window.
class IQapWindow : public virtual IObject {
public:
    virtual IQapApplication* Application() const = 0;
    // Always null.
    virtual IObject* Parent() const = 0;
    virtual QString Name() const = 0;
    virtual int32_t Left() const = 0;
    virtual void SetLeft(int32_t value) = 0;
    virtual int32_t Top() const = 0;
    virtual void SetTop(int32_t value) = 0;
    virtual int32_t Width() const = 0;
    virtual void SetWidth(int32_t value) = 0;
    virtual int32_t Height() const = 0;
    virtual void SetHeight(int32_t value) = 0;
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& value) = 0;
    virtual TIntfPtr<IQapToolbars> Toolbars() const = 0;
};

// The application's windows: position 0 is the main window, the others its child windows.
class IQapWindows : public virtual IObject {
public:
    virtual IQapApplication* Application() const = 0;
    virtual IQapApplication* Parent() const = 0;
    virtual int32_t Count() const = 0;
    virtual TIntfPtr<IQapWindow> Item(int32_t index) const = 0;
    // Opens a new child window named Name; Reserved is not used.
    virtual TIntfPtr<IQapWindow> AddWindow(const QString& name, const QVariant& reserved) = 0;
    virtual int32_t IndexOf(IQapWindow* window) const = 0;
    virtual int32_t IndexOfName(const QString& name) const = 0;
    virtual void RemoveAt(int32_t index) = 0;
    virtual TIntfPtr<IQapWindow> GetItemByName(const QString& name) const = 0;
    virtual void Arrange(int32_t arrangeStyle) = 0;
};

// The window list of an application without a user interface: no windows; opening one is not
// implemented. The user interface's list derives from it. The application owns it (not
// reference-counted); the application is required.
class TQapCustomWindows : public TQfcObject, public virtual IQapWindows {
public:
    explicit TQapCustomWindows(IQapApplication* application);

    IQapApplication* Application() const override { return FApplication; }
    IQapApplication* Parent() const override { return FApplication; }
    int32_t Count() const override { return 0; }
    TIntfPtr<IQapWindow> Item(int32_t) const override { return nullptr; }
    TIntfPtr<IQapWindow> AddWindow(const QString& name, const QVariant& reserved) override;
    int32_t IndexOf(IQapWindow*) const override { return -1; }
    int32_t IndexOfName(const QString&) const override { return -1; }
    void RemoveAt(int32_t) override {}
    TIntfPtr<IQapWindow> GetItemByName(const QString& name) const override;
    // Not implemented (E_NOTIMPL with an empty message).
    void Arrange(int32_t arrangeStyle) override;

private:
    IQapApplication* FApplication;
};
