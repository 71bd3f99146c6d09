/*
 * Runs the main window of a culvert project: a cross-section view with a painted band below it,
 * the project tree, a parameter panel, a message window and three floating windows for levels,
 * hydraulics and quantities. It asks the data module for the current culvert and variant, shows
 * their values, and writes edits and keyboard moves back through the variant's setters. Choosing a
 * tree node makes its objects current, and the Refresh methods read whatever is current when they
 * are called. Commands are actions of the data module; tool bars, menus and closing docks trigger
 * them, and handlers bound here show or hide the parts. One event filter on the whole application
 * feeds the coordinate read-out, the moving of the pipe and the point pick. While a pick runs, the
 * next key or click in the window belongs to the pick and ends it.
 */
#include "CulvertsFormCulvertView.h"

#include "CulvertFormImages.h"
#include "CulvertReconstruction.h"
#include "CulvertsFormViews.h"
#include "CulvertsHeightDialogs.h"
#include "DMCulverts.h"

#include "CulvertsCulvertPosLayer.h"
#include "cadview/CadView.h"
#include "cadview/CrsSectionLayer.h"
#include "controls/ApplicationErrors.h"
#include "controls/FileChooser.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/CadGlobals.h"
#include "qap/ui/QapFormUtils.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int VK_F2 = Qt::Key_F2;
// The designed height of the band of levels and distances below the view.
constexpr int BottomBandHeight = 96;

QString Error() {
    return QStringLiteral("Ошибка");
}

// A number rounded to Decimals and printed in the shortest form. It is rounded as every "%.*f" text of
// the program is (the layout summary, the reports): halves away from zero, so that one length reads the
// same in the panel and in the summary (33.65 is "33.7" in both).
QString Num(double value, int32_t decimals) {
    // A NaN or an infinity has no decimals to round, so it goes straight to FloatToStr and skips
    // the trip through text.
    if (!std::isfinite(value))
        return FloatToStr(value);
    try {
        // Rounding is done by printing and reading back: 33.65 with one decimal prints as "33.7"
        // and is parsed as 33.7. FloatToStr then drops trailing zeros, so 12.00 is shown as 12.
        const double rounded = StrToFloat(Format(QStringLiteral("%.*f"), {decimals, value}));
        // A small negative value such as -0.001 with two decimals prints as "-0.00" and may come
        // back as negative zero. That compares equal to 0, so it is replaced by a plain 0.0 and
        // shows no minus sign.
        return FloatToStr(rounded == 0 ? 0.0 : rounded);
    } catch (const std::exception&) {
        // When the printed text cannot be read back, the unrounded value is shown instead of
        // passing the exception to the caller.
        return FloatToStr(value);
    }
}

// A value of the model rounded to Decimals; "Ошибка" when the model cannot give it (a construction
// whose library has no row for the variant's data).
template <typename F> QString Val(F value, int32_t decimals) {
    // The argument is a callable and not a number, so the model's getter runs inside this try.
    // With a plain value the getter would throw in the caller, and one failing field would stop
    // the rest of the refresh.
    try {
        return Num(value(), decimals);
    } catch (const std::exception&) {
        return Error();
    }
}

// What the hydraulics and levels windows say for a variant whose family computes no hydraulics (a pipe on
// a steep slope is not sized by the headwater computation), in place of blank fields without a word.
QString NoHydraulicsText() {
    return QStringLiteral("Тип трубы без гидравлического расчета");
}

// Whether Variant computes its hydraulics: its hydraulics table gets a row. A family that computes none
// (its values stay 0) fills no row, and its values are shown blank, never as 0. A failing fill leaves the
// fields to show their own errors.
bool ComputesHydraulics(TCulvertVariant& variant) {
    // The answer is found by trial: the variant fills a temporary table that is thrown away
    // afterwards, and the table is then asked whether it got a row.
    try {
        const QString structure = variant.GetHydraulicsStructure();
        // The record size and the field layout come from the same structure text, and both are set
        // before the variant fills the table.
        TArray data(FieldListRecSize(structure), nullptr);
        data.SetRecStructure(structure);
        variant.FillHydraulics(data);
        return data.RowCount() > 0;
    } catch (const std::exception&) {
        // Answering true sends the caller on to its fields, whose getters run one by one inside
        // Val, so each shows its own value or its own error.
        return true;
    }
}

QColor BgrColor(int32_t color) {
    // The lowest byte is red and the third byte is blue. 0x0000FF therefore gives QColor(255, 0,
    // 0), which is red.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// A read-only sunken field of the panel.
QLabel* NewField(QWidget* parent, const char* name, const QString& hint = QString()) {
    auto* field = new QLabel(parent);
    field->setObjectName(QLatin1String(name));
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setToolTip(hint);
    return field;
}

// A dock whose close by the user is reported.
class TClosableDock : public QDockWidget {
public:
    TClosableDock(const QString& title, QWidget* parent) : QDockWidget(title, parent) {}
    // Called after an accepted close event. Hiding the dock with setVisible(false) sends no close
    // event, so the window commands can hide a dock without being called back from here.
    std::function<void()> OnClose;

protected:
    void closeEvent(QCloseEvent* event) override {
        // The base class decides first whether the close is accepted; a refused close leaves the
        // dock open and reports nothing.
        QDockWidget::closeEvent(event);
        if (event->isAccepted() && OnClose)
            OnClose();
    }
};

// Draws the tree's nodes with the image of their level and the red mark of their drawn state.
class TCulvertTreeDelegate : public QStyledItemDelegate {
public:
    // The form is the parent of the delegate, so the delegate is deleted with it and FForm stays
    // valid for as long as the delegate paints.
    TCulvertTreeDelegate(TCulvertCadViewForm* form) : QStyledItemDelegate(form), FForm(form) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // A node without an image number keeps the option as the base class prepared it. Otherwise
        // the icon is replaced and the decoration flag is set, since the style leaves no room for
        // an icon without that flag.
        const QVariant image = index.data(TDMCulverts::NodeImageRole);
        if (image.isValid()) {
            option->icon = StructImage(image.toInt());
            option->features |= QStyleOptionViewItem::HasDecoration;
        }
        // NodeColor returns an invalid colour for an unmarked node, and the tree's own text colour
        // is used then.
        const QColor color = FForm->NodeColor(index);
        option->palette.setBrush(QPalette::Text,
                                 color.isValid() ? QBrush(color) : FForm->tvCulvertManager->palette().text());
    }

private:
    TCulvertCadViewForm* FForm;
};

// The paint box of the band below the view.
} // namespace

// All drawing is done by the form's PaintBottomBand. That method also returns the texts it drew,
// and a paint event has no use for the list and drops it.
class TBottomBand : public QWidget {
public:
    TBottomBand(TCulvertCadViewForm* form, QWidget* parent) : QWidget(parent), FForm(form) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        FForm->PaintBottomBand(painter);
    }

private:
    TCulvertCadViewForm* FForm;
};

// --- the tree

TCulvertManagerTree::TCulvertManagerTree(QWidget* parent) : QTreeView(parent) {}

// Takes the place of the view's in-place editing. AllEditTriggers is what Qt passes when editing
// is asked for from code, so it is let through whatever triggers are set. Another trigger has to
// be among the enabled ones: with selected-click and edit-key enabled, a double click alone opens
// nothing.
bool TCulvertManagerTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    (void)event;
    // Node texts are never edited in place: the request opens the node's properties instead.
    if (index.isValid() && (trigger == AllEditTriggers || (trigger & editTriggers()) != 0) && OnEditRequest) {
        OnEditRequest(index);
    }
    // False tells the view that no editor was opened, whether or not the request was passed on.
    return false;
}

void TCulvertManagerTree::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // A right press makes the node under the cursor current, so the pop-up menu that follows
        // refers to that node. A press on empty space leaves the current node as it was.
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // The base class does not see the right press, so the selection made above is not altered
        // by its own handling of the click.
        return;
    }
    QTreeView::mousePressEvent(event);
}

// --- creation

