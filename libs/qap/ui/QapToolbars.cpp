/*
 * Wraps a window's Qt toolbars, and the buttons, separators and submenus on them, as objects for
 * automation clients. Ownership runs downwards: TQapToolbars holds toolbar wrappers, each of these
 * holds an item collection, and a submenu item holds a further collection of its own. Items are
 * built in two steps, construction and then Initialize, which makes the QAction and puts it on the
 * toolbar or menu found by ParentWidget. Destruction runs the other way, with inner items freed
 * while the widget that shows them is still there. Bad indexes, names and null arguments are
 * reported by exceptions.
 */
#include "qap/ui/QapToolbars.h"

#include "qap/QapApplication.h"
#include "qap/QapConsts.h"
#include "qap/ui/QapActions.h"
#include "qap/ui/QapFormApp.h"
#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapUiConsts.h"
#include "qap/ui/QapWindow.h"
#include "qfc/QfcConsts.h"
#include "qfc/SysUtils.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <utility>

namespace {

[[noreturn]] void RaiseIndexError(int32_t index) {
    throw EListError(Format(qfcmsg::SListIndexError(), {index}));
}

[[noreturn]] void RaiseAssertion() {
    throw EAssertionFailed(qapuiconsts::SToolbarItemsAssertion);
}

// The lists of toolbars and of toolbar items own their members; these find and drop them alike.

// The index of the member that is Value (compared by identity), or -1.
template <class TItems> int32_t FindObject(const TItems& items, IObject* value) {
    // A null value is answered before the loop, so Equals is not called with it.
    if (value == nullptr)
        return -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->Equals(value))
            return int32_t(i);
    return -1;
}

// The index of the first member named Name, or -1.
template <class TItems> int32_t FindByName(const TItems& items, const QString& name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->Name() == name)
            return int32_t(i);
    return -1;
}

// Takes the member at Index (a valid one) out of the list before it is destroyed, so that the member's
// destruction sees the list without it.
template <class TItems> void RemoveOwned(TItems& items, int32_t index) {
    // Moving the pointer out leaves a null slot, so the erase destroys nothing; the member dies at
    // the reset, when the list is already consistent.
    auto removed = std::move(items[size_t(index)]);
    items.erase(items.begin() + index);
    removed.reset();
}

} // namespace

// --- TQapToolbars

TQapToolbars::TQapToolbars(TQapWindow* window) : TQfcObject(false), FWindow(window) {
    if (FWindow == nullptr)
        RaiseAssertion();
}

TQapToolbars::~TQapToolbars() {
    // Popping fixes the order as last to first, which the vector's own destructor does not
    // promise.
    while (!FItems.empty())
        FItems.pop_back();
}

IQapApplication* TQapToolbars::Application() const {
    return GetApplicationObject();
}

IObject* TQapToolbars::Parent() const {
    return FWindow;
}

void TQapToolbars::CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
}

TQapToolbar* TQapToolbars::ToolbarAt(int32_t index) const {
    CheckIndex(index);
    return FItems[size_t(index)].get();
}

TIntfPtr<IQapToolbar> TQapToolbars::Item(int32_t index) const {
    return TIntfPtr<IQapToolbar>(ToolbarAt(index));
}

TIntfPtr<IQapToolbar> TQapToolbars::AddToolbar(const QString& name) {
    // Checked before the form makes anything, so a duplicate name leaves nothing to undo. Adopted
    // toolbars count as well, since names are read from the toolbars themselves.
    if (IndexOfName(name) != -1)
        throw Exception(qapuiconsts::SToolbarExists);
    TAppForm* form = FWindow->Form();
    QToolBar* toolbar = form->NewToolbar(name, QString(), Qt::TopToolBarArea);
    toolbar->setVisible(true);
    FItems.push_back(std::make_unique<TQapToolbar>(this, toolbar, true));
    return TIntfPtr<IQapToolbar>(FItems.back().get());
}

