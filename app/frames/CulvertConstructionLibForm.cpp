/*
 * Shows the construction library of the active culvert project: a tree of its nodes in a dock
 * panel and, beside it, the selected node's table, its text or both. Execute reuses the window
 * held in OpenForm or creates one, whose constructor fills the tree once. From then on a selection
 * change runs tvConstructionsChange, which loads the table through ShowTable and arranges the
 * panels. Tree items hold bare pointers to library nodes, so a change of active project empties
 * the tree and closes the window instead of refilling it.
 */
#include "CulvertConstructionLibForm.h"

#include "CommentsArea.h"
#include "CulvertFrame.h"
#include "CulvertFramesMessages.h"

#include "controls/AHeaderedPanel.h"
#include "controls/APanel.h"
#include "controls/AdvSplitter.h"
#include "controls/AlignLayout.h"
#include "controls/CadGrids.h"
#include "controls/MessageBoxes.h"
#include "controls/QvclDividerLabel.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/QfcObject.h"
#include "qvtap/QvtapActiveProjectListener.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

namespace {

// The one window that Execute may reuse. QPointer becomes null by itself when the window is
// destroyed; the explicit resets below act earlier, while deletion is still pending.
QPointer<TCulvertConstructionLibForm> OpenForm;

// A record-structure text names a table description only as a plain file name of the "Hats" folder.
bool IsPlainFileName(const QString& name) {
    // Both kinds of slash and any ".." are refused, so the name joined to the folder cannot lead
    // out of it: "pipe.hat" passes, "../pipe.hat" and "a..b" do not.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral("..")) && name != QStringLiteral(".");
}

} // namespace

// Hears the application's active-project changes for the window.
class TCulvertConstructionLibForm::TProjectSink : public TActiveProjectListener {
public:
    explicit TProjectSink(TCulvertConstructionLibForm* owner)
        : TActiveProjectListener([owner] { owner->ActiveProjectChanged(); }) {}
};

