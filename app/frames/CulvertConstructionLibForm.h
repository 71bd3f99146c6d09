// The read-only browser of the active project's constructions library: the library's nodes in a tree
// on the left and, for the selected node, its record table (laid out by the table description file the
// node names in the "Hats" folder) and its descriptive text. At most one such window exists; it closes
// when the active project changes, since its tree points into that project's library.
#pragma once

#include "qap/ui/QapFormApp.h"

#include <QString>
#include <memory>

class QDockWidget;
class QLabel;
class QMdiArea;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class TAdvSplitter;
class TAHeaderedPanel;
class TAPanel;
class TCadGrid;
class TCulvertsConstructionLibraryNode;
class TDividerLabel;
class THat;

class TCulvertConstructionLibForm : public TAppForm {
    Q_OBJECT
public:
    // Fills the tree from the active project's library and selects the first item.
    explicit TCulvertConstructionLibForm(QWidget* owner = nullptr);
    ~TCulvertConstructionLibForm() override;

    // The open window, null when there is none.
    static TCulvertConstructionLibForm* Instance();
    // The library command: maximises the open window, or opens one (in Area when given) maximised.
    static TCulvertConstructionLibForm* Execute(QMdiArea* area = nullptr);

    void FillTree(TCulvertsConstructionLibraryNode* node, QTreeWidgetItem* parent);
    // The node of a tree item (null for none).
    static TCulvertsConstructionLibraryNode* ItemNode(const QTreeWidgetItem* item);

    // --- handlers
    void tvConstructionsChange();
    void FormShow();
    void tbxdpConstructionsDockChanging(Qt::DockWidgetArea area, bool floating);

    QDockWidget* tbxdpConstructions;
    QTreeWidget* tvConstructions;
    TAdvSplitter* splCulvertConstruction;
    TAHeaderedPanel* hpCulvertConstructionParams;
    TAPanel* pDataPanel;
    QWidget* pCulvertConstructionGrid;
    THat* hParams;
    TCadGrid* cgParams;
    TAdvSplitter* splConstructionParams;
    QWidget* pComments;
    TDividerLabel* dlComment;
    QScrollArea* sbComments;
    QLabel* stComments;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    class TProjectSink;
    // Loads the node's table into the grid; false (after an error box) when it cannot be shown.
    bool ShowTable(TCulvertsConstructionLibraryNode* node);
    void ActiveProjectChanged();
    // Closes the window (its MDI frame with it).
    void CloseWindow();

    std::unique_ptr<TProjectSink> FSink;
};
