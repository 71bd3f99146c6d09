// The culverts of a project and a culvert: one crossing of a watercourse under the road. A culvert holds
// where it lies (station, crossing angle), what flows through it (discharge, flow regime), what it
// stands on (soil, cohesion, frost depth), the existing-ground and design cross-sections of the road at
// its station and its design variants; it keeps the variants in step when these data change, derives
// the fill height and the road edges from the design section and checks its input data.
//
// Design-section point codes: 258 marks the left road edge, 259 the right one.
#pragma once

#include "culverts/model/CulvertsIntf.h"
#include "culverts/model/CulvertsTypes.h"
#include "orvicad/core/CadTypes.h"
#include "qfc/QfcIntf.h"
#include "qfc/QfcObject.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IStream;
class TArray;
class TCulvert;
class TCulvertConstruction;
class TCulverts;
class TCulvertConstructions;
class TCulvertVariant;
class TCulvertVariants;
class TSection;

// Point codes of the road edges in the design section.
constexpr int32_t LeftRoadEdgeCode = 258;
constexpr int32_t RightRoadEdgeCode = 259;

// What a culverts list needs of the project that owns it.
class ICulvertsOwner {
public:
    // The object clients see as the list's parent.
    virtual IObject* GetCulvertsParent() = 0;
    // The project's constructions library; null while it has none.
    virtual TCulvertConstructions* GetCulvertsLibrary() = 0;

protected:
    ~ICulvertsOwner() = default;
};

// The owned list of a project's culverts.
class TCulverts : public TQfcObject, public virtual ICulverts {
public:
    using TCulvertEvent = std::function<void(TCulverts* sender, TCulvert* culvert)>;
    using TClearEvent = std::function<void(TCulverts* sender)>;
    // Makes a culvert of some class for a list (the class's constructor).
    using TCulvertCreator = std::function<std::unique_ptr<TCulvert>(TCulverts* owner)>;

    // Project is required and outlives the list.
    explicit TCulverts(ICulvertsOwner& project);
    // Drops the OnClear binding, so that no event fires, and frees the culverts.
    ~TCulverts() override;

    TCulvertEvent OnAdd;
    TCulvertEvent OnRemove;
    TClearEvent OnClear;

    ICulvertsOwner& Project() const { return FProject; }

    // Creates a culvert (of TCulvert when Create is empty) owned by this list, appends it and fires
    // OnAdd(list, culvert).
    TCulvert* AddCulvert(const TCulvertCreator& create = {});
    // Fires OnRemove(list, culvert), takes the culvert out and frees it; a culvert that is not in the
    // list is left alone.
    void Remove(TCulvert* culvert);
    // Fires OnClear(list), then frees every culvert from the first to the last.
    void Clear();
    int32_t GetCount() const { return int32_t(FItems.size()); }
    // "List index out of bounds (<index>)" for an index outside the list.
    TCulvert* GetCulvert(int32_t index) const;
    int32_t IndexOf(const TCulvert* culvert) const;

    // --- ICulverts
    TIntfPtr<IObject> Parent() const override;
    int32_t Count() const override { return GetCount(); }
    TIntfPtr<ICulvert> Item(int32_t index) override;
    // AddCulvert (OnAdd fires while the name is still empty), then Name and Comments put with
    // "Новый объект".
    TIntfPtr<ICulvert> Add() override;

private:
    std::vector<std::unique_ptr<TCulvert>> FItems;
    ICulvertsOwner& FProject;
};

// A culvert.
//
// Its record in the project file (version 4; versions 1 to 4 are read): int32 version, wide name, wide
// comments, double discharge, double frost depth, int32 soil, int32 cohesion, int32 flow regime, the
// station (int32 km, double metres), double angle, the ground and the design section as record-array
// streams (int32 record size 24, int32 point count, 24-byte points), double monolithic layers (version
// 2 on), int32 selected index, int32 variant count, and each variant: in version 4 its 16-byte
// construction GUID and the variant record; before, the older entry (a reconstruction flag byte in
// version 3, int32 sub-version, wide name, wide comments, int32 calculation state, the GUID and the
// older variant data).
class TCulvert : public TQfcObject, public virtual ICulvert, public virtual IPersistentObject {
public:
    using TNotifyEvent = std::function<void(TCulvert* sender)>;
    using TSectionEvent = std::function<void(TSection* sender)>;

    // Owner is the list that keeps the culvert (null for a culvert outside a project).
    explicit TCulvert(TCulverts* owner);
    // Frees the variants (without events) and the sections.
    ~TCulvert() override;

    // --- events (single callbacks; the section events pass the changed section, the others the culvert)
    TNotifyEvent OnNameChange;
    TNotifyEvent OnCommentsChange;
    TSectionEvent OnEgChange;
    TSectionEvent OnFgChange;
    TNotifyEvent OnFrostZoneChange;
    TNotifyEvent OnPassingChange;
    TNotifyEvent OnStationChange;
    TNotifyEvent OnExpenseChange;
    TNotifyEvent OnGroundTypeChange;
    TNotifyEvent OnAngleChange;
    TNotifyEvent OnCohesionChange;
    TNotifyEvent OnSelectedVariantChange;

    // --- data
    QString Name() const { return FName; }
    QString Comments() const { return FComments; }
    // Degrees.
    double Angle() const { return FAngle; }
    TSection& EgSection() const { return *FEgSection; }
    TSection& FgSection() const { return *FFgSection; }
    TCulvertVariants& GetVariants() const { return *FVariants; }
    TPicket Station() const { return FStation; }
    int32_t GroundType() const { return FGroundType; }
    int32_t Passing() const { return FPassing; }
    // Frost penetration depth, metres.
    double FrostZone() const { return FFrostZone; }
    // Design discharge, m³/s.
    double Expense() const { return FExpense; }
    TCulverts* Owner() const { return FOwner; }
    int32_t SelectedIndex() const { return FSelectedIndex; }
    int32_t Cohesion() const { return FCohesion; }
    // Thickness of the monolithic road layers, metres.
    double MonoliticHeight() const { return FMonoliticHeight; }