TCulvertConstructionLibForm::TCulvertConstructionLibForm(QWidget* owner) : TAppForm(owner) {
    setObjectName(QStringLiteral("CulvertConstructionLibForm"));
    setWindowTitle(QStringLiteral("Библиотека конструкций"));
    // Closing destroys the window, so a pointer returned by Execute or Instance must not be kept
    // beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    setBackgroundRole(QPalette::Window);
    if (MainMenuBar())
        MainMenuBar()->hide();

    // The tree in a dockable panel on the left, with its splitter on the edge facing the client area.
    tbxdpConstructions = new QDockWidget(QStringLiteral("Конструкции"), this);
    tbxdpConstructions->setObjectName(QStringLiteral("tbxdpConstructions"));
    tbxdpConstructions->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    tbxdpConstructions->setAllowedAreas(Qt::AllDockWidgetAreas);
    auto* dockPanel = new QWidget(tbxdpConstructions);
    auto* dockLayout = new TAlignLayout(dockPanel);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    splCulvertConstruction = new TAdvSplitter(dockPanel);
    splCulvertConstruction->setObjectName(QStringLiteral("splCulvertConstruction"));
    tvConstructions = new QTreeWidget(dockPanel);
    tvConstructions->setObjectName(QStringLiteral("tvConstructions"));
    tvConstructions->setHeaderHidden(true);
    tvConstructions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvConstructions->setSelectionBehavior(QAbstractItemView::SelectRows);
    splCulvertConstruction->SetAlign(alRight);
    dockLayout->AddControl(tvConstructions, alClient);
    tbxdpConstructions->setWidget(dockPanel);
    addDockWidget(Qt::LeftDockWidgetArea, tbxdpConstructions);
    resizeDocks({tbxdpConstructions}, {242}, Qt::Horizontal);
    // Docking and floating arrive as two separate signals. Each brings half of the state and looks
    // up the other half, so one handler always gets both.
    connect(tbxdpConstructions, &QDockWidget::dockLocationChanged, this, [this](Qt::DockWidgetArea area) {
        tbxdpConstructionsDockChanging(area, tbxdpConstructions->isFloating());
    });
    connect(tbxdpConstructions, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        tbxdpConstructionsDockChanging(dockWidgetArea(tbxdpConstructions), floating);
    });

    // The client area: the headered panel with the table above the text.
    hpCulvertConstructionParams = new TAHeaderedPanel(this);
    hpCulvertConstructionParams->setObjectName(QStringLiteral("hpCulvertConstructionParams"));
    hpCulvertConstructionParams->SetCloseButton(false);
    setCentralWidget(hpCulvertConstructionParams);

    pCulvertConstructionGrid = new QWidget(hpCulvertConstructionParams);
    pCulvertConstructionGrid->setObjectName(QStringLiteral("pCulvertConstructionGrid"));
    auto* gridLayout = new QVBoxLayout(pCulvertConstructionGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    hParams = new THat(pCulvertConstructionGrid);
    hParams->setObjectName(QStringLiteral("hParams"));
    cgParams = new TCadGrid(pCulvertConstructionGrid);
    cgParams->setObjectName(QStringLiteral("cgParams"));
    cgParams->SetShowTitles(false);
    cgParams->SetOptions(goVertLine | goHorzLine | goTabs);
    cgParams->SetHat(hParams);
    // Prepares only the brush and pen, taken from the grid's palette so that cells follow the
    // current colours; it paints nothing itself.
    cgParams->OnDrawCell = [this](QObject*, int32_t, int32_t, const QRect&, TGridDrawState,
                                  QPainter& canvas) {
        canvas.setBrush(cgParams->palette().base());
        canvas.setPen(cgParams->palette().text().color());
    };
    gridLayout->addWidget(hParams);
    gridLayout->addWidget(cgParams, 1);

    splConstructionParams = new TAdvSplitter(hpCulvertConstructionParams);
    splConstructionParams->setObjectName(QStringLiteral("splConstructionParams"));

    pComments = new QWidget(hpCulvertConstructionParams);
    pComments->setObjectName(QStringLiteral("pComments"));
    auto* commentsLayout = new QVBoxLayout(pComments);
    commentsLayout->setContentsMargins(0, 0, 0, 0);
    dlComment = new TDividerLabel(pComments);
    dlComment->SetCaption(QStringLiteral("Коментарий:"));
    sbComments = NewCommentsArea(pComments, stComments);
    commentsLayout->addWidget(dlComment);
    commentsLayout->addWidget(sbComments, 1);

    pDataPanel = new TAPanel(hpCulvertConstructionParams);
    pDataPanel->setObjectName(QStringLiteral("pDataPanel"));
    pDataPanel->SetCaption(framemsg::NoLibraryInfo());

    hpCulvertConstructionParams->AlignLayout()->AddControl(pCulvertConstructionGrid, alTop);
    splConstructionParams->SetAlign(alTop);
    // The comments and the "no information" panel share the client area. They never compete for
    // it, because tvConstructionsChange shows the second only when there is no text.
    hpCulvertConstructionParams->AlignLayout()->AddControl(pComments, alClient);
    hpCulvertConstructionParams->AlignLayout()->AddControl(pDataPanel, alClient);

    connect(tvConstructions, &QTreeWidget::currentItemChanged, this, [this] { tvConstructionsChange(); });

    // The library's root gets no item of its own: with a null parent its children become the
    // top-level items. Without an active culvert project the tree stays empty.
    if (TCulvertProject* project = ActiveCulvertProject())
        FillTree(&project->Library(), nullptr);
    // Selecting the first item fills the panels through the signal connected above. An empty tree
    // sends no such signal, so the panels are set directly.
    if (tvConstructions->topLevelItemCount() > 0)
        tvConstructions->setCurrentItem(tvConstructions->topLevelItem(0));
    else
        tvConstructionsChange();
    OpenForm = this;
    // Created last, so a project change cannot reach the window before its tree and grid exist.
    FSink = std::make_unique<TProjectSink>(this);
}

TCulvertConstructionLibForm::~TCulvertConstructionLibForm() {
    // The listener goes first, because its callback holds a bare pointer to this window and must
    // not fire while the window is being torn down.
    FSink.reset();
    // The comparison matters: a closed window may be destroyed after a new one has taken its place
    // in OpenForm, and must not erase that one.
    if (OpenForm == this)
        OpenForm = nullptr;
}

TCulvertConstructionLibForm* TCulvertConstructionLibForm::Instance() {
    return OpenForm.data();
}