TCulvertCadViewForm::TCulvertCadViewForm(TDMCulverts* dm, QWidget* owner) : TCadViewForm(owner), FDM(dm) {
    // The widgets are built first and the data module is wired last, because the tree model, the
    // tool bars and the window commands all use widgets created above. With a null data module the
    // window still opens, with an empty tree and without those commands.
    setObjectName(QStringLiteral("CulvertCadViewForm"));
    setWindowTitle(QStringLiteral("Поперечный профиль"));
    setMinimumSize(800, 600);
    resize(1000, 700);

    // The CAD view moves into its panel, above the black band of levels and distances.
    TCadView* view = TCadViewForm::CadView();
    // takeCentralWidget gives the view back without deleting it, whereas setCentralWidget below
    // would delete a central widget still in place. The pointer read on the line above stays good
    // because of this.
    takeCentralWidget();
    pCadView = new QWidget(this);
    pCadView->setObjectName(QStringLiteral("pCadView"));
    auto* centre = new QVBoxLayout(pCadView);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    view->setParent(pCadView);
    centre->addWidget(view, 1);
    pCadViewBottomPanel = new QWidget(pCadView);
    pCadViewBottomPanel->setObjectName(QStringLiteral("pCadViewBottomPanel"));
    // This is the starting height only. PaintBottomBand raises it when the elevation texts need
    // more room and brings it back when they no longer do.
    pCadViewBottomPanel->setFixedHeight(BottomBandHeight);
    // Without automatic filling the Window colour that ApplyBackgroundColor puts into the palette
    // would not be painted.
    pCadViewBottomPanel->setAutoFillBackground(true);
    auto* band = new QVBoxLayout(pCadViewBottomPanel);
    band->setContentsMargins(0, 0, 0, 0);
    pbCadViewBottom = new TBottomBand(this, pCadViewBottomPanel);
    pbCadViewBottom->setObjectName(QStringLiteral("pbCadViewBottom"));
    band->addWidget(pbCadViewBottom);
    centre->addWidget(pCadViewBottomPanel);
    setCentralWidget(pCadView);
    view->SetFontName(QStringLiteral("ROMAND"));
    // The band is drawn with the view as its reference, so each repaint of the view asks for a
    // repaint of the band; otherwise the texts would lag behind a pan or zoom. The callback holds
    // this window, and the destructor clears it.
    view->OnPaint = [this](TCustomCadView*) { pbCadViewBottom->update(); };

    // The cross-section view mode.
    actCrsShowFg = new QAction(InfoImage(5), QStringLiteral("Показывать проектные данные"), this);
    actCrsShowFg->setObjectName(QStringLiteral("actCrsShowFg"));
    actCrsShowEg = new QAction(InfoImage(4), QStringLiteral("Показывать фактические данные"), this);
    actCrsShowEg->setObjectName(QStringLiteral("actCrsShowEg"));
    for (QAction* action : {actCrsShowFg, actCrsShowEg}) {
        action->setCheckable(true);
        action->setToolTip(action->text());
    }
    actCrsShowFg->setChecked(true);
    // The triggered signal comes from the user or from trigger(), not from setChecked. SetCrsMode
    // can therefore set the check marks of both actions without being called again.
    connect(actCrsShowFg, &QAction::triggered, this, [this] { SetCrsMode(true); });
    connect(actCrsShowEg, &QAction::triggered, this, [this] { SetCrsMode(false); });

    // Tree dock.
    dpCulvertManager = new TClosableDock(QStringLiteral("Структура проекта"), this);
    dpCulvertManager->setObjectName(QStringLiteral("dpCulvertManager"));
    tvCulvertManager = new TCulvertManagerTree(dpCulvertManager);
    tvCulvertManager->setObjectName(QStringLiteral("tvCulvertManager"));
    QFont treeFont(QStringLiteral("Tahoma"));
    treeFont.setPixelSize(11);
    tvCulvertManager->setFont(treeFont);
    tvCulvertManager->setHeaderHidden(true);
    tvCulvertManager->setIndentation(19);
    // These two triggers, a click on a node already selected and the platform's edit key, are the
    // ones the tree's edit method accepts from the user.
    tvCulvertManager->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    tvCulvertManager->setItemDelegate(new TCulvertTreeDelegate(this));
    tvCulvertManager->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree only reports which node was asked for; TreeEditRequest picks the command from the
    // node's level.
    tvCulvertManager->OnEditRequest = [this](const QModelIndex& index) { TreeEditRequest(index); };
    dpCulvertManager->setWidget(tvCulvertManager);
    addDockWidget(Qt::LeftDockWidgetArea, dpCulvertManager);

    // Parameter panel dock.
    dpCulvertParams = new TClosableDock(QStringLiteral("Основные параметры"), this);
    dpCulvertParams->setObjectName(QStringLiteral("dpCulvertParams"));
    dpCulvertParams->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    dpCulvertParams->setWidget(CreateParamsPanel());
    addDockWidget(Qt::RightDockWidgetArea, dpCulvertParams);
    resizeDocks({dpCulvertParams}, {272}, Qt::Horizontal);

    CreateInfoWindow();
    CreateStatusBar();

    // Pop-up menus.
    TBPopupMenu = new QMenu(this);
    TBPopupMenu->setObjectName(QStringLiteral("TBPopupMenu"));
    pmCadView = new QMenu(this);
    pmCadView->setObjectName(QStringLiteral("pmCadView"));
    // Both items act on the part of the pipe recorded in pmCadViewTag at the moment the menu was
    // opened, not on the layer's mode at the time of the click.
    imSetHeight = pmCadView->addAction(QStringLiteral("Назначить отметку..."));
    imSetHeight->setObjectName(QStringLiteral("imSetHeight"));
    miUstate = pmCadView->addAction(QStringLiteral("Юстировать..."));
    miUstate->setObjectName(QStringLiteral("miUstate"));
    connect(imSetHeight, &QAction::triggered, this, [this] { imSetHeightClick(); });
    connect(miUstate, &QAction::triggered, this, [this] { miUstateClick(); });

    // The view windows; a window the user closes unchecks its command through the command itself.
    FViewTable = new TFormViewTable(this);
    FViewHeights = new TFormViewHeights(this);
    FViewHydraulics = new TFormViewHydraulics(this);

    if (FDM != nullptr) {
        tvCulvertManager->setModel(&FDM->Tree());
        // The tree shares the data module's selection model, so a node selected by the module and
        // one clicked by the user are the same selection. The model is set first because Qt takes
        // a selection model only if it belongs to the view's current model.
        tvCulvertManager->setSelectionModel(&FDM->TreeSelection());
        connect(&FDM->TreeSelection(), &QItemSelectionModel::currentChanged, this,
                [this] { TreeSelectionChanged(); });
        connect(tvCulvertManager, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
            // currentChanged is not sent when the clicked node is already current. Calling the
            // handler here makes the current objects match the node before the menu is prepared.
            TreeSelectionChanged();
            PrepareTreePopup(pos);
            TBPopupMenu->exec(tvCulvertManager->viewport()->mapToGlobal(pos));
        });
        FViewTable->OnClose = [this] { FDM->actEffortTableView->trigger(); };
        FViewHeights->OnClose = [this] { FDM->actCulvertHeightsView->trigger(); };
        FViewHydraulics->OnClose = [this] { FDM->actCulvertHydraulicsView->trigger(); };
        CreateToolbars();
        BindWindowCommands();
        // The data module receives the window last, since from this call on it can address the
        // window's parts through the working view.
        FDM->SetWorkingView(this);
    }

    // The coordinate read-out and F2 watch every event of the process.
    qApp->installEventFilter(this);
    // Registers the window as the one in which a page can ask for a point. The destructor takes
    // the registration back if this window still holds it.
    CulvertPointPick().SetPicker(this);
}

TCulvertCadViewForm::~TCulvertCadViewForm() {
    // A pick still running is cancelled, so the page that asked gets its answer and comes back.
    if (CulvertPointPick().Picker() == this) {
        if (FPickMode) {
            // The window returns to normal before the answer is given, so the page that asked goes
            // on with pick mode already off. The same order is kept for a pick ended by a key or
            // by a click.
            SetPickMode(false);
            CulvertPointPick().Answer(std::nullopt);
        }
        CulvertPointPick().SetPicker(nullptr);
    }
    qApp->removeEventFilter(this);
    // The callback updates the band, so it is removed before the widgets go; a late repaint of the
    // view would otherwise reach a deleted one.
    TCadViewForm::CadView()->OnPaint = nullptr;
    // The data module owns the layers: they leave the view with the window.
    if (FDM != nullptr && FDM->WorkingView() == this)
        FDM->SetWorkingView(nullptr);
    // The view windows were built with a pointer to this window, so they are deleted while it is
    // still whole.
    delete FViewTable;
    delete FViewHeights;
    delete FViewHydraulics;
}

// Needs a data module, since the pointer is dereferenced without a test. Commands are compared by
// identity, and one that is not listed keeps its image in the drop-down.
bool TCulvertCadViewForm::DropDownImageless(const QAction* action) const {
    const TDMCulverts& dm = *FDM;
    for (const QAction* a :
         {dm.actNewCulvert, dm.actCloneCulvert, dm.actNewCulvertVariant, dm.actCloneCulvertVariant,
          dm.actProjectOptions, dm.actCulvertOptions, dm.actCulvertVariantOptions,
          dm.actMakeCommentsCulvertProject, dm.actMakeCommentCulvert, dm.actMakeCommentCulvertVariant,
          dm.actCulvertHydraulicsView})
        if (a == action)
            return true;
    return false;
}

// Makes a separate action that follows a command. Icon, hint and visibility can then be changed on
// the item in one menu or bar, while the shared command keeps its own everywhere else.
QAction* TCulvertCadViewForm::LinkedItem(QObject* owner, QAction* action) {
    auto* item = new QAction(owner);
    LinkItemToAction(item, action);
    return item;
}

// The face of the button runs the main command at once and the arrow opens a menu of linked items.
// The main command is usually also the first item, as with the hydraulics button, whose menu holds
// the window command and the exports to Word and Excel.
QToolButton* TCulvertCadViewForm::SplitButton(QToolBar* bar, QAction* main, const QList<QAction*>& items) {
    auto* button = new QToolButton(bar);
    button->setDefaultAction(main);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(button);
    for (QAction* action : items) {
        QAction* item = LinkedItem(menu, action);
        menu->addAction(item);
        if (DropDownImageless(action)) {
            // These drop-down items show no image, also after their command changes.
            item->setIcon(QIcon());
            // Qt calls slots in the order in which they were connected. This connection is made
            // after LinkedItem, so the icon is cleared after anything the link did on the same
            // signal. The item is the context object, so the connection ends with it.
            connect(action, &QAction::changed, item, [item] { item->setIcon(QIcon()); });
            DropDownItems.append(item);
        }
    }
    button->setMenu(menu);
    bar->addWidget(button);
    return button;
}

