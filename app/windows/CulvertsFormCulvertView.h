// The working window of the culvert program: the current culvert's road cross-section in a CAD view with
// a band of levels and distances below it, the project tree (left dock), the main-parameter panel (right
// dock), the errors-and-warnings window (bottom dock), the tool bars of the culvert commands and the
// status bar; it owns the works-quantities, design-levels and hydraulics windows. The data module keeps
// its contents up to date through ICulvertWorkingView; the window commands (show and hide its parts,
// expand and collapse the tree) are bound here, the other commands run in the data module.
#pragma once

#include "cadview/CrsSectionLayer.h"

#include "CulvertPointPick.h"
#include "CulvertWorkingView.h"
#include "DMCulverts.h"
#include "controls/MessageBoxes.h"
#include "qap/ui/QapFormCadView.h"

#include <QPointer>
#include <QTreeView>

class QAction;
class QActionGroup;
class QDockWidget;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStandardItem;
class QTextEdit;
class QToolButton;
class TFormViewHeights;
class TFormViewHydraulics;
class TFormViewBase;
class TFormViewTable;
class TQVclFloatEdit;

// The project tree: no in-place editing; a request to edit a node's text goes to OnEditRequest, and a
// right click selects the node under the mouse.
class TCulvertManagerTree : public QTreeView {
    Q_OBJECT
public:
    explicit TCulvertManagerTree(QWidget* parent = nullptr);
    using QTreeView::edit;
    std::function<void(const QModelIndex& index)> OnEditRequest;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class TCulvertCadViewForm : public TCadViewForm, public ICulvertWorkingView, public ICulvertPointPicker {
    Q_OBJECT
public:
    // DM: the data module whose tree, layers and commands the window shows (may be null).
    explicit TCulvertCadViewForm(TDMCulverts* dm, QWidget* owner = nullptr);
    ~TCulvertCadViewForm() override;

    // --- ICulvertWorkingView
    void RefreshMainParams() override;
    void RefreshHeights() override;
    void RefreshHydraulics() override;
    void RefreshEffortTable() override;
    TCustomCadView* CadView() const override;
    void SetStatusIcon(int32_t imageIndex) override;
    void SetStatusPanelHint(const QString& hint) override;
    void SetStatusBarHint(const QString& hint) override;
    void SetStageText(const QString& text) override;
    void SetInfoText(const TInfoText& text) override;
    void SetInfoStatusText(const QString& text) override;
    bool InfoVisible() const override;
    void SetInfoVisible(bool visible) override;
    void SetMainParamsDecimals(int32_t elevationDecimals, int32_t gradientDecimals) override;
    void ApplyFocusedEdit() override;
    void RepaintTree() override;
    void SetWindowEnabled(bool enabled) override;

    // The edit of the panel that has the focus, or null.
    TQVclFloatEdit* FocusedEdit() const;
    // Yes when the current variant's calculation state is not above Level, else the user's answer to
    // the recalculation question.
    TModalResult ConfirmRecalc(int32_t level);

    // The exit steps of the three edits (Enter runs them too; Escape restores the edit).
    void feChannelExit();
    void feDumpHeightExit();
    void feGradientExit();

    // Project tree: the selected node becomes current; the pop-up menu's items for a click at Pos
    // (viewport pixels); the text colour a node is drawn in (invalid: the default).
    void TreeSelectionChanged();
    void PrepareTreePopup(const QPoint& pos);
    QColor NodeColor(const QModelIndex& index) const;
    // A request to edit a node's text: the properties of the node's level instead.
    void TreeEditRequest(const QModelIndex& index);

    // Key-down of the window and its view: Up and Down move the current variant's pipe (Shift+Ctrl
    // the outlet end, Shift the inlet end, no modifier the whole pipe, Alt the gradient), each move
    // under the data module's update lock; every key fits the view to its layers first.
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    // Key-up of the view: the moved part is no longer highlighted.
    void FCadViewKeyUp();
    // Mouse-down in the view at a viewport pixel; true when it was used (a right click over the pipe
    // opens pmCadView with the position layer's mode).
    bool FCadViewMouseDown(Qt::MouseButton button, const QPoint& pixel);
    // The two items of pmCadView, for the mode of the right click that opened it.
    void imSetHeightClick();
    void miUstateClick();
    // A point pick: the tool bars, docks and position layer hide and panel 2 prompts for the point;
    // the first mouse button in the view answers its point, the first key a cancel.
    TCrsSectionLayer* StartPointPick() override;
    bool PickMode() const { return FPickMode; }
    void SetPickMode(bool value);

    // The position layer's mode at the last right click that opened pmCadView.
    int32_t pmCadViewTag = 0;

    // The background colour of the view and its band, from the user settings.
    void ApplyBackgroundColor();
    // The hidden export: the project saved under a chosen file.
    void ExportProject();
    // Panel 0: the cursor position at a pixel of the CAD view (empty when the view has no scale).
    void ShowCursorPosition(const QPoint& viewPixel);

    // --- parts (names as in the form description)
    TDMCulverts* DM() const { return FDM; }
    TCulvertManagerTree* tvCulvertManager;
    QDockWidget* dpCulvertManager;
    QDockWidget* dpCulvertParams;
    QDockWidget* dpInfo;
    QWidget* pCadView;
    QWidget* pCadViewBottomPanel;
    QWidget* pbCadViewBottom;
    QLabel* stStation;
    TQVclFloatEdit* feChannel;
    QLabel* stDeepeningChannel;
    TQVclFloatEdit* feDumpHeight;
    QLabel* stWallThickness;
    TQVclFloatEdit* feGradient;
    QLabel* stGradientCourse;
    QLabel* stRoadWidth;
    QLabel* stCrossCulvertLeftSlope;
    QLabel* stCrossCulvertRightSlope;
    QLabel* stCulvertLengthStart;
    QLabel* stCulvertLengthApportioned;
    QLabel* stCulvertDeviationLength;
    QLabel* stCulvertLengthLeft;
    QLabel* stCulvertLengthRight;
    QLabel* stCulvertLength0;
    QPushButton* btnApportionLength2;
    QTextEdit* reInfo;
    QStatusBar* sbStatusBar;
    QLabel* sbStatusPanel;
    // The three panels of the status bar.
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
    QLabel* StatusPanel2;
    QMenu* TBPopupMenu;
    QMenu* pmCadView;
    QMenu* pmInfo;
    QAction* imSetHeight;
    QAction* miUstate;
    QAction* miCopy;
    QAction* miPrint;
    QAction* actCrsShowFg;
    QAction* actCrsShowEg;
    QAction* tbiExport;
    // The tree pop-up's items, bound to the data module's commands.
    QAction* pmiSetSelectedVariant;
    QAction* pmiSetSelectedSeparator;
    QAction* pmiExpand;
    QAction* pmiCollapse;
    QAction* pmiDelete;
    QAction* pmiNewCulvert;
    QAction* pmiNewVariant;
    QAction* pmiCloneCulvert;
    QAction* pmiCloneVariant;
    QAction* pmiNewSeparator;
    QAction* pmiProjectOptions;
    QAction* pmiCulvertOptions;
    QAction* pmiVariantOptions;
    // The split buttons' drop-down items that show no image.
    QList<QAction*> DropDownItems;
    // Paints the band below the view (the current culvert's design or existing-ground section: its
    // elevations, its distances and slopes), with the project's precisions; answers the texts written.
    // When the longest elevation needs more room than the band has, the band grows to it.
    std::vector<TBandText> PaintBottomBand(QPainter& painter);
    TFormViewTable* FormViewTable() const { return FViewTable; }
    TFormViewHeights* FormViewHeights() const { return FViewHeights; }
    TFormViewHydraulics* FormViewHydraulics() const { return FViewHydraulics; }
    int32_t StatusIcon() const { return FStatusIcon; }

protected:
    void FormShown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateToolbars();
    QToolButton* SplitButton(QToolBar* bar, QAction* main, const QList<QAction*>& items);
    QAction* LinkedItem(QObject* owner, QAction* action);
    // Whether a command's drop-down item shows no image.
    bool DropDownImageless(const QAction* action) const;
    QWidget* CreateParamsPanel();
    void CreateInfoWindow();
    void CreateStatusBar();
    void BindWindowCommands();
    // Shows or hides a view window. Shown the first time, it is placed inside the CAD view's area beside
    // the view windows already shown (a window manager need not place it, and it covers no menu or tool
    // bar); later it keeps wherever the user left it.
    void ShowViewWindow(TFormViewBase* window, bool visible);
    void SetCrsMode(bool design);
    void PrintInfo();
    bool EditValue(TQVclFloatEdit* edit, double& value);

    // The data module may go first (it outlives the window in the program, not always in tests).
    QPointer<TDMCulverts> FDM;
    TFormViewTable* FViewTable;
    TFormViewHeights* FViewHeights;
    TFormViewHydraulics* FViewHydraulics;
    int32_t FStatusIcon = -1;
    bool FSyncingTree = false;
    bool FPickMode = false;
    Qt::ContextMenuPolicy FToolbarsMenuPolicy = Qt::DefaultContextMenu;
    int32_t FBackgroundColor = 0;
    friend class TBottomBand;
};
