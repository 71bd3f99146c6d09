// The head row of the box culvert's ordinary build as its drawings read it, and the block marks of its
// pipe and foundation rows.
#pragma once

#include "culverts/model/CulvertsTypes.h"
#include "orvicad/core/Array.h"

#include <QString>
#include <cstdint>

namespace boxrow {

// The bytes a drawing reads of an ordinary head row, a pipe row and a foundation row.
constexpr int32_t OrdinaryHeadRowSize = 204;
constexpr int32_t PipeRowSize = 228 + 19 * 8 + 15;
constexpr int32_t FoundationRowSize = 196 + 19 * 8 + 15;

// The sizes of an ordinary head row (metres).
struct TOrdinaryHead {
    double Wall = 0;       // 28: the wall of the box in the cross-section
    double Slab = 0;       // 36: the slab of the box in the cross-section
    double WingSlab = 0;   // 44: the wing block's slabs, the wing foundation block's depth
    double FootingL = 0;   // 52: the footing length
    double FootingD = 0;   // 60: the footing depth
    double Width = 0;      // 68: the head's footing width (facade)
    double Body = 0;       // 76: the box body's overall width at the head
    double Opening = 0;    // 92: the clear width between the wing walls at their roots
    double WallHeight = 0; // 100: the wing walls' height at their roots
    double Step = 0;       // 108: the depth step of the head's hidden foundation
    double Prefab = 0;     // 116: the prefab foundation's width (type 1)
    double Monolith = 0;   // 124: the monolithic foundation's width (other types)
    double TopWidth = 0;   // 132: the foundation body's top width in the cross-section
    double BottomWidth = 0; // 140: its bottom width
    double PrefabDepth = 0;   // 148: its depth, type 1
    double MonolithDepth = 0; // 156: its depth, other types
    double Top = 0;        // 164: T; T − B is the depth of the head's hidden foundation
    double Length = 0;     // 172: the head's length along the pipe
    double Flare = 0;      // 180: a wing wall's flare across the pipe
    double Clear = 0;      // 196: the clear height at a head of a type other than 0

    explicit TOrdinaryHead(const TLibraryRow& row)
        : Wall(row.Metres(28)), Slab(row.Metres(36)), WingSlab(row.Metres(44)), FootingL(row.Metres(52)),
          FootingD(row.Metres(60)), Width(row.Metres(68)), Body(row.Metres(76)), Opening(row.Metres(92)),
          WallHeight(row.Metres(100)), Step(row.Metres(108)), Prefab(row.Metres(116)),
          Monolith(row.Metres(124)), TopWidth(row.Metres(132)), BottomWidth(row.Metres(140)),
          PrefabDepth(row.Metres(148)), MonolithDepth(row.Metres(156)), Top(row.Metres(164)),
          Length(row.Metres(172)), Flare(row.Metres(180)), Clear(row.Metres(196)) {}
};

// The block mark Index of a row whose 15-character marks stand 19 bytes apart from First.
inline QString RowMark(const TLibraryRow& row, int32_t first, int32_t index) {
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + first + 19 * index, 15);
}
// Pipe row marks m = 0 … 8 at 228 + 19·m; foundation row marks k = 0 … 8 at 196 + 19·k.
inline QString PipeMark(const TLibraryRow& row, int32_t m) {
    return RowMark(row, 228, m);
}
inline QString FoundationMark(const TLibraryRow& row, int32_t k) {
    return RowMark(row, 196, k);
}

} // namespace boxrow