void TCulvertCadViewForm::CreateToolbars() {
    TDMCulverts& dm = *FDM;
    tbxStandard()->show();

    QToolBar* calc = NewToolbar(QStringLiteral("tbxCalc"), QStringLiteral("Расчет/Отчеты"));
    calc->addAction(dm.actApportionLength);
    calc->addSeparator();
    calc->addAction(dm.actWordReport);
    calc->addAction(dm.actExcelReport);
    calc->addSeparator();
    calc->addAction(dm.actMake3DModel);
    calc->addSeparator();
    calc->addAction(dm.actDraft);

    QToolBar* windows = NewToolbar(QStringLiteral("tbxWindows"), QStringLiteral("Показать/скрыть окна"));
    windows->addAction(dm.actCulvertManagerView);
    windows->addAction(dm.actCulvertParamsView);
    SplitButton(windows, dm.actCulvertHydraulicsView,
                {dm.actCulvertHydraulicsView, dm.actHydraulicsToWord, dm.actHydraulicsToExcel});
    windows->addAction(dm.actCulvertHeightsView);
    windows->addAction(dm.actEffortTableView);

    QToolBar* options = NewToolbar(QStringLiteral("tbxOptions"), QStringLiteral("Свойства"));
    SplitButton(options, dm.actProjectOptions, {dm.actProjectOptions, dm.actMakeCommentsCulvertProject});
    SplitButton(options, dm.actCulvertOptions, {dm.actCulvertOptions, dm.actMakeCommentCulvert});
    SplitButton(options, dm.actCulvertVariantOptions,
                {dm.actCulvertVariantOptions, dm.actMakeCommentCulvertVariant});
    options->addSeparator();
    options->addAction(dm.actSetSelectedVariant);

    QToolBar* edit = NewToolbar(QStringLiteral("tbxAddDelete"), QStringLiteral("Добавить/Удалить"));
    tbiExport = new QAction(InfoImage(3), QStringLiteral("Экспорт"), this);
    tbiExport->setObjectName(QStringLiteral("tbiExport"));
    tbiExport->setVisible(false);
    connect(tbiExport, &QAction::triggered, this, [this] {
        // An exception must not leave a slot that Qt's event loop has called, so a failed export
        // is reported here.
        try {
            ExportProject();
        } catch (const std::exception& e) {
            ReportActionError(e);
        }
    });
    edit->addAction(tbiExport);
    edit->addSeparator();
    SplitButton(edit, dm.actNewCulvert, {dm.actNewCulvert, dm.actCloneCulvert});
    SplitButton(edit, dm.actNewCulvertVariant, {dm.actNewCulvertVariant, dm.actCloneCulvertVariant});
    edit->addSeparator();
    QAction* del = LinkedItem(edit, dm.actDeleteCulvertManager);
    // The hint is set on the linked item, so the command's own hint is unchanged wherever else the
    // command is shown.
    del->setToolTip(QStringLiteral("Удалить"));
    edit->addAction(del);

    QToolBar* help = NewToolbar(QStringLiteral("tbxHelp"), QStringLiteral("Справка"));
    QAction* library = LinkedItem(help, dm.actViewConstructionsLibrary);
    // The hint is set once now and again after each change of the command, in case the link has
    // copied the command's own hint over it.
    const auto libraryHint = [library] { library->setToolTip(QStringLiteral("Библиотека конструкций")); };
    libraryHint();
    connect(dm.actViewConstructionsLibrary, &QAction::changed, library, libraryHint);
    help->addAction(library);

    QToolBar* crs = NewToolbar(QStringLiteral("tbxCrossSection"), QStringLiteral("Вид поперечника"));
    crs->addAction(actCrsShowFg);
    crs->addAction(actCrsShowEg);

    // The tree's pop-up menu.
    const auto item = [this](QAction* action) {
        QAction* i = LinkedItem(TBPopupMenu, action);
        TBPopupMenu->addAction(i);
        return i;
    };
    pmiSetSelectedVariant = item(dm.actSetSelectedVariant);
    pmiSetSelectedSeparator = TBPopupMenu->addSeparator();
    pmiExpand = item(dm.actExpandCulvertManager);
    pmiCollapse = item(dm.actCollapsCulvertManager);
    // The delete item's caption follows the node's level: a plain item that runs the command.
    pmiDelete = TBPopupMenu->addAction(dm.actDeleteCulvertManager->icon(), QStringLiteral("Удалить..."));
    // The command is the context object, so the connection ends when the command is deleted. No
    // link keeps this item in step, so PrepareTreePopup copies the enabled state and sets the
    // caption before each showing.
    connect(pmiDelete, &QAction::triggered, dm.actDeleteCulvertManager,
            [this] { FDM->actDeleteCulvertManager->trigger(); });
    pmiNewCulvert = item(dm.actNewCulvert);
    pmiNewVariant = item(dm.actNewCulvertVariant);
    pmiCloneCulvert = item(dm.actCloneCulvert);
    pmiCloneVariant = item(dm.actCloneCulvertVariant);
    pmiNewSeparator = TBPopupMenu->addSeparator();
    pmiProjectOptions = item(dm.actProjectOptions);
    pmiCulvertOptions = item(dm.actCulvertOptions);
    pmiVariantOptions = item(dm.actCulvertVariantOptions);
}

QWidget* TCulvertCadViewForm::CreateParamsPanel() {
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbParams"));
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    // Starts a titled group and returns its grid. The second column takes the spare width, so the
    // captions stay narrow and the fields grow with the panel.
    const auto group = [&](const QString& title) {
        auto* box = new QGroupBox(title, body);
        auto* grid = new QGridLayout(box);
        grid->setColumnStretch(1, 1);
        layout->addWidget(box);
        return grid;
    };
    const auto row = [](QGridLayout* grid, const QString& caption, QWidget* field) {
        // A new grid already counts one row, so the first field of a group goes to row 1 and row 0
        // stays empty. Each later call takes the next row.
        const int r = grid->rowCount();
        grid->addWidget(new QLabel(caption, field->parentWidget()), r, 0);
        grid->addWidget(field, r, 1);
    };
    const auto edit = [&](const char* name, const QString& hint) {
        auto* e = new TQVclFloatEdit(body);
        e->setObjectName(QLatin1String(name));
        e->setToolTip(hint);
        // Keys pressed in the edit reach eventFilter, where Enter applies the value, Esc puts the
        // model's value back, and Up and Down move the pipe.
        e->installEventFilter(this);
        return e;
    };

    QGridLayout* place = group(QStringLiteral("Местоположение трубы:"));
    // Here and below the member is assigned inside the call, so one statement creates the field,
    // remembers it and places it.
    row(place, QStringLiteral("Пикет:"), stStation = NewField(body, "stStation"));
    row(place, QStringLiteral("Отметка русла, м:"),
        feChannel = edit("feChannel", QStringLiteral("Отметка русла, м")));
    row(place, QStringLiteral("Углубление русла, м:"),
        stDeepeningChannel =
            NewField(body, "stDeepeningChannel",
                     QStringLiteral("Углубление русла относительно существующей земли по оси")));
    row(place, QStringLiteral("Высота насыпи, м:"),
        feDumpHeight = edit("feDumpHeight", QStringLiteral("Расчетная высота насыпи, м")));
    row(place, QStringLiteral("Толщина стенки, мм:"), stWallThickness = NewField(body, "stWallThickness"));
    row(place, QStringLiteral("Уклон, ‰:"),
        feGradient = edit("feGradient", QStringLiteral("Уклон трубы, ‰")));
    row(place, QStringLiteral("Напр. водотока:"), stGradientCourse = NewField(body, "stGradientCourse"));
    row(place, QStringLiteral("Ширина дороги, м:"), stRoadWidth = NewField(body, "stRoadWidth"));

    QGridLayout* cross = group(QStringLiteral("Пересечение трубы:"));
    row(cross, QStringLiteral("с левым откосом:"),
        stCrossCulvertLeftSlope = NewField(body, "stCrossCulvertLeftSlope",
                                           QStringLiteral("Точка пересечения трубы с левым откосом насыпи")));
    row(cross, QStringLiteral("с правым откосом:"),
        stCrossCulvertRightSlope =
            NewField(body, "stCrossCulvertRightSlope",
                     QStringLiteral("Точка пересечения трубы с правым откосом насыпи")));

    QGridLayout* length = group(QStringLiteral("Длина трубы:"));
    row(length, QStringLiteral("Теоретическая, м:"),
        stCulvertLengthStart = NewField(body, "stCulvertLengthStart",
                                        QStringLiteral("Теоретическая длина трубы между откосами насыпи")));
    row(length, QStringLiteral("Практическая, м:"),
        stCulvertLengthApportioned = NewField(
            body, "stCulvertLengthApportioned",
            QStringLiteral("Практическая длина трубы вычисляется как сумма длин звеньев и швов между ними")));
    row(length, QStringLiteral("Отклонение, м:"),
        stCulvertDeviationLength =
            NewField(body, "stCulvertDeviationLength",
                     QStringLiteral("Отклонение практической длины трубы от теоретической")));
    row(length, QStringLiteral("Практ. дл. слева, м:"),
        stCulvertLengthLeft = NewField(body, "stCulvertLengthLeft",
                                       QStringLiteral("Практическая длина трубы от оси дороги влево")));
    row(length, QStringLiteral("Практ. дл. справа, м:"),
        stCulvertLengthRight = NewField(body, "stCulvertLengthRight",
                                        QStringLiteral("Практическая длина трубы от оси дороги вправо")));
    row(length, QStringLiteral("Дл. без оголовков, м:"),
        stCulvertLength0 = NewField(body, "stCulvertLength0", QStringLiteral("Длина трубы без оголовков")));

    btnApportionLength2 = new QPushButton(body);
    btnApportionLength2->setObjectName(QStringLiteral("btnApportionLength2"));
    if (FDM != nullptr) {
        connect(btnApportionLength2, &QPushButton::clicked, FDM->actApportionLength, &QAction::trigger);
        // The button copies only the enabled state of the command, and does so when the command
        // reports a change; its caption is its own.
        connect(FDM->actApportionLength, &QAction::changed, btnApportionLength2,
                [this] { btnApportionLength2->setEnabled(FDM->actApportionLength->isEnabled()); });
    }
    btnApportionLength2->setText(QStringLiteral("Расcчитать"));
    layout->addWidget(btnApportionLength2);
    layout->addStretch(1);

    // The same three handlers also run on Enter and from ApplyFocusedEdit, so each of them has to
    // cope with being called for a value that has not changed.
    feChannel->OnExit = [this](QObject*) { feChannelExit(); };
    feDumpHeight->OnExit = [this](QObject*) { feDumpHeightExit(); };
    feGradient->OnExit = [this](QObject*) { feGradientExit(); };
    scroll->setWidget(body);
    return scroll;
}

void TCulvertCadViewForm::CreateInfoWindow() {
    auto* dock = new TClosableDock(QStringLiteral("Предупреждения, ошибки"), this);
    dpInfo = dock;
    dpInfo->setObjectName(QStringLiteral("dpInfo"));
    dpInfo->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    auto* body = new QWidget(dpInfo);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    reInfo = new QTextEdit(body);
    reInfo->setObjectName(QStringLiteral("reInfo"));
    reInfo->setReadOnly(true);
    reInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The built-in menu is switched off because eventFilter opens pmInfo on a right press.
    reInfo->setContextMenuPolicy(Qt::NoContextMenu);
    // The mouse events of a scrolling text widget go to its viewport, so the filter is installed
    // there and not on reInfo itself.
    reInfo->viewport()->installEventFilter(this);
    layout->addWidget(reInfo, 1);
    sbStatusBar = new QStatusBar(body);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(false);
    sbStatusPanel = new QLabel(sbStatusBar);
    sbStatusBar->addWidget(sbStatusPanel, 1);
    layout->addWidget(sbStatusBar);
    dpInfo->setWidget(body);
    body->resize(700, 130);
    addDockWidget(Qt::BottomDockWidgetArea, dpInfo);
    resizeDocks({dpInfo}, {130}, Qt::Vertical);

    pmInfo = new QMenu(this);
    pmInfo->setObjectName(QStringLiteral("pmInfo"));
    miCopy = pmInfo->addAction(InfoImage(6), QStringLiteral("Копировать"));
    miCopy->setStatusTip(QStringLiteral("Копировать выделенный текст в буфер обмена"));
    miCopy->setToolTip(miCopy->statusTip());
    miPrint = pmInfo->addAction(InfoImage(7), QStringLiteral("Распечатать"));
    miPrint->setStatusTip(QStringLiteral("Распечатать текущую информацию"));
    miPrint->setToolTip(miPrint->statusTip());
    connect(miCopy, &QAction::triggered, reInfo, &QTextEdit::copy);
    connect(miPrint, &QAction::triggered, this, [this] { PrintInfo(); });
}

