// A tiny culvert family of our own through which the tests reach the culvert model until the real
// families exist: a construction with three diameters and its tables, a variant with fixed sizes, and
// a constructions library (TestFamily.ccl, compiled at build time) with every lookup path.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"

#include <QString>
#include <QUuid>
#include <memory>

namespace testfamily {

// The test construction, with every node of the lookups.
inline const QUuid ConstructionGuid = QUuid::fromString(u"{3F1D8A62-5B0C-4E7A-9D41-8C2E6F0B7A15}");
// The same class under a second GUID whose nodes are missing, empty or too short.
inline const QUuid BareConstructionGuid = QUuid::fromString(u"{3F1D8A62-5B0C-4E7A-9D41-8C2E6F0B7A16}");

// The reconstructing construction, whose variants are reconstructing variants; its library nodes are
// those of the test construction.
inline const QUuid ReconstructingConstructionGuid =
    QUuid::fromString(u"{3F1D8A62-5B0C-4E7A-9D41-8C2E6F0B7A17}");

// Registers / unregisters the construction classes for the three GUIDs.
void RegisterTestFamily();
void UnregisterTestFamily();
// The compiled library of the family.
QString LibraryFile();
// A library loaded from LibraryFile (the family registered first); raises when it cannot be read.
std::unique_ptr<TCulvertConstructions> LoadLibrary();

} // namespace testfamily

// The family's design rules, on either construction base.
template <typename TBase> class TTestConstructionRules : public TBase {
public:
    explicit TTestConstructionRules(const QUuid& guid) : FGuid(guid) {}

    // Makes IsCorrugated answer true, so that head codes read as corrugated end types.
    bool Corrugated = false;

    QUuid GetClassGUID() const override { return FGuid; }
    // Diameters 1.0, 1.5 and 2.0 m on both road kinds.
    int32_t GetDiameterCount(uint8_t roadKind, bool kind) override;
    double GetDiameter(int32_t index, uint8_t roadKind, bool kind) override;
    // 6, 8 and 10 m on a road, one metre less on a railway.
    double GetMaxFillHeightByIndex(int32_t diameterIndex, int32_t basisType, uint8_t roadKind,
                                   bool kind) override;
    // Per hole: 1.5, 3.5 and 6 m³/s, a fifth more with a raised head, a quarter more per flow regime.
    double GetMaxDischargeByIndex(int32_t passing, int32_t headType, int32_t diameterIndex, uint8_t roadKind,
                                  bool kind) override;
    // The diameters whose largest fill height covers the fill height.
    THoleHeights GetHoleHeights(int32_t holeCount, int32_t passing, double expense, double fillHeight,
                                int32_t basisType, uint8_t roadKind, bool kind) override;
    // Three holes.
    uint8_t GetMaxHoleCount() override { return 3; }
    // Every pitching type.
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override;
    bool IsCorrugated() const override { return Corrugated; }

private:
    const QUuid FGuid;
};

class TTestCulvertConstruction : public TTestConstructionRules<TCulvertConstruction> {
public:
    using TTestConstructionRules::TTestConstructionRules;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
};

// The family's sizes on either variant base: fixed, non-zero, each different.
template <typename TBase> class TTestVariantSizes : public TBase {
public:
    using TBase::TBase;

    double GetWallThickness() override { return 0.12; }
    double GetJointGap() override { return 0.03; }
    double GetFoundationDepth() override { return 0.6; }
    double GetInletHeadWidth() override { return 3.2; }
    double GetOutletHeadWidth() override { return 3.4; }
    double GetInletHeadLength() override { return 1.6; }
    double GetOutletHeadLength() override { return 1.7; }
    double GetInletHeadSetback() override { return 0.35; }
    double GetOutletHeadSetback() override { return 0.45; }
    double GetInletFootingLength() override { return 1.1; }
    double GetOutletFootingLength() override { return 1.2; }
    double GetHeadPortalLength() override { return 0.3; }
    double GetInletOverallWidth() override { return 3.6; }
    double GetOutletOverallWidth() override { return 3.8; }
    double GetHeadWingLength() override { return 2.5; }
    double GetInletFootingDepth() override { return 1.3; }
    double GetOutletFootingDepth() override { return 1.4; }
    double GetHeadSetback() override { return 0.4; }
    double GetInletStructureHeight() override { return 2.1; }
    double GetOutletStructureHeight() override { return 2.2; }
};

