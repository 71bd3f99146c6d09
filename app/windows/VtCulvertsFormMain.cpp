/*
 * Runs the program's main window: it builds the menus and the two combo boxes of culverts and
 * variants, and leads the flows that create, open, save and close a project. A choice in a combo
 * box sets the current object in the data module, and the data module's events bring names,
 * selections and the modified state back to the window. NewProject and ProjectOpen ask SaveChanges
 * first and stop when it answers false. A point pick hides most menus and tool bars through
 * LockMenus. The constructor makes actions, menus and combo boxes before it binds the events that
 * use them; the destructor takes the hooks back.
 */
#include "VtCulvertsFormMain.h"

#include "CulvertActionImages.h"
#include "CulvertConstructionLibForm.h"
#include "CulvertOptionsDialog.h"
#include "CulvertPointPick.h"
#include "CulvertProgram.h"
#include "CulvertWizardRunner.h"
#include "CulvertsFormCulvertView.h"
#include "CulvertsFormDraftView.h"
#include "DMCulverts.h"
#include "FormOpenProject.h"
#include "StartImageForm.h"
#include "VeltaCulvertApplication.h"
#include "controls/FileChooser.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryKey.h"
#include "qap/ui/EnvOpts.h"
#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapShell.h"
#include "qap/ui/QvtapDlgAbout.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUrl>
#include <exception>

namespace {

const QString SaveCurrentQuestion = QStringLiteral("Сохранить текущий проект?");
const QString SaveCreatedQuestion = QStringLiteral("Сохранить созданный проект?");
const QString NotSavedCaption = QStringLiteral("<Не сохранен>");
const QString SaveDialogTitle = QStringLiteral("Сохранить проект как...");
// Pairs of caption and mask separated by bars, here two filters. The vtc extension is also the one
// ProposedFileName appends and ProjectSaveAs passes as the default.
const QString SaveDialogFilter = QStringLiteral("VT Culverts|*.vtc|Все файлы|*.*");
const QString DocumentationError = QStringLiteral("Ошибка загрузки приложения");
// The %s is filled through Format with the full path of the file that did not open.
const QString CannotStartFile = QStringLiteral("Не удаётся запустить файл %s.");
// Looked for directly in the folder GetSupportDir answers, as is the revisions file below.
const QString DocumentationFile = QStringLiteral("Culvert_doc.pdf");
const QString RevisionsFile = QStringLiteral("Revisions.txt");

// The help menu's web addresses: values of this sub-key of the program's key in the machine hive,
// with our placeholders while the installation names none.
const QString HelpAddressesKey = QStringLiteral("Help");
const QString HomePageValue = QStringLiteral("HomePage");
const QString ProductPageValue = QStringLiteral("ProductPage");
const QString SupportMailValue = QStringLiteral("SupportMail");
const QString DefaultHomePage = QStringLiteral("https://www.kestronix.example");
const QString DefaultProductPage = QStringLiteral("https://www.kestronix.example/velta-culvert");
const QString DefaultSupportMail = QStringLiteral("mailto:support@kestronix.example");

// Has to stay Qt::UserRole: QComboBox::addItem stores its data argument under that role, and
// AddItem relies on it without naming a role.
constexpr int ObjectRole = Qt::UserRole;

// Turns an item's number back into the pointer AddItem stored. T must be the very type the pointer
// had there, because the way through a number makes no base-class adjustment: TCulvert for the
// culvert combo box, TCulvertVariant for the variant one.
template <typename T> T* ItemObject(const QComboBox* combo, int index) {
    // A combo box without a selection reports index -1, which gives a null object here.
    if (index < 0)
        return nullptr;
    return reinterpret_cast<T*>(combo->itemData(index, ObjectRole).value<quintptr>());
}

// The item carrying Object, searched from the last; -1 when none.
int FindItem(const QComboBox* combo, const void* object) {
    // Only addresses are compared and no object is read, so the search needs nothing from the
    // object itself.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, ObjectRole).value<quintptr>() == quintptr(object))
            return i;
    // Callers pass this straight to setCurrentIndex, where -1 means no selection, or test it
    // before they remove or rename an item.
    return -1;
}

// The item holds a bare address and keeps nothing alive: an object's item has to leave the combo
// box when the object goes, which the removed and cleared events in BindDataModule see to.
void AddItem(QComboBox* combo, const QString& text, const void* object) {
    combo->addItem(text, QVariant::fromValue(quintptr(object)));
}

// "C:/Work" becomes "C:/Work/" and "C:/Work/" stays as it is. An empty folder becomes "/", so the
// help commands test the folder for emptiness themselves.
QString WithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Adds a menu item of its own that stands for a shared action. The menu owns the item, so an item
// can have its own object name and caption while the action serves other places too.
QAction* LinkedItem(QMenu* menu, const QString& name, QAction* action) {
    auto* item = new QAction(menu);
    item->setObjectName(name);
    LinkItemToAction(item, action);
    menu->addAction(item);
    return item;
}

// For commands that exist only in one menu and have no shared action behind them; the item itself
// runs the handler.
QAction* OwnItem(QMenu* menu, const QString& name, const QString& caption, std::function<void()> handler) {
    auto* item = new QAction(caption, menu);
    item->setObjectName(name);
    SetActionHandler(item, std::move(handler));
    menu->addAction(item);
    return item;
}

} // namespace

