// The steep-slope variant base: the chute and dampener setters and their rules, the base operations it
// does not offer, and its record.
#include "SteepFixture.h"

#include "culverts/steep/CulvertsCustomDeclivityCulvertLib.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

const std::string Damaged = "Данные повреждены или имеют некорректный формат";

// A construction that offers no chute width at all.
class TNoWidthsConstruction : public TCustomDeclivityCulvertConstruction {
public:
    void GetChuteWidths(int32_t, TCulvertDeclivityChuteWidths& widths, double) override { widths.clear(); }
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        return {};
    }
    uint8_t GetMaxHoleCount() override { return 1; }
};

// Every change event of a variant, by name.
void Record(TCulvertVariant& v, QStringList& events) {
    auto on = [&events](const char* name) { return [&events, name](TCulvertVariant*) { events << name; }; };
    v.OnCalcStateChange = on("calc");
    v.OnHoleHeightChange = on("size");
    v.OnHoleCountChange = on("count");
    v.OnOutletHeadChange = on("outlet");
    v.OnInletHeadChange = on("inlet");
}

// Little-endian bytes of a record, written field by field.
class TBytes {
public:
    TBytes& I(int32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        Data.append(b, 4);
        return *this;
    }
    TBytes& D(double v) {
        char b[8];
        qToLittleEndian(v, b);
        Data.append(b, 8);
        return *this;
    }
    TBytes& B(uint8_t v) {
        Data.append(char(v));
        return *this;
    }
    TBytes& W(const QString& text) {
        I(int32_t(text.size() * 2));
        for (QChar c : text) {
            Data.append(char(c.unicode() & 0xFF));
            Data.append(char(c.unicode() >> 8));
        }
        return *this;
    }
    QByteArray Data;
};

// A steep-slope record of Version: the base record (version 9: "Выпуск", no comments, laid out into one
// run of two 2.01 m sections, road, foundation 3, pitchings 0, -1, -1... ) and the seven fields.
QByteArray Record(int32_t version, double chuteLength = 12.5) {
    TBytes r;
    r.I(version);
    r.I(9).W(QStringLiteral("Выпуск")).W(QString()).I(1).B(0).I(3);
    r.I(0).I(0).I(-1).I(-1);                               // pitchings: slopes 0, channels -1
    r.D(4.5).D(50).I(1).D(1.25).D(1.5);                    // fill, camber, holes, size, pit width
    r.I(1).I(1);                                           // inlet and outlet heads
    r.D(98.4).D(150).D(0.5).D(0.25);                       // channel, gradient, lengthening
    r.I(1).D(2.01).I(2).I(0);                              // one run of two 2.01 m sections
    r.I(2).I(1).D(250).D(chuteLength).D(1.2).D(1.25).I(3); // layout ... dampener
    return r.Data;
}

void Load(TCulvertVariant& v, const QByteArray& bytes) {
    TMemoryIStream stream(bytes);
    v.LoadFromStream(stream);
}

QByteArray Saved(TCulvertVariant& v) {
    TMemoryIStream stream;
    v.SaveToStream(stream);
    return stream.Data();
}

} // namespace

TEST(SteepTypeTexts, ConvertWholeTextsWithoutRegardToCase) {
    EXPECT_EQ(StrToChuteType(QStringLiteral("прямоугольного СЕЧЕНИЯ из сборного ж/б")), 1);
    EXPECT_EQ(StrToChuteType(QStringLiteral("Трапецеидального сечения укр. мощением")), 4);
    EXPECT_EQ(StrToChuteType(QStringLiteral("Прямоугольного сечения из сборного ж/б ")), -1);
    EXPECT_EQ(StrToChuteType(QString()), -1);
    EXPECT_EQ(ChuteTypeToStr(2), QStringLiteral("Прямоугольного сечения из монолитного бетона"));
    EXPECT_EQ(ChuteTypeToStr(5), QString());
    EXPECT_EQ(StrToDampenerType(QStringLiteral("гаситель ТИПА 3")), 3);
    EXPECT_EQ(StrToDampenerType(QStringLiteral("Гаситель типа 4")), -1);
    EXPECT_EQ(DampenerTypeToStr(0), QString());
}

TEST(SteepVariant, StartsWithoutChannelPitchingAndChuteData) {
    TDeclivityRoundCulvertVariant v(nullptr);
    EXPECT_EQ(v.InChannelPitching(), -1);
    EXPECT_EQ(v.OutChannelPitching(), -1);
    EXPECT_EQ(v.InSlopePitching(), 0);
    EXPECT_EQ(v.LayoutType(), 0);
    EXPECT_EQ(v.ChuteType(), 0);
    EXPECT_EQ(v.ChuteWidth(), 0);
    EXPECT_EQ(v.DampenerType(), 0);
}