void TCulvertCadViewForm::CreateStatusBar() {
    QStatusBar* bar = StatusBar();
    // Panel 0 shows the cursor's coordinates, panel 1 the status icon that opens the message
    // window on a click, and panel 2 the stage text or, during a pick, the prompt.
    StatusPanel0 = new QLabel(bar);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFixedWidth(200);
    StatusPanel1 = new QLabel(bar);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setAlignment(Qt::AlignCenter);
    StatusPanel1->setFixedWidth(40);
    StatusPanel1->installEventFilter(this);
    // Panel 2 takes the rest of the bar's width, whatever its size.
    StatusPanel2 = new QLabel(bar);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    bar->addWidget(StatusPanel0);
    bar->addWidget(StatusPanel1);
    bar->addWidget(StatusPanel2, 1);
}

void TCulvertCadViewForm::BindWindowCommands() {
    TDMCulverts& dm = *FDM;
    // Connects a command to its handler and reports what the handler throws, so that no exception
    // reaches Qt's event loop. The handler is copied into the connection, because the argument of
    // bind ends with the call.
    const auto bind = [this](QAction* action, std::function<void(bool)> handler) {
        connect(action, &QAction::triggered, this, [handler](bool checked) {
            try {
                handler(checked);
            } catch (const std::exception& e) {
                ReportActionError(e);
            }
        });
    };
    // Each window command's checked state is already inverted when it runs: the part follows it.
    bind(dm.actCulvertManagerView, [this](bool checked) { dpCulvertManager->setVisible(checked); });
    bind(dm.actCulvertParamsView, [this](bool checked) { dpCulvertParams->setVisible(checked); });
    bind(dm.actInfoView, [this](bool checked) {
        dpInfo->setVisible(checked);
        // The messages and their totals are gathered when the window is shown. Hiding it leaves
        // the old text in place until the next showing.
        if (checked) {
            int32_t errors = 0, warnings = 0;
            FDM->FillInfoList(errors, warnings);
            SetInfoStatusText(Format(QStringLiteral("Ошибок: %d; Предупреждений: %d"), {errors, warnings}));
        }
    });
    bind(dm.actCulvertHeightsView, [this](bool checked) { ShowViewWindow(FViewHeights, checked); });
    bind(dm.actCulvertHydraulicsView, [this](bool checked) { ShowViewWindow(FViewHydraulics, checked); });
    bind(dm.actEffortTableView, [this](bool checked) {
        // The table is filled before the window changes its visibility, so it does not appear with
        // the contents of a variant chosen earlier.
        RefreshEffortTable();
        ShowViewWindow(FViewTable, checked);
    });
    bind(dm.actExpandCulvertManager, [this](bool) { tvCulvertManager->expandAll(); });
    bind(dm.actCollapsCulvertManager, [this](bool) { tvCulvertManager->collapseAll(); });

    // The dock has already closed itself, so the command only loses its check mark. setChecked
    // does not emit triggered, so the handler bound above does not run a second time. The casts
    // are right only as long as all three docks are created as TClosableDock.
    static_cast<TClosableDock*>(dpCulvertManager)->OnClose = [this] {
        FDM->actCulvertManagerView->setChecked(false);
    };
    static_cast<TClosableDock*>(dpCulvertParams)->OnClose = [this] {
        FDM->actCulvertParamsView->setChecked(false);
    };
    // Here the command is triggered instead of merely unchecked: that turns the check mark off,
    // runs the handler above with false, and reaches whatever else is connected to the command's
    // triggered signal.
    static_cast<TClosableDock*>(dpInfo)->OnClose = [this] { FDM->actInfoView->trigger(); };
}

