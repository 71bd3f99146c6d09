/*
 * Lets the user rearrange a window's toolbars and carries the arrangement from one show of the
 * form to the next through the user settings. showEvent makes the window object and runs DoShow,
 * which ends by reading the stored layout; closeEvent runs DoClose, which writes it back, and then
 * translates the close action for Qt. Saving and restoring both go through Toolbars() and know a
 * toolbar by its object name, so a name must stay the same between runs. Without user settings
 * both return early and the window keeps its built-in layout.
 */
#include "qap/ui/QapFormApp.h"

#include "controls/ApplicationErrors.h"
#include "qap/QapApplication.h"
#include "qap/ui/QapDlgToolbarSettings.h"
#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapUiConsts.h"
#include "qap/ui/QapWindow.h"
#include "qfc/SysUtils.h"

#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QToolBar>
#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

const QString ToolbarsKey = QStringLiteral("UI\\Toolbars");

// The floating place a toolbar had last (kept while it is docked, as the values are saved always).
constexpr const char* FloatingWidthProperty = "qapFloatingWidth";
constexpr const char* FloatingXProperty = "qapFloatingX";
constexpr const char* FloatingYProperty = "qapFloatingY";

// Null comes back both for a null key and for a key without the extended interface, so callers
// need a single check for "nothing stored here".
IQapSettingsKeyEx* KeyEx(const TIntfPtr<IQapSettingsKey>& key) {
    return key ? dynamic_cast<IQapSettingsKeyEx*>(key.get()) : nullptr;
}

bool Horizontal(Qt::ToolBarArea area) {
    return area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
}

} // namespace

TAppForm::TAppForm(QWidget* owner)
    : QMainWindow(owner), FMainMenuBar(nullptr), FMenuRoot(nullptr), FToolbarsMenu(new QMenu(this)) {
    resize(870, 640);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    FToolbarsMenu->setObjectName(QStringLiteral("ToolbarsMenu"));

    FMainMenuBar = NewToolbar(QStringLiteral("MainMenuBar"), qapuiconsts::SMenuBarCaption);
    FMainMenuBar->setToolTip(qapuiconsts::SMenuBarChevronHint);
    FMenuRoot = new QMenuBar(FMainMenuBar);
    // A native menu bar would leave the window on platforms with a global menu; this one has to
    // stay a widget inside the toolbar to move with it.
    FMenuRoot->setNativeMenuBar(false);
    FMenuRoot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    FMainMenuBar->addWidget(FMenuRoot);
}

TAppForm::~TAppForm() {
    // This body runs before QMainWindow deletes the child widgets, so the toolbars still exist
    // while the window object lets go of them. The pointer is null if the object was never asked
    // for.
    if (FWindowObject)
        FWindowObject->Detach();
    FWindowObject.reset();
}

TQapWindow* TAppForm::WindowObject() {
    // Made on demand rather than in the constructor: CreateWindowObject is virtual, and a call
    // from the base constructor would not reach a derived class's override.
    if (!FWindowObject)
        FWindowObject = TIntfPtr<TQapWindow>(CreateWindowObject());
    return FWindowObject.get();
}

TQapWindow* TAppForm::CreateWindowObject() {
    return new TQapWindow(this);
}

QToolBar* TAppForm::NewToolbar(const QString& name, const QString& caption, Qt::ToolBarArea area) {
    // The check comes before the toolbar is created; afterwards the search would find the new
    // toolbar itself and report its name as a duplicate.
    CheckComponentName(name);
    auto* toolbar = new QToolBar(caption, this);
    toolbar->setObjectName(name);
    addToolBar(area, toolbar);
    FToolbars.append(toolbar);
    return toolbar;
}

