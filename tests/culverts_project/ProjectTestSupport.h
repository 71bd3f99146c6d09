// The fixture of the project file tests: a family application whose support folder lies in the test's
// temporary folder and holds a constructions library of test constructions, a small variant class and
// a builder of expected bytes.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsObsoleteGuids.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace projtest {

// The construction GUID of the tests' own construction.
inline const QUuid TestConstructionGuid = QUuid::fromString(u"{5B0E2C41-7D3A-4F6E-9C18-2A6B4D8E0F37}");

// A variant that notes the obsolete-GUID steps run on it and lays itself out into the sections the
// test gives.
class TProjVariant : public TCulvertVariant {
public:
    using TCulvertVariant::TCulvertVariant;
    TCulvertSegments Layout;
    std::vector<int> Monolithic; // the flags SetMonolithic was called with
    TCulvertSegments LayoutSections(int32_t) override { return Layout; }
};

// A construction that keeps the GUID it was made for, offers the sizes 0.75 to 3 m and up to three
// holes, and makes TProjVariant variants.
class TProjConstruction : public TCulvertConstruction {
public:
    explicit TProjConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        return {0.75, 1.0, 1.5, 2.0, 3.0};
    }
    uint8_t GetMaxHoleCount() override { return 3; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TProjVariant>(owner);
    }

private:
    QUuid FGuid;
};

// Registers TProjConstruction for each GUID while it lives.
class TRegisteredConstructions {
public:
    explicit TRegisteredConstructions(std::vector<QUuid> guids) : FGuids(std::move(guids)) {
        for (const QUuid& guid : FGuids)
            RegisterCulvertConstruction(
                guid, [](const QUuid& g) { return std::make_unique<TProjConstruction>(g); });
    }
    ~TRegisteredConstructions() {
        for (const QUuid& guid : FGuids)
            UnregisterCulvertConstruction(guid);
    }
    TRegisteredConstructions(const TRegisteredConstructions&) = delete;
    TRegisteredConstructions& operator=(const TRegisteredConstructions&) = delete;

private:
    std::vector<QUuid> FGuids;
};

// A library file holding one construction of each GUID (each registered).
inline void WriteLibrary(const QString& fileName, const std::vector<QUuid>& guids) {
    TCulvertConstructions library;
    for (const QUuid& guid : guids) {
        TCulvertsConstructionLibraryNode::TNodePtr node = library.CreateChildForGUID(guid);
        node->SetName(QStringLiteral("Тестовая"));
        library.AddChild(std::move(node));
    }
    TMemoryIStream stream;
    library.SaveToStream(stream);
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(stream.Data()) != stream.Data().size())
        throw Exception(QStringLiteral("cannot write ") + fileName);
}

// Little-endian bytes as the stored forms lay them out.
class TBytes {
public:
    TBytes& I32(int32_t v) {
        char b[4];
        qToLittleEndian<int32_t>(v, b);
        FData.append(b, 4);
        return *this;
    }
    TBytes& Byte(uint8_t v) {
        FData.append(char(v));
        return *this;
    }
    TBytes& Dbl(double v) {
        char b[8];
        qToLittleEndian<double>(v, b);
        FData.append(b, 8);
        return *this;
    }
    TBytes& Wide(const QString& s) {
        I32(int32_t(s.size() * 2));
        for (QChar c : s) {
            char b[2];
            qToLittleEndian<uint16_t>(c.unicode(), b);
            FData.append(b, 2);
        }
        return *this;
    }
    TBytes& Guid(const QUuid& g) {
        FData.append(GuidToWindowsBytes(g));
        return *this;
    }
    TBytes& Raw(const QByteArray& bytes) {
        FData.append(bytes);
        return *this;
    }
    TBytes& Zeros(int n) {
        FData.append(QByteArray(n, '\0'));
        return *this;
    }
    // A section as a record-array stream: size 24, count, points (X, Y, code, tag 0).
    TBytes& Section(std::initializer_list<TSectionRec> points) {
        I32(24).I32(int32_t(points.size()));
        for (const TSectionRec& p : points)
            Dbl(p.X).Dbl(p.Y).I32(p.Code).I32(p.Tag);
        return *this;
    }
    const QByteArray& Data() const { return FData; }
    operator QByteArray() const { return FData; }

private:
    QByteArray FData;
};

// The project header: "VTCF", the header version, 120 zeros, the body version.
inline TBytes ProjectHeader(int32_t headerVersion = 6, int32_t bodyVersion = 6, const char* tag = "VTCF") {
    TBytes b;
    b.Raw(QByteArray(tag, 4)).I32(headerVersion).Zeros(120).I32(bodyVersion);
    return b;
}

// The bytes an object writes through SaveToStream.
template <typename T> QByteArray SavedBytes(T& object, int32_t version = 0) {
    TMemoryIStream stream;
    object.SaveToStream(stream, version);
    return stream.Data();
}

inline QByteArray ReadFileBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline void WriteFileBytes(const QString& fileName, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("cannot write ") + fileName);
}

