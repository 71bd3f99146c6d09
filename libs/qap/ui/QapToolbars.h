// The toolbars of a window as automation clients and plug-ins see them. Each window object owns a
// TQapToolbars that wraps the form's toolbars; each TQapToolbar has a TQapToolbarItems to which clients
// add buttons bound to their commands, submenus and separators. A wrapper either adopts a toolbar the form
// was built with (and leaves it on the form when removed) or makes and owns a new one. Item wrappers
// always make and own their items.
#pragma once

#include "qap/QapActionsIntf.h"
#include "qap/QapWindowsIntf.h"

#include <QPointer>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QWidget;
class TQapToolbar;
class TQapToolbarItems;
class TQapWindow;

class TQapToolbars : public TQfcObject, public virtual IQapToolbars {
public:
    explicit TQapToolbars(TQapWindow* window);
    // Frees the wrappers from the last to the first.
    ~TQapToolbars() override;

    IQapApplication* Application() const override;
    IObject* Parent() const override;
    int32_t Count() const override { return int32_t(FItems.size()); }
    TIntfPtr<IQapToolbar> Item(int32_t index) const override;
    // A new toolbar named Name in the form's top dock, visible, with an empty caption; the wrapper owns
    // it. A name already in the collection: "Панель инструментов с указанным именем уже присутствует";
    // a name the form refuses: the form's error.
    TIntfPtr<IQapToolbar> AddToolbar(const QString& name) override;
    int32_t IndexOf(IObject* value) const override;
    int32_t IndexOfName(const QString& name) const override;
    void RemoveAt(int32_t index) override;
    // An unknown name: "Аргумент указан некорректно".
    TIntfPtr<IQapToolbar> GetItemByName(const QString& name) const override;

    // Wraps a toolbar of the form without owning it.
    TQapToolbar* AddExisting(QToolBar* toolbar);
    TQapWindow* Window() const { return FWindow; }
    TQapToolbar* ToolbarAt(int32_t index) const;

private:
    void CheckIndex(int32_t index) const;

    TQapWindow* FWindow;
    std::vector<std::unique_ptr<TQapToolbar>> FItems;
};

class TQapToolbar : public TQfcObject, public virtual IQapToolbar {
public:
    TQapToolbar(TQapToolbars* collection, QToolBar* toolbar, bool owned);
    // Frees the items first; an owned toolbar is taken off the form and destroyed.
    ~TQapToolbar() override;

    IQapApplication* Application() const override;
    IQapToolbars* Parent() const override { return FCollection; }
    QString Name() const override;
    QString Caption() const override;
    void SetCaption(const QString& value) override;
    int32_t Left() const override;
    void SetLeft(int32_t value) override;
    int32_t Top() const override;
    void SetTop(int32_t value) override;
    int32_t Width() const override;
    void SetWidth(int32_t value) override;
    int32_t Height() const override;
    void SetHeight(int32_t value) override;
    TIntfPtr<IQapToolbarItems> Items() const override;
    bool Visible() const override;
    void SetVisible(bool value) override;
    // The toolbars have no close box here: the value is kept and reported, nothing more.
    bool CloseButton() const override;
    void SetCloseButton(bool value) override;

    QToolBar* Toolbar() const { return FToolbar.data(); }
    bool Owned() const { return FOwned; }
    TQapToolbarItems* ItemsObject() const { return FItemsObject.get(); }

private:
    TQapToolbars* FCollection;
    QPointer<QToolBar> FToolbar;
    bool FOwned;
    std::unique_ptr<TQapToolbarItems> FItemsObject;
};

// The base of the item wrappers.
class TQapToolbarBasicItem : public TQfcObject, public virtual IQapToolbarItem {
public:
    explicit TQapToolbarBasicItem(TQapToolbarItems* collection);
    ~TQapToolbarBasicItem() override;

    IQapApplication* Application() const override;
    IQapToolbarItems* Parent() const override;
    QString Name() const override;
    TIntfPtr<IQapToolbarItems> Items() const override;
    // The command the item was added with (null for separators and when none was given).
    TIntfPtr<IQapAction> Action() const override { return FCommand; }

