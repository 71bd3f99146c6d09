// What every culvert family's test fixture builds alike: the project a culverts list hangs on with its
// constructions library (made in memory, or the installation's as the build compiled it), the nodes and
// rows of a library made in memory, the road's cross-section over the culvert, the culvert with a variant
// of a construction, and a layout chooser put in place for as long as it lives. Each family's fixture adds
// only its own classes and tables.
#pragma once

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/QfcObject.h"
#include "qfc/Stream.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace familytest {

// ------------------------------------------------------------------------------------- project, library

// The project side of a culverts list: the object the culverts hang on and the constructions library,
// which stays absent until the test adds a construction or puts a library in.
class TFixtureProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }

    // A construction of class T (made of Args) named Name, added to the library; the library is made when
    // there is none.
    template <class T, class... TArgs> T& AddConstruction(const QString& name, TArgs&&... args) {
        if (!Library)
            Library = std::make_unique<TCulvertConstructions>();
        auto construction = std::make_unique<T>(std::forward<TArgs>(args)...);
        T& added = *construction;
        construction->SetName(name);
        Library->AddChild(std::move(construction));
        return added;
    }

    TQfcObject Parent;
    std::unique_ptr<TCulvertConstructions> Library;
};

// The test's own classes for the constructions it names: GUID and the creator of its class.
using TOwnClasses = std::vector<std::pair<QUuid, TCulvertConstructionCreator>>;

// Own class T for the constructions of Guid.
template <class T> std::pair<QUuid, TCulvertConstructionCreator> OwnClass(const QUuid& guid) {
    return {guid, [](const QUuid&) { return std::make_unique<T>(); }};
}

// The constructions library of Bytes, read with the program's registrations and, over them, Own's classes.
// Every registration is undone afterwards, whether the read succeeds or throws.
inline std::unique_ptr<TCulvertConstructions> LoadLibrary(const QByteArray& bytes, const TOwnClasses& own = {}) {
    RegisterCulvertFamilies();
    for (const auto& [guid, creator] : own)
        RegisterCulvertConstruction(guid, creator);
    auto library = std::make_unique<TCulvertConstructions>();
    TMemoryIStream stream(bytes);
    std::exception_ptr failure;
    try {
        library->LoadFromStream(stream);
    } catch (...) {
        failure = std::current_exception();
    }
    UnregisterCulvertFamilies();
    for (const auto& entry : own)
        UnregisterCulvertConstruction(entry.first);
    if (failure)
        std::rethrow_exception(failure);
    return library;
}

// For the test programs that know the build tree: the installation's constructions library file as the
// build compiled it; throws when it cannot be read.
#ifdef VELTA_BUILD_DIR
inline QByteArray ShippedLibraryBytes() {
    const QString path = QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(path + QStringLiteral(": cannot be read"));
    return file.readAll();
}

// That library read as LoadLibrary reads it.
inline std::unique_ptr<TCulvertConstructions> LoadShippedLibrary(const TOwnClasses& own = {}) {
    return LoadLibrary(ShippedLibraryBytes(), own);
}
#endif

// ------------------------------------------------------------------------------- library nodes and rows

// Adds a group Guid under Parent, with a table of Rows (all of RecSize bytes) when RecSize > 0.
inline TCulvertsConstructionLibraryNode* AddGroup(TCulvertsConstructionLibraryNode& parent, const QUuid& guid,
                                                  int32_t recSize = 0, const std::vector<QByteArray>& rows = {}) {
    auto group = std::make_unique<TCulvertConstructionGroup>(guid);
    if (recSize > 0) {
        auto table = std::make_unique<TArray>(recSize, nullptr);
        for (const QByteArray& row : rows)
            table->Add(row.constData());
        group->SetTable(std::move(table));
    }
    TCulvertsConstructionLibraryNode* node = group.get();
    parent.AddChild(std::move(group));
    return node;
}
// Adds a group Guid under Parent with a table of Rows (of the first row's size) when there are any.
inline TCulvertsConstructionLibraryNode* AddGroup(TCulvertsConstructionLibraryNode& parent, const QUuid& guid,
                                                  const std::vector<QByteArray>& rows) {
    return AddGroup(parent, guid, rows.empty() ? 0 : int32_t(rows.front().size()), rows);
}
// The group Guid under Parent, added when missing.
inline TCulvertsConstructionLibraryNode* FindOrAddGroup(TCulvertsConstructionLibraryNode& parent, const QUuid& guid) {
    if (TCulvertsConstructionLibraryNode* node = parent.FindChild(guid))
        return node;
    return AddGroup(parent, guid);
}