TEST(SteepVariant, ChuteWidthDerivesTheInletHead) {
    const struct {
        double Width;
        int32_t Head;
    } cases[] = {{1.0, 0}, {1.00001, 1}, {1.000005, 0}, {3.0, 1}, {0.5, 0}};
    for (const auto& c : cases) {
        TDeclivityRoundCulvertVariant v(nullptr);
        v.SetHoleHeight(1.0);
        v.SetChuteWidth(c.Width);
        EXPECT_EQ(v.InletHeadType(), c.Head) << c.Width;
        EXPECT_EQ(v.ChuteWidth(), c.Width);
    }
}

// Only the chute width, the layout type and the pipe size lay the pipe out anew; no setter fires a change
// of its own.
TEST(SteepVariant, OnlyWidthLayoutAndSizeResetTheCalculationState) {
    const struct {
        const char* Name;
        std::function<void(TCustomDeclivityCulvertVariant&)> Set;
        bool Resets;
    } cases[] = {
        {"type", [](auto& v) { v.SetChuteType(1); }, false},
        {"length", [](auto& v) { v.SetChuteLength(12); }, false},
        {"gradient", [](auto& v) { v.SetChuteGradient(250); }, false},
        {"wall", [](auto& v) { v.SetChuteWallHeight(1.2); }, false},
        {"dampener", [](auto& v) { v.SetDampenerType(3); }, false},
        {"width", [](auto& v) { v.SetChuteWidth(1.0); }, true},
        {"layout", [](auto& v) { v.SetLayoutType(2); }, true},
        {"size", [](auto& v) { v.SetHoleHeight(1.5); }, true},
    };
    for (const auto& c : cases) {
        TDeclivityRoundCulvertVariant v(nullptr);
        v.SetCalcState(1);
        QStringList events;
        Record(v, events);
        c.Set(v);
        EXPECT_EQ(v.CalcState(), c.Resets ? 0 : 1) << c.Name;
        QStringList expected;
        if (c.Resets)
            expected << "calc";
        if (QLatin1String(c.Name) == QLatin1String("size"))
            expected << "size";
        EXPECT_EQ(events, expected) << c.Name;
    }
}

TEST(SteepVariant, SizeNotAboveZeroChangesNothing) {
    TSteepFixture f;
    TDeclivityRoundCulvertVariant* v = f.GoodVariant();
    v->SetCalcState(1);
    QStringList events;
    Record(*v, events);
    for (double size : {0.0, -1.0}) {
        v->SetHoleHeight(size);
        EXPECT_EQ(v->HoleHeight(), 1.0);
        EXPECT_EQ(v->CalcState(), 1);
    }
    EXPECT_TRUE(events.isEmpty()) << events.join(' ').toStdString();
}

TEST(SteepVariant, SizeKeepsTheChuteWidthWithinTheOfferedOnes) {
    TSteepFixture f;
    TDeclivityRoundCulvertVariant* v = f.GoodVariant();
    // 1.5 m offers 1.5 and 3.0: a width of 1.0 becomes the last one, and the inlet head follows.
    v->SetHoleHeight(1.5);
    EXPECT_EQ(v->ChuteWidth(), 3.0);
    EXPECT_EQ(v->InletHeadType(), 1);
    // A width within 0.00001 of an offered one stays as it is.
    v->SetChuteWidth(1.500005);
    v->SetHoleHeight(1.5);
    EXPECT_EQ(v->ChuteWidth(), 1.500005);
    // Without a chute type the width is left alone.
    v->SetChuteType(0);
    v->SetHoleHeight(1.25);
    EXPECT_EQ(v->ChuteWidth(), 1.500005);
    // A chute type whose list is empty: no width, no raised inlet head.
    TNoWidthsConstruction bare;
    TDeclivityRoundCulvertVariant w(nullptr);
    w.SetConstruction(&bare);
    w.SetChuteType(1);
    w.SetChuteWidth(2.0);
    w.SetHoleHeight(1.0);
    EXPECT_EQ(w.ChuteWidth(), 0.0);
    EXPECT_EQ(w.InletHeadType(), 0);
}

TEST(SteepVariant, SizeBringsTheOutletHeadIntoTheOfferedOnes) {
    TSteepFixture f;
    TDeclivityRoundCulvertVariant* v = f.GoodVariant();
    v->SetOutletHeadType(0);
    QStringList events;
    Record(*v, events);
    v->SetHoleHeight(1.25);
    // Only "Повышенный" is offered.
    EXPECT_EQ(v->OutletHeadType(), 1);
    EXPECT_EQ(events, (QStringList{"outlet", "size"}));
    // No outlet head: the rule is skipped.
    v->SetOutletHeadType(-1);
    v->SetHoleHeight(1.5);
    EXPECT_EQ(v->OutletHeadType(), -1);
}

TEST(SteepVariant, RefusesAConstructionOfAnotherFamily) {
    class TOther : public TCulvertConstruction {};
    TOther other;
    TDeclivityRoundCulvertVariant v(nullptr);
    EXPECT_EQ(ErrorOf([&] { v.SetConstruction(&other); }), "Неверно задан объект");
    EXPECT_EQ(v.Construction(), nullptr);
}

