/*
 * Supplies the dismantling pages with their layout, their grids and the precast blocks they offer.
 * A page calls MakeSplitPage, then MakeHalf for each end, then LoadGrid on the widgets these
 * created. ForEachPrecastBlock walks the block tables of the construction and of the active
 * project's library, and a page collects what it needs into a list from NewBlockList, which
 * FindBlock searches. Wrong objects and row sizes end in an exception, while an unreadable block
 * size is only a false result.
 */
#include "culverts/pages/ReconstructionPagesSupport.h"

#include "controls/CadGrids.h"
#include "controls/QvclDividerLabel.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/model/CulvertsTypes.h"
#include "orvicad/core/Array.h"
#include "qap/QapApplication.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

namespace reconstructionpages {

namespace {

// The id of the child node whose table VisitTable reads.
const QUuid PrecastBlocks = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");

void VisitTable(const TCulvertsConstructionLibraryNode& construction,
                const std::function<void(const char* block)>& visit) {
    const TCulvertsConstructionLibraryNode* node = construction.FindChild(PrecastBlocks);
    const TArray* table = node ? node->GetTable() : nullptr;
    // A construction without the table is passed over quietly. So is a table with rows shorter
    // than a block, because the visitor reads a whole TPrecastBlock from the pointer.
    if (!table || table->RecSize() < int32_t(sizeof(TPrecastBlock)))
        return;
    // One buffer serves all rows, so the pointer given to the visitor holds its record only during
    // that call.
    std::vector<char> record(size_t(table->RecSize()));
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, record.data());
        visit(record.data());
    }
}

// Goes depth first in child order and appends to Found. The search does not continue below a
// construction it has found.
void CollectReconstructing(TCulvertsConstructionLibraryNode& node,
                           std::vector<TReconstructingCulvertConstruction*>& found) {
    for (int32_t i = 0; i < node.Count(); ++i) {
        TCulvertsConstructionLibraryNode* child = node.GetChild(i);
        if (auto* c = dynamic_cast<TReconstructingCulvertConstruction*>(child))
            found.push_back(c);
        else
            CollectReconstructing(*child, found);
    }
}

// Null when the application is of another type, when no project is active or when the active one
// is not a culvert project.
TCulvertProject* ActiveProject() {
    auto* app = dynamic_cast<TVeltaApplication*>(GetApplicationObject());
    return app ? dynamic_cast<TCulvertProject*>(app->ActiveProjectObject()) : nullptr;
}

} // namespace

QString HatsFile(const QString& name) {
    return IncludePathDelimiterW(GetHatsDir()) + name;
}

void LoadGrid(TCadGrid& grid, THat& hat, const QString& name, int32_t rowSize) {
    grid.SetHat(&hat);
    grid.SetShowTitles(false);
    grid.setFrameShape(QFrame::NoFrame);
    grid.LoadFromFile(HatsFile(name));
    // Can be checked only after loading, since the description file determines the row size.
    if (!grid.RecordArray() || grid.RecordArray()->RecSize() != rowSize)
        throw Exception(culvertsmsg::BadObject());
    if (grid.ColCount() > 0)
        grid.SetColWidth(0, 72);
    hat.SetHeight(hat.Height() + 1);
}

void ForEachPrecastBlock(TCulvertConstruction* construction,
                         const std::function<void(const char* block)>& visit) {
    if (!construction)
        return;
    // The construction's own blocks come first, so a caller that keeps the first block of each
    // mark prefers them to those of the library.
    VisitTable(*construction, visit);
    // Without an active culvert project the visit ends with the construction's own table.
    TCulvertProject* project = ActiveProject();
    if (!project)
        return;
    std::vector<TReconstructingCulvertConstruction*> others;
    CollectReconstructing(project->Library(), others);
    // The construction may itself be in the library; the test keeps its table from being visited
    // twice.
    for (TReconstructingCulvertConstruction* other : others)
        if (other != construction)
            VisitTable(*other, visit);
}

std::unique_ptr<TArray> NewBlockList() {
    auto list = std::make_unique<TArray>(int32_t(sizeof(TPrecastBlock)), nullptr);
    list->SetRecStructure(ReadTableFields(HatsFile(QStringLiteral("CulvertBlock.htf"))));
    return list;
}

// Searches from the start and returns the first match. Each row is copied into a TPrecastBlock, so
// List must have rows of that size, as NewBlockList makes them.
int32_t FindBlock(const TArray& list, const QString& mark) {
    TPrecastBlock block;
    for (int32_t i = 0; i < list.RowCount(); ++i) {
        list.GetRecord(i, block.Bytes);
        if (PrecastBlockMark(block.Bytes).compare(mark, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Turns the parser's exceptions into false, so that a grid can call it while painting. Infinity
// and NaN are refused too, but Size has then been overwritten; after an exception it keeps its
// former value.
bool TryBlockSize(const QString& text, double& size) {
    try {
        size = ParseBlockSize(text);
        return std::isfinite(size);
    } catch (const std::exception&) {
        return false;
    }
}

// The points (0, 0) and (3, 4) are 5 apart.
double Distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

TReconstructingCulvertVariant& ReconstructingOf(TQfcObject* object) {
    // The cast gives null for a null object as well, so both cases end in the same exception and
    // the returned reference is valid.
    auto* variant = dynamic_cast<TReconstructingCulvertVariant*>(object);
    if (!variant)
        throw Exception(culvertsmsg::BadObject());
    return *variant;
}

// Hat and Grid are references to the caller's pointers and are set here. The widgets belong to the
// half through Qt's parent chain and are deleted with it.
QWidget* MakeHalf(QWidget* parent, const char* name, TPipeEnd end, THat*& hat, TCadGrid*& grid,
                  const char* hatName, const char* gridName) {
    auto* half = new QWidget(parent);
    half->setObjectName(QLatin1String(name));
    auto* column = new QVBoxLayout(half);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* caption = new TDividerLabel(half);
    caption->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
    caption->SetCaption(end == TPipeEnd::Left ? QStringLiteral("Слева") : QStringLiteral("Справа"));
    caption->setFixedHeight(16);
    column->addWidget(caption);
    hat = new THat(half);
    hat->setObjectName(QLatin1String(hatName));
    column->addWidget(hat);
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    auto* mark = new QWidget(half);
    mark->setFixedWidth(2);
    line->addWidget(mark);
    grid = new TCadGrid(half);
    grid->setObjectName(QLatin1String(gridName));
    line->addWidget(grid, 1);
    // The stretch of 1 gives the grid's line the height that the caption and the header leave.
    column->addLayout(line, 1);
    return half;
}

// Page is set through the reference and owned by Parent. The splitter is returned empty; it stacks
// the halves from top to bottom in the order in which the caller adds them.
QSplitter* MakeSplitPage(QWidget* parent, QWidget*& page, const char* pageName, int width, int height,
                         const char* splitterName) {
    page = new QWidget(parent);
    page->setObjectName(QLatin1String(pageName));
    page->setGeometry(0, 0, width, height);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* splitter = new QSplitter(Qt::Vertical, page);
    splitter->setObjectName(QLatin1String(splitterName));
    layout->addWidget(splitter);
    return splitter;
}

} // namespace reconstructionpages
