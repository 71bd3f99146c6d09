// One row of a compiled constructions library, read by byte position as the lookups read it, and the
// predicate the library walks match rows with.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "orvicad/core/Array.h"

#include <QString>
#include <QtEndian>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace librarytest {

struct TRow {
    std::vector<char> Bytes;
    int32_t Int(int offset) const {
        int32_t value = 0;
        std::memcpy(&value, Bytes.data() + offset, sizeof value);
        return qFromLittleEndian(value);
    }
    double Dbl(int offset) const {
        double value = 0;
        std::memcpy(&value, Bytes.data() + offset, sizeof value);
        return value;
    }
    QString Text(int offset, int width = 15) const {
        return CharFieldToStr(reinterpret_cast<const uint8_t*>(Bytes.data()) + offset, width);
    }
};

using TMatch = std::function<bool(const TRow&)>;

// The first row of the node's table that matches, after checking that the node exists and that its rows
// have Size bytes. Failures are reported with What.
inline std::optional<TRow> FindRow(const TCulvertsConstructionLibraryNode* node, int size,
                                   const TMatch& match, const std::string& what) {
    if (!node) {
        ADD_FAILURE() << what << ": a node on the path is missing";
        return std::nullopt;
    }
    const TArray* table = node->GetTable();
    if (!table) {
        ADD_FAILURE() << what << ": the node " << node->GetName().toStdString() << " has no table";
        return std::nullopt;
    }
    if (table->RecSize() != size) {
        ADD_FAILURE() << what << ": rows of " << table->RecSize() << " bytes, not " << size;
        return std::nullopt;
    }
    TRow row{std::vector<char>(size_t(size))};
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, row.Bytes.data());
        if (match(row))
            return row;
    }
    ADD_FAILURE() << what << ": no row matches";
    return std::nullopt;
}

// A walk down a library tree: a fixed step needs its child, a branch step stays where the child is missing.
// A family's walk of its own adds its branch steps in a class TDerived over this one.
template <class TDerived = void> class TTreeWalk {
    using TSelf = std::conditional_t<std::is_void_v<TDerived>, TTreeWalk, TDerived>;

public:
    explicit TTreeWalk(const TCulvertsConstructionLibraryNode* start) : FNode(start) {}
    TSelf& Fixed(const QUuid& guid) {
        FNode = FNode ? FNode->FindChild(guid) : nullptr;
        return static_cast<TSelf&>(*this);
    }
    TSelf& Branch(const QUuid& guid) {
        if (FNode)
            if (const TCulvertsConstructionLibraryNode* child = FNode->FindChild(guid))
                FNode = child;
        return static_cast<TSelf&>(*this);
    }
    const TCulvertsConstructionLibraryNode* Node() const { return FNode; }

protected:
    const TCulvertsConstructionLibraryNode* FNode;
};

// The first row of the walk's table that matches.
template <class TDerived>
std::optional<TRow> Find(const TTreeWalk<TDerived>& walk, int size, const TMatch& match, const std::string& what) {
    return FindRow(walk.Node(), size, match, what);
}

// The layer row of the ending that closes an outlet channel of PitchingType (0 monolithic concrete, 1 П1
// plates, 2 ГП blocks), keyed by the ending's depth D at byte 0, per metre of the ending's width: the
// pitching runs down the 1:1.5 slope of the trench, a face D·√3.25 long (byte 16); the cover on it is the
// channel's, 0.12 m thick (0.15 m of ГП blocks, byte 8), on 0.1 m of crushed stone (24) and, under
// concrete and П1 plates, 0.1 m of gravel-sand mix (32); geotextile as the face (40); rebar 0.08 t a cubic
// metre of cast concrete (48), none in precast plates. Returns what breaks the rule.
inline std::vector<std::string> EndingLayerFaults(const TRow& row, int pitchingType) {
    const double depth = row.Dbl(0);
    const double face = depth * std::sqrt(1.0 + 1.5 * 1.5);
    const double concrete = (pitchingType == 2 ? 0.15 : 0.12) * face;
    const std::pair<int, double> expected[] = {
        {8, concrete},
        {16, face},
        {24, 0.1 * face},
        {32, pitchingType == 2 ? 0.0 : 0.1 * face},
        {40, face},
        {48, pitchingType == 0 ? 0.08 * concrete : 0.0},
    };
    std::vector<std::string> faults;
    if (!(depth > 0))
        faults.push_back("ending layers: no depth");
    for (const auto& [offset, value] : expected)
        if (!(std::fabs(row.Dbl(offset) - value) <= 0.0006))
            faults.push_back("ending layers of type " + std::to_string(pitchingType) + " at depth " +
                             std::to_string(depth) + ": byte " + std::to_string(offset) + " holds " +
                             std::to_string(row.Dbl(offset)) + ", not " + std::to_string(value));
    return faults;
}

// The works row of rock fill (the round pipes' channel row of type 3, 84 bytes) against the fill row its plan
// and long section draw (the slope row of type 3: the inlet Lr and Wr at bytes 20 and 28, the outlet W0,
// W1 and Lz at 36, 44 and 52, the rock's thickness T at 60): the inlet Lr × Wr (byte 20) under 0.5 m of
// rock (36); the outlet (52) widening from W0 to W1 over Lz − 1, its last metre W1 wide and its end, where
// the rock and the 0.1 m under it fall 1:1.5, 1.5 (0.1 + T) long on the bed; its rock (68) T thick to the
// metre's end, T for the 0.15 m more that the layer under it takes to fall, then the wedge of 1.5 T² / 2; no
// concrete (28, 60); the masses (44, 76) 2.5 t/m³. Returns what breaks the rule.
inline std::vector<std::string> RockFillWorksFaults(const TRow& fill, const TRow& works) {
    std::vector<std::string> faults;
    if (works.Int(0) != fill.Int(0) || works.Dbl(4) != fill.Dbl(4) || works.Dbl(12) != fill.Dbl(12))
        return {"rock fill: the works row and the fill row have different keys"};
    const double lr = fill.Dbl(20), wr = fill.Dbl(28), w0 = fill.Dbl(36), w1 = fill.Dbl(44), lz = fill.Dbl(52);
    const double t = fill.Dbl(60), inlet = lr * wr, level = (w0 + w1) / 2 * (lz - 1) + w1;
    const double rock = level * t + w1 * (0.15 * t + 0.75 * t * t);
    const std::pair<int, double> expected[] = {{20, inlet}, {28, 0},    {36, 0.5 * inlet},
                                               {44, 1.25 * inlet}, {52, level + w1 * 1.5 * (0.1 + t)},
                                               {60, 0},     {68, rock}, {76, 2.5 * rock}};
    // The rows hold each value to the litre.
    for (const auto& [offset, value] : expected)
        if (!(std::fabs(works.Dbl(offset) - value) <= 0.0006))
            faults.push_back("rock fill of " + std::to_string(works.Int(0)) + " x " + std::to_string(works.Dbl(4)) +
                             " m at " + std::to_string(works.Dbl(12)) + " m3/s: byte " + std::to_string(offset) +
                             " holds " + std::to_string(works.Dbl(offset)) + ", not " + std::to_string(value));
    return faults;
}

} // namespace librarytest