TEST(SteepVariant, BaseOperationsItDoesNotOfferNameTheClass) {
    TDeclivityRoundCulvertVariant v(nullptr);
    TLibraryRow row;
    const std::string notImplemented = "Данный метод в классе TDeclivityRoundCulvertVariantне реализован";
    const std::string plates = "Даный метод в классе TDeclivityRoundCulvertVariant не реализован";
    const std::string notUsed = "Данный метод в классе TDeclivityRoundCulvertVariant не используется";
    const struct {
        const char* Name;
        std::function<void()> Call;
        std::string Message;
    } cases[] = {
        {"SetInletHeadType", [&] { v.SetInletHeadType(1); }, notImplemented},
        {"SetInChannelPitching", [&] { v.SetInChannelPitching(0); }, notImplemented},
        {"SetOutChannelPitching", [&] { v.SetOutChannelPitching(0); }, notImplemented},
        {"FindSlopePitchingRecord", [&] { v.FindSlopePitchingRecord(row, 0, 0); }, notImplemented},
        {"GetSlopePitchingRecord", [&] { v.GetSlopePitchingRecord(row); }, notImplemented},
        {"FindChannelPitchingRecord", [&] { v.FindChannelPitchingRecord(row, 0, 0); }, notImplemented},
        {"FindPipeRecord", [&] { v.FindPipeRecord(row, 0); }, notUsed},
        {"GetHeadWingLength", [&] { v.GetHeadWingLength(); }, notUsed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.Call), c.Message) << c.Name;
    EXPECT_EQ(v.InletHeadType(), 0);
    EXPECT_EQ(v.InChannelPitching(), -1);
    TDrawing drawing;
    TDwgMaker maker(&drawing);
    EXPECT_EQ(ErrorOf([&] { v.DrawChannelPitchingInLongSection(maker, 0, 0, 1, 1); }), notImplemented);
    // The plates of the slope pitching in plan spell their message otherwise.
    EXPECT_EQ(ErrorOf([&] { v.DrawPitchingPlatesP1(maker, false, 0, 0, 1, 1, true); }), plates);
    EXPECT_EQ(ErrorOf([&] { v.DrawPitchingPlatesGP(maker, true, 0, 0, 1, 1, true); }), plates);
}

TEST(SteepVariantRecord, ReadsAndWritesTheGoldenRecordByteForByte) {
    const QByteArray golden = Record(9);
    TDeclivityRoundCulvertVariant v(nullptr);
    QStringList events;
    Record(v, events);
    Load(v, golden);
    EXPECT_EQ(v.Name(), QStringLiteral("Выпуск"));
    EXPECT_EQ(v.CalcState(), 1);
    ASSERT_EQ(v.Segments().size(), 1u);
    EXPECT_EQ(v.Segments()[0].Count, 2);
    EXPECT_EQ(v.HoleHeight(), 1.25);
    EXPECT_EQ(v.Gradient(), 150);
    EXPECT_EQ(v.LayoutType(), 2);
    EXPECT_EQ(v.ChuteType(), 1);
    EXPECT_EQ(v.ChuteGradient(), 250);
    EXPECT_EQ(v.ChuteLength(), 12.5);
    // The wall height is stored before the width.
    EXPECT_EQ(v.ChuteWallHeight(), 1.2);
    EXPECT_EQ(v.ChuteWidth(), 1.25);
    EXPECT_EQ(v.DampenerType(), 3);
    EXPECT_TRUE(events.isEmpty()) << events.join(' ').toStdString();
    EXPECT_EQ(Saved(v), golden);
}

TEST(SteepVariantRecord, ReadsVersionThreeAndRefusesVersionsOutsideThreeToNine) {
    TDeclivityRoundCulvertVariant v(nullptr);
    Load(v, Record(3));
    EXPECT_EQ(v.DampenerType(), 3);
    EXPECT_EQ(v.ChuteWidth(), 1.25);
    for (int32_t version : {10, 2}) {
        TDeclivityRoundCulvertVariant w(nullptr);
        // The base record inside would read.
        EXPECT_EQ(ErrorOf([&] { Load(w, Record(version)); }), Damaged) << version;
        EXPECT_EQ(w.Name(), QString());
        EXPECT_EQ(w.ChuteType(), 0);
    }
}

// A cut record or a stored double that is no number is damaged data: the variant stays as it was.
TEST(SteepVariantRecord, DamagedRecordLeavesTheVariantAsItWas) {
    TSteepFixture f;
    TDeclivityRoundCulvertVariant* v = f.GoodVariant();
    v->SetLayoutType(3);
    const QByteArray before = Saved(*v);
    const QByteArray whole = Record(9);
    for (int cut : {4, 60, int(whole.size()) - 30, int(whole.size()) - 1}) {
        EXPECT_NE(ErrorOf([&] { Load(*v, whole.left(cut)); }), "<no exception>") << cut;
        EXPECT_EQ(Saved(*v), before) << cut;
    }
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(ErrorOf([&] { Load(*v, Record(9, bad)); }), Damaged);
        EXPECT_EQ(Saved(*v), before);
        EXPECT_EQ(v->Construction(), f.Construction.get());
        EXPECT_EQ(v->CalcState(), 0);
        EXPECT_TRUE(v->Segments().empty());
    }
}