TCulvertConstructionLibForm* TCulvertConstructionLibForm::Execute(QMdiArea* area) {
    // An open window is brought up where it already is, and the area argument is then ignored.
    // Inside an MDI area the surrounding frame has to be maximized, not the form.
    if (TCulvertConstructionLibForm* form = Instance()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
            frame->showMaximized();
        else
            form->showMaximized();
        return form;
    }
    auto* form = new TCulvertConstructionLibForm;
    if (area) {
        QMdiSubWindow* frame = area->addSubWindow(form);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->showMaximized();
    } else
        form->showMaximized();
    return form;
}

// The counterpart of FillTree, which stores the node under the same role as a void pointer. It
// does not own the node, and the result is valid only while the library lives.
TCulvertsConstructionLibraryNode* TCulvertConstructionLibForm::ItemNode(const QTreeWidgetItem* item) {
    return item ? static_cast<TCulvertsConstructionLibraryNode*>(item->data(0, Qt::UserRole).value<void*>())
                : nullptr;
}

void TCulvertConstructionLibForm::FillTree(TCulvertsConstructionLibraryNode* node, QTreeWidgetItem* parent) {
    // Walked with a stack of its own, so a deep library cannot exhaust the call stack.
    std::vector<std::pair<TCulvertsConstructionLibraryNode*, QTreeWidgetItem*>> pending{{node, parent}};
    while (!pending.empty()) {
        // The pair is copied out before pop_back, so it stays valid while new entries are pushed.
        auto [current, item] = pending.back();
        pending.pop_back();
        std::vector<std::pair<TCulvertsConstructionLibraryNode*, QTreeWidgetItem*>> children;
        for (int32_t i = 0; i < current->Count(); ++i) {
            TCulvertsConstructionLibraryNode* child = current->GetChild(i);
            auto* childItem = item ? new QTreeWidgetItem(item) : new QTreeWidgetItem(tvConstructions);
            childItem->setText(0, child->GetName());
            childItem->setData(0, Qt::UserRole, QVariant::fromValue<void*>(child));
            children.emplace_back(child, childItem);
        }
        // Pushed in reverse so that the first child is handled next: for children A and B the
        // stack receives B, then A, and A is expanded first. The order shown does not depend on
        // this, since the items were created in child order.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// The node must have a table; tvConstructionsChange checks that. On failure the user gets a
// message and the result is false, so the caller treats the node as having no table.
bool TCulvertConstructionLibForm::ShowTable(TCulvertsConstructionLibraryNode* node) {
    const QString name = node->GetRecordStructure();
    try {
        // Thrown inside the try, so a bad name is reported in the same way as a description that
        // fails to load.
        if (!IsPlainFileName(name))
            throw Exception(framemsg::BadTableDescriptionName(name));
        // Must precede the sizing of the target buffer, because the loaded description determines
        // the grid's record size.
        cgParams->LoadFromFile(QDir(GetHatsDir()).filePath(name));
        hParams->SetHeight(hParams->Height() + 1);
        // The table's records, each cut or padded to the description's record size.
        const TArray& table = *node->GetTable();
        TArray& records = *cgParams->RecordArray();
        // A negative record size counts as zero. Both buffers are allocated once and reused for
        // all rows.
        std::vector<uint8_t> source(size_t(std::max(table.RecSize(), 0)));
        std::vector<uint8_t> target(size_t(std::max(records.RecSize(), 0)));
        records.Update([&] {
            records.Clear();
            for (int32_t i = 0; i < table.RowCount(); ++i) {
                table.GetRecord(i, source.data());
                std::fill(target.begin(), target.end(), uint8_t(0));
                // Copies the shorter of the two lengths. A source record of 8 bytes in a 12-byte
                // target leaves 4 zero bytes at the end; 12 bytes into 8 lose the last 4.
                std::copy_n(source.begin(), std::min(source.size(), target.size()), target.begin());
                records.Add(target.data());
            }
        });
        cgParams->SetRowCount(cgParams->RowCount() - 1);
        return true;
    } catch (const Exception& e) {
        MessageDlg(e.Message(), TMsgDlgType::mtError, mbOK, this);
        return false;
    }
}

void TCulvertConstructionLibForm::tvConstructionsChange() {
    QTreeWidgetItem* item = tvConstructions->currentItem();
    TCulvertsConstructionLibraryNode* node = ItemNode(item);
    const bool hasText = node && !node->GetCaption().isEmpty();
    // A table without a description cannot be shown, so both are required. ShowTable runs before
    // any panel is switched, and a failed load falls back to the text alone or to the "no
    // information" panel.
    bool hasTable = node && node->GetTable() && !node->GetRecordStructure().isEmpty();
    if (hasTable)
        hasTable = ShowTable(node);
    splConstructionParams->setVisible(hasTable && hasText);
    pCulvertConstructionGrid->setVisible(hasTable);
    pComments->setVisible(hasText);
    stComments->setText(hasText ? node->GetCaption() : QString());
    pDataPanel->setVisible(!hasTable && !hasText);
    if (hasTable && hasText) {
        SetAlign(pCulvertConstructionGrid, alTop);
        // The table gets two thirds of the height below the caption: a panel of 640 with a caption
        // of 40 leaves 600, of which the grid takes 400. A panel smaller than its caption gives a
        // negative value, which is raised to 0.
        const int client = hpCulvertConstructionParams->contentsRect().height() -
                           hpCulvertConstructionParams->CaptionBar()->height();
        pCulvertConstructionGrid->resize(pCulvertConstructionGrid->width(), std::max(0, client * 2 / 3));
    } else if (hasTable)
        SetAlign(pCulvertConstructionGrid, alClient);
    hpCulvertConstructionParams->AlignLayout()->AlignControls();
    // The node's path: the names of its ancestors' items and its own, joined by "\".
    QStringList path;
    // Walks from the item up to the top and prepends each name, so C under B under A reads A\B\C.
    // With no item the path, and so the caption, is empty.
    for (QTreeWidgetItem* i = item; i; i = i->parent())
        path.prepend(i->text(0));
    hpCulvertConstructionParams->SetCaption(path.join(QLatin1Char('\\')));
}

// Repeats the work of the selection because the grid's height comes from the panel's present size,
// which the constructor's call measured before the window was shown. The table is loaded again as
// well.
void TCulvertConstructionLibForm::FormShow() {
    tvConstructionsChange();
}

void TCulvertConstructionLibForm::showEvent(QShowEvent* event) {
    TAppForm::showEvent(event);
    FormShow();
}

void TCulvertConstructionLibForm::closeEvent(QCloseEvent* event) {
    TAppForm::closeEvent(event);
    // The base class may refuse the close, and then the window stays the reusable one. Once
    // accepted, it is given up at once, so that Execute does not return a window awaiting
    // deletion.
    if (event->isAccepted() && OpenForm == this)
        OpenForm = nullptr;
}

// Keeps the splitter on the edge that faces the client area: a panel docked at the right has it on
// its left, one at the top has it below. A floating panel has no such edge, so the splitter is
// hidden and its alignment left until the panel docks again.
void TCulvertConstructionLibForm::tbxdpConstructionsDockChanging(Qt::DockWidgetArea area, bool floating) {
    splCulvertConstruction->setVisible(!floating);
    if (floating)
        return;
    switch (area) {
    case Qt::TopDockWidgetArea:
        splCulvertConstruction->SetAlign(alBottom);
        break;
    case Qt::BottomDockWidgetArea:
        splCulvertConstruction->SetAlign(alTop);
        break;
    case Qt::RightDockWidgetArea:
        splCulvertConstruction->SetAlign(alLeft);
        break;
    default:
        splCulvertConstruction->SetAlign(alRight);
        break;
    }
}

void TCulvertConstructionLibForm::ActiveProjectChanged() {
    // The tree's items point into the library of the project that was active: they go at once, before
    // anything could reach them, and the window closes.
    {
        // Clearing would otherwise report a changed current item and run tvConstructionsChange in
        // the middle of the teardown.
        const QSignalBlocker blocker(tvConstructions);
        tvConstructions->clear();
    }
    cgParams->SetRowCount(cgParams->FixedRows() + 1);
    // Given up before closing, so that an Execute from here on builds a new window for the new
    // project.
    if (OpenForm == this)
        OpenForm = nullptr;
    CloseWindow();
}

// In an MDI area the frame is closed and takes the form with it. A free window is deleted later,
// not at once, because the call comes from the callback of FSink, which the form's destructor
// would destroy while it is still running.
void TCulvertConstructionLibForm::CloseWindow() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->setAttribute(Qt::WA_DeleteOnClose);
        frame->close();
    } else {
        hide();
        deleteLater();
    }
}