// A row of Size bytes whose byte k holds k mod 256.
inline QByteArray PatternRow(int32_t size) {
    QByteArray row(size, '\0');
    for (int32_t k = 0; k < size; ++k)
        row[k] = char(k % 256);
    return row;
}
inline void PutDouble(QByteArray& row, int32_t offset, double value) {
    qToLittleEndian<double>(value, row.data() + offset);
}
// The double at Offset of a row.
inline double DoubleAt(const QByteArray& row, int32_t offset) {
    return qFromLittleEndian<double>(row.constData() + offset);
}
// A row of Size bytes keyed as the box tables are (hole count, width, height, fill limit over bytes 0-27),
// with the number n as the double at byte n for each n of Positions (by default 28, 36, 44, ... that fit),
// so that a value read or copied tells where it came from.
inline QByteArray HoleRow(int32_t size, int32_t holes, double width, double height, double limit,
                          const std::vector<int32_t>& positions = {}) {
    QByteArray row(size, '\0');
    qToLittleEndian<int32_t>(holes, row.data());
    PutDouble(row, 4, width);
    PutDouble(row, 12, height);
    PutDouble(row, 20, limit);
    if (positions.empty())
        for (int32_t n = 28; n + 8 <= size; n += 8)
            PutDouble(row, n, double(n));
    for (int32_t n : positions)
        PutDouble(row, n, double(n));
    return row;
}
// A block entry of a row at Offset: the mark (15 characters, OEM, blank-filled) and the int32 count.
inline void PutBlockEntry(QByteArray& row, int32_t offset, const QString& mark, int32_t count) {
    StrToCharField(mark, reinterpret_cast<uint8_t*>(row.data()) + offset, 15);
    qToLittleEndian<int32_t>(count, row.data() + offset + 15);
}
// A row of the precast block table (blank-filled): Mark and its size text.
inline QByteArray PrecastBlockRow(const QString& mark, const QString& size) {
    TPrecastBlock block;
    std::fill(std::begin(block.Bytes), std::end(block.Bytes), ' ');
    SetPrecastBlockMark(block.Bytes, mark);
    SetPrecastBlockSizeText(block.Bytes, size);
    return QByteArray(block.Bytes, int(sizeof block.Bytes));
}

// -------------------------------------------------------------------------------------------- the road

// The design section of an embankment Fill high under a 12 m road on level ground at Base: the road
// edges at ±6 m, slopes of 1:1.5 down to their toes, then 15 m of ditch falling 1 m.
inline void AddDesignEmbankment(TCulvert& culvert, double fill, double base = 100) {
    const double toe = 6 + 1.5 * fill;
    culvert.AddFgSectionPoint(-toe - 15, base - 1, 0);
    culvert.AddFgSectionPoint(-toe, base, 0);
    culvert.AddFgSectionPoint(-6, base + fill, LeftRoadEdgeCode);
    culvert.AddFgSectionPoint(0, base + fill, 0);
    culvert.AddFgSectionPoint(6, base + fill, RightRoadEdgeCode);
    culvert.AddFgSectionPoint(toe, base, 0);
    culvert.AddFgSectionPoint(toe + 15, base - 1, 0);
}
// The ground section, level at 100 from -HalfWidth to HalfWidth (with a point at the axis when AxisPoint).
inline void AddLevelGround(TCulvert& culvert, double halfWidth = 40, bool axisPoint = false) {
    culvert.AddEgSectionPoint(-halfWidth, 100, 0);
    if (axisPoint)
        culvert.AddEgSectionPoint(0, 100, 0);
    culvert.AddEgSectionPoint(halfWidth, 100, 0);
}
// Both: the embankment Fill high and the ground from -40 to 40 m.
inline void AddRoadSection(TCulvert& culvert, double fill) {
    AddLevelGround(culvert);
    AddDesignEmbankment(culvert, fill);
}

// ---------------------------------------------------------------------------------- culvert, variant

// A variant of Construction on Culvert, as the test's class TVariant (the class the construction makes),
// named Name when one is given.
template <class TVariant>
TVariant* AddVariant(TCulvertConstruction& construction, TCulvert& culvert, const QString& name = {}) {
    auto* v = static_cast<TVariant*>(construction.CreateVariant(culvert.GetVariants()));
    if (!name.isEmpty())
        v->PutName(name);
    return v;
}

// The base of a family's fixture: a culverts list over a project of its own, whose library the fixture
// fills, and one culvert "Объект" of it with the discharge Expense; the culvert precisions are reset
// before and after each test.
class CulvertFixture : public ::testing::Test {
protected:
    explicit CulvertFixture(double expense = 10) : FExpense(expense) {}
    void SetUp() override {
        ResetCulvertPrecisions();
        Culvert->PutName(QStringLiteral("Объект"));
        Culvert->SetExpense(FExpense);
    }
    void TearDown() override { ResetCulvertPrecisions(); }
    // A variant "Вариант" of Construction on the culvert.
    template <class TVariant> TVariant* AddVariant(TCulvertConstruction& construction) {
        return familytest::AddVariant<TVariant>(construction, *Culvert, QStringLiteral("Вариант"));
    }

    TFixtureProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();

private:
    double FExpense;
};

// A layout chooser of class TChooser put in place of Family's for as long as it lives; the one before it
// is put back.
template <class TChooser> class TInstalledChooser : public TChooser {
public:
    explicit TInstalledChooser(const QString& family) : FKey(family) {
        FPrevious = SetCulvertLayoutChooser(family, this);
    }
    ~TInstalledChooser() override { SetCulvertLayoutChooser(FKey, FPrevious); }
    TInstalledChooser(const TInstalledChooser&) = delete;
    TInstalledChooser& operator=(const TInstalledChooser&) = delete;

private:
    QString FKey;
    ICulvertLayoutChooser* FPrevious = nullptr;
};

} // namespace familytest
