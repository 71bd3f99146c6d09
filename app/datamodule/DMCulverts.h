// The culvert data module: the non-visual hub between the culvert model and the windows. It holds the
// culvert commands (actions), the current culvert and variant, the code table of cross-section lines
// and the two layers of the working window's CAD view (the cross-section and the culvert position). It
// listens to the active project, its culverts and their variants and answers each change by updating
// the project tree, the layers, the working window's panel and view windows and the status; the changes
// the main window needs come out again as its own events.
//
// The project tree is a QStandardItemModel that mirrors the active project: the root node is the
// project, under it one node per culvert and under each culvert one node per variant, in list order.
// Each node's NodeObjectRole holds its model object; its marks (red for warnings or errors, bold for the
// final variant) are set when the tree is refreshed.
//
// The update lock holds the views back while a load, a wizard, a dialog or a keyboard move changes the
// model; clearing it rebinds the whole project and refreshes the views at once.
//
// The working window is reached through ICulvertWorkingView and may be absent.
#pragma once

#include "CulvertWorkingView.h"
#include "culverts/pages/CulvertPagesServices.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QItemSelectionModel;
class QStandardItem;
class QStandardItemModel;
class TCrsSectionLayer;
class TCulvert;
class TCulvertPosLayer;
class TCulvertProject;
class TCulverts;
class TCulvertVariant;
class TCulvertVariants;
class TQfcObject;
class TSection;
class TSmtCodes;
namespace office {
class ExcelSheet;
class WordApplication;
class WordDocument;
class WordParagraphs;
} // namespace office

// The data module is also the parameter pages' current-culvert service while it exists.
class TDMCulverts : public QObject, public ICulvertPagesCurrentCulvert {
    Q_OBJECT
public:
    // Roles of the project tree's nodes.
    enum TNodeRole {
        // The model object of the node (TCulvertProject, TCulvert or TCulvertVariant) as a quintptr.
        NodeObjectRole = Qt::UserRole + 1,
        // The node's image: 0 project, 1 culvert, 2 variant.
        NodeImageRole,
        // Red when the node is drawn expanded / collapsed (see RefreshTreeMarks).
        NodeRedExpandedRole,
        NodeRedCollapsedRole,
    };

    // Loads the code table from the support folder's "Codes.ini" when there is one, creates both layers
    // (visible) and listens to the application's active-project changes.
    explicit TDMCulverts(QObject* owner = nullptr);
    // Stops listening to the application and the active project, frees the layers and the code table.
    ~TDMCulverts() override;

    // --- events (each fired only when assigned)
    std::function<void(TCulvertProject* project)> OnCulvertSelected;
    std::function<void(TCulvertProject* project, TCulvert* culvert)> OnVariantSelected;
    std::function<void(TCulverts* list, TCulvert* culvert)> OnCulvertAdded;
    std::function<void(TCulverts* list, TCulvert* culvert)> OnCulvertRemoved;
    // The cleared list: a TCulverts or a TCulvertVariants.
    std::function<void(TQfcObject* list)> OnCulvertsCleared;
    std::function<void(TCulvertVariants* list, TCulvertVariant* variant)> OnVariantAdded;
    std::function<void(TCulvertVariants* list, TCulvertVariant* variant)> OnVariantRemoved;
    std::function<void(TCulvertVariant* variant)> OnVariantRenamed;
    std::function<void(TCulvert* culvert)> OnCulvertRenamed;
    std::function<void(TCulvertProject* project)> OnNewCulvertRequest;
    std::function<void(TCulvertProject* project)> OnNewProjectRequest;
    std::function<void(TCulvertProject* project, TCulvert* culvert)> OnNewVariantRequest;
    std::function<void(TCulvertProject* project)> OnProjectOpened;
    std::function<void(TCulvertProject* project)> OnProjectSaved;
    // The changed object: the project, a list, a culvert or a variant.
    std::function<void(TQfcObject* object)> OnChanged;