// The order matters: the window's own actions come before CreateMenus, which links items to them,
// and the combo boxes before BindDataModule, whose handlers fill them.
TCulvertAppMainForm::TCulvertAppMainForm(TDMCulverts* dm, QWidget* owner) : TAppMainForm(owner), FDM(dm) {
    setObjectName(QStringLiteral("CulvertAppMainForm"));

    // The window's own commands.
    actProjectNew->setText(QStringLiteral("Проект..."));
    actProjectNew->setProperty("Category", QStringLiteral("New"));
    actProjectNew->setToolTip(QStringLiteral("Создать новый проект"));
    actProjectNew->setStatusTip(actProjectNew->toolTip());
    actProjectSaveAs = new QAction(QStringLiteral("Сохранить как..."), this);
    actProjectSaveAs->setObjectName(QStringLiteral("actProjectSaveAs"));
    actProjectSaveAs->setProperty("Category", QStringLiteral("Project"));
    actHelpWhatsNew = new QAction(QStringLiteral("Что нового..."), this);
    actHelpWhatsNew->setObjectName(QStringLiteral("actHelpWhatsNew"));
    actHelpWhatsNew->setProperty("Category", QStringLiteral("Help"));
    actHelpWhatsNew->setToolTip(QStringLiteral("Что нового"));
    // The enabled state of this action is the modified flag itself (see IsModified), so the window
    // starts as unmodified.
    actProjectSave->setEnabled(false);
    // The wizard works on the project the data module already holds; without a data module the
    // command does nothing.
    SetActionHandler(actProjectNew, [this] {
        if (FDM)
            NewProject(FDM->GetProject());
    });
    SetActionHandler(actProjectOpen, [this] { ProjectOpen(); });
    SetActionHandler(actProjectSave, [this] { ProjectSave(); });
    SetActionHandler(actProjectSaveAs, [this] { ProjectSaveAs(); });
    SetActionHandler(actHelpWhatsNew, [this] { actHelpWhatsNewExecute(); });

    // Needs actProjectSaveAs and actHelpWhatsNew, made just above, because menu items are linked
    // to both.
    CreateMenus();

    // The tool bar of the two combo boxes.
    tbCulverts = NewToolbar(QStringLiteral("tbCulverts"), QStringLiteral("Управление объектами"));
    tbiCBCulverts = new QComboBox(tbCulverts);
    tbiCBCulverts->setObjectName(QStringLiteral("tbiCBCulverts"));
    tbiCBCulvertVariants = new QComboBox(tbCulverts);
    tbiCBCulvertVariants->setObjectName(QStringLiteral("tbiCBCulvertVariants"));
    for (QComboBox* combo : {tbiCBCulverts, tbiCBCulvertVariants}) {
        combo->setEditable(false);
        combo->setMinimumWidth(300);
        combo->view()->setMinimumWidth(300);
        // The width follows the set minimum and not the longest name, so a long name may be cut
        // off; the change handlers therefore put the full text into the tool tip.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        tbCulverts->addWidget(combo);
    }
    // Only the user's choice arrives here; choices made by code call the handlers themselves.
    connect(tbiCBCulverts, &QComboBox::activated, this, [this] { tbiCBCulvertsChange(); });
    connect(tbiCBCulvertVariants, &QComboBox::activated, this, [this] { tbiCBCulvertVariantsChange(); });

    // A project that was never saved has no file: saving it asks where.
    FFileName.clear();
    // Bound before the first project is set, so that events raised while it is set already reach
    // the window.
    BindDataModule();
    if (FDM)
        FDM->SetProject(std::make_unique<TCulvertProject>());
    // The plain title without a file part; SetFileName adds that part from its first call on.
    setWindowTitle(CulvertApplicationTitle);
    // Comes after SetProject, since an event raised by it could have marked the window as
    // modified.
    SetModified(false);

    // The window becomes the provider of the option and project dialogs; the one before it is kept
    // for the destructor to put back.
    FPreviousDialogs = SetCulvertDialogs(this);
    CulvertPointPick().SetLockHook([this](bool locked) { LockMenus(locked); });
}

TCulvertAppMainForm::~TCulvertAppMainForm() {
    // The window's error box goes with it: errors of commands go to the application's handling again.
    SetUnhandledErrorBoxInstalled(false);
    // The hook captures this window, so it must not outlive it.
    CulvertPointPick().SetLockHook({});
    // Put back only while this window is still the installed one; otherwise a provider installed
    // later would be thrown out.
    if (CulvertDialogs() == this)
        SetCulvertDialogs(FPreviousDialogs);
    // The data module may outlive the window, and its handlers capture the window; each one set in
    // BindDataModule is emptied here. A handler added there needs its line here too.
    if (FDM) {
        TDMCulverts& dm = *FDM;
        dm.OnCulvertSelected = nullptr;
        dm.OnVariantSelected = nullptr;
        dm.OnCulvertAdded = nullptr;
        dm.OnCulvertRemoved = nullptr;
        dm.OnCulvertsCleared = nullptr;
        dm.OnVariantAdded = nullptr;
        dm.OnVariantRemoved = nullptr;
        dm.OnVariantRenamed = nullptr;
        dm.OnCulvertRenamed = nullptr;
        dm.OnNewCulvertRequest = nullptr;
        dm.OnNewProjectRequest = nullptr;
        dm.OnNewVariantRequest = nullptr;
        dm.OnProjectOpened = nullptr;
        dm.OnProjectSaved = nullptr;
        dm.OnChanged = nullptr;
    }
}

// --- menus