// The fields of a variant record, written by hand in the layout of a given version.
struct TVariantRecord {
    QString Name = QStringLiteral("Вариант 1");
    QString Comments = QStringLiteral("Сборная труба");
    int32_t CalcState = 1;
    uint8_t RoadKind = 1;
    int32_t BasisType = 3;
    int32_t Pitching[4] = {0, 1, 2, 3}; // in-slope, out-slope, in-channel, out-channel
    double FillHeight = 4.25;
    double CamberCoef = 50;
    int32_t HoleCount = 2;
    double HoleHeight = 1.5;
    double PitWidth = 5;
    int32_t InletHead = 1;
    int32_t OutletHead = 0;
    double Channel = 98.4;
    double Gradient = 12.5;
    double LengthAddLeft = 0.5;
    double LengthAddRight = 0.25;
    // The second item's padding is not zero: it is read back unchanged.
    TCulvertSegments Segments = {{2.0, 3, 0}, {1.0, 1, 7}};

    // Count: the section count written, when it is to differ from the sections that follow.
    QByteArray Bytes(int32_t version, std::optional<int32_t> count = std::nullopt) const {
        TBytes b;
        b.I32(version).Wide(Name).Wide(Comments).I32(CalcState);
        if (version >= 8)
            b.Byte(RoadKind);
        b.I32(BasisType);
        for (int32_t p : Pitching)
            b.I32(p);
        b.Dbl(FillHeight).Dbl(CamberCoef).I32(HoleCount).Dbl(HoleHeight).Dbl(PitWidth);
        b.I32(InletHead).I32(OutletHead).Dbl(Channel).Dbl(Gradient);
        if (version >= 9)
            b.Dbl(LengthAddLeft).Dbl(LengthAddRight);
        if (CalcState > 0) {
            b.I32(count.value_or(int32_t(Segments.size())));
            for (const TCulvertSegment& s : Segments)
                b.Dbl(s.Length).I32(s.Count).I32(s.Filler);
        }
        return b;
    }

    // The older variant data of LoadLegacyRecord (after name, comments, state and GUID).
    QByteArray LegacyBytes(int32_t subVersion) const {
        TBytes b;
        b.I32(BasisType);
        if (subVersion == 2) {
            for (int32_t p : Pitching)
                b.I32(p);
        } else {
            b.I32(Pitching[2]);
        }
        b.Dbl(FillHeight).Dbl(CamberCoef).I32(HoleCount).Dbl(HoleHeight).Dbl(PitWidth);
        b.I32(InletHead).I32(OutletHead).Dbl(Channel).Dbl(Gradient);
        if (CalcState > 0) {
            b.I32(int32_t(Segments.size()));
            for (const TCulvertSegment& s : Segments)
                b.Dbl(s.Length).I32(s.Count).I32(s.Filler);
        }
        return b;
    }
};

// A culvert record written by hand: fixed data ("Труба у съезда", station 12+45.50, angle 80, both
// sections), the monolithic layers from version 2 on, the selected index and the given variant
// entries (each already in the layout of the version).
inline QByteArray CulvertBytes(int32_t version, int32_t selected, const std::vector<QByteArray>& entries) {
    TBytes b;
    b.I32(version).Wide(QStringLiteral("Труба у съезда")).Wide(QStringLiteral("Лог, пересыхает летом"));
    b.Dbl(2.5).Dbl(1.2).I32(1).I32(0).I32(1); // discharge, frost depth, soil, cohesion, flow regime
    b.I32(12).Dbl(45.5).Dbl(80);              // station, angle
    b.Section({{-10, 99, 0, 0}, {0, 98, 0, 0}, {10, 99, 0, 0}});
    b.Section({{-15, 100, 0, 0}, {-6, 104.8, 258, 0}, {0, 105, 0, 0}, {6, 104.8, 259, 0}, {15, 100, 0, 0}});
    if (version >= 2)
        b.Dbl(0.12);
    b.I32(selected).I32(int32_t(entries.size()));
    for (const QByteArray& entry : entries)
        b.Raw(entry);
    return b;
}

// The family application with its support folder in the test's temporary folder: the program is
// <tmp>/bin/prog, the library <tmp>/Support/CulvertConstructions.ccl holds the test construction, the
// box culvert of series 179_94, the round pipe without foundation and the corrugated pipes of series
// 187 and of the general kind, all as TProjConstruction.
class ProjectEnvironment : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        ResetCulvertPrecisions();
        WriteLibrary(LibraryFile(), LibraryGuids());
        FApplication = Create(FDir.filePath("bin/prog"));
    }
    void TearDown() override {
        VeltaEnvironment::TearDown();
        ResetCulvertPrecisions();
    }

    QString LibraryFile() const { return FDir.filePath("Support/CulvertConstructions.ccl"); }
    static std::vector<QUuid> LibraryGuids() {
        return {TestConstructionGuid, culvertguids::BoxCulvertConstruction179_94,
                culvertguids::UnfoundationRoundCulvertConstruction,
                culvertguids::GofferedRoundCulvertConstruction187,
                culvertguids::GofferedRoundCulvertConstructionGeneral};
    }

    TRegisteredConstructions FRegistered{LibraryGuids()};
    TTestVeltaApplication* FApplication = nullptr;
};

} // namespace projtest