    // --- state
    TCulvert* CurrentCulvert() const override { return FCurrentCulvert; }
    TCulvertVariant* CurrentVariant() const { return FCurrentVariant; }
    bool UpdateLock() const { return FUpdateLock; }
    TSmtCodes& Codes() const { return *FCodes; }
    TCrsSectionLayer& CrossSectionLayer() const { return *FCrossSectionLayer; }
    TCulvertPosLayer& PositionLayer() const { return *FPositionLayer; }
    QStandardItemModel& Tree() const { return *FTree; }
    QItemSelectionModel& TreeSelection() const { return *FTreeSelection; }
    // The selected node, null when none; its level (0 project, 1 culvert, 2 variant, -1 none).
    QStandardItem* SelectedNode() const;
    static int32_t NodeLevel(const QStandardItem* node);
    static TQfcObject* NodeObject(const QStandardItem* node);
    // The text of the errors-and-warnings window as FillInfoList built it last.
    const TInfoText& InfoText() const { return FInfoText; }

    // The working window (null: none). Setting one puts both layers into its CAD view (the cross-section
    // layer first) with the font "ROMAND"; the previous one's view loses them. A working window that
    // closes sets null first, so that the module never reaches a freed window.
    ICulvertWorkingView* WorkingView() const { return FView; }
    void SetWorkingView(ICulvertWorkingView* view);

    // --- the project
    // The application's active project, or null.
    TCulvertProject* GetProject() const;
    // Makes Project the application's active project when it is another one (the previous one is freed).
    void SetProject(std::unique_ptr<TCulvertProject> project);
    // Opens the project file into a new active project and raises OnProjectOpened. A failure is shown in
    // an error box and answers false; the active project is then the one before, and the update lock is
    // as it was before the call. Callers take a file name for the project only on true.
    bool OpenProject(const QString& fileName);
    // Saves the active project under FileName (keeping a backup of the present file) and raises
    // OnProjectSaved. Failures pass on.
    void SaveProject(const QString& fileName);

    // --- current objects
    void SetCurrentCulvert(TCulvert* culvert);
    void SetCurrentVariant(TCulvertVariant* variant);
    void SetUpdateLock(bool value);
    // Raises OnChanged with Object: a command that changed the project under the update lock, whose
    // model events therefore reached nobody, reports its change through this.
    void Changed(TQfcObject* object);

    // --- binding and refreshing
    void ActiveProjectChanged();
    void BindProject(TCulvertProject* project);
    void BindCulvert(TCulvert* culvert);
    void BindVariant(TCulvertVariant* variant);
    void RefreshCrossSection(TCulvert* culvert);
    void RefreshVariantViews(TCulvertVariant* variant);
    // Needs the working window: the status icon, the errors-and-warnings text and window, the hints.
    void UpdateStatus();
    // Builds the errors-and-warnings text of the current objects (handing it to the working window when
    // there is one) and counts its errors and warnings.
    void FillInfoList(int32_t& errors, int32_t& warnings);
    // Sets the red and bold marks of a culvert's node and its variants' nodes, and the project node's.
    void RefreshTreeMarks(TCulvert* culvert);

    // The lines of the layout summary of a laid-out variant, each one line group of the errors-and-
    // warnings text. Reconstruction: the variant's reconstruction is on (left part stored negative).
    static QStringList LayoutSummary(TCulvertVariant& variant, bool reconstruction, int32_t distPrec);
    // The text of the calculation stage of a variant (empty for none).
    static QString StageText(const TCulvertVariant* variant);

    // --- the actions, in the order of the action list
    const QList<QAction*>& Actions() const { return FActions; }
    QAction* Action(const QString& name) const;

    QAction* actWordReport = nullptr;
    QAction* actViewConstructionsLibrary = nullptr;
    QAction* actWordEffortTable = nullptr;
    QAction* actWordEffortPitchingTable = nullptr;
    QAction* actCulvertHydraulicsView = nullptr;
    QAction* actWordBlockSpecificationBreackingTable = nullptr;
    QAction* actWordBlockSpecificationTable = nullptr;
    QAction* actWordDefaultTable = nullptr;
    QAction* actExpandCulvertManager = nullptr;
    QAction* actCollapsCulvertManager = nullptr;
    QAction* actCulvertManagerView = nullptr;
    QAction* actExcelBlockSpecificationBreackingTable = nullptr;
    QAction* actDeleteCulvertManager = nullptr;
    QAction* actNewProject = nullptr;
    QAction* actNewCulvert = nullptr;
    QAction* actNewCulvertVariant = nullptr;
    QAction* actProjectOptions = nullptr;
    QAction* actCulvertOptions = nullptr;
    QAction* actCulvertVariantOptions = nullptr;
    QAction* actApportionLength = nullptr;
    QAction* actCulvertParamsView = nullptr;
    QAction* actInfoView = nullptr;
    QAction* actMakeCommentCulvertVariant = nullptr;
    QAction* actMakeCommentCulvert = nullptr;
    QAction* actMakeCommentsCulvertProject = nullptr;
    QAction* actCulvertHeightsView = nullptr;
    QAction* actEffortTableView = nullptr;
    QAction* actExcelReport = nullptr;
    QAction* actExcelEffortTable = nullptr;
    QAction* actExcelEffortPitchingTable = nullptr;
    QAction* actExcelBlockSpecificationTable = nullptr;
    QAction* actExcelDefaultTable = nullptr;
    QAction* actDraft = nullptr;
    QAction* actSetSelectedVariant = nullptr;
    QAction* actOpenProject = nullptr;
    QAction* actCloneCulvert = nullptr;
    QAction* actCloneCulvertVariant = nullptr;
    QAction* actHydraulicsToWord = nullptr;
    QAction* actHydraulicsToExcel = nullptr;
    QAction* actMake3DModel = nullptr;