void TCulvertAppMainForm::CreateMenus() {
    // "&Проект".
    QMenu* project = miProject();
    // The menu comes from the base window, so it is emptied before the culvert program's own order
    // of commands is built.
    project->clear();
    // Not made by LinkedItem, because its caption differs from the action's: the item reads
    // "Новый..." and the action "Проект...". It triggers the action and follows only its enabled
    // state; a later change of the action's icon or tool tip does not reach it.
    auto* newItem = new QAction(QStringLiteral("Новый..."), project);
    newItem->setObjectName(QStringLiteral("miProjectNew"));
    newItem->setIcon(actProjectNew->icon());
    newItem->setToolTip(actProjectNew->toolTip());
    connect(newItem, &QAction::triggered, actProjectNew, [this] { actProjectNew->trigger(); });
    connect(actProjectNew, &QAction::changed, newItem,
            [this, newItem] { newItem->setEnabled(actProjectNew->isEnabled()); });
    project->addAction(newItem);
    LinkedItem(project, QStringLiteral("miProjectOpen"), actProjectOpen);
    project->addSeparator();
    LinkedItem(project, QStringLiteral("miProjectSave"), actProjectSave);
    LinkedItem(project, QStringLiteral("miProjectSaveAs"), actProjectSaveAs);
    project->addSeparator();
    // Without a data module there are no actions to link to, and the menu keeps only the file
    // commands and the exit.
    if (FDM) {
        QMenu* reports = project->addMenu(QStringLiteral("Создать ведомость"));
        reports->menuAction()->setObjectName(QStringLiteral("miReports"));
        LinkedItem(reports, QStringLiteral("miWordReport"), FDM->actWordReport);
        LinkedItem(reports, QStringLiteral("miExcelReport"), FDM->actExcelReport);
        LinkedItem(project, QStringLiteral("miDraft"), FDM->actDraft);
        project->addSeparator();
        LinkedItem(project, QStringLiteral("miProjectOptions"), FDM->actProjectOptions);
        project->addSeparator();
    }
    LinkedItem(project, QStringLiteral("miExit"), actExit);

    // "&Вид": filled when the working window is made.
    miView = new QMenu(QStringLiteral("&Вид"), this);
    miView->menuAction()->setObjectName(QStringLiteral("miView"));
    if (FDM) {
        // These items belong to miView but are not put into it yet. QMenu::clear deletes the
        // actions a menu both owns and shows, so they must stay outside until CreateWorkingWindow
        // has cleared the menu.
        FViewWindowItems.append(new QAction(miView));
        FViewWindowItems.last()->setSeparator(true);
        FViewWindowItems.last()->setObjectName(QStringLiteral("miViewSeparator"));
        for (QAction* action :
             {FDM->actCulvertManagerView, FDM->actInfoView, FDM->actCulvertParamsView,
              FDM->actCulvertHydraulicsView, FDM->actCulvertHeightsView, FDM->actEffortTableView}) {
            auto* item = new QAction(miView);
            // Drops the first three letters of the action's name: actInfoView gives miInfoView.
            item->setObjectName(QStringLiteral("mi") + action->objectName().mid(3));
            LinkItemToAction(item, action);
            FViewWindowItems.append(item);
        }
    }

    // "&Труба".
    miCulvert = new QMenu(QStringLiteral("&Труба"), this);
    miCulvert->menuAction()->setObjectName(QStringLiteral("miCulvert"));
    if (FDM) {
        LinkedItem(miCulvert, QStringLiteral("miNewCulvert"), FDM->actNewCulvert);
        LinkedItem(miCulvert, QStringLiteral("miCloneCulvert"), FDM->actCloneCulvert);
        LinkedItem(miCulvert, QStringLiteral("miCulvertOptions"), FDM->actCulvertOptions);
        miCulvert->addSeparator();
        LinkedItem(miCulvert, QStringLiteral("miNewCulvertVariant"), FDM->actNewCulvertVariant);
        LinkedItem(miCulvert, QStringLiteral("miCloneCulvertVariant"), FDM->actCloneCulvertVariant);
        LinkedItem(miCulvert, QStringLiteral("miCulvertVariantOptions"), FDM->actCulvertVariantOptions);
        LinkedItem(miCulvert, QStringLiteral("miSetSelectedVariant"), FDM->actSetSelectedVariant);
        miCulvert->addSeparator();
        LinkedItem(miCulvert, QStringLiteral("miApportionLength"), FDM->actApportionLength);
    }

    // "&Сервис".
    miService = new QMenu(QStringLiteral("&Сервис"), this);
    miService->menuAction()->setObjectName(QStringLiteral("miService"));
    OwnItem(miService, QStringLiteral("miSettings"), QStringLiteral("&Настройки..."),
            [this] { miSettingsClick(); });
    QAction* hotKeys = LinkedItem(miService, QStringLiteral("miHotKeys"), actConfigureMenuShortcuts);
    // Set on the item after linking, so that the caption differs in this menu while the action
    // keeps its own text.
    hotKeys->setText(QStringLiteral("Горячие клавиши..."));
    if (FDM) {
        QMenu* comments = miService->addMenu(QStringLiteral("Добавить комментарий"));
        comments->menuAction()->setObjectName(QStringLiteral("miMakeComments"));
        LinkedItem(comments, QStringLiteral("miMakeCommentsCulvertProject"),
                   FDM->actMakeCommentsCulvertProject);
        LinkedItem(comments, QStringLiteral("miMakeCommentCulvert"), FDM->actMakeCommentCulvert);
        LinkedItem(comments, QStringLiteral("miMakeCommentCulvertVariant"),
                   FDM->actMakeCommentCulvertVariant);
        LinkedItem(miService, QStringLiteral("miHydraulicsToWord"), FDM->actHydraulicsToWord);
        LinkedItem(miService, QStringLiteral("miHydraulicsToExcel"), FDM->actHydraulicsToExcel);
    }

    // "&?".
    QMenu* help = miHelp();
    help->clear();
    QAction* documentation = OwnItem(help, QStringLiteral("miDocumentation"), QStringLiteral("&Документация"),
                                     [this] { miDocumentationClick(); });
    // The icon is taken by its position in the list; with a shorter list the item simply has no
    // icon.
    const QList<QIcon> images = CulvertActionImages();
    if (images.size() > 20)
        documentation->setIcon(images[20]);
    LinkedItem(help, QStringLiteral("miHelpWhatsNew"), actHelpWhatsNew);
    if (FDM)
        LinkedItem(help, QStringLiteral("miViewConstructionsLibrary"), FDM->actViewConstructionsLibrary);
    QAction* home =
        OwnItem(help, QStringLiteral("miHelpContents"), QStringLiteral("Домашняя &страница Kestronix"),
                [this] { miHelpContentsClick(); });
    home->setToolTip(QStringLiteral("Справка"));
    OwnItem(help, QStringLiteral("miSupport"), QStringLiteral("Техническая &поддержка"),
            [this] { miSupportClick(); });
    OwnItem(help, QStringLiteral("miQuestions"), QStringLiteral("&Вопросы и предложения"),
            [this] { miQuestionsClick(); });
    help->addSeparator();
    LinkedItem(help, QStringLiteral("miHelpAbout"), actHelpAbout);

    // Each menu goes in directly before the help menu, so the calls run in reading order: view,
    // culvert, service, then help at the end.
    QAction* before = help->menuAction();
    MenuRoot()->insertMenu(before, miView);
    MenuRoot()->insertMenu(before, miCulvert);
    MenuRoot()->insertMenu(before, miService);
}

