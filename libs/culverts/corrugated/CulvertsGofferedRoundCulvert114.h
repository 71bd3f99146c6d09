// Corrugated steel round pipes of series 114: the construction (diameters 0.5 to 3.0 m for roads and
// railways alike, their permissible fill heights and discharges per pipe, the end and pitching types it
// offers, a main page fixed to roads) and its variant, which adds the corrugation profile to the
// series-187 rules. The profile selects a level of the catalogue, the corrugation geometry and the
// fittings count.
//
// Record: the corrugated base record, then int32 CorrugationProfile (0..3). Record versions 3..9 are read;
// another version or a profile outside 0..3 raises "Данные повреждены или имеют некорректный формат".
#pragma once

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedSeriesRoundCulvertVariant.h"

#include <QString>
#include <cstdint>
#include <memory>

class TGofferedRoundCulvertConstruction114 : public TCustomGofferedRoundCulvertConstruction {
public:
    QUuid GetClassGUID() const override;
    // 11, 4 fewer for northern design; the road kind is not used.
    int32_t GetDiameterCount(uint8_t roadKind, bool kind) override;
    double GetDiameter(int32_t index, uint8_t roadKind, bool kind) override;
    // The fill height at Index + 4 × Kind (no series path calls it; GetMaxFillHeight does not shift).
    double GetMaxFillHeightByIndex(int32_t index, int32_t basisType, uint8_t roadKind, bool kind) override;
    // The fill height of D among all diameters (within the distance precision); 0.5 and 0.8 m carry
    // 0.0; another D raises "Не верный диаметр трубы".
    double GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight) override;
    // By regime (0 free, 1 semi-pressure) and end group, at Index + 4 × Kind; the road kind is not used.
    double GetMaxDischargeByIndex(int32_t passing, int32_t parity, int32_t index, uint8_t roadKind,
                                  bool kind) override;
    double GetVerticalEndMaxDiameter() override { return 1.5; }
    // "Без укрепления", "Монолитный бетон", "Плиты П1" from 0.8 m on, "Каменная наброска" within the
    // diameter's rock-fill limit; never "Плиты ГП". A diameter outside the list raises.
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override;
    // As series 187.
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // The main page (index 0) shows the road ("Автомобильная") and does not let it change.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;
};

class TGofferedRoundCulvertVariant114 : public TGofferedSeriesRoundCulvertVariant {
public:
    // The record version written.
    static constexpr int32_t RecordVersion = 9;
    // The profiles' texts.
    static QString ProfileText(int32_t profile);

    using TGofferedSeriesRoundCulvertVariant::TGofferedSeriesRoundCulvertVariant;

    const TRowOffsets& Offsets() const override;
    uint8_t CorrugationProfile() const { return FCorrugationProfile; }
    // Stores the profile.
    virtual void SetProfile(uint8_t value);

    // Only a series-114 construction; anything else raises "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* construction) override;
    // The base's, then D below 1 m takes profile 0 and a profile 0 becomes 2 from 1 m on.
    void SetHoleHeight(double value) override;
    void PutHoleHeight(double value) override;
    // The heads node, then the profile node the link rows use, then the base's parity and foundation steps.
    void FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck) override;
    // Plug ends 3.0; screen-block ends 1.8 below D = 2.0 m, 1.75 below 2.2 m, else 1.7.
    double GetEndLinkLength(int32_t headType) override;
    // By profile (0 for a profile outside 0..3).
    double GetCorrugationRadius() override;
    double GetCorrugationDepth() override;
    double GetCorrugationHalfPitch() override;
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    // Over the corrugated base's cross-section, the left half of the bedding: the backfill round the
    // whole circles of the left pipes (pattern 16) and the flat gravel-sand cushion (concrete fill from
    // the support folder), with their dimensions (CulvertsGofferedSeriesDrawings.cpp).
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;

protected:
    const QUuid* SharedProfileNode() const override;
    const QUuid* SheetProfileNode() const override;
    // One fitting per 0.76 m (profile 3) or per 0.5 m of the count per metre.
    int64_t FittingsCount(double total, int32_t perMetre) override;
    // 0.5 for a skewed end, 0.2 for a vertical one, at both sides.
    double EndsAllowance() override;
    // Offers "68x13" below D = 1 m, else the three larger profiles ("125x26" selected); sets the profile
    // from the choice.
    std::optional<TGofferedSheetLayout> AskSheetLayout() override;
    void ApplyDiameterToProfile();

    uint8_t FCorrugationProfile = 0;
};