    // The twelve report actions that follow the variant's errors.
    QList<QAction*> ReportActions() const;

    // --- command handlers, each bound to its action (dialogs through CulvertDialogs(), answers through
    // the message boxes and the file chooser)
    void actSetSelectedVariantExecute(QObject* Sender);
    void actDeleteCulvertManagerExecute(QObject* Sender);
    // The delete of a program started by an automation client: the project holds the one culvert being
    // edited, and its final variant is never deleted.
    void actDeleteCulvertManagerForCOM(QObject* Sender);
    void actApportionLengthExecute(QObject* Sender);
    void actMake3DModelExecute(QObject* Sender);
    void actOpenProjectExecute(QObject* Sender);
    void actViewConstructionsLibraryExecute(QObject* Sender);
    void actProjectOptionsExecute(QObject* Sender);
    void actCulvertOptionsExecute(QObject* Sender);
    void actCulvertVariantOptionsExecute(QObject* Sender);
    void actMakeCommentsCulvertProjectExecute(QObject* Sender);
    void actMakeCommentCulvertExecute(QObject* Sender);
    void actMakeCommentCulvertVariantExecute(QObject* Sender);
    void actCloneCulvertExecute(QObject* Sender);
    void actCloneCulvertVariantExecute(QObject* Sender);
    // The drawing sheet of the current variant (laid out first when the user agrees); a sheet open
    // before is closed. Without a main window the sheet opens as a window of its own.
    void actDraftExecute(QObject* Sender);

    // --- reports: Word (.docx) and Excel (.xlsx) documents of the current variant, each saved once under
    // a new name in ReportsFolder() and opened with the desktop's program (see libs/platform/office)
    void actWordReportExecute(QObject* Sender);
    void actExcelReportExecute(QObject* Sender);
    void actWordDefaultTableExecute(QObject* Sender);
    void actWordEffortTableExecute(QObject* Sender);
    void actWordEffortPitchingTableExecute(QObject* Sender);
    void actWordBlockSpecificationTableExecute(QObject* Sender);
    void actWordBlockSpecificationBreackingTableExecute(QObject* Sender);
    void actExcelDefaultTableExecute(QObject* Sender);
    void actExcelEffortTableExecute(QObject* Sender);
    void actExcelEffortPitchingTableExecute(QObject* Sender);
    void actExcelBlockSpecificationTableExecute(QObject* Sender);
    void actExcelBlockSpecificationBreackingTableExecute(QObject* Sender);
    void actHydraulicsToWordExecute(QObject* Sender);
    void actHydraulicsToExcelExecute(QObject* Sender);
    // Adds a document to WordApplication and prepares it: A4 landscape with the report's margins, the
    // header with the date and time of ReportClock, the centred footer with the page fields, the font.
    void SetupWordDocument(office::WordApplication& WordApplication, office::WordDocument*& Document);
    // Applies the report's page setup and whole-sheet format to Sheet; a failure inside is ignored.
    void SetupExcelSheet(office::ExcelSheet& Sheet);
    // The local date and time the Word header shows (the current time when unset).
    std::function<QDateTime()> ReportClock;
    // The folder reports are saved in: "Reports" in the user's data folder.
    static QString ReportsFolder();