void TCulvertCadViewForm::ShowViewWindow(TFormViewBase* window, bool visible) {
    // A window is placed on its first showing only. The mark is stored as a property of the window
    // itself, and later showings keep the place where the user left it.
    if (visible && !window->property("veltaPlaced").toBool()) {
        window->setProperty("veltaPlaced", true);
        // The frames of the other view windows now visible are collected, so the new window can be
        // placed without covering them.
        QList<QRect> taken;
        for (TFormViewBase* other : {static_cast<TFormViewBase*>(FViewTable),
                                     static_cast<TFormViewBase*>(FViewHeights),
                                     static_cast<TFormViewBase*>(FViewHydraulics)})
            if (other != window && other->isVisible())
                taken << other->frameGeometry();
        QWidget* viewport = CadView()->viewport();
        // The area is given in screen coordinates, as the frame geometries of the windows are; the
        // viewport's own coordinates could not be compared with them.
        const QRect area(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
        window->move(PlaceBeside(area, window->frameGeometry().size(), taken));
    }
    window->setVisible(visible);
}

// --- showing

void TCulvertCadViewForm::FormShown() {
    TCadViewForm::FormShown();
    ApplyBackgroundColor();
}

void TCulvertCadViewForm::ApplyBackgroundColor() {
    // A missing value, or no settings at all, leaves the background black.
    int32_t color = 0;
    try {
        color = GetCrsBackgroundColor();
    } catch (const std::exception&) {
        color = 0;
    }
    FBackgroundColor = color;
    // The view takes the number as it is, while the panel needs it turned into a QColor. Both are
    // set together, so that the band and the view above it have the same background.
    TCadViewForm::CadView()->SetColor(color);
    QPalette palette = pCadViewBottomPanel->palette();
    palette.setColor(QPalette::Window, BgrColor(color));
    pCadViewBottomPanel->setPalette(palette);
    pCadViewBottomPanel->update();
}

void TCulvertCadViewForm::changeEvent(QEvent* event) {
    TCadViewForm::changeEvent(event);
    // Each activation of the window gives the focus to the view, so the arrow keys move the pipe
    // at once. A panel edit does not keep the focus when the user comes back from another window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        TCadViewForm::CadView()->setFocus();
}

void TCulvertCadViewForm::resizeEvent(QResizeEvent* event) {
    TCadViewForm::resizeEvent(event);
}

// --- ICulvertWorkingView

TCustomCadView* TCulvertCadViewForm::CadView() const {
    return TCadViewForm::CadView();
}

void TCulvertCadViewForm::SetStatusIcon(int32_t imageIndex) {
    FStatusIcon = imageIndex;
    StatusPanel1->setPixmap(InfoImage(imageIndex).pixmap(16, 16));
}

void TCulvertCadViewForm::SetStatusPanelHint(const QString& hint) {
    StatusPanel1->setToolTip(hint);
}

void TCulvertCadViewForm::SetStatusBarHint(const QString& hint) {
    StatusBar()->setToolTip(hint);
}

void TCulvertCadViewForm::SetStageText(const QString& text) {
    StatusPanel2->setText(text);
}

void TCulvertCadViewForm::SetInfoText(const TInfoText& text) {
    // The old text goes first, and then each run is inserted with a format of its own, so
    // neighbouring runs keep their different colours.
    reInfo->clear();
    QTextCursor cursor(reInfo->document());
    for (const TInfoRun& run : text) {
        QTextCharFormat format;
        format.setForeground(BgrColor(run.Color));
        QString lines = run.Text;
        // Runs may carry Windows line ends; each pair is reduced to a single newline, so one line
        // end starts one new paragraph.
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        cursor.insertText(lines, format);
    }
}

void TCulvertCadViewForm::SetInfoStatusText(const QString& text) {
    sbStatusPanel->setText(text);
}

bool TCulvertCadViewForm::InfoVisible() const {
    // isHidden looks at whether the dock itself was hidden. isVisible would also be false while
    // the main window is not on screen, and the message window would then count as closed.
    return !dpInfo->isHidden();
}

void TCulvertCadViewForm::SetInfoVisible(bool visible) {
    // Changes the dock alone. The check mark of actInfoView is not touched here, so the caller has
    // to keep the two in step.
    dpInfo->setVisible(visible);
}

void TCulvertCadViewForm::SetMainParamsDecimals(int32_t elevationDecimals, int32_t gradientDecimals) {
    // The value is limited before it is narrowed to eight bits: -1 becomes 0 and 300 becomes 16.
    // Without the limit 300 would wrap round to 44.
    const auto decimals = [](int32_t value) { return uint8_t(std::clamp(value, 0, 16)); };
    feChannel->SetMaxDecLength(decimals(elevationDecimals));
    feDumpHeight->SetMaxDecLength(decimals(elevationDecimals));
    feGradient->SetMaxDecLength(decimals(gradientDecimals));
}

// Returns null when the focus is anywhere but in one of the three edits, so ApplyFocusedEdit then
// does nothing.
TQVclFloatEdit* TCulvertCadViewForm::FocusedEdit() const {
    QWidget* focus = QApplication::focusWidget();
    for (TQVclFloatEdit* edit : {feChannel, feDumpHeight, feGradient})
        if (focus == edit)
            return edit;
    return nullptr;
}

// A typed value reaches the variant when its edit is left. This applies it earlier, while the edit
// still has the focus, for a caller that needs the variant up to date.
void TCulvertCadViewForm::ApplyFocusedEdit() {
    TQVclFloatEdit* edit = FocusedEdit();
    if (edit == feChannel)
        feChannelExit();
    else if (edit == feDumpHeight)
        feDumpHeightExit();
    else if (edit == feGradient)
        feGradientExit();
}

void TCulvertCadViewForm::RepaintTree() {
    // A plain repaint is enough, because the delegate asks for each node's colour and image again
    // every time it draws.
    tvCulvertManager->viewport()->update();
}

void TCulvertCadViewForm::SetWindowEnabled(bool enabled) {
    setEnabled(enabled);
}

// --- the main-parameter panel

void TCulvertCadViewForm::RefreshMainParams() {
    // The panel is filled in three stages: the culvert's fields, the variant's input values, and
    // the lengths that exist only after a calculation. Each stage that finds its data missing
    // blanks its own fields, and the last two end the method early.
    const TCulvertPrecisions& p = CulvertPrecisions();
    const int32_t E = p.ElevPrec, D = p.DistPrec, C = p.CoordPrec;
    TCulvert* culvert = FDM ? FDM->CurrentCulvert() : nullptr;
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    if (culvert != nullptr) {
        stRoadWidth->setText(culvert->HasErrors() ? Error()
                                                  : Val([&] { return culvert->GetCrownWidth(); }, D));
        QString station;
        try {
            station = FormatPicket(culvert->Station());
        } catch (const std::exception&) {
            // A station that cannot be given is left blank, not shown as an error as the other
            // fields are.
            station.clear();
        }
        stStation->setText(station);
    } else {
        stRoadWidth->clear();
        stStation->clear();
    }
    // These five fields are results of the length calculation. They are blanked together while
    // there is no variant or its state is below 1.
    const QList<QLabel*> practical = {stCulvertLengthApportioned, stCulvertDeviationLength,
                                      stCulvertLengthLeft, stCulvertLengthRight, stCulvertLength0};
    if (v == nullptr) {
        for (TQVclFloatEdit* edit : {feChannel, feDumpHeight, feGradient}) {
            edit->setEnabled(false);
            edit->clear();
        }
        for (QLabel* field : {stDeepeningChannel, stWallThickness, stGradientCourse, stCrossCulvertLeftSlope,
                              stCrossCulvertRightSlope, stCulvertLengthStart})
            field->clear();
        for (QLabel* field : practical)
            field->clear();
        return;
    }
    // During a reconstruction the channel level and the gradient are locked and the fill height
    // stays open. FormKeyDown refuses to move the pipe in the same case, since a move changes just
    // those two locked values.
    const bool reconstruction = IsReconstructionOn(v);
    feChannel->setEnabled(!reconstruction);
    feGradient->setEnabled(!reconstruction);
    feDumpHeight->setEnabled(true);
    stDeepeningChannel->setText(Val([&] { return v->GetGroundLevelAtAxis(); }, E));
    feChannel->SetValue(v->GetChannel());
    feDumpHeight->SetValue(v->FillHeight());
    const double gradient = v->GetGradient();
    feGradient->SetValue(gradient);
    // The arrow follows the sign of the gradient: a positive one points left, zero and negative
    // ones point right.
    stGradientCourse->setText(gradient > 0 ? QStringLiteral(" \u2190") : QStringLiteral(" \u2192"));
    const bool errors = v->HasErrors();
    if (errors) {
        for (QLabel* field :
             {stWallThickness, stCrossCulvertLeftSlope, stCrossCulvertRightSlope, stCulvertLengthStart})
            field->setText(Error());
    } else {
        // The model's thickness is multiplied by 1000 for a field labelled in millimetres, so 0.16
        // is shown as 160.
        stWallThickness->setText(Val([&] { return v->GetWallThickness() * 1000; }, D));
        // Prints a crossing point with a fixed number of decimals, so trailing zeros stay, unlike
        // in Num: with two decimals -7.5 and 101.2 give "(-7.50; 101.20)". If the point cannot be
        // computed the whole field shows the error.
        const auto crossing = [C](TCulvertVariant* variant, bool inlet) {
            try {
                const TCadPos p = inlet ? variant->GetInletSlopePoint() : variant->GetOutletSlopePoint();
                return Format(QStringLiteral("(%.*f; %.*f)"), {C, p.X, C, p.Y});
            } catch (const std::exception&) {
                return Error();
            }
        };
        stCrossCulvertLeftSlope->setText(crossing(v, true));
        stCrossCulvertRightSlope->setText(crossing(v, false));
        stCulvertLengthStart->setText(Val([&] { return v->GetEndsLength(); }, D));
    }
    // Before a calculation there are no practical lengths, so the fields are blanked; lengths of
    // an earlier variant would otherwise stay on show.
    if (v->CalcState() < 1) {
        for (QLabel* field : practical)
            field->clear();
        return;
    }
    // The total length is asked of the model even when the variant has errors, while the four
    // fields after it show the error text at once in that case.
    stCulvertLengthApportioned->setText(Val([&] { return v->GetTotalLength(); }, D));
    stCulvertDeviationLength->setText(errors ? Error() : Val([&] { return v->GetExtraLength(); }, D));
    stCulvertLengthLeft->setText(errors ? Error() : Val([&] { return v->GetInletEndOffset(); }, D));
    stCulvertLengthRight->setText(errors ? Error() : Val([&] { return v->GetOutletEndOffset(); }, D));
    stCulvertLength0->setText(errors ? Error() : Val([&] { return v->GetSectionsLength(); }, D));
}

TModalResult TCulvertCadViewForm::ConfirmRecalc(int32_t level) {
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    // The question is asked only if a calculation beyond Level would be lost. With level 0 a
    // variant in state 0 is changed without a word, and one in state 1 asks first. Having no
    // variant also counts as agreement.
    if (v == nullptr || v->CalcState() <= level)
        return mrYes;
    return MessageDlg(
        QStringLiteral("При изменении данного параметра необходимо провести перерасчет трубы.\r\n"
                       "Продолжить?"),
        TMsgDlgType::mtWarning, mbYes | mbNo, this);
}

// Returns true only for a finite number. On false the caller must not use the value, which is then
// either untouched or not finite.
bool TCulvertCadViewForm::EditValue(TQVclFloatEdit* edit, double& value) {
    try {
        value = edit->Value();
    } catch (const std::exception&) {
        // The edit has shown why and put its last valid text back.
        return false;
    }
    return std::isfinite(value);
}

void TCulvertCadViewForm::feChannelExit() {
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    if (FDM == nullptr || FDM->CurrentCulvert() == nullptr || v == nullptr)
        return;
    try {
        double value = 0;
        // The order of the tests matters: the question comes last, so it is asked only for a valid
        // value that really differs. The tolerance follows the project's elevation precision, so
        // an untouched field whose text holds fewer decimals than the model does not count as an
        // edit.
        if (EditValue(feChannel, value) &&
            std::fabs(value - v->GetChannel()) >= PrecisionTolerance(CulvertPrecisions().ElevPrec) &&
            ConfirmRecalc(0) == mrYes)
            v->PutChannel(value);
        // The setter or the question may have led to another variant becoming current. The field
        // then belongs to that one and is left alone; otherwise it takes the model's value, which
        // also undoes a refused or invalid entry.
        if (FDM->CurrentVariant() == v)
            feChannel->SetValue(v->GetChannel());
    } catch (const std::exception& e) {
        ReportActionError(e);
    }
}

void TCulvertCadViewForm::feDumpHeightExit() {
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    if (v == nullptr)
        return;
    try {
        double value = 0;
        if (!EditValue(feDumpHeight, value)) {
            // A value that cannot be used is replaced by the variant's present fill height, and
            // nothing is asked.
            feDumpHeight->SetValue(v->FillHeight());
            return;
        }
        // The limit here is fixed and does not follow the project's precision: a change from 1.00
        // to 1.01 is applied, while a difference of 0.005 is taken for rounding and ignored.
        if (std::fabs(value - v->FillHeight()) > 0.009) {
            if (ConfirmRecalc(0) == mrYes)
                v->SetFillHeight(value);
            else
                feDumpHeight->SetValue(v->FillHeight());
        }
    } catch (const std::exception& e) {
        ReportActionError(e);
    }
}

void TCulvertCadViewForm::feGradientExit() {
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    if (v == nullptr)
        return;
    try {
        double value = 0;
        // As with the channel level, the question comes last. The fixed limit lets a step of 0.01
        // through and ignores the smaller differences that rounding of the shown text leaves.
        if (EditValue(feGradient, value) && std::fabs(value - v->GetGradient()) > 0.009 &&
            ConfirmRecalc(0) == mrYes)
            v->SetGradient(value);
        // Puts the accepted gradient or the old one into the field, unless another variant has
        // become current in the meantime.
        if (FDM->CurrentVariant() == v)
            feGradient->SetValue(v->GetGradient());
    } catch (const std::exception& e) {
        ReportActionError(e);
    }
}

// --- the view windows

void TCulvertCadViewForm::RefreshHeights() {
    TFormViewHeights& w = *FViewHeights;
    const int32_t E = CulvertPrecisions().ElevPrec;
    TCulvert* culvert = FDM ? FDM->CurrentCulvert() : nullptr;
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    // The road edges belong to the culvert, so they are shown even when no variant is selected.
    // The other levels come from the variant.
    if (culvert == nullptr) {
        w.stH1->clear();
        w.stH2->clear();
    } else if (culvert->HasErrors()) {
        w.stH1->setText(Error());
        w.stH2->setText(Error());
    } else {
        w.stH1->setText(Val([&] { return culvert->GetLeftRoadEdge().Y; }, E));
        w.stH2->setText(Val([&] { return culvert->GetRightRoadEdge().Y; }, E));
    }
    const QList<QLabel*> levels = {w.stH3, w.stH4, w.stH5, w.stH6, w.stH7, w.stH8, w.stH9, w.stGVV};
    // From here on the method stops at the first reason why levels are missing, in the order no
    // variant, wrong data, no calculation. The status line names that reason, so the user knows
    // what to do next.
    if (v == nullptr) {
        for (QLabel* field : levels)
            field->clear();
        w.SetStatusText(QStringLiteral("Не задана труба"));
        return;
    }
    if (v->HasErrors()) {
        for (QLabel* field : levels)
            field->setText(Error());
        w.SetStatusText(QStringLiteral("Неверно заданы начальные данные"));
        return;
    }
    w.stH3->setText(Val([&] { return v->GetUpperTopLevel(); }, E));
    w.stH8->setText(Val([&] { return v->GetFoundationBottomLevel(); }, E));
    // The two levels set just above do not need a calculation. The remaining six do, and they are
    // blanked so that values of another variant do not stay on show.
    if (v->CalcState() == 0) {
        for (QLabel* field : {w.stH4, w.stH5, w.stH6, w.stH7, w.stH9, w.stGVV})
            field->clear();
        w.SetStatusText(QStringLiteral("Не проведен расчет"));
        return;
    }
    w.stH4->setText(Val([&] { return v->GetUpperHeadLevel(); }, E));
    w.stH5->setText(Val([&] { return v->GetCamberLevelAt(0); }, E));
    w.stH6->setText(Val([&] { return v->GetLowerHeadLevel(); }, E));
    w.stH7->setText(Val([&] { return v->GetInletFoundationDepth(); }, E));
    w.stH9->setText(Val([&] { return v->GetOutletFoundationDepth(); }, E));
    // The headwater level stands on a depth the variant may not compute: blank then, not the head's level,
    // and the status says why.
    if (ComputesHydraulics(*v)) {
        w.stGVV->setText(Val([&] { return v->GetHeadwaterLevel(); }, E));
        w.SetStatusText(QString());
    } else {
        w.stGVV->clear();
        w.SetStatusText(NoHydraulicsText());
    }
}

void TCulvertCadViewForm::RefreshHydraulics() {
    TFormViewHydraulics& w = *FViewHydraulics;
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    const QList<QLabel*> fields = {w.stCriticalDepth, w.stCompactSectionDepth,
                                   w.stBackWater,     w.stCriticalGradient,
                                   w.stOutSpeed,      w.stCriticalSpeed};
    // A missing variant and one with errors are treated alike: all six fields go blank under the
    // same status text.
    if (v == nullptr || v->HasErrors()) {
        for (QLabel* field : fields)
            field->clear();
        w.SetStatusText(QStringLiteral("Не выбрана труба"));
        return;
    }
    // Values the variant does not compute are shown blank, not as 0, and the status says why.
    if (!ComputesHydraulics(*v)) {
        for (QLabel* field : fields)
            field->clear();
        w.SetStatusText(NoHydraulicsText());
        return;
    }
    const TCulvertPrecisions& p = CulvertPrecisions();
    // The calculation state is not tested here, unlike in RefreshHeights. Each getter runs inside
    // Val, so one that fails marks its own field and leaves the others readable.
    w.stCriticalDepth->setText(Val([&] { return v->GetCriticalDepth(); }, p.DistPrec));
    w.stCompactSectionDepth->setText(Val([&] { return v->GetInletDepth(); }, p.DistPrec));
    w.stBackWater->setText(Val([&] { return v->GetHeadwaterDepth(); }, p.DistPrec));
    w.stOutSpeed->setText(Val([&] { return v->GetOutletVelocity(); }, p.DistPrec));
    w.stCriticalSpeed->setText(Val([&] { return v->GetPipeVelocity(); }, p.DistPrec));
    // The critical gradient is the one value here that uses the precision for gradients; the
    // depths and speeds use the one for distances.
    w.stCriticalGradient->setText(Val([&] { return v->GetCriticalSlope(); }, p.GradePrec));
    w.SetStatusText(QString());
}

void TCulvertCadViewForm::RefreshEffortTable() {
    TFormViewTable& w = *FViewTable;
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    // An empty structure means that the variant has no quantities to list, which is handled like
    // having no variant: no table and no message.
    const QString structure = v ? v->GetWorksQuantitiesStructure() : QString();
    if (v == nullptr || structure.isEmpty()) {
        w.ClearTable();
        w.SetStatusText(QString());
        return;
    }
    try {
        TArray data(FieldListRecSize(structure), nullptr);
        data.SetRecStructure(structure);
        // Without a calculation, or with wrong data, the table keeps no rows and the status tells
        // the reason. The template is still shown below, so the user sees the form of the table
        // without figures.
        if (v->CalcState() < 1) {
            w.SetStatusText(QStringLiteral("Не проведен расчет трубы"));
        } else if (v->HasErrors()) {
            w.SetStatusText(QStringLiteral("Неверно заданы параметры трубы"));
        } else {
            v->FillWorksQuantities(data);
            w.SetStatusText(QString());
        }
        QString file = v->GetWorksQuantitiesTemplate();
        // A template given by a relative path is looked up in the directory returned by
        // GetHatsDir; an absolute path is used as it stands.
        if (QFileInfo(file).isRelative())
            file = QDir(GetHatsDir()).filePath(file);
        w.ShowTable(file, data, QStringLiteral("Таблица объемов работ"));
    } catch (const std::exception& e) {
        // A structure or template that cannot be read shows no table, and says why.
        w.ClearTable();
        w.SetStatusText(QString::fromUtf8(e.what()));
    }
}

// --- the project tree

void TCulvertCadViewForm::TreeSelectionChanged() {
    if (FDM == nullptr || FSyncingTree)
        return;
    // Making objects current selects their nodes again: those selection changes are the module's own.
    FSyncingTree = true;
    try {
        // The node's level decides what becomes current. Level 0 clears both objects, level 1 sets
        // a culvert without a variant, and level 2 takes the culvert from the parent node and the
        // variant from the node itself. Any other level changes nothing.
        QStandardItem* node = FDM->SelectedNode();
        switch (TDMCulverts::NodeLevel(node)) {
        case 0:
            FDM->SetCurrentCulvert(nullptr);
            FDM->SetCurrentVariant(nullptr);
            break;
        case 1:
            FDM->SetCurrentCulvert(dynamic_cast<TCulvert*>(TDMCulverts::NodeObject(node)));
            FDM->SetCurrentVariant(nullptr);
            break;
        case 2:
            // The culvert is made current before its variant. An object of an unexpected type
            // gives null through the cast, which then means that nothing is selected.
            FDM->SetCurrentCulvert(dynamic_cast<TCulvert*>(TDMCulverts::NodeObject(node->parent())));
            FDM->SetCurrentVariant(dynamic_cast<TCulvertVariant*>(TDMCulverts::NodeObject(node)));
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // The guard is taken off on this path too, and before the error is reported. Left on, it
        // would make the window ignore all later selections in the tree.
        FSyncingTree = false;
        ReportActionError(e);
        return;
    }
    FSyncingTree = false;
}

void TCulvertCadViewForm::PrepareTreePopup(const QPoint& pos) {
    if (FDM == nullptr)
        return;
    const QModelIndex selected = FDM->TreeSelection().currentIndex();
    bool onNode = false;
    if (selected.isValid()) {
        // A rectangle 100 pixels wide that starts at 0 covers 0 to 99; with the added pixel it
        // also covers 100.
        const QRect r = tvCulvertManager->visualRect(selected);
        // The node's rectangle with its right and bottom borders.
        onNode = QRect(r.topLeft(), r.size() + QSize(1, 1)).contains(pos);
    }
    // Beside the node the level is -1, which matches none of the tests below, so the menu then
    // offers only expanding and collapsing.
    const int32_t level = onNode ? TDMCulverts::NodeLevel(FDM->SelectedNode()) : -1;
    pmiSetSelectedVariant->setVisible(onNode && level == 2);
    pmiSetSelectedSeparator->setVisible(onNode && level == 2);
    pmiExpand->setVisible(!onNode);
    pmiCollapse->setVisible(!onNode);
    pmiDelete->setVisible(onNode);
    pmiDelete->setEnabled(FDM->actDeleteCulvertManager->isEnabled());
    // At the top level the same command carries the caption for clearing the data, and below it
    // the one for deleting.
    pmiDelete->setText(level == 0 ? QStringLiteral("Очистить данные...") : QStringLiteral("Удалить..."));
    pmiNewCulvert->setVisible(onNode && level == 0);
    pmiNewVariant->setVisible(onNode && level == 1);
    pmiCloneCulvert->setVisible(onNode && level == 1);
    pmiCloneVariant->setVisible(onNode && level == 2);
    // Items of commands hidden for an automation client stay hidden.
    for (QAction* item : {pmiNewCulvert, pmiNewVariant, pmiCloneCulvert, pmiCloneVariant})
        if (QAction* action = LinkedAction(item); action != nullptr && !action->isVisible())
            item->setVisible(false);
    // The separator is judged after the loop above, because that loop may hide the last of the
    // four items. An action's own visible flag is read, so the test works while the menu is still
    // closed.
    pmiNewSeparator->setVisible(pmiNewCulvert->isVisible() || pmiNewVariant->isVisible() ||
                                pmiCloneCulvert->isVisible() || pmiCloneVariant->isVisible());
    pmiProjectOptions->setVisible(onNode && level == 0);
    pmiCulvertOptions->setVisible(onNode && level == 1);
    pmiVariantOptions->setVisible(onNode && level == 2);
}

QColor TCulvertCadViewForm::NodeColor(const QModelIndex& index) const {
    // Each node carries two marks, one for its expanded and one for its collapsed state, so its
    // colour can change when it is opened or closed.
    const bool expanded = tvCulvertManager->isExpanded(index);
    const bool red =
        index.data(expanded ? TDMCulverts::NodeRedExpandedRole : TDMCulverts::NodeRedCollapsedRole).toBool();
    return red ? BgrColor(0x0000FF) : QColor();
}

void TCulvertCadViewForm::TreeEditRequest(const QModelIndex& index) {
    if (FDM == nullptr || !index.isValid())
        return;
    // The index serves only to choose the command by level. The triggered command is not given the
    // index, so it works on whatever the data module holds as current.
    switch (TDMCulverts::NodeLevel(FDM->Tree().itemFromIndex(index))) {
    case 0:
        FDM->actProjectOptions->trigger();
        break;
    case 1:
        FDM->actCulvertOptions->trigger();
        break;
    case 2:
        FDM->actCulvertVariantOptions->trigger();
        break;
    default:
        break;
    }
}

// --- the band, the cross-section mode, the errors window and the export

std::vector<TBandText> TCulvertCadViewForm::PaintBottomBand(QPainter& painter) {
    TCulvert* culvert = FDM ? FDM->CurrentCulvert() : nullptr;
    if (culvert == nullptr)
        return {};
    // The check mark of actCrsShowFg is the single source of the mode: set, it gives the design
    // section, otherwise the existing one. SetCrsMode keeps the second action opposite to it.
    const TSection& section = actCrsShowFg->isChecked() ? culvert->FgSection() : culvert->EgSection();
    // The band writes its numbers with the project's precisions, as every other window does.
    struct TProjectPrecisions {
        // The member initialisers run before the constructor's body, so the old global precisions
        // are saved before they are overwritten. The destructor puts them back on every way out,
        // exceptions included, and other code that reads these globals is not affected by the
        // painting.
        int32_t Coord = ::CoordPrec, Dist = ::DistPrec, Elev = ::ElevPrec, Grade = ::GradePrec;
        TProjectPrecisions() {
            const TCulvertPrecisions& p = CulvertPrecisions();
            ::CoordPrec = p.CoordPrec;
            ::DistPrec = p.DistPrec;
            ::ElevPrec = p.ElevPrec;
            ::GradePrec = p.GradePrec;
        }
        ~TProjectPrecisions() {
            ::CoordPrec = Coord;
            ::DistPrec = Dist;
            ::ElevPrec = Elev;
            ::GradePrec = Grade;
        }
    } precisions;
    constexpr int32_t ValueFontHeight = 20, ValueBottom = 32, Margin = 4;
    // At the designed height of 96 the elevations end at 96 - 32 = 64, and the distances take the
    // strip from 96 - 30 = 66 down to 95.
    const int h = pbCadViewBottom->height();
    TCustomCadView* view = CadView();
    std::vector<TBandText> texts =
        DrawProfileValueBand(view, painter, section, h - ValueBottom, 0xFFFFFF, ValueFontHeight);
    const std::vector<TBandText> distances = DrawProfileDistanceBand(
        view, painter, pbCadViewBottom->width(), section, h - 30, h - 1, 0xFFFFFF, 0xFFFFFF, 12);
    texts.insert(texts.end(), distances.begin(), distances.end());
    // The elevations run upwards from their row: the band is as high as the longest one needs (never
    // lower than designed), so that none is cut at its top.
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(ValueFontHeight);
    const QFontMetrics metrics(font);
    int longest = 0;
    // The widest elevation text is measured as printed with the project's precision, which is
    // still in force here. The texts stand upright, so their width becomes the height they need.
    for (int32_t i = 0; i < section.RowCount(); ++i)
        longest = std::max(longest, metrics.horizontalAdvance(
                                        FloatToStrF(section.GetPoint(i).Y, TFloatFormat::ffFixed, 15, ::ElevPrec)));
    // A longest text of 60 pixels needs 32 + 60 + 4 = 96, which just fits the designed band; one
    // of 70 pixels raises the band to 106.
    const int needed = std::max(BottomBandHeight, ValueBottom + longest + Margin);
    if (needed != pCadViewBottomPanel->height())
        QTimer::singleShot(0, pCadViewBottomPanel, [panel = pCadViewBottomPanel, needed] {
            panel->setFixedHeight(needed);
        });
    return texts;
}

void TCulvertCadViewForm::SetCrsMode(bool design) {
    // Both marks are set each time, because a click on the action already checked has just
    // unchecked it. One of the two modes is thus always on.
    actCrsShowFg->setChecked(design);
    actCrsShowEg->setChecked(!design);
    CadView()->Refresh();
    // The band shows the section of the chosen mode, so it has to be redrawn together with the
    // view.
    pbCadViewBottom->update();
}

void TCulvertCadViewForm::PrintInfo() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QTextDocument document;
    // The plain text is printed under the window's title, so the colours of the message runs do
    // not reach the paper.
    document.setPlainText(dpInfo->windowTitle() + QStringLiteral("\n\n") + reInfo->toPlainText());
    document.print(&printer);
}

void TCulvertCadViewForm::ExportProject() {
    if (FDM == nullptr)
        return;
    QString fileName;
    if (!ChooseSaveFile(QStringLiteral("Экспорт"), QStringLiteral("VtCulvert"),
                        QStringLiteral("Трубы (*.vtc)|*.vtc|Все файлы (*.*)|*.*"), QStringLiteral("vtc"),
                        fileName, this))
        return;
    // A failure to save is not caught here; it goes up to the handler of the export action, which
    // reports it. A cancelled dialog has already returned without a message.
    FDM->SaveProject(fileName);
}

void TCulvertCadViewForm::ShowCursorPosition(const QPoint& pixel) {
    TCustomCadView* view = CadView();
    // At such a small scale no coordinates are worked out, and the old read-out stays as it is.
    if (view->PixelsPerUnit() <= 0.001)
        return;
    // Two steps are needed: the pixel becomes a point in the view's own coordinates, and that
    // point becomes a global one. The point pick stops after the first step and answers with the
    // view's coordinates.
    const TCadPos global = view->MakeGlobal(view->UnScale(pixel.x(), pixel.y()));
    const int32_t c = CulvertPrecisions().CoordPrec;
    StatusPanel0->setText(QStringLiteral("X: ") + Num(global.X, c) + QStringLiteral("  Y: ") +
                          Num(global.Y, c));
}

// --- events

bool TCulvertCadViewForm::eventFilter(QObject* watched, QEvent* event) {
    // Returning true ends the event here, while a break hands it to the base class. The filter
    // sits on the whole application, so each case first has to test by the watched object whether
    // the event concerns this window. The same key press can come by several times, as Qt offers
    // an unhandled one to the parent widgets in turn.
    switch (event->type()) {
    case QEvent::MouseMove: {
        // Every mouse move of the process: the cursor position over the view, nothing elsewhere.
        TCustomCadView* view = CadView();
        if (view->PixelsPerUnit() <= 0.001)
            break;
        if (watched == view->viewport() || watched == view) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QPoint pixel = mouse->position().toPoint();
            // The view and its viewport have different origins, so a position reported for the
            // view is mapped to the viewport before it is converted.
            if (watched == view)
                pixel = view->viewport()->mapFrom(view, pixel);
            ShowCursorPosition(pixel);
        } else if (watched->isWidgetType()) {
            StatusPanel0->clear();
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        {
            TCustomCadView* view = CadView();
            const bool upDown = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
            // While a pick runs any key of the window cancels it, and goes no further.
            if (FPickMode && watched->isWidgetType() &&
                static_cast<QWidget*>(watched)->window() == window()) {
                FormKeyDown(key->key(), key->modifiers());
                return true;
            }
            // The window itself and its view take every key; the panel's edits pass Up and Down on.
            if (watched == view || watched == view->viewport() || watched == this ||
                (upDown && (watched == feChannel || watched == feDumpHeight || watched == feGradient))) {
                FormKeyDown(key->key(), key->modifiers());
                // Up and Down stop here, so they do not also scroll the view or move within an
                // edit. Other keys go on to their widget.
                if (upDown)
                    return true;
            }
        }
        if (key->key() == VK_F2 && FDM != nullptr && FDM->SelectedNode() != nullptr) {
            QWidget* focus = QApplication::focusWidget();
            TCustomCadView* view = CadView();
            if (focus != nullptr &&
                (focus == tvCulvertManager || focus == view || focus == view->viewport())) {
                // An unhandled F2 passes here again for each parent of the focused widget. Only
                // the pass for the focused widget itself is answered, so the properties open once.
                if (watched != focus)
                    break;
                TreeEditRequest(FDM->TreeSelection().currentIndex());
                return true;
            }
        }
        if (watched == feChannel || watched == feDumpHeight || watched == feGradient) {
            auto* edit = static_cast<TQVclFloatEdit*>(watched);
            // Enter applies the value without moving the focus, so the user can go on typing in
            // the same field.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (edit == feChannel)
                    feChannelExit();
                else if (edit == feDumpHeight)
                    feDumpHeightExit();
                else
                    feGradientExit();
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                // Esc drops what was typed by writing the variant's present value back. The key is
                // used up even when there is no variant.
                if (TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr)
                    edit->SetValue(edit == feChannel      ? v->GetChannel()
                                   : edit == feDumpHeight ? v->FillHeight()
                                                          : v->GetGradient());
                return true;
            }
        }
        break;
    }
    case QEvent::KeyRelease:
        // Letting a key go ends the move mode that FormKeyDown has set in the layer.
        if (watched == CadView() || watched == CadView()->viewport())
            FCadViewKeyUp();
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The view's click handler comes first and uses up the press if it ends a pick or opens
        // the pop-up menu. Otherwise the press goes on to the view as usual.
        if (watched == CadView()->viewport() &&
            FCadViewMouseDown(mouse->button(), mouse->position().toPoint()))
            return true;
        if (watched == StatusPanel1) {
            const QPoint p = mouse->position().toPoint();
            // Strictly inside the panel.
            if (p.x() > 0 && p.y() > 0 && p.x() < StatusPanel1->width() - 1 &&
                p.y() < StatusPanel1->height() - 1 && FDM != nullptr)
                FDM->actInfoView->trigger();
            return true;
        }
        if (watched == reInfo->viewport() && mouse->button() == Qt::RightButton) {
            // An empty message window gets no menu, and the copy item is usable only while some
            // text is selected.
            if (!reInfo->document()->isEmpty()) {
                miCopy->setEnabled(reInfo->textCursor().hasSelection());
                pmInfo->popup(reInfo->viewport()->mapToGlobal(mouse->position().toPoint()));
            }
            return true;
        }
        break;
    }
    default:
        break;
    }
    return TCadViewForm::eventFilter(watched, event);
}