// Makes the window on the first call and answers the same one later, so callers may call it
// whenever they need the window to exist. It also fills the view menu, which is empty until then.
TCulvertCadViewForm* TCulvertAppMainForm::CreateWorkingWindow() {
    if (FWorkingWindow)
        return FWorkingWindow;
    auto* form = new TCulvertCadViewForm(FDM);
    QMdiSubWindow* window = AddMdiChild(form);
    FWorkingWindow = form;
    // Registers the form for the code that reaches the working window without going through this
    // main window.
    SetCulvertCadViewForm(form);
    window->showMaximized();

    // The view commands of "&Вид" are the working window's.
    miView->clear();
    // Each view command gets an item of its own in the menu, named like the window items by
    // replacing the first three letters of the action's name.
    for (QAction* action : form->CadViewActions()) {
        auto* item = new QAction(miView);
        item->setObjectName(QStringLiteral("mi") + action->objectName().mid(3));
        LinkItemToAction(item, action);
        miView->addAction(item);
    }
    // While a point pick has the menus locked the window items stay out; LockMenus adds them when
    // the lock ends.
    if (!FMenusLocked)
        miView->addActions(FViewWindowItems);
    return form;
}

// Used around each wizard run of the New methods, so that the user cannot work in the culvert view
// meanwhile. It does nothing before the working window exists.
void TCulvertAppMainForm::SetWorkingWindowEnabled(bool enabled) {
    if (FWorkingWindow)
        FWorkingWindow->SetWindowEnabled(enabled);
}

// --- the data module's events

void TCulvertAppMainForm::BindDataModule() {
    if (!FDM)
        return;
    TDMCulverts& dm = *FDM;
    dm.OnNewProjectRequest = [this](TCulvertProject* project) { NewProject(project); };
    dm.OnNewCulvertRequest = [this](TCulvertProject* project) { NewCulvert(project); };
    dm.OnNewVariantRequest = [this](TCulvertProject* project, TCulvert* culvert) {
        NewCulvertVariant(project, culvert);
    };
    // Brings the combo box in line with the data module. The change handler runs only when the
    // shown text changed; it sets the current culvert again, and should that raise this event once
    // more, index and text already agree and the exchange ends.
    dm.OnCulvertSelected = [this](TCulvertProject*) {
        const int index = FindItem(tbiCBCulverts, FDM->CurrentCulvert());
        const QString before = tbiCBCulverts->currentText();
        if (tbiCBCulverts->currentIndex() != index)
            tbiCBCulverts->setCurrentIndex(index);
        // A text changed by code calls the change handler, which refills the variant list.
        if (tbiCBCulverts->currentText() != before)
            tbiCBCulvertsChange();
    };
    // Works like the culvert event above, but on the variant list, which has to hold the variants
    // of the current culvert by now; a variant not in it leaves the combo box without a selection.
    dm.OnVariantSelected = [this](TCulvertProject*, TCulvert*) {
        const int index = FindItem(tbiCBCulvertVariants, FDM->CurrentVariant());
        const QString before = tbiCBCulvertVariants->currentText();
        if (tbiCBCulvertVariants->currentIndex() != index)
            tbiCBCulvertVariants->setCurrentIndex(index);
        if (tbiCBCulvertVariants->currentText() != before)
            tbiCBCulvertVariantsChange();
    };
    dm.OnCulvertAdded = [this](TCulverts*, TCulvert* culvert) {
        AddItem(tbiCBCulverts, culvert->GetName(), culvert);
        SetModified(true);
    };
    dm.OnVariantAdded = [this](TCulvertVariants* list, TCulvertVariant* variant) {
        TCulvert* selected = ItemObject<TCulvert>(tbiCBCulverts, tbiCBCulverts->currentIndex());
        // Only variants of the culvert shown go into the list. One added to another culvert
        // appears when that culvert is chosen, as FillVariantCombo then reads all its variants.
        if (selected != nullptr && list != nullptr && &list->Culvert() == selected)
            AddItem(tbiCBCulvertVariants, variant->GetName(), variant);
        SetModified(true);
    };
    dm.OnCulvertRemoved = [this](TCulverts*, TCulvert* culvert) {
        const int index = FindItem(tbiCBCulverts, culvert);
        if (index >= 0)
            tbiCBCulverts->removeItem(index);
    };
    dm.OnVariantRemoved = [this](TCulvertVariants*, TCulvertVariant* variant) {
        const int index = FindItem(tbiCBCulvertVariants, variant);
        if (index >= 0)
            tbiCBCulvertVariants->removeItem(index);
    };
    // Both lists go, since the variants belonged to the culverts that were cleared.
    dm.OnCulvertsCleared = [this](TQfcObject*) {
        tbiCBCulverts->clear();
        tbiCBCulvertVariants->clear();
    };
    dm.OnCulvertRenamed = [this](TCulvert* culvert) {
        const int index = FindItem(tbiCBCulverts, culvert);
        if (index >= 0)
            tbiCBCulverts->setItemText(index, culvert->GetName());
    };
    dm.OnVariantRenamed = [this](TCulvertVariant* variant) {
        TCulvert* selected = ItemObject<TCulvert>(tbiCBCulverts, tbiCBCulverts->currentIndex());
        // A variant without an owner, or one of a culvert that is not shown, has no item in the
        // list.
        if (selected == nullptr || variant->Owner() == nullptr || &variant->Owner()->Culvert() != selected)
            return;
        const int index = FindItem(tbiCBCulvertVariants, variant);
        if (index >= 0)
            tbiCBCulvertVariants->setItemText(index, variant->GetName());
    };
    dm.OnProjectOpened = [this](TCulvertProject* project) { FillCombos(project); };
    dm.OnProjectSaved = [this](TCulvertProject*) { SetModified(false); };
    dm.OnChanged = [this](TQfcObject*) { SetModified(true); };
}