QList<QToolBar*> TAppForm::Toolbars() const {
    QList<QToolBar*> result;
    // The QPointers turn null when a toolbar is deleted elsewhere, so dead entries are skipped
    // here and need not be removed from FToolbars.
    for (const QPointer<QToolBar>& t : FToolbars)
        if (t)
            result.append(t.data());
    // Adds toolbars made without NewToolbar. Floating ones are found as well, because they keep
    // the form as their parent even when they are windows.
    for (QToolBar* t : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (!result.contains(t))
            result.append(t);
    return result;
}

QToolBar* TAppForm::FindToolbar(const QString& name) const {
    for (QToolBar* t : Toolbars())
        if (t->objectName() == name)
            return t;
    return nullptr;
}

void TAppForm::CheckComponentName(const QString& name) const {
    if (!IsValidComponentName(name))
        throw Exception(Format(qapuiconsts::SInvalidComponentName, {name}));
    // Searches the whole tree of children, not just the toolbars, and ignores case: with
    // "tbStandard" present, "TBSTANDARD" is refused.
    for (const QObject* child : findChildren<QObject*>())
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            throw Exception(Format(qapuiconsts::SDuplicateComponentName, {name}));
}

bool TAppForm::IsToolbarFloating(const QToolBar* toolbar) const {
    return toolbar->isWindow();
}

void TAppForm::DockToolbar(QToolBar* toolbar, Qt::ToolBarArea area, bool newRow) {
    // Read before the flags change, because setWindowFlags hides the widget; the last line of the
    // method puts the state back.
    const bool visible = !toolbar->isHidden();
    if (toolbar->isWindow()) {
        toolbar->setWindowFlags(Qt::Widget);
    }
    // The break must be added before the toolbar, as it makes whatever is appended to the area
    // next start a new row. addToolBar also moves a toolbar that is already docked, so no removal
    // is needed.
    if (newRow)
        addToolBarBreak(area);
    addToolBar(area, toolbar);
    toolbar->setVisible(visible);
}

void TAppForm::FloatToolbar(QToolBar* toolbar, int x, int y, int width) {
    const bool visible = !toolbar->isHidden();
    if (!toolbar->isWindow())
        toolbar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    // Moved only after it has become a window: before that, the coordinates would be taken
    // relative to the form instead of the screen.
    toolbar->move(x, y);
    // A width of 0 or less leaves the size as it is, which covers a toolbar with no known floating
    // width.
    if (width > 0)
        toolbar->resize(width, toolbar->sizeHint().height());
    // Remembered as properties on the toolbar itself, so that SaveToolbars can still write the
    // floating place after the toolbar is docked again.
    toolbar->setProperty(FloatingWidthProperty, width);
    toolbar->setProperty(FloatingXProperty, x);
    toolbar->setProperty(FloatingYProperty, y);
    toolbar->setVisible(visible);
}

void TAppForm::ToolbarDockPlace(const QToolBar* toolbar, int32_t& dockRow, int32_t& dockPos) const {
    dockRow = 0;
    dockPos = 0;
    // A floating toolbar has no row, so both results stay 0.
    if (toolbar->isWindow())
        return;
    const Qt::ToolBarArea area = toolBarArea(const_cast<QToolBar*>(toolbar));
    const bool horizontal = Horizontal(area);
    // Rows are told apart by their distance from the form's edge; the toolbars of one row share it.
    std::set<int> rows;
    for (QToolBar* t : Toolbars())
        if (!t->isWindow() && toolBarArea(t) == area)
            rows.insert(horizontal ? t->y() : t->x());
    const int own = horizontal ? toolbar->y() : toolbar->x();
    // The set is sorted and holds each distance once, so the index of the toolbar's own distance
    // is its row. With toolbars at y = 0, 0 and 26 the set is {0, 26}, and the third toolbar gets
    // row 1.
    dockRow = int32_t(std::distance(rows.begin(), rows.find(own)));
    dockPos = horizontal ? toolbar->x() : toolbar->y();
}

IQapSettingsKeyEx* TAppForm::UserSettingsRoot() {
    TQapApplication* application = GetApplicationObject();
    // A missing application and an application without user settings are treated alike; callers
    // take null to mean that nothing is to be read or written.
    if (application == nullptr || !application->UserSettings())
        return nullptr;
    return KeyEx(application->UserSettings()->RootKey());
}

// Works in two passes. The first reads each stored toolbar and floats the floating ones at once;
// the docked ones are only collected, because their order depends on all of them. The second pass
// sorts and docks them. A missing form key changes nothing.
void TAppForm::RestoreToolbars() {
    IQapSettingsKeyEx* root = UserSettingsRoot();
    if (root == nullptr)
        return;
    IQapSettingsKeyEx* formKey = KeyEx(root->OpenSubKey(ToolbarsKey + QLatin1Char('\\') + objectName()));
    if (formKey == nullptr)
        return;
    struct TDocked {
        Qt::ToolBarArea Area;
        int32_t Row;
        int32_t Pos;
        int Order;
        QToolBar* Toolbar;
        bool Visible;
    };
    std::vector<TDocked> docked;
    const QStringList names = formKey->GetSubKeyNames().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        // A stored toolbar the form no longer has (or a name that is no toolbar) is left out.
        QToolBar* toolbar = FindToolbar(name);
        if (toolbar == nullptr)
            continue;
        IQapSettingsKeyEx* key = KeyEx(formKey->OpenSubKey(name));
        if (key == nullptr)
            continue;
        int32_t row = 0;
        int32_t pos = 0;
        // The present place serves as the default for the values read below, so a value absent
        // from the settings leaves that part of the layout unchanged.
        ToolbarDockPlace(toolbar, row, pos);
        const bool visible = key->GetBoolValue(QStringLiteral("Visible"), !toolbar->isHidden());
        const QRect geometry = toolbar->geometry();
        const int32_t left = key->GetInt32Value(QStringLiteral("Left"), geometry.left());
        const int32_t top = key->GetInt32Value(QStringLiteral("Top"), geometry.top());
        const int32_t width = key->GetInt32Value(QStringLiteral("Width"), geometry.width());
        const int32_t height = key->GetInt32Value(QStringLiteral("Height"), geometry.height());
        pos = key->GetInt32Value(QStringLiteral("DockPos"), pos);
        row = key->GetInt32Value(QStringLiteral("DockRow"), row);
        const bool isDocked = key->GetBoolValue(QStringLiteral("Docked"), true);
        if (isDocked) {
            // The default dock for a missing "CurrentDock" value: the toolbar's present one, or
            // the top dock if it floats now and has none.
            const QString current = toolBarArea(toolbar) != Qt::NoToolBarArea && !toolbar->isWindow()
                                        ? DockName(toolBarArea(toolbar))
                                        : QStringLiteral("TopDock");
            Qt::ToolBarArea area = Qt::TopToolBarArea;
            // A dock name the form does not know leaves the toolbar where it is.
            if (!DockArea(key->GetStringValue(QStringLiteral("CurrentDock"), current), area)) {
                toolbar->setVisible(visible);
                continue;
            }
            docked.push_back({area, row, pos, int(docked.size()), toolbar, visible});
        } else {
            // Settings without floating values fall back to the plain bounds read above.
            const int floatingWidth = key->GetInt32Value(QStringLiteral("FloatingWidth"), width);
            const int x = key->GetInt32Value(QStringLiteral("FloatingX"), left);
            const int y = key->GetInt32Value(QStringLiteral("FloatingY"), top);
            Q_UNUSED(height);
            // Visibility is set first because FloatToolbar reads it and restores it after changing
            // the window flags.
            toolbar->setVisible(visible);
            FloatToolbar(toolbar, x, y, floatingWidth);
        }
    }
    // The docked toolbars go back dock by dock, row by row, in their order along each row.
    std::stable_sort(docked.begin(), docked.end(), [](const TDocked& a, const TDocked& b) {
        // Order is the position at which the toolbar was read, so two toolbars with equal row and
        // position keep the order of the settings.
        return std::tie(a.Area, a.Row, a.Pos, a.Order) < std::tie(b.Area, b.Row, b.Pos, b.Order);
    });
    for (size_t i = 0; i < docked.size(); ++i) {
        const TDocked& d = docked[i];
        bool newRow = false;
        // DockToolbar appends, so only changes between neighbours matter, not the stored numbers.
        // Top dock entries (row 0, pos 200), (row 0, pos 0), (row 2, pos 0) are sorted to pos 0,
        // pos 200, then row 2; only the last asks for a break. Positions give the order along a
        // row, not exact pixels.
        if (i == 0 || docked[i - 1].Area != d.Area) {
            // A new row after the toolbars of this dock that the settings did not name.
            for (QToolBar* t : Toolbars())
                if (!t->isWindow() && toolBarArea(t) == d.Area &&
                    std::none_of(docked.begin(), docked.end(),
                                 [t](const TDocked& x) { return x.Toolbar == t; }))
                    newRow = true;
        } else if (docked[i - 1].Row != d.Row) {
            newRow = true;
        }
        d.Toolbar->setVisible(d.Visible);
        DockToolbar(d.Toolbar, d.Area, newRow);
    }
}