// ---- Moving the pipe from the keyboard and by the view's pop-up menu

namespace {

// Whether the variant's construction accepts it (its messages are not wanted here).
bool PassesCheck(TCulvertVariant* v) {
    TCulvertConstruction* construction = v->Construction();
    // With no construction there is nothing to object to the variant, so it counts as accepted.
    if (construction == nullptr)
        return true;
    QString messages;
    return construction->CheckVariant(v->GetCulvertObject(), v, messages);
}

// When the two ends lie almost at the same X, dividing by their distance would give a huge or
// infinite gradient. Such a divisor is refused and the move is skipped.
bool UsableDivisor(double d) {
    return std::isfinite(d) && std::fabs(d) >= CulvertMoveMinDivisor;
}

} // namespace

void TCulvertCadViewForm::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (FPickMode) {
        SetPickMode(false);
        CulvertPointPick().Answer(std::nullopt);
        return;
    }
    TCustomCadView* view = CadView();
    // This runs for each key that arrives outside a pick, before the arrow keys are told apart
    // from the rest.
    view->SolveLimits();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    // Arrow keys of the numeric pad carry a flag of their own. It is removed so that they act like
    // the ordinary ones, while any modifier other than Shift, Alt and Ctrl stops the move.
    const Qt::KeyboardModifiers modifiers = shift & ~Qt::KeypadModifier;
    if (modifiers & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))
        return;
    // The pipe is not moved while a mouse button is held down.
    if (QApplication::mouseButtons() != Qt::NoButton)
        return;
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    if (v == nullptr || IsReconstructionOn(v))
        return;
    TCulvertPosLayer& L = FDM->PositionLayer();
    if (!L.Enabled())
        return;
    // The changes below refresh the views once, when the lock is put back.
    const bool saved = FDM->UpdateLock();
    FDM->SetUpdateLock(true);
    const double channelBefore = v->GetChannel(), gradientBefore = v->GetGradient();
    const int32_t stateBefore = v->CalcState();
    // The lock kept the variant's change events from the data module: a move that changed the variant
    // reports the change itself, so that the project counts as modified and Save offers itself.
    const auto reportChange = [&] {
        if (v->GetChannel() != channelBefore || v->GetGradient() != gradientBefore ||
            v->CalcState() != stateBefore)
            FDM->Changed(v);
    };
    try {
        // One key press is a step of 0.01, up or down. It changes the channel level or the level
        // of one end by that much, and the gradient by fifty times as much, which is 0.5.
        const double s = key == Qt::Key_Up ? 0.01 : -0.01;
        if (ConfirmRecalc(0) == mrYes) {
            const bool sh = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier,
                       alt = modifiers & Qt::AltModifier;
            const double C0 = v->GetChannel(), G0 = v->GetGradient();
            // Puts back what a refused move changed.
            auto undo = [&] {
                if (v->GetGradient() != G0)
                    v->SetGradient(G0);
                if (v->GetChannel() != C0)
                    v->PutChannel(C0);
            };
            // Tries a move and keeps it only if the construction accepts the result. A setter that
            // throws and a failed check both lead back to the former values, without a message to
            // the user.
            auto attempt = [&](const std::function<void()>& move) {
                try {
                    move();
                } catch (const std::exception&) {
                    undo();
                    return;
                }
                if (!PassesCheck(v))
                    undo();
            };
            if (sh) {
                // One end moves by s, the other keeps its level.
                const bool outlet = ctrl;
                L.SetMode(outlet ? TCulvertPosLayer::ModeOutlet : TCulvertPosLayer::ModeInlet);
                const TCadPos PI = v->GetInletSlopePoint(), PO = v->GetOutletSlopePoint();
                // The distance is taken from the kept end to the moving end, with its sign, so the
                // same formula below serves both ends.
                const double divisor = outlet ? PO.X - PI.X : PI.X - PO.X;
                const double keptX = outlet ? PI.X : PO.X;
                if (UsableDivisor(divisor)) {
                    // Take an inlet at X = -10, an outlet at X = 10 and Shift+Up. The divisor is
                    // -20 and g = 0.01 * 1000 / -20 = -0.5, so C rises by 0.005. The inlet level
                    // changes by 0.005 + (-10) * (-0.5) / 1000 = 0.01, and the outlet level by
                    // 0.005 - 0.005 = 0.
                    const double g = s * 1000 / divisor;
                    const double G = G0 + g, C = C0 - keptX * g / 1000;
                    if (g != 0 && std::isfinite(G) && std::isfinite(C))
                        attempt([&] {
                            v->SetGradient(G);
                            v->PutChannel(C);
                        });
                }
            } else if (!ctrl && !alt) {
                L.SetMode(TCulvertPosLayer::ModePipe);
                attempt([&] { v->PutChannel(C0 + s); });
            } else if (alt && !ctrl) {
                L.SetMode(TCulvertPosLayer::ModePipe);
                attempt([&] { v->SetGradient(G0 + 50 * s); });
            }
            // The layer's mode may have changed even if the move was undone, so the view is
            // repainted in either case.
            view->viewport()->update();
        }
    } catch (...) {
        // The lock is put back before the exception travels on; otherwise the data module would
        // stay locked and its views would no longer refresh. A change already made is still
        // reported.
        FDM->SetUpdateLock(saved);
        reportChange();
        throw;
    }
    FDM->SetUpdateLock(saved);
    reportChange();
}