// Rebuilds both lists after a project was opened; a null project leaves them empty.
void TCulvertAppMainForm::FillCombos(TCulvertProject* project) {
    tbiCBCulverts->clear();
    if (project != nullptr) {
        TCulverts& culverts = project->GetCulverts();
        for (int32_t i = 0; i < culverts.GetCount(); ++i)
            AddItem(tbiCBCulverts, culverts.GetCulvert(i)->GetName(), culverts.GetCulvert(i));
    }
    // Needed even for the first item: Qt selects the first item added to an empty combo box by
    // itself, and this replaces that choice by the data module's current culvert, or by none.
    tbiCBCulverts->setCurrentIndex(FDM ? FindItem(tbiCBCulverts, FDM->CurrentCulvert()) : -1);
    tbiCBCulvertVariants->clear();
    FillVariantCombo();
    if (FDM)
        tbiCBCulvertVariants->setCurrentIndex(FindItem(tbiCBCulvertVariants, FDM->CurrentVariant()));
    MakeFirstCurrent(FDM ? FDM->GetProject() : nullptr);
    // Stays the last step, because making the first culvert current may raise events that mark the
    // project as modified, and a project just opened has no changes.
    SetModified(false);
}

// Only appends: the caller has to clear the list first, or the variants appear twice. With no
// culvert selected it adds nothing.
void TCulvertAppMainForm::FillVariantCombo() {
    TCulvert* culvert = ItemObject<TCulvert>(tbiCBCulverts, tbiCBCulverts->currentIndex());
    if (culvert == nullptr)
        return;
    TCulvertVariants& variants = culvert->GetVariants();
    for (int32_t i = 0; i < variants.GetCount(); ++i)
        AddItem(tbiCBCulvertVariants, variants.GetVariant(i)->GetName(), variants.GetVariant(i));
}

// Puts the first culvert and its first variant into the data module. The culvert goes first, so
// that the variant list can already hold its variants when the variant is set. An empty project
// changes nothing, and a culvert without variants leaves the variant alone.
void TCulvertAppMainForm::MakeFirstCurrent(TCulvertProject* project) {
    if (!FDM || project == nullptr || project->GetCulverts().GetCount() == 0)
        return;
    TCulvert* culvert = project->GetCulverts().GetCulvert(0);
    FDM->SetCurrentCulvert(culvert);
    if (culvert->GetVariants().GetCount() > 0)
        FDM->SetCurrentVariant(culvert->GetVariants().GetVariant(0));
}

// Run for the user's choice and, through OnCulvertSelected, for a choice made by code. The old
// variants go first; then the data module learns the culvert, and only after that is its current
// variant looked up, since changing the culvert may change the variant as well.
void TCulvertAppMainForm::tbiCBCulvertsChange() {
    tbiCBCulvertVariants->clear();
    TCulvert* culvert = ItemObject<TCulvert>(tbiCBCulverts, tbiCBCulverts->currentIndex());
    if (FDM) {
        // With no selection this passes null, and the variant list stays empty.
        FDM->SetCurrentCulvert(culvert);
        if (culvert != nullptr) {
            FillVariantCombo();
            // The variant the data module holds for this culvert, when it holds one of its variants.
            const int index = FindItem(tbiCBCulvertVariants, FDM->CurrentVariant());
            if (index >= 0)
                tbiCBCulvertVariants->setCurrentIndex(index);
        }
    }
    tbiCBCulverts->setToolTip(tbiCBCulverts->currentText());
}

// With no variant selected the data module gets null as its current variant.
void TCulvertAppMainForm::tbiCBCulvertVariantsChange() {
    if (FDM)
        FDM->SetCurrentVariant(
            ItemObject<TCulvertVariant>(tbiCBCulvertVariants, tbiCBCulvertVariants->currentIndex()));
    tbiCBCulvertVariants->setToolTip(tbiCBCulvertVariants->currentText());
}

// --- file name and modified state

