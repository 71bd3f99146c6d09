// What the box culverts' works quantities and block specifications share: the net length of their
// 3.02 and 4.03 m sections, the rows of the works quantities by part of the pipe, the blocks a library
// row lists, and the rule that a table whose filling fails is left empty.
#pragma once

#include "culverts/model/CulvertsTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class TArray;
class TCustomBoxCulvertVariant;
class TReconstructingCulvertVariant;

namespace boxreports {

// The length a section of a layout entry loses to its net length: 0.02 m of a 3.02 m section, 0.03 m of
// a 4.03 m one (within 0.001 m); "Неверно задана раскладка трубы" for another length.
double NetLoss(double length);

// The net length of a run of layout entries over L: L less a joint and the net loss per section.
double NetLength(double l, double joint, const TCulvertSegment* first, const TCulvertSegment* last);

// The counts of 3.02 m (Short) and 4.03 m (Long) sections of a run of layout entries (within 0.001 m);
// others count in neither.
struct TSectionCounts {
    int64_t Short = 0;
    int64_t Long = 0;
};
TSectionCounts SectionCounts(const TCulvertSegment* first, const TCulvertSegment* last);

// One row of the works quantities: a new pipe whole, or the new part at one side of a reconstruction.
struct TWorksPart {
    bool Whole = true;
    // The head of a side is the outlet's (a whole pipe has both heads).
    bool OutletHead = false;
    // The sections with their joints (of a side: its new pipe, less its kept part and its head) and their
    // net length (0 for a side of no more than 0.001 m).
    double Length = 0;
    double Net = 0;
    // The layout entries of the part.
    const TCulvertSegment* First = nullptr;
    const TCulvertSegment* Last = nullptr;
    double Pit = 0;
    // Whether the part fills its length and pit columns (more than 0.001 m of new pipe) and its head
    // columns (its head is new).
    bool Lengths = true;
    bool Heads = true;
};

// What a works-quantities column after the pit holds: the frost (halved for a side of a reconstruction)
// and the heads' sum (Frost), the part's net length (Net), length (Length) or link count (Links) times the
// foundation's sum, or the heads' sum (Head).
enum class TWorksSource { Zero, Frost, Net, Length, Links, Head };

// The value of a column of Source for Part: the head columns only when its heads are new, the net length
// and length columns only when it fills its lengths. Foundation and Heads give the sums of the column's
// foundation and head values and are asked only for a value that takes them.
double WorksColumnValue(TWorksSource source, const TWorksPart& part, double frost, double links,
                        const std::function<double()>& foundation, const std::function<double()>& heads);

// The section rows of Size bytes of the heads of Part that its head columns read: the inlet's and the
// outlet's of a whole pipe, the one head of a side when it is new, none otherwise.
std::vector<TLibraryRow> WorksHeadRows(TCustomBoxCulvertVariant& variant, const TWorksPart& part, int32_t size);

// Adds the works-quantities rows of Variant to Data, Columns doubles after a 6-byte side name of a
// reconstruction: for a new pipe one row, for a reconstruction the left side's, the right side's (each
// over its half of the layout) and their total. Values gives a part's row. The pit of a part is the pit
// volume with a pit width; else Breadth times the ground's section over the part plus its length times
// PitPerMetre.
void AddWorksRows(TCustomBoxCulvertVariant& variant, TArray& data, int32_t columns, double breadth,
                  double pitPerMetre, const std::function<std::vector<double>(const TWorksPart&)>& values);

// Adds to the block specification Data the block listed at Offset of Row (a 15-character mark and an
// int32 count), Times times: nothing for a count or Times of 0 or less, "Неверно заданы данные" for a
// total beyond an int32, the construction's message for a mark it does not list.
void AddListedBlock(TReconstructingCulvertVariant& variant, TArray& data, const TLibraryRow& row,
                    int32_t offset, int64_t times);

// The mass (t) of the blocks listed at Offset of Row (a 15-character mark and an int32 count), Times
// times: the mass the construction's block table gives the block (its record's bytes 53-60) times the
// count; 0 for a count or Times of 0 or less, the construction's message for a mark it does not list.
double ListedBlockMass(TReconstructingCulvertVariant& variant, const TLibraryRow& row, int32_t offset,
                       int64_t times);

// Runs Fill; a failure clears Data before it passes on, so that no part of a table is left behind.
template <typename F> void ClearOnFailure(TArray& data, F&& fill);

} // namespace boxreports

#include "orvicad/core/Array.h"

template <typename F> void boxreports::ClearOnFailure(TArray& data, F&& fill) {
    try {
        fill();
    } catch (...) {
        data.Clear();
        throw;
    }
}
