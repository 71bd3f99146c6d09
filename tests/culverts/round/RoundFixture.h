// The round variant base's test fixture: a construction class registered for the round GUIDs, a variant
// whose hole data and gradient the test can force, a culvert that owns it, and library trees made in
// memory for the lookups' paths.
#pragma once

#include "support/CulvertFixtureBuilder.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/round/CulvertsCustomRoundCulvertVariant.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "orvicad/core/Array.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace roundtest {

// A round variant with hooks: a forced critical depth or gradient, and hole data set around the
// setters' guards.
class TTestRoundVariant : public TCustomRoundCulvertVariant {
public:
    using TCustomRoundCulvertVariant::TCustomRoundCulvertVariant;

    std::optional<double> CriticalDepth;
    std::optional<double> Gradient;
    void ForceHoles(int32_t count, double size) {
        FHoleCount = count;
        FHoleHeight = size;
    }

    double GetCriticalDepth() override {
        return CriticalDepth ? *CriticalDepth : TCustomRoundCulvertVariant::GetCriticalDepth();
    }
    double GetGradient() override { return Gradient ? *Gradient : TCustomRoundCulvertVariant::GetGradient(); }
};

// A construction that keeps its GUID and offers whatever the variant is set to.
class TRoundTestConstruction : public TCulvertConstruction {
public:
    explicit TRoundTestConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        return {0.5, 0.75, 1.0, 1.2, 1.25, 1.5, 2.0};
    }
    THeadTypes GetHeadTypes(int32_t, int32_t, double, double, int32_t, bool, uint8_t, bool) override {
        return {HeadTypeToStr(0, false), HeadTypeToStr(1, false)};
    }
    uint8_t GetMaxHoleCount() override { return 3; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TTestRoundVariant>(owner);
    }

private:
    QUuid FGuid;
};

// The project side of a culverts list, with a library when one is given.
using familytest::TFixtureProject;
using TRoundProject = TFixtureProject;

// Every round construction GUID.
std::vector<QUuid> RoundGuids();
// The installation's library the build compiled, which holds the round pipes.
QByteArray RoundLibraryBytes();
// That library loaded with TRoundTestConstruction for every round GUID and the program's classes for every
// other family's constructions.
std::unique_ptr<TCulvertConstructions> LoadRoundLibrary();
// That library loaded likewise but with Creator making the constructions of Guids. Every family's GUID is
// unregistered again afterwards, whether the load succeeds or throws.
std::unique_ptr<TCulvertConstructions> LoadRoundLibraryWith(const std::vector<QUuid>& guids,
                                                            const TCulvertConstructionCreator& creator);
// The library of Bytes loaded likewise.
std::unique_ptr<TCulvertConstructions> LoadLibraryWith(const QByteArray& bytes,
                                                       const std::vector<QUuid>& guids,
                                                       const TCulvertConstructionCreator& creator);

using familytest::PatternRow;
// A pattern row with its key (hole count, diameter, largest discharge) over bytes 0-19 and Marker at 20.
QByteArray KeyedRow(int32_t size, int32_t holes, double diameter, double discharge, double marker = 0);
// The marker double at byte 20 of a row.
inline double Marker(const QByteArray& row) {
    return qFromLittleEndian<double>(row.constData() + 20);
}

// The works and block tables the variants fill, read back.
// Columns doubles of record Index of Table, from byte Prefix on.
std::vector<double> RecordDoubles(const TArray& table, int32_t index, int32_t columns, int32_t prefix = 0);
// The side's name over the first 6 bytes of record Index (OEM text).
QString SideName(const TArray& table, int32_t index);
// The block specification's rows as (mark, count), each row's number checked to run from 1.
std::vector<std::pair<QString, int32_t>> Blocks(const TArray& table);
// An empty block specification table: number, mark, size, name, kind and count.
std::unique_ptr<TArray> BlockTable();

using familytest::AddGroup;

} // namespace roundtest