void TCulvertAppMainForm::SetFileName(const QString& name) {
    // For "C:/Work/a.vtc" the title ends in " - a.vtc", without the folder; an empty name gives "
    // - <Не сохранен>" and makes the next save ask for a file.
    FFileName = name;
    setWindowTitle(CulvertApplicationTitle + QStringLiteral(" - ") +
                   (name.isEmpty() ? NotSavedCaption : QFileInfo(name).fileName()));
}

bool TCulvertAppMainForm::IsModified() const {
    // There is no separate flag: whatever enables or disables actProjectSave also decides whether
    // SaveChanges and DoClose ask about saving.
    return actProjectSave->isEnabled();
}

void TCulvertAppMainForm::SetModified(bool value) {
    actProjectSave->setEnabled(value);
}

// --- the flows

bool TCulvertAppMainForm::SaveChanges() {
    // The answer is true when the caller may go on: nothing to save, saved, or the user chose to
    // drop the changes.
    if (!IsModified())
        return true;
    switch (MessageDlg(SaveCurrentQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, this)) {
    case mrYes:
        // A save that was cancelled or failed stops the flow: nothing is lost.
        return ProjectSave();
    case mrNo:
        return true;
    // Cancel and any other way out of the question stop the caller's flow.
    default:
        return false;
    }
}

// Answers true only when the project was written. The modified state is not changed here; that is
// left to the OnProjectSaved handler.
bool TCulvertAppMainForm::ProjectSave() {
    if (FFileName.isEmpty())
        return ProjectSaveAs();
    try {
        if (!FDM)
            return false;
        FDM->SaveProject(FFileName);
        return true;
    } catch (const std::exception& e) {
        // The error is shown here and turned into false, so that SaveChanges and DoClose can stop
        // instead of losing the project.
        ReportActionError(e);
        return false;
    }
}

// Replaces spaces, dots and the characters Windows forbids in file names by underscores. "Km
// 1.5/2" in the folder "C:/P" gives "C:/P/Km_1_5_2.vtc"; as dots go too, the only extension is the
// one added here.
QString TCulvertAppMainForm::ProposedFileName(const QString& projectsFolder, const QString& projectName) {
    QString name = projectName;
    for (QChar& c : name)
        if (QStringLiteral(" \"*./:<>?\\|").contains(c))
            c = QLatin1Char('_');
    return WithSlash(projectsFolder) + name + QStringLiteral(".vtc");
}

bool TCulvertAppMainForm::ProjectSaveAs() {
    TCulvertProject* project = FDM ? FDM->GetProject() : nullptr;
    if (project == nullptr)
        return false;
    // A project that already has a file proposes that file; only a project never saved gets a name
    // made from its own.
    QString proposed = FFileName;
    if (proposed.isEmpty()) {
        QString folder;
        try {
            folder = GetProjectsDir();
        } catch (const std::exception&) {
            // When the projects folder cannot be had, the dialog still opens, in the user's home
            // folder.
            folder = QDir::homePath();
        }
        proposed = ProposedFileName(folder, project->Name());
    }
    QString chosen;
    if (!ChooseSaveFile(SaveDialogTitle, proposed, SaveDialogFilter, QStringLiteral("vtc"), chosen, this))
        return false;
    SetFileName(chosen);
    try {
        FDM->SaveProject(FFileName);
        return true;
    } catch (const std::exception& e) {
        ReportActionError(e);
        return false;
    }
}

void TCulvertAppMainForm::NewProject(TCulvertProject* project) {
    // Asked before the wizard starts, because the wizard works on the project itself and its
    // changes could not be taken back for saving afterwards.
    if (!SaveChanges())
        return;
    SetWorkingWindowEnabled(false);
    try {
        // Only the result 1 counts as finished; with any other result the file name and the
        // modified state are left as they were.
        if (RunCulvertWizard(TCulvertWizardMode::NewProject, nullptr, project, nullptr, nullptr) == 1) {
            // The new project must not be saved over the file of the one before it.
            SetFileName(QString());
            try {
                QDir::setCurrent(GetProjectsDir());
            } catch (const std::exception&) {
                // Without a projects folder the current folder stays.
            }
            // The working window has to exist before the first culvert is made current, so that it
            // can show it.
            CreateWorkingWindow();
            SetModified(true);
            MakeFirstCurrent(FDM ? FDM->GetProject() : nullptr);
            if (MessageDlg(SaveCreatedQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo, this) == mrYes)
                ProjectSaveAs();
        }
    } catch (...) {
        // Without this an exception would leave the working window disabled. It is thrown on, so
        // that the usual error handling still reports it.
        SetWorkingWindowEnabled(true);
        throw;
    }
    SetWorkingWindowEnabled(true);
}

// Adds a culvert to the project given. There is no question about saving, because the project
// stays the same one.
void TCulvertAppMainForm::NewCulvert(TCulvertProject* project) {
    SetWorkingWindowEnabled(false);
    try {
        RunCulvertWizard(TCulvertWizardMode::NewCulvert, nullptr, project, nullptr, nullptr);
    } catch (...) {
        SetWorkingWindowEnabled(true);
        throw;
    }
    SetWorkingWindowEnabled(true);
    SetModified(true);
}

// Adds a variant to the culvert given, with the working window disabled for the run of the wizard
// as in NewCulvert.
void TCulvertAppMainForm::NewCulvertVariant(TCulvertProject* project, TCulvert* culvert) {
    SetWorkingWindowEnabled(false);
    try {
        RunCulvertWizard(TCulvertWizardMode::NewVariant, this, project, culvert, nullptr);
    } catch (...) {
        SetWorkingWindowEnabled(true);
        throw;
    }
    SetWorkingWindowEnabled(true);
    SetModified(true);
}

