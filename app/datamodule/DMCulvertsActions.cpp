// The culvert commands of the data module: the action list with captions, hints, images and start
// states. The requests for a new project, culvert and variant are raised here; the other commands get
// their handlers from the working window and the main window.
#include "CulvertActionImages.h"
#include "DMCulverts.h"

#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapShortcuts.h"

#include <QAction>

namespace {

// Turns one static table into the module's QAction objects, then attaches behaviour to them.
// CreateActions makes an action per row, stores its pointer in the matching public member and
// appends it to FActions, which Action() later searches by object name. Handlers are bound only
// after the loop, because binding needs the members filled. The three "new" commands do nothing
// themselves: they pass the active project on through the module's events, and BindHandlers is
// called last for further binding. The constant here is the Windows virtual-key code of F9, used
// by one row.
constexpr uint16_t VK_F9 = 0x78;

} // namespace

// Meant to run once per module: a second call would append a second set to FActions and move the
// member pointers to it, while Action() went on finding the first set by name.
void TDMCulverts::CreateActions() {
    // Fetched once before the loop; the Image column of the table is a zero-based index into this
    // list.
    const QList<QIcon> images = CulvertActionImages();
    // Plain actions are simple commands, Checkable ones are toggles that start off, and Checked
    // ones are toggles that start on.
    enum TStart { Plain, Checkable, Checked };
    struct TActionDef {
        // The address of the module's member pointer, not its value, so that the loop can write
        // the new action into the member. At this point the members are still null.
        QAction** Target;
        const char* Name;
        const char* Category;
        QString Caption;
        QString Hint;
        // -1 means no icon. Several rows may do without one, so a negative value is normal here.
        int Image;
        TStart Start;
        // Holds a key code in the TShortCut form rather than a QKeySequence. Only
        // actCulvertManagerView sets one; the other rows pass 0.
        TShortCut ShortCut;
    };
    // Row order becomes the order of FActions, and so of what Actions() returns. A new action
    // needs both a member in the class and a row here: without the row its member stays null and
    // Action() cannot find it.
    const TActionDef defs[] = {
        {&actWordReport,
         "actWordReport",
         "Reports",
         QStringLiteral("Создать ведомость в Word..."),
         {},
         3,
         Plain,
         0},
        {&actViewConstructionsLibrary,
         "actViewConstructionsLibrary",
         "Windows",
         QStringLiteral("&Библиотека конструкций"),
         {},
         20,
         Plain,
         0},
        {&actWordEffortTable,
         "actWordEffortTable",
         "Reports",
         QStringLiteral("Вывести таблицу объемов в Word"),
         {},
         -1,
         Plain,
         0},
        {&actWordEffortPitchingTable,
         "actWordEffortPitchingTable",
         "Reports",
         QStringLiteral("Вывести таблицу объемов работ по укреплению русла и откосов в Word"),
         {},
         -1,
         Plain,
         0},
        {&actCulvertHydraulicsView, "actCulvertHydraulicsView", "Windows",
         QStringLiteral("Гидравлические параметры"), QStringLiteral("Гидравлические параметры"), 7, Checkable,
         0},
        {&actWordBlockSpecificationBreackingTable,
         "actWordBlockSpecificationBreackingTable",
         "Reports",
         QStringLiteral("Вывести таблицу спецификаций демонтируемых блоков в Word"),
         {},
         -1,
         Plain,
         0},
        {&actWordBlockSpecificationTable,
         "actWordBlockSpecificationTable",
         "Reports",
         QStringLiteral("Вывести таблицу спецификаций блоков в Word"),
         {},
         -1,
         Plain,
         0},
        {&actWordDefaultTable,
         "actWordDefaultTable",
         "Reports",
         QStringLiteral("Вывести таблицу основных показателей в Word"),
         {},
         -1,
         Plain,
         0},
        {&actExpandCulvertManager,
         "actExpandCulvertManager",
         "CulvertManager",
         QStringLiteral("Развернуть все"),
         {},
         -1,
         Plain,
         0},
        {&actCollapsCulvertManager,
         "actCollapsCulvertManager",
         "CulvertManager",
         QStringLiteral("Свернуть все"),
         {},
         -1,
         Plain,
         0},
        {&actCulvertManagerView, "actCulvertManagerView", "CulvertManager",
         QStringLiteral("Структура проекта"), QStringLiteral("Структура проекта"), 5, Checked, VK_F9},
        {&actExcelBlockSpecificationBreackingTable,
         "actExcelBlockSpecificationBreackingTable",
         "Reports",
         QStringLiteral("Вывести таблицу спецификаций демонтируемых блоков в Excel"),
         {},
         -1,
         Plain,
         0},
        {&actDeleteCulvertManager,
         "actDeleteCulvertManager",
         "CulvertManager",
         QStringLiteral("Удалить"),
         {},
         16,
         Plain,
         0},
        {&actNewProject, "actNewProject", "New", QStringLiteral("Проект..."), {}, -1, Plain, 0},
        {&actNewCulvert, "actNewCulvert", "New", QStringLiteral("Новый объект..."),
         QStringLiteral("Создать новое сечение"), 14, Plain, 0},
        {&actNewCulvertVariant, "actNewCulvertVariant", "New", QStringLiteral("Новая конструкция трубы..."),
         QStringLiteral("Создать новый вариант конструкции трубы"), 15, Plain, 0},
        {&actProjectOptions, "actProjectOptions", "Options", QStringLiteral("Свойства проекта..."),
         QStringLiteral("Свойства проекта"), 10, Plain, 0},
        {&actCulvertOptions, "actCulvertOptions", "Options", QStringLiteral("Свойства объекта..."),
         QStringLiteral("Свойства объекта"), 11, Plain, 0},
        {&actCulvertVariantOptions, "actCulvertVariantOptions", "Options",
         QStringLiteral("Свойства конструкции трубы..."), QStringLiteral("Свойства конструкции трубы"), 12,
         Plain, 0},
        {&actApportionLength, "actApportionLength", "CulvertEdit", QStringLiteral("Рассчитать длину трубы"),
         QStringLiteral("Получить расчетную длину трубы"), 1, Plain, 0},
        {&actCulvertParamsView, "actCulvertParamsView", "Windows", QStringLiteral("Основные параметры"),
         QStringLiteral("Основные параметры"), 6, Checked, 0},
        {&actInfoView,
         "actInfoView",
         "Windows",
         QStringLiteral("Ошибки, предупреждения"),
         {},
         -1,
         Checked,
         0},
        {&actMakeCommentCulvertVariant, "actMakeCommentCulvertVariant", "Options",
         QStringLiteral("Параметры варианта трубы в комментарий"),
         QStringLiteral("Поместить параметры варианта трубы в комментарий"), 19, Plain, 0},
        {&actMakeCommentCulvert, "actMakeCommentCulvert", "Options",
         QStringLiteral("Параметры сечения в комментарий"),
         QStringLiteral("Поместить параметры объекта в комментарий"), 18, Plain, 0},
        {&actMakeCommentsCulvertProject, "actMakeCommentsCulvertProject", "Options",
         QStringLiteral("Параметры проекта в комментарий"),
         QStringLiteral("Поместить параметры проекта в комментарий"), 17, Plain, 0},
        {&actCulvertHeightsView, "actCulvertHeightsView", "Windows",
         QStringLiteral("Основные проектные отметки"), QStringLiteral("Основные проектные отметки"), 8,
         Checkable, 0},
        {&actEffortTableView, "actEffortTableView", "Windows", QStringLiteral("Таблица объемов работ"),
         QStringLiteral("Таблица объемов работ"), 9, Checkable, 0},
        {&actExcelReport,
         "actExcelReport",
         "Reports",
         QStringLiteral("Создать ведомость в Excel..."),
         {},
         2,
         Plain,
         0},
        {&actExcelEffortTable,
         "actExcelEffortTable",
         "Reports",
         QStringLiteral("Вывести таблицу объемов в Excel"),
         {},
         -1,
         Plain,
         0},
        {&actExcelEffortPitchingTable,
         "actExcelEffortPitchingTable",
         "Reports",
         QStringLiteral("Вывести таблицу объемов работ по укреплению русла и откосов в Excel"),
         {},
         -1,
         Plain,
         0},
        {&actExcelBlockSpecificationTable,
         "actExcelBlockSpecificationTable",
         "Reports",
         QStringLiteral("Вывести таблицу спецификаций блоков в Excel"),
         {},
         -1,
         Plain,
         0},
        {&actExcelDefaultTable,
         "actExcelDefaultTable",
         "Reports",
         QStringLiteral("Вывести таблицу основных показателей в Excel"),
         {},
         -1,
         Plain,
         0},
        {&actDraft, "actDraft", "Windows", QStringLiteral("Создать чертеж..."), {}, 4, Plain, 0},
        {&actSetSelectedVariant, "actSetSelectedVariant", "CulvertManager",
         QStringLiteral("Пометить конструкцию как окончательный вариант проектирования"),
         QStringLiteral("Пометить данный варант конструкции как окончательный"), 13, Plain, 0},
        {&actOpenProject, "actOpenProject", "CulvertProject", QStringLiteral("Открыть..."),
         QStringLiteral("Открыть"), 21, Plain, 0},
        {&actCloneCulvert,
         "actCloneCulvert",
         "New",
         QStringLiteral("Клонировать объект..."),
         {},
         22,
         Plain,
         0},
        {&actCloneCulvertVariant,
         "actCloneCulvertVariant",
         "New",
         QStringLiteral("Клонировать конструкцию трубы..."),
         {},
         23,
         Plain,
         0},
        {&actHydraulicsToWord,
         "actHydraulicsToWord",
         "Reports",
         QStringLiteral("Вывести гидравлические параметры в Word"),
         {},
         -1,
         Plain,
         0},
        {&actHydraulicsToExcel,
         "actHydraulicsToExcel",
         "Reports",
         QStringLiteral("Вывести гидравлические параметры в Excel"),
         {},
         -1,
         Plain,
         0},
        {&actMake3DModel, "actMake3DModel", "Options", QStringLiteral("Создать 3D модель"), {}, 24, Plain, 0},
    };
    for (const TActionDef& def : defs) {
        // The module is the QObject parent, so Qt deletes the actions together with it; the member
        // pointers and FActions only refer to them.
        auto* action = new QAction(def.Caption, this);
        // This is the key that Action() compares, so names must be unique: with a duplicate, only
        // the earlier row could be found.
        action->setObjectName(QLatin1String(def.Name));
        // QAction declares no such property, so Qt keeps it as a dynamic one, to be read back with
        // property("Category").
        action->setProperty("Category", QLatin1String(def.Category));
        // For rows with an empty hint, QAction falls back to showing its caption as the tooltip,
        // whereas the status tip below simply stays empty.
        action->setToolTip(def.Hint);
        action->setStatusTip(def.Hint);
        // The index is stored even when it is -1 or beyond the list, so the property can differ
        // from whether an icon was really set.
        action->setProperty("qapImageIndex", def.Image);
        // Guards both ends: -1 fails the first test, and an index past the end fails the second,
        // leaving the action without an icon instead of reading outside the list. Image 24 of
        // actMake3DModel, for example, needs a list of at least 25 images.
        if (def.Image >= 0 && def.Image < images.size())
            action->setIcon(images[def.Image]);
        action->setShortcut(ShortCutToKeySequence(def.ShortCut));
        // Must come before setChecked, since a checked state only takes effect on a checkable
        // action. True for both Checkable and Checked rows.
        action->setCheckable(def.Start != Plain);
        // Switching a Checked row on emits toggled, but nothing in this method has been connected
        // yet, so no command runs while the actions are being built.
        action->setChecked(def.Start == Checked);
        action->setEnabled(true);
        *def.Target = action;
        // Appending in the same pass keeps the list in step with the table and gives each action
        // exactly one entry.
        FActions.append(action);
    }
    // The event is tested when the action is triggered, not when it is bound, so the receiver may
    // be assigned after the module has been constructed. Until then the command does nothing.
    SetActionHandler(actNewProject, [this] {
        if (OnNewProjectRequest)
            OnNewProjectRequest(GetProject());
    });
    // GetProject() is called at each trigger, so the receiver gets the project active at that
    // moment. It can be null when there is none, and the receiver has to cope with that.
    SetActionHandler(actNewCulvert, [this] {
        if (OnNewCulvertRequest)
            OnNewCulvertRequest(GetProject());
    });
    // Also hands over the current culvert as the one to get the variant. It is null while no
    // culvert is current, and the event is still raised then.
    SetActionHandler(actNewCulvertVariant, [this] {
        if (OnNewVariantRequest)
            OnNewVariantRequest(GetProject(), FCurrentCulvert);
    });
    // Has to follow the loop: before it, the action members are null and there would be nothing to
    // bind to.
    BindHandlers();
}

// Looks an action up by its object name, with an exact, case-sensitive match. Names must be
// spelled as in the table, for instance "actCollapsCulvertManager".
QAction* TDMCulverts::Action(const QString& name) const {
    // A linear scan in table order that stops at the first match.
    for (QAction* action : FActions)
        if (action->objectName() == name)
            return action;
    // An unknown name is not an error here; callers must check for null before using the result.
    return nullptr;
}
