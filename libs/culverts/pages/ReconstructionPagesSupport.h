// What the dismantling pages share: their table description files in the "Hats" folder, the precast
// blocks of the reconstructing constructions they offer, and the block size read from a size text.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QSplitter;
class QWidget;
class TArray;
class TCadGrid;
class TCulvertConstruction;
class THat;
class TQfcObject;
class TReconstructingCulvertVariant;

namespace reconstructionpages {

// The file Name of the installation's "Hats" folder.
QString HatsFile(const QString& name);

// Loads Grid (and its header Hat) from the description file Name: no titles, no border, a first column
// of 72 pixels and a header one pixel taller than its lines. The page copies the grid's rows into
// buffers of RowSize bytes: a description whose rows have another size is refused ("Неверно задан
// объект").
void LoadGrid(TCadGrid& grid, THat& hat, const QString& name, int32_t rowSize);

// Every 65-byte precast block record of the block table of Construction, then of every other
// reconstructing construction of the active project's constructions library in library order. Tables
// of another record size are passed over.
void ForEachPrecastBlock(TCulvertConstruction* construction,
                         const std::function<void(const char* block)>& visit);

// A new empty list of precast blocks with the field list of "CulvertBlock.htf".
std::unique_ptr<TArray> NewBlockList();

// Whether List holds a block of Mark (case-insensitive); its index or -1.
int32_t FindBlock(const TArray& list, const QString& mark);

// The block size of a size text (centimetres); false for a text that gives no number.
bool TryBlockSize(const QString& text, double& size);

// The reconstructing variant a page edits; "Неверно задан объект" for another object.
TReconstructingCulvertVariant& ReconstructingOf(TQfcObject* object);

// The end of the pipe a half of a dismantling page holds.
enum class TPipeEnd { Left, Right };

// One half of a dismantling page, named Name on Parent: a caption naming the pipe's end ("Слева" or
// "Справа", as the existing pipe's ends are named on the main page), the header Hat (named HatName)
// below it, a 2-pixel line left of the grid Grid (named GridName).
QWidget* MakeHalf(QWidget* parent, const char* name, TPipeEnd end, THat*& hat, TCadGrid*& grid,
                  const char* hatName, const char* gridName);

// The body of a dismantling page: Page (named PageName, Width x Height at the top left of Parent) with a
// 4-pixel margin round the vertical splitter (named SplitterName) returned, which takes the two halves.
QSplitter* MakeSplitPage(QWidget* parent, QWidget*& page, const char* pageName, int width, int height,
                         const char* splitterName);

// The distance between two points.
double Distance(double x1, double y1, double x2, double y2);

} // namespace reconstructionpages