// The question about saving comes before the choice of a file; Cancel there, or a failed save,
// means the open window does not appear at all.
void TCulvertAppMainForm::ProjectOpen() {
    if (!SaveChanges())
        return;
    QString chosen;
    switch (ExecuteOpenProject(FFileName, chosen)) {
    case mrOk:
        OpenChosen(chosen);
        break;
    // In the open window mrYes stands for a new project instead of a file, and the wizard takes
    // over.
    case mrYes:
        if (RunCulvertWizard(TCulvertWizardMode::NewProject, nullptr, FDM ? FDM->GetProject() : nullptr,
                             nullptr, nullptr) == 1)
            SetFileName(QString());
        break;
    default:
        break;
    }
}

void TCulvertAppMainForm::OpenChosen(const QString& chosen) {
    // The file name is the window's only once the project has opened: a later save must not write the
    // project kept after a failed open over the chosen file.
    if (FDM && FDM->OpenProject(chosen))
        SetFileName(chosen);
}

// --- messages

void TCulvertAppMainForm::HandleMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    switch (message) {
    case WM_USER:
        StartMessage();
        break;
    // wParam carries the address of a TCulvertVariant, so the message works only inside this
    // process and the variant has to live until it is handled. The window closes when there is no
    // application object or when the variant wizard answers false.
    case WM_EDITVARIANT: {
        TVeltaCulvertApplication* application = GetCulvertApplication();
        if (application == nullptr ||
            !application->RunVariantWizard(reinterpret_cast<TCulvertVariant*>(wParam)))
            close();
        break;
    }
    default:
        TAppMainForm::HandleMessage(message, wParam, lParam);
        break;
    }
}

// The first step once the window is up: it lets the user open a file or make a new project, and
// closes the program's window when neither is chosen.
void TCulvertAppMainForm::StartMessage() {
    // Done before the switch is tested, so that the start image goes in both cases.
    FreeStartImage();
    // With the switch q no question is asked, and the window keeps the new project made by its
    // constructor.
    if (FindCmdLineSwitch(CulvertProgramArguments(), QStringLiteral("q")))
        return;
    TFormOpenProject window;
    try {
        window.SetFolder(GetProjectsDir());
    } catch (const std::exception&) {
        // The window keeps the folder it shows by default.
    }
    // No SaveChanges here, unlike ProjectOpen: at the start there is nothing of the user's to save
    // yet.
    switch (window.Execute()) {
    case mrOk:
        OpenChosen(window.FileName());
        break;
    case mrYes:
        if (RunCulvertWizard(TCulvertWizardMode::NewProject, nullptr, FDM ? FDM->GetProject() : nullptr,
                             nullptr, nullptr) == 1) {
            SetFileName(QString());
            MakeFirstCurrent(FDM ? FDM->GetProject() : nullptr);
            if (MessageDlg(SaveCreatedQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo, this) == mrYes)
                ProjectSaveAs();
        } else {
            // A wizard that was not finished ends the program's start in the same way as leaving
            // the open window.
            close();
        }
        break;
    default:
        close();
        break;
    }
}

// --- closing

void TCulvertAppMainForm::DoClose(TCloseAction& Action) {
    // A hidden window closes without a question, as does one without changes. Setting Action to
    // caNone is what keeps the window open.
    if (isVisible() && IsModified()) {
        switch (MessageDlg(SaveCurrentQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel, this)) {
        case mrYes:
            // A save that was cancelled or failed keeps the window and the project.
            if (!ProjectSave())
                Action = caNone;
            break;
        case mrNo:
            break;
        default:
            Action = caNone;
            break;
        }
    }
    if (Action != caNone) {
        // Ends a point pick's lock, so the menus and tool bars are back before the base window
        // does its closing work. Without a lock the call does nothing.
        LockMenus(false);
        // The drawing sheet shown last goes with the window.
        const QList<QWidget*> children = MdiChildren();
        // Searched from the end, and only the first sheet found is closed, through its own close
        // command. The loop stops right after that, so it does not touch a child that the command
        // may have removed.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* sheet = qobject_cast<TFormDraftView*>(*it)) {
                sheet->tbiCloseClick();
                break;
            }
    }
    // Runs for either outcome and gets the final Action, caNone included.
    TAppMainForm::DoClose(Action);
}

void TCulvertAppMainForm::FormClosed() {
    // Set before the base class and OnClosed run, so that code called from them already finds the
    // window closed.
    FClosed = true;
    TAppMainForm::FormClosed();
    if (OnClosed)
        OnClosed();
}

// --- point pick

void TCulvertAppMainForm::LockMenus(bool locked) {
    // A repeated call with the same state changes nothing, which lets DoClose unlock without
    // asking whether a pick is running.
    if (locked == FMenusLocked)
        return;
    FMenusLocked = locked;
    // The view and help menus are left out of this list and stay usable during a point pick.
    for (QMenu* menu : {miProject(), miCulvert, miService}) {
        menu->menuAction()->setVisible(!locked);
        menu->menuAction()->setEnabled(!locked);
    }
    // The window items leave the view menu while locked (the view commands stay).
    if (locked) {
        // QWidget::removeAction only takes the items out of the menu and does not delete them, so
        // the same items can come back later.
        for (QAction* item : FViewWindowItems)
            miView->removeAction(item);
    } else if (FWorkingWindow) {
        // Appended behind the view commands, the order CreateWorkingWindow made. Before there is a
        // working window the menu stays empty.
        miView->addActions(FViewWindowItems);
    }
    for (QToolBar* bar : {tbStandard(), tbCulverts}) {
        bar->setVisible(!locked);
        bar->setEnabled(!locked);
    }
    // QMainWindow offers a context menu that shows and hides tool bars and docks; it is blocked
    // during the lock, since it could bring the hidden bars back.
    setContextMenuPolicy(locked ? Qt::PreventContextMenu : Qt::DefaultContextMenu);
}