void TCulvertCadViewForm::FCadViewKeyUp() {
    // During a pick the layer is hidden and its mode is left alone.
    if (FDM == nullptr || FPickMode)
        return;
    FDM->PositionLayer().SetMode(TCulvertPosLayer::ModeNone);
    CadView()->viewport()->update();
}

bool TCulvertCadViewForm::FCadViewMouseDown(Qt::MouseButton button, const QPoint& pixel) {
    if (FPickMode) {
        // The pixel is converted while the view still has its size from the pick. Ending the pick
        // brings the docks back, which changes the layout, and the same pixel could then stand for
        // another point. Any mouse button ends the pick.
        const TCadPos point = CadView()->UnScale(pixel.x(), pixel.y());
        SetPickMode(false);
        CulvertPointPick().Answer(point);
        return true;
    }
    if (button != Qt::RightButton || FDM == nullptr)
        return false;
    TCulvertPosLayer& L = FDM->PositionLayer();
    // The layer has a mode only while a move key is held down, so this menu opens on a right click
    // during a move. Without a mode the press is left to the view.
    if (L.Mode() == TCulvertPosLayer::ModeNone)
        return false;
    // The mode is copied before it is reset, because the menu items are clicked later and need to
    // know which part of the pipe was meant.
    pmCadViewTag = L.Mode();
    L.SetMode(TCulvertPosLayer::ModeNone);
    pmCadView->popup(QCursor::pos());
    return true;
}