void TAppForm::SaveToolbars() {
    IQapSettingsKeyEx* root = UserSettingsRoot();
    if (root == nullptr)
        return;
    TIntfPtr<IQapSettingsKey> toolbarsKey = root->CreateSubKey(ToolbarsKey);
    // The old key is dropped whole, so toolbars the form no longer has leave no entries behind.
    toolbarsKey->DeleteSubKey(objectName(), false);
    TIntfPtr<IQapSettingsKey> formKey = toolbarsKey->CreateSubKey(objectName());
    for (QToolBar* toolbar : Toolbars()) {
        if (ComponentTag(toolbar) != 0)
            continue;
        IQapSettingsKeyEx* key = KeyEx(formKey->CreateSubKey(toolbar->objectName()));
        const bool floating = toolbar->isWindow();
        int32_t row = 0;
        int32_t pos = 0;
        ToolbarDockPlace(toolbar, row, pos);
        // The user may have moved or resized the toolbar since FloatToolbar stored these, so they
        // are refreshed from the live window.
        if (floating) {
            toolbar->setProperty(FloatingWidthProperty, toolbar->width());
            toolbar->setProperty(FloatingXProperty, toolbar->x());
            toolbar->setProperty(FloatingYProperty, toolbar->y());
        }
        const QRect geometry = toolbar->geometry();
        // isHidden tells whether the toolbar itself was hidden. isVisible would also be false
        // whenever the form is not on screen, and would store every toolbar as hidden.
        key->SetBoolValue(QStringLiteral("Visible"), !toolbar->isHidden());
        key->SetInt32Value(QStringLiteral("Left"), geometry.left());
        key->SetInt32Value(QStringLiteral("Top"), geometry.top());
        key->SetInt32Value(QStringLiteral("Width"), geometry.width());
        key->SetInt32Value(QStringLiteral("Height"), geometry.height());
        key->SetInt32Value(QStringLiteral("DockPos"), pos);
        key->SetInt32Value(QStringLiteral("DockRow"), row);
        // The dock name is empty for a floating toolbar; RestoreToolbars tests "Docked" first and
        // does not read the name in that case.
        key->SetStringValue(QStringLiteral("CurrentDock"),
                            floating ? QString() : DockName(toolBarArea(toolbar)));
        key->SetBoolValue(QStringLiteral("Docked"), !floating);
        key->SetInt32Value(QStringLiteral("FloatingWidth"), toolbar->property(FloatingWidthProperty).toInt());
        key->SetInt32Value(QStringLiteral("FloatingX"), toolbar->property(FloatingXProperty).toInt());
        key->SetInt32Value(QStringLiteral("FloatingY"), toolbar->property(FloatingYProperty).toInt());
    }
}