// --- help and service

bool TCulvertAppMainForm::OpenDocument(const QString& fileName) {
    // A missing file or a folder answers false without a try to open it, and the caller shows its
    // own message.
    if (!QFileInfo(fileName).isFile())
        return false;
    return ShellOpenUrl(QUrl::fromLocalFile(fileName).toString());
}

void TCulvertAppMainForm::miDocumentationClick() {
    QString folder;
    try {
        folder = GetSupportDir();
    } catch (const std::exception&) {
    }
    // An exception above leaves the folder empty, so a missing folder, a missing file and a failed
    // start all end in the same message.
    if (folder.isEmpty() || !OpenDocument(WithSlash(folder) + DocumentationFile))
        MessageDlg(DocumentationError, TMsgDlgType::mtError, mbOK, this);
}

void TCulvertAppMainForm::actHelpWhatsNewExecute() {
    QString folder;
    try {
        folder = GetSupportDir();
    } catch (const std::exception&) {
    }
    // Built before the test because the error message names the full path.
    const QString file = WithSlash(folder) + RevisionsFile;
    if (folder.isEmpty() || !OpenDocument(file))
        MessageDlg(Format(CannotStartFile, {file}), TMsgDlgType::mtError, mbOK, this);
}

// Reads one address from the machine hive, so an installation can replace it for all users. No
// application object, no key, no value, an empty value or an exception each give the default, so
// the menu command has an address in any case.
QString TCulvertAppMainForm::HelpAddress(const QString& name, const QString& defaultValue) const {
    try {
        TQapApplication* application = GetApplicationObject();
        if (application == nullptr)
            return defaultValue;
        platform::RegistryHive hive = platform::RegistryHive::Open(platform::HKEY_LOCAL_MACHINE);
        // A program key "Software\X" is read at "Software\X\Help".
        const platform::RegistryKey* key =
            hive.OpenKey(application->RegistryKey() + QLatin1Char('\\') + HelpAddressesKey);
        if (key == nullptr || !key->HasValue(name))
            return defaultValue;
        const QString value = key->ReadString(name);
        return value.isEmpty() ? defaultValue : value;
    } catch (const std::exception&) {
        return defaultValue;
    }
}

void TCulvertAppMainForm::miHelpContentsClick() {
    ShellOpenUrl(HelpAddress(HomePageValue, DefaultHomePage));
}

void TCulvertAppMainForm::miSupportClick() {
    ShellOpenUrl(HelpAddress(ProductPageValue, DefaultProductPage));
}

void TCulvertAppMainForm::miQuestionsClick() {
    ShellOpenUrl(HelpAddress(SupportMailValue, DefaultSupportMail));
}

void TCulvertAppMainForm::miSettingsClick() {
    TFormEnvOptsDlg dlg(this);
    // OK repaints the working window in the cross-section colour just stored.
    connect(&dlg, &TFormEnvOptsDlg::CrsBackgroundColorApplied, this, [this](int32_t) {
        if (FWorkingWindow)
            FWorkingWindow->ApplyBackgroundColor();
    });
    // The dialog is modal and lives on the stack; its signal connection ends with it on return.
    dlg.exec();
}

TAboutDlg* TCulvertAppMainForm::CreateAboutDialog() {
    return new TVeltaAboutDlg(this);
}

// --- ICulvertDialogs

void TCulvertAppMainForm::EditProject(TCulvertProject* project, int32_t mode) {
    // Like the other edit and clone methods below, it makes a fresh dialog for each call and does
    // nothing without a data module, which the dialog needs as a reference.
    if (FDM) {
        TCulvertOptionsDialog dlg(*FDM, this);
        dlg.EditProject(project, mode);
    }
}

void TCulvertAppMainForm::EditCulvert(TCulvert* culvert, int32_t mode) {
    if (FDM) {
        TCulvertOptionsDialog dlg(*FDM, this);
        dlg.EditCulvert(culvert, mode);
    }
}

void TCulvertAppMainForm::EditVariant(TCulvertVariant* variant, int32_t mode) {
    if (FDM) {
        TCulvertOptionsDialog dlg(*FDM, this);
        dlg.EditVariant(variant, mode);
    }
}

void TCulvertAppMainForm::CloneCulvert(TCulvertProject* project, TCulvert* culvert) {
    if (FDM) {
        TCulvertOptionsDialog dlg(*FDM, this);
        dlg.CloneCulvert(project, culvert);
    }
}

void TCulvertAppMainForm::CloneVariant(TCulvert* culvert, TCulvertVariant* variant) {
    if (FDM) {
        TCulvertOptionsDialog dlg(*FDM, this);
        dlg.CloneVariant(culvert, variant);
    }
}

// Chosen is written only for mrOk; with any other result the caller's string stays as it was, so
// the result has to be tested first.
int32_t TCulvertAppMainForm::ExecuteOpenProject(const QString& fileName, QString& chosen) {
    TFormOpenProject window;
    window.SetFileName(fileName);
    const int32_t result = window.Execute();
    if (result == mrOk)
        chosen = window.FileName();
    return result;
}

// Only runs the wizard and hands on its result, where 1 means finished. Unlike NewProject it asks
// nothing about saving and leaves file name, modified state and selection to the caller.
int32_t TCulvertAppMainForm::ExecuteNewProject(TCulvertProject* project) {
    return RunCulvertWizard(TCulvertWizardMode::NewProject, nullptr, project, nullptr, nullptr);
}

void TCulvertAppMainForm::ShowConstructionsLibrary() {
    TCulvertConstructionLibForm::Execute(MdiArea());
}