void TCulvertCadViewForm::imSetHeightClick() {
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    if (v == nullptr)
        return;
    try {
        TFormSetHeight d(this);
        d.SetDecimals(CulvertPrecisions().ElevPrec);
        if (pmCadViewTag == TCulvertPosLayer::ModePipe) {
            // Moving the whole pipe involves no rotation, so the choice of the turning point is
            // fixed and disabled.
            d.SetRotationAboutMiddle(false);
            d.rgRotation()->setEnabled(false);
            d.SetHeight(v->GetChannel());
            d.exec();
            if (d.ModalResult() == mrOk)
                v->PutChannel(d.GetHeight());
        } else if (pmCadViewTag == TCulvertPosLayer::ModeInlet ||
                   pmCadViewTag == TCulvertPosLayer::ModeOutlet) {
            const bool inlet = pmCadViewTag == TCulvertPosLayer::ModeInlet;
            // The dialog starts from the present level of the chosen end, which is the height of
            // its crossing point with the slope.
            d.SetHeight(inlet ? v->GetInletSlopePoint().Y : v->GetOutletSlopePoint().Y);
            d.exec();
            if (d.ModalResult() != mrOk)
                return;
            const bool middle = d.IsRotationAboutMiddle();
            TCulvertEndMove move;
            // The new position is worked out into move first. If that fails the variant is left
            // exactly as it was.
            if (!CulvertSetEndLevel(*v, inlet, d.GetHeight(), middle, move))
                return;
            v->SetGradient(move.Gradient);
            // A turn about the middle changes the gradient alone. Otherwise the channel level has
            // to move as well, so it is set after the gradient.
            if (!middle)
                v->PutChannel(move.Channel);
        }
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TCulvertCadViewForm::miUstateClick() {
    TCulvertVariant* v = FDM ? FDM->CurrentVariant() : nullptr;
    if (v == nullptr)
        return;
    try {
        TFormUstate d(this);
        d.Variant = v;
        // The dialog adjusts the same part, whole pipe or one end, for which the menu was opened.
        d.SetAdjustMode(pmCadViewTag);
        d.exec();
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

// ---- Point pick

TCrsSectionLayer* TCulvertCadViewForm::StartPointPick() {
    // Null tells the caller that no pick was started, so no answer will follow.
    if (FDM == nullptr)
        return nullptr;
    // The method returns at once. The point comes later through CulvertPointPick, from a click in
    // the view, or as an empty answer when a key or the closing of the window cancels the pick.
    // The returned layer belongs to the data module.
    SetPickMode(true);
    return &FDM->CrossSectionLayer();
}

void TCulvertCadViewForm::SetPickMode(bool value) {
    // A repeated call with the same value must do nothing. Entering twice would save the pick's
    // own menu policy as the one to restore, and the tool bar menu would stay off after the pick.
    if (value == FPickMode)
        return;
    // Only the view stays usable: the tool bars and docks go (the standard one stays).
    for (const char* name : {"tbxAddDelete", "tbxOptions", "tbxCalc", "tbxWindows"})
        if (auto* bar = findChild<QToolBar*>(QLatin1String(name))) {
            bar->setEnabled(!value);
            bar->setVisible(!value);
        }
    const std::pair<QDockWidget*, QAction*> docks[] = {
        {dpInfo, FDM ? FDM->actInfoView : nullptr},
        {dpCulvertManager, FDM ? FDM->actCulvertManagerView : nullptr},
        {dpCulvertParams, FDM ? FDM->actCulvertParamsView : nullptr}};
    for (const auto& [dock, action] : docks) {
        dock->setEnabled(!value);
        // The docks are hidden directly and their commands keep their check marks, which serve as
        // the memory of what was open. After the pick a dock comes back only if its command is
        // checked, so one that the user had closed stays closed.
        dock->setVisible(!value && action != nullptr && action->isChecked());
    }
    if (FDM != nullptr) {
        // The pipe's position marks are taken off the view during the pick and come back
        // afterwards; the update makes the change visible at once.
        FDM->PositionLayer().SetVisible(!value);
        CadView()->viewport()->update();
    }
    StatusBar()->setEnabled(!value);
    SetStatusIcon(-1);
    if (value) {
        FToolbarsMenuPolicy = contextMenuPolicy();
        // The main window's context menu lists its tool bars and docks and could bring the hidden
        // ones back in the middle of a pick. The former policy is saved just before and restored
        // at the end.
        setContextMenuPolicy(Qt::PreventContextMenu);
        StatusPanel2->setText(QStringLiteral("Выберите точку начала/конца трубы. Для отмены нажмите Esc."));
    } else {
        setContextMenuPolicy(FToolbarsMenuPolicy);
        if (FDM != nullptr)
            FDM->UpdateStatus();
    }
    FPickMode = value;
}