void TAppForm::ShowToolbarSettings() {
    TToolbarSettingsDlg dlg(this);
    dlg.SetForm(this);
    if (dlg.exec() == mrOk)
        SaveToolbars();
}

bool TAppForm::SysCommand(uint32_t command) {
    if (command != CM_TOOLBAR_SETTINGS)
        return false;
    ShowToolbarSettings();
    return true;
}

void TAppForm::ToolbarsMenuPopup() {
    FToolbarsMenu->clear();
    for (QToolBar* toolbar : Toolbars()) {
        if (ComponentTag(toolbar) != 0)
            continue;
        QAction* item = FToolbarsMenu->addAction(toolbar->windowTitle());
        item->setCheckable(true);
        item->setChecked(!toolbar->isHidden());
        // The item can outlive its toolbar, since the menu is rebuilt only when it is next asked
        // for; the guarded pointer then makes the click do nothing.
        QPointer<QToolBar> target(toolbar);
        SetActionHandler(item, [this, item, target] {
            if (!target)
                return;
            target->setVisible(item->isChecked());
            SaveToolbars();
        });
    }
    FToolbarsMenu->addSeparator();
    QAction* settings = FToolbarsMenu->addAction(qapuiconsts::SToolbarSettingsCommand);
    // The separator and this command are already two actions, so more than two means at least one
    // toolbar is listed to configure.
    settings->setEnabled(FToolbarsMenu->actions().size() > 2);
    SetActionHandler(settings, [this] { ShowToolbarSettings(); });
}