    // Started by an automation client: new project, new culvert and open are hidden and disabled, and
    // delete runs actDeleteCulvertManagerForCOM.
    bool StartedByAutomation() const { return FStartedByAutomation; }
    void SetStartedByAutomation(bool value);

    // The text of the layout report box of a laid-out variant.
    static QString LayoutReport(TCulvertVariant& variant, bool reconstruction, int32_t distPrec);
    // The 3D model file name proposed for a variant name: the characters a file name may not hold become
    // underscores.
    static QString Model3DFileName(const QString& variantName);

signals:
    // A model object is about to go: a removed culvert or variant, a cleared list, or null when another
    // project becomes active or the project loads anew. Windows showing a part of it close.
    void ModelObjectGone(TQfcObject* object);
    // The views of the current variant were brought up to date for Variant (none: no variant is
    // current): the windows that show one variant follow it.
    void VariantViewsRefreshed(TCulvertVariant* variant);

private:
    void CreateActions();
    void BindHandlers();
    void BindReportHandlers();
    // The lay-out check of the reports: asks to lay the current variant's pipe out when it is not, and
    // answers whether it is laid out now.
    bool CheckLayout();
    // The current variant once CheckLayout passes, else null. With Dismantled, a variant that has no
    // dismantled blocks is refused before the lay-out is asked for.
    TCulvertVariant* LaidOutVariant(bool dismantled = false);
    // One table of the current variant, written by WriteTable into a new Word document or Excel
    // workbook once CheckLayout passes.
    void WordTable(void (TCulvertVariant::*writeTable)(office::WordParagraphs&));
    void ExcelTable(int32_t (TCulvertVariant::*writeTable)(office::ExcelSheet&, int32_t));
    // Runs an options-dialog step with the working window disabled.
    void WithViewDisabled(const std::function<void()>& step);
    // The actions that follow the layout and the reports: layout, the twelve reports (and the sheet).
    void EnableVariantActions(bool enabled, bool withDraft);

    // Tree helpers.
    QStandardItem* Root() const;
    static QStandardItem* FindChildNode(QStandardItem* parent, const void* object);
    QStandardItem* CulvertNode(const TCulvert* culvert) const;
    QStandardItem* VariantNode(const TCulvertVariant* variant) const;
    QStandardItem* NewNode(const QString& text, TQfcObject* object, int32_t image);
    void SelectNode(QStandardItem* node);
    void AddCulvertNode(TCulvert* culvert);
    void AddVariantNode(QStandardItem* culvertNode, TCulvertVariant* variant);

    // Drops the current variant (and the position layer's) without refreshing anything.
    void ForgetCurrent();
    // The cross-section layer's lines of a culvert; with the line between the 268 and 269 points.
    void FillCrossSectionLines(TCulvert* culvert, bool withDitchLine);
    void FitView();
    void InvalidateView();
    void UnbindProject(TCulvertProject* project);

    // Model event handlers.
    void ProjectNameChanged(TCulvertProject* project);
    void ProjectBeforeLoad();
    void ProjectAfterLoad(TCulvertProject* project);
    void CulvertAdded(TCulverts* list, TCulvert* culvert);
    void CulvertRemoved(TCulverts* list, TCulvert* culvert);
    void CulvertsCleared(TCulverts* list);
    void CulvertNameChanged(TCulvert* culvert);
    void CulvertSectionChanged(TCulvert* culvert, TSection* section, bool ground);
    void VariantAdded(TCulvertVariants* list, TCulvertVariant* variant);
    void VariantRemoved(TCulvertVariants* list, TCulvertVariant* variant);
    void VariantsCleared(TCulvertVariants* list);
    void BindVariantHandlers(TCulvertVariant* variant);

    TCulvert* FCurrentCulvert = nullptr;
    TCulvertVariant* FCurrentVariant = nullptr;
    bool FUpdateLock = false;
    bool FStartedByAutomation = false;
    bool FSavedUpdateLock = false;
    std::unique_ptr<TSmtCodes> FCodes;
    std::unique_ptr<TCrsSectionLayer> FCrossSectionLayer;
    std::unique_ptr<TCulvertPosLayer> FPositionLayer;
    QStandardItemModel* FTree;
    QItemSelectionModel* FTreeSelection;
    ICulvertWorkingView* FView = nullptr;
    TInfoText FInfoText;
    QList<QAction*> FActions;
    class TApplicationSinkHolder;
    std::unique_ptr<TApplicationSinkHolder> FSink;
};