class TTestCulvertVariant : public TTestVariantSizes<TCulvertVariant> {
public:
    using TTestVariantSizes::TTestVariantSizes;

    // Sections of 2.0 and 1.0 m counted by NormalizeSegments for a pipe of LayoutLength.
    TCulvertSegments LayoutSections(int32_t mode) override;
    // The family's own pipe length: an embankment of 1:1.5 slopes with a 4 m crown over the fill height.
    double LayoutLength() const { return 3.0 * FillHeight() + 4.0; }

    // Hydraulic values.
    double GetCriticalDepth() override { return 0.62; }
    double GetInletDepth() override { return 0.55; }
    double GetHeadwaterDepth() override { return 1.05; }
    double GetCriticalSlope() override { return 4.2; }
    double GetPipeVelocity() override { return 2.3; }
    double GetOutletVelocity() override { return 2.6; }

    // The works: sections (pieces), head concrete (m³) and the laid-out length (m), in records of
    // WorksQuantitiesFields.
    QString GetWorksQuantitiesStructure() override { return QString::fromLatin1(WorksQuantitiesFields); }
    void FillWorksQuantities(TArray& data) override;
    static constexpr const char* WorksQuantitiesFields = "(NAME,C,40),(UNIT,C,10),(QTY,N,12,3);";

    // The blocks of the pipe: both wing walls and the portal at each head, and the sections of the
    // layout, each per hole; rows made with CheckBlockMark and merged with AddTableRecord.
    void FillBlockSpecification(TArray& data) override;

    // The family's record: the base record under the family's version 10, then its own field, the
    // number of the drawing sheet (int32, 0 for records of version 9 and before).
    static constexpr int32_t RecordVersion = 10;
    int32_t GetObjectVersion() const override { return RecordVersion; }
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    int32_t SheetNumber() const { return FSheetNumber; }
    void SetSheetNumber(int32_t value) { FSheetNumber = value; }

private:
    int32_t FSheetNumber = 0;
};

// The family's construction for reconstructions: the test construction with reconstructing variants.
// It carries no flow regime, so that the lists of constructions offered for a culvert's flow stay those
// of the other two; tests make its variants through CreateVariant.
class TTestReconstructingConstruction : public TTestConstructionRules<TReconstructingCulvertConstruction> {
public:
    using TTestConstructionRules::TTestConstructionRules;
    TPassings GetPassings() override { return {}; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
};

// The family's reconstructing variant: the sizes of the test variant, so that the reconstruction's
// lengths and offsets have every head value to work with; the record is the reconstruction record
// under the family's version 10 with the sheet number behind it (0 for records of version 9).
class TTestReconstructingVariant : public TTestVariantSizes<TReconstructingCulvertVariant> {
public:
    using TTestVariantSizes::TTestVariantSizes;

    // The new sections of each end: 2.0 m sections, as many as the new pipe needs beyond the kept part
    // and the head, negative at the left end.
    TCulvertSegments LayoutSections(int32_t mode) override;
    // The standard head blocks: both wing walls (two each) and the portal (one per hole).
    void FillBlockSpecification(TArray& data) override;

    static constexpr int32_t RecordVersion = 10;
    int32_t GetObjectVersion() const override { return RecordVersion; }
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    int32_t SheetNumber() const { return FSheetNumber; }
    void SetSheetNumber(int32_t value) { FSheetNumber = value; }

private:
    int32_t FSheetNumber = 0;
};