TQapToolbar* TQapToolbars::AddExisting(QToolBar* toolbar) {
    if (toolbar == nullptr)
        RaiseAssertion();
    // The false leaves the toolbar's lifetime with the form. Names are not compared here; if two
    // toolbars share one, IndexOfName finds the one added first.
    FItems.push_back(std::make_unique<TQapToolbar>(this, toolbar, false));
    return FItems.back().get();
}

int32_t TQapToolbars::IndexOf(IObject* value) const {
    return FindObject(FItems, value);
}

int32_t TQapToolbars::IndexOfName(const QString& name) const {
    return FindByName(FItems, name);
}

void TQapToolbars::RemoveAt(int32_t index) {
    CheckIndex(index);
    RemoveOwned(FItems, index);
}

TIntfPtr<IQapToolbar> TQapToolbars::GetItemByName(const QString& name) const {
    const int32_t index = IndexOfName(name);
    if (index == -1)
        throw Exception(qapmsg::SInvalidArgument());
    return Item(index);
}

// --- TQapToolbar

TQapToolbar::TQapToolbar(TQapToolbars* collection, QToolBar* toolbar, bool owned)
    : TQfcObject(false), FCollection(collection), FToolbar(toolbar), FOwned(owned) {
    if (FCollection == nullptr || toolbar == nullptr)
        RaiseAssertion();
    FItemsObject = std::make_unique<TQapToolbarItems>(this);
}

TQapToolbar::~TQapToolbar() {
    // Clients' items go first, while the toolbar still exists. For an adopted toolbar this also
    // takes them off a toolbar that stays on the form.
    FItemsObject.reset();
    // FToolbar is a QPointer and turns null if the form has already destroyed the toolbar, so it
    // is not deleted twice.
    if (FOwned && FToolbar) {
        if (auto* form = qobject_cast<QMainWindow*>(FToolbar->parentWidget()))
            form->removeToolBar(FToolbar);
        FToolbar->setParent(nullptr);
        delete FToolbar.data();
    }
}

IQapApplication* TQapToolbar::Application() const {
    return GetApplicationObject();
}
QString TQapToolbar::Name() const {
    // The same null check guards the accessors below: once the toolbar is gone, getters return
    // empty, 0 or false and setters do nothing.
    return FToolbar ? FToolbar->objectName() : QString();
}
QString TQapToolbar::Caption() const {
    return FToolbar ? FToolbar->windowTitle() : QString();
}
void TQapToolbar::SetCaption(const QString& value) {
    if (FToolbar)
        FToolbar->setWindowTitle(value);
}
int32_t TQapToolbar::Left() const {
    return FToolbar ? FToolbar->x() : 0;
}
void TQapToolbar::SetLeft(int32_t value) {
    // While the toolbar is docked, the main window's layout decides its geometry and may replace a
    // position or size set through these setters.
    if (FToolbar)
        FToolbar->move(value, FToolbar->y());
}
int32_t TQapToolbar::Top() const {
    return FToolbar ? FToolbar->y() : 0;
}
void TQapToolbar::SetTop(int32_t value) {
    if (FToolbar)
        FToolbar->move(FToolbar->x(), value);
}
int32_t TQapToolbar::Width() const {
    return FToolbar ? FToolbar->width() : 0;
}
void TQapToolbar::SetWidth(int32_t value) {
    if (FToolbar)
        FToolbar->resize(value, FToolbar->height());
}
int32_t TQapToolbar::Height() const {
    return FToolbar ? FToolbar->height() : 0;
}
void TQapToolbar::SetHeight(int32_t value) {
    if (FToolbar)
        FToolbar->resize(FToolbar->width(), value);
}
TIntfPtr<IQapToolbarItems> TQapToolbar::Items() const {
    return TIntfPtr<IQapToolbarItems>(FItemsObject.get());
}
bool TQapToolbar::Visible() const {
    // isHidden tells whether the toolbar itself was hidden, so a toolbar on a form that is not
    // shown yet still counts as visible; isVisible would report false there.
    return FToolbar && !FToolbar->isHidden();
}
void TQapToolbar::SetVisible(bool value) {
    if (FToolbar)
        FToolbar->setVisible(value);
}
bool TQapToolbar::CloseButton() const {
    // A property that was never set converts to false.
    return FToolbar && FToolbar->property("qapCloseButton").toBool();
}
void TQapToolbar::SetCloseButton(bool value) {
    if (FToolbar)
        FToolbar->setProperty("qapCloseButton", value);
}