    // --- virtual operations
    // Copies the points of Section into the ground section (its change notification runs), then resets
    // every variant's layout.
    virtual void SetEgSection(const TSection& section);
    // Copies into the design section; then every variant's layout is reset and its design fill height
    // set to GetFillHeight at its channel level.
    virtual void SetFgSection(const TSection& section);
    // Stores, fires OnStationChange, resets every variant's layout.
    virtual void SetStation(const TPicket& picket);
    // Stores; a code of 0 or more pushes its camber coefficient into every variant and fires
    // OnGroundTypeChange (a code above 2 raises "Неверно задан тип грунта" once stored); a negative code
    // is only stored.
    virtual void SetGroundType(int32_t code);
    virtual void SetPassing(int32_t code);
    virtual void SetFrostZone(double metres);
    virtual void SetExpense(double value);
    // The sections' change notifications: the event, then every variant's layout is reset.
    virtual void EgChanged(TSection* section);
    virtual void FgChanged(TSection* section);
    virtual void SetCohesion(int32_t code);
    // Ignored for Index < -1 or Index >= the number of variants; otherwise stores and fires
    // OnSelectedVariantChange.
    virtual void SetSelectedIndex(int32_t index);
    // Stores, no event.
    virtual void SetMonoliticHeight(double metres);
    // X of the right road edge minus X of the left one; 0 when an edge is missing (CheckErrors reports
    // the edges).
    virtual double GetCrownWidth();
    // The first design-section point with code 258 / the last with code 259; a missing code raises
    // " Неверно заданы обозначения бровок задайте соответствующим точкам коды 258 и 259".
    virtual TCadPos GetLeftRoadEdge();
    virtual TCadPos GetRightRoadEdge();
    // CheckErrors into a scratch list finds something.
    virtual bool HasErrors();
    // Y of the first design-section point within 0.001 of the axis minus Level; -1 when there is none.
    virtual double GetFillHeight(double level);

    // Checks the input data, adding one line per finding to Lines, and returns the number added. On
    // sections that pass, the ground section gets its axis point and end points under the design
    // section's ends and the design section its axis point (without notifications).
    int32_t CheckErrors(QStringList& lines);

    // Resets the layout of every variant.
    void ResetVariants();

    // --- ICulvert
    float GetAngle() const override { return float(FAngle); }
    // Stores, fires OnAngleChange, resets every variant's layout.
    void PutAngle(float value) override;
    QString GetName() const override { return FName; }
    void PutName(const QString& value) override;
    QString GetComments() const override { return FComments; }
    // Stores and always fires OnCommentsChange.
    void PutComments(const QString& value) override;
    // "%d+%3.2f" of the station, with no range check.
    QString GetStation() const override;
    void PutStation(const QString& value) override;
    void AddEgSectionPoint(double x, double y, int32_t code) override;
    void AddFgSectionPoint(double x, double y, int32_t code) override;
    void ClearEgSection() override;
    void ClearFgSection() override;
    SectionPoint Eg(int32_t index) const override;
    SectionPoint Fg(int32_t index) const override;
    int32_t EgCount() const override;
    int32_t FgCount() const override;
    TIntfPtr<ICulvertVariants> Variants() override;
    TIntfPtr<ICulvertVariant> GetSelectedCulvertVariant() override;
    void PutSelectedCulvertVariant(IObject* value) override;

    // --- IPersistentObject: the culvert record. The version argument is handed to every variant
    // record. Loading reads the fields straight in (no events, the sections' notifications held back),
    // creates each variant through the construction of its GUID in the project's library (an obsolete
    // GUID through the construction that replaced it, with the table's settings afterwards; a GUID the
    // library lacks as a variant of the base class that keeps the GUID for the next save) and lets it
    // read its record. Counts are checked against the bytes that remain; a version outside 1..4 is
    // damaged data.
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    int32_t ObjectVersion() const override { return RecordVersion; }
    static constexpr int32_t RecordVersion = 4;

private:
    // The construction of Guid among the children of the project's library; null when there is none.
    TCulvertConstruction* FindConstruction(const QUuid& guid) const;
    // A new variant for a construction GUID read from the file: of the construction's class, or of the
    // base class keeping the GUID.
    TCulvertVariant* AddVariantFor(const QUuid& guid, TCulvertConstruction* construction);
    void LoadVariant(IStream& stream);
    void LoadLegacyVariant(IStream& stream, int32_t recordVersion);

    // Binds the sections' change notifications to EgChanged / FgChanged.
    void BindSections();
    // Adds a point to a section with its change notification held back.
    static void AddPointSilently(TSection& section, double x, double y, int32_t code);
    // The completion of CheckErrors.
    void CompleteSections();

    QString FComments;
    QString FName;
    double FAngle = 90.0;
    std::unique_ptr<TSection> FEgSection;
    std::unique_ptr<TSection> FFgSection;
    std::unique_ptr<TCulvertVariants> FVariants;
    TPicket FStation;
    int32_t FGroundType = 0;
    int32_t FPassing = 0;
    double FFrostZone = 0;
    double FExpense = 0;
    TCulverts* FOwner;
    int32_t FSelectedIndex = -1;
    int32_t FCohesion = 0;
    double FMonoliticHeight = 0;
};