    // Makes the item (CreatePackItem), names it, shows it and appends it to Parent.
    void Initialize(const QString& name, QWidget* parent, IQapAction* command);
    QAction* PackItem() const { return FPackItem; }

protected:
    // A new item of the item's kind, owned by the wrapper.
    virtual QAction* CreatePackItem() = 0;
    // The item's sub-collection; null except for submenus.
    virtual TQapToolbarItems* GetItems() const { return nullptr; }
    // Frees what CreatePackItem made. Base: the action.
    virtual void FreePackItem();

    TQapToolbarItems* FCollection;
    QAction* FPackItem = nullptr;
    TIntfPtr<IQapAction> FCommand;
};

// A button bound to a registered command (caption, hint, image, state and execution come from the
// command's action); a command that is not registered gives a button without an action.
class TQapToolbarItem : public TQapToolbarBasicItem {
public:
    using TQapToolbarBasicItem::TQapToolbarBasicItem;
    ~TQapToolbarItem() override { FreePackItem(); }

protected:
    QAction* CreatePackItem() override;
};

class TQapToolbarSeparator : public TQapToolbarBasicItem {
public:
    using TQapToolbarBasicItem::TQapToolbarBasicItem;
    ~TQapToolbarSeparator() override { FreePackItem(); }

protected:
    QAction* CreatePackItem() override;
};

// A submenu with its own items.
class TQapToolbarSubmenuItem : public TQapToolbarBasicItem {
public:
    explicit TQapToolbarSubmenuItem(TQapToolbarItems* collection);
    // Frees its sub-collection first.
    ~TQapToolbarSubmenuItem() override;

    QMenu* Menu() const { return FMenu.get(); }

protected:
    QAction* CreatePackItem() override;
    TQapToolbarItems* GetItems() const override { return FItemsObject.get(); }
    void FreePackItem() override;

private:
    std::unique_ptr<QMenu> FMenu;
    std::unique_ptr<TQapToolbarItems> FItemsObject;
};

class TQapToolbarItems : public TQfcObject, public virtual IQapToolbarItems {
public:
    // Owner: the TQapToolbar or TQapToolbarSubmenuItem that holds the collection (required).
    explicit TQapToolbarItems(IObject* owner);
    // Frees the wrappers from the last to the first.
    ~TQapToolbarItems() override;

    IQapApplication* Application() const override;
    IObject* Parent() const override { return FOwner; }
    int32_t Count() const override { return int32_t(FItems.size()); }
    TIntfPtr<IQapToolbarItem> Item(int32_t index) const override;
    // Action is required. A name already in this collection: "Элемент с указанным именем уже присутствует".
    TIntfPtr<IQapToolbarItem> AddItem(const QString& name, IQapAction* action) override;
    TIntfPtr<IQapToolbarItem> AddSeparator(const QString& name) override;
    // Action is not used.
    TIntfPtr<IQapToolbarItem> AddSubmenuItem(const QString& name, IQapAction* action) override;
    int32_t IndexOf(IObject* value) const override;
    int32_t IndexOfName(const QString& name) const override;
    void RemoveAt(int32_t index) override;
    // An unknown name: "Некорректно задан путь к объекту".
    TIntfPtr<IQapToolbarItem> GetItemByName(const QString& name) const override;
    // Not implemented: always the assertion error.
    void Exchange(int32_t index1, int32_t index2) override;
    // Moves the wrapper inside the collection only; the items keep their places on the toolbar.
    void Move(int32_t indexFrom, int32_t indexTo) override;

private:
    template <typename T> TIntfPtr<IQapToolbarItem> Add(const QString& name, IQapAction* command);
    // The toolbar or submenu the items are added to.
    QWidget* ParentWidget() const;
    void CheckIndex(int32_t index) const;

    IObject* FOwner;
    std::vector<std::unique_ptr<TQapToolbarBasicItem>> FItems;
};