// --- Items

TQapToolbarBasicItem::TQapToolbarBasicItem(TQapToolbarItems* collection)
    : TQfcObject(false), FCollection(collection) {
    if (FCollection == nullptr)
        RaiseAssertion();
}

// Does not free FPackItem: a virtual call from here would no longer reach the derived
// FreePackItem. Each concrete item class therefore calls it in its own destructor, and a new item
// class must do the same.
TQapToolbarBasicItem::~TQapToolbarBasicItem() = default;

IQapApplication* TQapToolbarBasicItem::Application() const {
    return GetApplicationObject();
}
IQapToolbarItems* TQapToolbarBasicItem::Parent() const {
    return FCollection;
}
TIntfPtr<IQapToolbarItems> TQapToolbarBasicItem::Items() const {
    return TIntfPtr<IQapToolbarItems>(GetItems());
}
QString TQapToolbarBasicItem::Name() const {
    return FPackItem ? FPackItem->objectName() : QString();
}

// Kept apart from the constructor because CreatePackItem is virtual and pure in this class. Meant
// to run once per item, as Add does; a second call would overwrite FPackItem without freeing the
// first action.
void TQapToolbarBasicItem::Initialize(const QString& name, QWidget* parent, IQapAction* command) {
    // Must come before CreatePackItem, since TQapToolbarItem looks up its action through FCommand.
    FCommand = command;
    FPackItem = CreatePackItem();
    FPackItem->setObjectName(name);
    FPackItem->setVisible(true);
    // addAction does not take ownership; the wrapper still has to free the action, and deleting it
    // also removes it from the parent.
    parent->addAction(FPackItem);
}

void TQapToolbarBasicItem::FreePackItem() {
    delete std::exchange(FPackItem, nullptr);
}

QAction* TQapToolbarItem::CreatePackItem() {
    auto* item = new QAction();
    TQapApplication* application = GetApplicationObject();
    auto* actions = application ? dynamic_cast<TQapActions*>(application->ActionsObject()) : nullptr;
    // Without an application or its TQapActions the item stays a bare, unlinked button instead of
    // failing.
    if (actions != nullptr)
        LinkItemToAction(item, actions->FindAction(FCommand.get()));
    return item;
}

QAction* TQapToolbarSeparator::CreatePackItem() {
    auto* item = new QAction();
    item->setSeparator(true);
    return item;
}

TQapToolbarSubmenuItem::TQapToolbarSubmenuItem(TQapToolbarItems* collection)
    : TQapToolbarBasicItem(collection) {
    // Made at once, but filling it needs the menu, which exists only after Initialize.
    FItemsObject = std::make_unique<TQapToolbarItems>(this);
}

TQapToolbarSubmenuItem::~TQapToolbarSubmenuItem() {
    // Sub-items are freed while the menu holding their actions still exists; FreePackItem then
    // destroys the menu.
    FItemsObject.reset();
    FreePackItem();
}

QAction* TQapToolbarSubmenuItem::CreatePackItem() {
    FMenu = std::make_unique<QMenu>();
    // The action belongs to the menu, which is why this class overrides FreePackItem instead of
    // letting the base delete it.
    return FMenu->menuAction();
}

void TQapToolbarSubmenuItem::FreePackItem() {
    // Cleared first because the action dies with the menu.
    FPackItem = nullptr;
    FMenu.reset();
}

// --- TQapToolbarItems

TQapToolbarItems::TQapToolbarItems(IObject* owner) : TQfcObject(false), FOwner(owner) {
    if (FOwner == nullptr)
        RaiseAssertion();
}