QMenu* TAppForm::ToolbarsMenu() {
    ToolbarsMenuPopup();
    return FToolbarsMenu;
}

QMenu* TAppForm::createPopupMenu() {
    // Qt frees the menu it is given once it closes: a copy of the form's menu.
    auto* menu = new QMenu(this);
    // The items are shared, not duplicated: they still belong to FToolbarsMenu and survive when Qt
    // deletes the copy.
    for (QAction* item : ToolbarsMenu()->actions())
        menu->addAction(item);
    return menu;
}

void TAppForm::DoShow() {
    if (OnShow)
        OnShow(this);
    FormShown();
    // Comes last so that toolbars created in OnShow or FormShown are already there when the stored
    // names are looked up.
    RestoreToolbars();
}

void TAppForm::DoClose(TCloseAction& Action) {
    if (OnClose)
        OnClose(this, Action);
    // Saved even when OnClose has refused the close, and before FormClosed, so the layout is
    // stored before any shutdown step runs.
    SaveToolbars();
    // A refused close is no close: the steps that end the form's (or the program's) life wait for the
    // close that goes ahead.
    if (Action != caNone)
        FormClosed();
}

void TAppForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. Running DoShow for them would fire OnShow again and reset the toolbars to the
    // stored layout.
    if (event->spontaneous())
        return;
    WindowObject();
    try {
        DoShow();
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TAppForm::closeEvent(QCloseEvent* event) {
    TCloseAction action = DefaultCloseAction();
    try {
        DoClose(action);
    } catch (const std::exception& e) {
        // A failure in any close step keeps the window open; the event is ignored before the error
        // is reported.
        event->ignore();
        HandleApplicationException(e);
        return;
    }
    switch (action) {
    case caNone:
        event->ignore();
        break;
    case caMinimize:
        event->ignore();
        showMinimized();
        break;
    case caFree:
        event->accept();
        // Deletion is deferred because the form is still handling its own close event here.
        deleteLater();
        break;
    case caHide:
        event->accept();
        break;
    }
}

IQapWindow* GetFormWindow(QWidget* form) {
    // The cast also yields null for a null form. For a TAppForm, asking may create the window
    // object.
    auto* appForm = qobject_cast<TAppForm*>(form);
    return appForm ? appForm->WindowObject() : nullptr;
}
