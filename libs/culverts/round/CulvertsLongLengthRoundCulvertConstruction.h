// The construction of the long-length round reinforced-concrete pipe laid on the channel slope. One class
// serves nine kinds, told apart only by the construction-type GUID it keeps; the kind gives the prefix of
// the pipe-link marks. Every kind offers the same diameters, foundations, flow regimes and fill limits.
//
// Diameters D 1.0, 1.2, 1.4 and 1.6 m; the capacity of one line in flow regime r (0 free, 1 semi-
// pressure) is a(D)·r + b(D) m³/s; the permissible fill has a column without foundation and one with.
#pragma once

#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"

#include <QString>
#include <QUuid>
#include <cstdint>

class TLongLengthRoundCulvertConstruction : public TReconstructingCulvertConstruction {
public:
    static constexpr int32_t DiameterCount = 4;
    static constexpr double Diameters[DiameterCount] = {1.0, 1.2, 1.4, 1.6};
    static constexpr double CapacityA[DiameterCount] = {1.2, 1.49, 1.74, 1.96};
    static constexpr double CapacityB[DiameterCount] = {1.63, 2.58, 3.8, 5.29};
    static constexpr double FillsWithoutFoundation[DiameterCount] = {4.0, 6.5, 6.0, 6.5};
    static constexpr double FillsWithFoundation[DiameterCount] = {4.5, 7.0, 6.5, 7.0};
    // The link mark prefix of each kind, in the order of the kinds' GUIDs.
    static const QString LinkMarkPrefixes[9];

    // The kind of Guid (one of the nine; another GUID makes a construction without a prefix).
    explicit TLongLengthRoundCulvertConstruction(const QUuid& guid);

    // The row of a diameter within 0.001; -1 when none.
    static int32_t DiameterRow(double diameter);
    // a(D)·Regime + b(D) of a table row.
    static double Capacity(int32_t row, int32_t regime);

    QUuid GetClassGUID() const override { return ConstructionTypeGuid; }
    // "Без укрепления", "Монолитный бетон", "Плиты П1", whatever the arguments.
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override;
    // The inherited checks, then the discharge against n·(a(D)·min(regime, 1) + b(D)); its message is
    // added once. A diameter outside the table leaves the inherited result (which reports the size).
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // The column with foundation for a basis type above 0; the road kind is not read. A diameter outside
    // the table raises "Не верный диаметр трубы".
    double GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight) override;
    // The diameters, ascending, whose capacity carries the discharge per line (within 0.001) and that the
    // fill covers (within the elevation precision).
    THoleHeights GetHoleHeights(int32_t holeCount, int32_t passing, double expense, double fillHeight,
                                int32_t basisType, uint8_t roadKind, bool kind) override;
    // Free flow: without foundation, prefabricated (type 1), monolithic; otherwise the last two.
    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override;
    // "Нормальный" only.
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    uint8_t GetMaxHoleCount() override { return 3; }
    // 15.87 m³/s in free flow, 21.75 m³/s otherwise: three lines of the 1.6 m pipe.
    double GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool kind) override;
    // "Безнапорный", "Полунапорный".
    TPassings GetPassings() override;
    // The reconstructing construction's page; the main page's road kind is then fixed to road.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;

    // The link mark prefix of the kind; empty for a GUID outside the nine.
    virtual void GetLinkMarkPrefix(QString& prefix);

private:
    const QUuid ConstructionTypeGuid;
};

// Registers the construction class for the nine long-length GUIDs.
void RegisterLongLengthRoundCulvertConstructions();
void UnregisterLongLengthRoundCulvertConstructions();