TQapToolbarItems::~TQapToolbarItems() {
    while (!FItems.empty())
        FItems.pop_back();
}

IQapApplication* TQapToolbarItems::Application() const {
    return GetApplicationObject();
}

void TQapToolbarItems::CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
}

TIntfPtr<IQapToolbarItem> TQapToolbarItems::Item(int32_t index) const {
    CheckIndex(index);
    return TIntfPtr<IQapToolbarItem>(FItems[size_t(index)].get());
}

QWidget* TQapToolbarItems::ParentWidget() const {
    // The owner's class decides where items go. A submenu returns its menu, so submenus can be
    // nested to further levels.
    if (auto* toolbar = dynamic_cast<TQapToolbar*>(FOwner)) {
        if (!toolbar->Toolbar())
            RaiseAssertion();
        return toolbar->Toolbar();
    }
    if (auto* submenu = dynamic_cast<TQapToolbarSubmenuItem*>(FOwner))
        return submenu->Menu();
    throw Exception(qapuiconsts::SUnsupportedClass);
}

// Shared path of the three Add methods. The name and the parent widget are checked before an item
// exists, and the item joins the list only after Initialize, so an exception on the way destroys
// it and leaves the list as it was. Names need to be unique within this collection only; a submenu
// may reuse a name from its toolbar.
template <typename T>
TIntfPtr<IQapToolbarItem> TQapToolbarItems::Add(const QString& name, IQapAction* command) {
    if (IndexOfName(name) != -1)
        throw Exception(qapuiconsts::SToolbarItemExists);
    QWidget* parent = ParentWidget();
    auto item = std::make_unique<T>(this);
    item->Initialize(name, parent, command);
    FItems.push_back(std::move(item));
    return TIntfPtr<IQapToolbarItem>(FItems.back().get());
}

TIntfPtr<IQapToolbarItem> TQapToolbarItems::AddItem(const QString& name, IQapAction* action) {
    if (action == nullptr)
        RaiseAssertion();
    return Add<TQapToolbarItem>(name, action);
}

TIntfPtr<IQapToolbarItem> TQapToolbarItems::AddSeparator(const QString& name) {
    return Add<TQapToolbarSeparator>(name, nullptr);
}

TIntfPtr<IQapToolbarItem> TQapToolbarItems::AddSubmenuItem(const QString& name, IQapAction* action) {
    // The action may be null. It is stored and returned by Action(), but the submenu's
    // CreatePackItem does not link it to the menu.
    return Add<TQapToolbarSubmenuItem>(name, action);
}

int32_t TQapToolbarItems::IndexOf(IObject* value) const {
    return FindObject(FItems, value);
}

int32_t TQapToolbarItems::IndexOfName(const QString& name) const {
    return FindByName(FItems, name);
}

void TQapToolbarItems::RemoveAt(int32_t index) {
    CheckIndex(index);
    RemoveOwned(FItems, index);
}

TIntfPtr<IQapToolbarItem> TQapToolbarItems::GetItemByName(const QString& name) const {
    const int32_t index = IndexOfName(name);
    if (index == -1)
        throw Exception(qfcmsg::SInvalidObjectPath());
    return Item(index);
}

void TQapToolbarItems::Exchange(int32_t, int32_t) {
    RaiseAssertion();
}

// indexTo is the item's final position. With A, B, C, D, Move(0, 2) erases A and inserts it at 2,
// giving B, C, A, D; Move(3, 1) gives A, D, B, C.
void TQapToolbarItems::Move(int32_t indexFrom, int32_t indexTo) {
    CheckIndex(indexFrom);
    CheckIndex(indexTo);
    if (indexFrom == indexTo)
        return;
    std::unique_ptr<TQapToolbarBasicItem> item = std::move(FItems[size_t(indexFrom)]);
    FItems.erase(FItems.begin() + indexFrom);
    // After the erase the list is one shorter, so the largest valid indexTo equals its size and
    // the insert appends.
    FItems.insert(FItems.begin() + indexTo, std::move(item));
}
