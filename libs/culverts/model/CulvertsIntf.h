// The culvert model as automation clients see it: the project, the culverts of a project, a culvert
// with its cross-sections, the variants of a culvert and a variant.
//
// Conventions (as the family's interfaces): parameters are borrowed and returned objects are counted
// references; a property is read with Get<Name> and written with Put<Name>; failures are exceptions.
#pragma once

#include "qfc/QfcObject.h"
#include "qvtap/QvtapTypelibIntf.h"

#include <QString>
#include <QUuid>
#include <cstdint>

class ICulvert;
class ICulvertVariants;
class ICulvertVariant;

// A point of a culvert's cross-section as clients receive it.
struct SectionPoint {
    double X = 0;
    double Y = 0;
    int32_t Code = 0;
    bool operator==(const SectionPoint&) const = default;
};

// The culverts of a project.
class ICulverts : public virtual IObject {
public:
    // The project.
    virtual TIntfPtr<IObject> Parent() const = 0;
    virtual int32_t Count() const = 0;
    // "List index out of bounds (<index>)" for an index outside the list.
    virtual TIntfPtr<ICulvert> Item(int32_t index) = 0;
    // A new culvert named and commented "Новый объект".
    virtual TIntfPtr<ICulvert> Add() = 0;
};

// One culvert: where it lies, what flows through it, its cross-sections and its variants.
class ICulvert : public virtual IObject {
public:
    // The crossing angle in degrees, single precision; a put resets every variant's layout (no range
    // check).
    virtual float GetAngle() const = 0;
    virtual void PutAngle(float value) = 0;
    // An unchanged name does nothing; an empty name is stored as "Без имени".
    virtual QString GetName() const = 0;
    virtual void PutName(const QString& value) = 0;
    virtual QString GetComments() const = 0;
    virtual void PutComments(const QString& value) = 0;
    // "<km>+<metres with two decimals>"; a put of a text that is no station raises "Неверно задан пикет".
    virtual QString GetStation() const = 0;
    virtual void PutStation(const QString& value) = 0;
    // Add a point to the ground / design section without resetting the variants.
    virtual void AddEgSectionPoint(double x, double y, int32_t code) = 0;
    virtual void AddFgSectionPoint(double x, double y, int32_t code) = 0;
    // Empty the section; the variants' layouts are reset.
    virtual void ClearEgSection() = 0;
    virtual void ClearFgSection() = 0;
    // Point Index; outside the section "Некорректно задан индекс в свойстве Eg" / "... Fg".
    virtual SectionPoint Eg(int32_t index) const = 0;
    virtual SectionPoint Fg(int32_t index) const = 0;
    virtual int32_t EgCount() const = 0;
    virtual int32_t FgCount() const = 0;
    virtual TIntfPtr<ICulvertVariants> Variants() = 0;
    // Null when no variant is selected; a put of an object that is not one of the variants raises
    // "Конструкция не найдена".
    virtual TIntfPtr<ICulvertVariant> GetSelectedCulvertVariant() = 0;
    virtual void PutSelectedCulvertVariant(IObject* value) = 0;
};

// The variants of a culvert.
class ICulvertVariants : public virtual IObject {
public:
    // The culvert.
    virtual TIntfPtr<ICulvert> Parent() const = 0;
    virtual int32_t Count() const = 0;
    // "List index out of bounds (<index>)" for an index outside the list.
    virtual TIntfPtr<ICulvertVariant> Item(int32_t index) = 0;
    // A new variant of a design status (CULVERT_DESIGN_STATUSES); a status the list cannot make
    // raises "Метод Add параметр <status> не поддерживает".
    virtual TIntfPtr<ICulvertVariant> Add(int32_t designStatus) = 0;
};

// One design variant of a culvert.
class ICulvertVariant : public virtual IObject {
public:
    // Name and comments are stored as given, with no default and no event.
    virtual QString GetName() const = 0;
    virtual void PutName(const QString& value) = 0;
    virtual QString GetComments() const = 0;
    virtual void PutComments(const QString& value) = 0;
    virtual int32_t GetHoleCount() const = 0;
    virtual void PutHoleCount(int32_t value) = 0;
    virtual double GetHoleHeight() const = 0;
    virtual void PutHoleHeight(double value) = 0;
    // The channel level; a level at or above the design surface at the axis is ignored.
    virtual double GetChannel() const = 0;
    virtual void PutChannel(double value) = 0;
    // CULVERT_DESIGN_STATUSES.
    virtual int32_t GetDesignStatus() const = 0;
    // The culvert that owns the variant; null for a variant outside a culvert.
    virtual TIntfPtr<ICulvert> GetCulvert() const = 0;
};
inline constexpr QUuid IID_ICulvertVariant{0xC5BEA073, 0xC9C9, 0x49AD, 0x95, 0x59, 0xBC,
                                           0x58,       0xF5,   0xFD,   0xE8, 0x78};

// A culvert project: the family's project members, then its culverts.
class ICulvertProject : public virtual IVeltaProject {
public:
    virtual TIntfPtr<ICulverts> Culverts() = 0;
};
