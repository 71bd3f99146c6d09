// Area fill types: defaults, angle and spacing normalisation, and the "AFLT", "PNTF", "HSTR" and "HCLR"
// streams.
#include "SymbologyTestSupport.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/symbology/AreaFillType.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using symtest::ExpectPrefixesRefused;
using symtest::Load;
using symtest::Saved;
using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

// Both sides of the angle comparisons work in this double value, and the result is narrowed to
// single precision only at the end.
constexpr double TwoPi = 2 * std::numbers::pi;

// Here size is the total length wanted, not the number of zeros to add, so the text must not
// decode to more than that. Padded("41464c54 01000000", 129) gives 8 bytes from the text and 121
// zeros.
QByteArray Padded(const char* text, int size) {
    QByteArray bytes = Hex(text);
    bytes.append(size - bytes.size(), '\0');
    return bytes;
}

// Passes the item version through to the stream, so one fill can be written in both the older and
// the newer item form.
QByteArray SavedPointFill(const TPointFill& fill, int32_t itemVersion) {
    TMemoryStream stream;
    fill.SaveToStream(stream, itemVersion);
    return stream.Data();
}

// The refusal test computes byte offsets from exactly this content: one point item whose symbol
// holds one dot. Another point item or symbol item here would move everything behind it. The
// second stroke keeps its defaults, so changed and unchanged strokes are both saved.
void Fill(TAreaFillType& fill) {
    TPointFillItem* item = fill.PointFill().AddItem();
    item->Symbol().AddItem<TShapeItemDot>();
    item->Placement = 2;
    item->Clipping = 1;
    item->SetOffset(MakeLightPos(0.5, 0.25));
    item->SetSlant(0.1);
    item->RandomRotation = true;
    THatchStrokeItem* stroke = fill.HatchStroke().AddItem();
    stroke->SetAngle(1);
    stroke->SetSpacing(3);
    stroke->Origin = MakeLightPos(1, 2);
    stroke->GetLineType().AddMask()->AddShape<TShapeLine>()->Length = 4;
    fill.HatchStroke().AddItem();
    fill.HatchColor().SetColor(0x123456);
    fill.HatchColor().SetFilled(true);
    fill.LineType().AddMask()->AddShape<TShapeDot>();
}

} // namespace

TEST(AreaFillTypeTest, NewFillTypeIs542Bytes) {
    TAreaFillType fill;
    const QByteArray bytes = Saved(fill);
    EXPECT_EQ(bytes.size(), 542);
    // The parts add up as 129 + 129 + 4 + 130 + 4 + 13 + 129 + 4 = 542. AFLT and PNTF put the tag
    // before the version, while HSTR, HCLR and SHLT put the version first.
    const QByteArray expected = Padded("41464c54 01000000", 129) + Padded("504e5446 02000000", 129) +
                                Hex("00000000") + Padded("01000000 48535452", 130) + Hex("00000000") +
                                Hex("01000000 48434c52 ffffff00 00") + Padded("01000000 53484c54", 129) +
                                Hex("00000000");
    EXPECT_EQ(bytes, expected);

    EXPECT_EQ(fill.HatchColor().Color, 16777215);
    const TPointFillItem item;
    EXPECT_EQ(item.Step, MakeLightPos(7, 7));
    const THatchStrokeItem stroke;
    // The angle is held in single precision, so the expected value is a float literal widened to
    // double. The double nearest to a quarter of pi would not compare equal.
    EXPECT_EQ(stroke.Angle(), double(0.7853982f));
    EXPECT_EQ(stroke.Spacing(), 2.0);
}

TEST(AreaFillTypeTest, FilledTypeRoundTripsByteIdentically) {
    TAreaFillType fill;
    Fill(fill);
    const QByteArray bytes = Saved(fill);
    TAreaFillType copy;
    // Differs from the colour in the stream, so the check below shows that loading replaced it.
    copy.HatchColor().Color = 5;
    Load(copy, bytes);
    EXPECT_EQ(copy.PointFill().Count(), 1);
    EXPECT_EQ(copy.PointFill().GetItem(0)->Placement, 2);
    EXPECT_EQ(copy.PointFill().GetItem(0)->Clipping, 1);
    EXPECT_TRUE(copy.PointFill().GetItem(0)->RandomRotation);
    EXPECT_EQ(copy.HatchStroke().Count(), 2);
    EXPECT_EQ(copy.HatchStroke().GetItem(0)->Spacing(), 3);
    EXPECT_EQ(copy.HatchColor().Color, 0x123456);
    EXPECT_TRUE(copy.HatchColor().Filled);
    EXPECT_EQ(copy.LineType().Count(), 1);
    // Comparing the saved bytes also covers what is not checked one by one above, such as the
    // offset, the slant and the shapes of the line types.
    EXPECT_EQ(Saved(copy), bytes);
}

TEST(AreaFillTypeTest, ClearKeepsTheColour) {
    TAreaFillType fill;
    Fill(fill);
    fill.Clear();
    EXPECT_EQ(fill.PointFill().Count(), 0);
    EXPECT_EQ(fill.HatchStroke().Count(), 0);
    EXPECT_EQ(fill.LineType().Count(), 0);
    EXPECT_FALSE(fill.HatchColor().Filled);
    EXPECT_EQ(fill.HatchColor().Color, 0x123456);
}

TEST(AreaFillTypeTest, AngleAndSpacingNormalisation) {
    struct TCase {
        double value, stored;
    };
    // Both ends of the range are kept: a full turn stays a full turn, two turns reduce to one and
    // not to 0, and minus one turn becomes 0. 7.0 gives about 0.717 and -1.0 about 5.283. For 1e30
    // the remainder has to be computed at once, because subtracting single turns from so large a
    // double would not change it.
    const TCase angles[] = {
        {7.0, 7.0 - TwoPi}, {-1.0, TwoPi - 1.0}, {3.0, 3.0},  {0, 0},
        {TwoPi, TwoPi},     {2 * TwoPi, TwoPi},  {-TwoPi, 0}, {1e30, std::fmod(1e30, TwoPi)},
    };
    for (const TCase& c : angles) {
        THatchStrokeItem item;
        item.SetAngle(c.value);
        EXPECT_EQ(item.Angle(), double(float(c.stored))) << c.value;
    }
    // Not a finite number: refused, the angle kept (it would never come into range).
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        THatchStrokeItem item;
        // The value 2 is exact in single precision and is not the default, so finding it
        // afterwards proves that the refused call left the angle alone.
        item.SetAngle(2);
        EXPECT_THROW(item.SetAngle(bad), ECadError);
        EXPECT_EQ(item.Angle(), 2.0);
    }
    // A negative spacing loses its sign, and zero is accepted as it is.
    const TCase spacings[] = {{-3, 3}, {3, 3}, {0, 0}};
    for (const TCase& c : spacings) {
        THatchStrokeItem item;
        item.SetSpacing(c.value);
        EXPECT_EQ(item.Spacing(), c.stored);
    }
}

TEST(AreaFillTypeTest, StoredStrokesPassThroughTheSetters) {
    THatchStroke strokes;
    strokes.AddItem();
    QByteArray bytes = Saved(strokes);
    // Angle 7.0 and spacing -3 as stored singles.
    const int angleAt = 130 + 4 + 133;
    bytes.replace(angleAt, 8, Hex("0000e040 000040c0"));
    THatchStroke copy;
    Load(copy, bytes);
    EXPECT_EQ(copy.GetItem(0)->Angle(), double(float(7.0 - TwoPi)));
    EXPECT_EQ(copy.GetItem(0)->Spacing(), 3);
    // A stored angle that is not a number refuses the strokes.
    bytes.replace(angleAt, 4, Hex("0000c07f"));
    EXPECT_EQ(ErrorOf([&] { Load(copy, bytes); }), "Не удалось загрузить тип штриховки.");
    // The spacing from the earlier good load is still there, so the failed load did not disturb
    // the strokes already held.
    EXPECT_EQ(copy.GetItem(0)->Spacing(), 3);
}

TEST(AreaFillTypeTest, PointFillItemVersionOneHasNoRandomRotation) {
    TPointFill fill;
    fill.AddItem()->RandomRotation = true;
    // Version 1 items are one byte shorter, as they lack the flag. The version is stored at the
    // start of the item, at byte 129 + 4 = 133, so loading needs no hint about which form it gets.
    const QByteArray v1 = SavedPointFill(fill, 1);
    const QByteArray v2 = SavedPointFill(fill, 2);
    EXPECT_EQ(v2.size(), v1.size() + 1);
    EXPECT_EQ(v1.mid(133, 4), Hex("01000000"));
    TPointFill copy;
    Load(copy, v1);
    EXPECT_FALSE(copy.GetItem(0)->RandomRotation);
    Load(copy, v2);
    EXPECT_TRUE(copy.GetItem(0)->RandomRotation);
}

TEST(AreaFillTypeTest, RefusalsUseTheStreamsMessagesAndKeepTheFill) {
    TAreaFillType source;
    Fill(source);
    const QByteArray good = Saved(source);
    const int pntf = 129;
    const int firstItem = pntf + 129 + 4;
    // The sum is 100, which puts the first item at 262 and the HSTR part at 362.
    const int itemSize = 4 + 61 + 12 + 1 + 1 + 8 + 8 + 4 + 1; // version, symbol with one dot, fields
    const int hstr = firstItem + itemSize;
    struct TCase {
        const char* name;
        int offset;
        QByteArray bytes;
        std::string message;
    };
    const TCase cases[] = {
        {"AFLT tag", 0, Hex("41464c55"), "Не поддерживаемый тип файла площадного заполнения."},
        {"AFLT version", 4, Hex("02000000"), "Не поддерживаемая версия файла площадного заполнения."},
        {"PNTF tag", pntf, Hex("504e5400"), "Не поддерживаемый тип потока  точечного площадного заполнения."},
        {"PNTF version", pntf + 4, Hex("03000000"),
         "Не поддерживаемый версия потока  точечного площадного заполнения."},
        {"PNTF item version", firstItem, Hex("03000000"),
         "Не поддерживаемая версия типа точечного заполнения."},
        {"PNTF symbol item kind", firstItem + 4 + 29, Hex("09000000"), "Неподдерживаемая верия Shape'ов"},
        {"HSTR tag", hstr + 4, Hex("48535453"), "Не удалось загрузить тип штриховки."},
        {"HSTR byte 8", hstr + 8, Hex("01"), "Не удалось загрузить тип штриховки."},
        {"HSTR version", hstr, Hex("02000000"),
         "Не удалось загрузить тип штриховки, неподдерживаемая версия файла."},
    };
    // The target differs from the source in its colour and in its point items, so even a partly
    // applied load would show in its saved bytes.
    TAreaFillType target;
    target.HatchColor().SetColor(77);
    target.PointFill().AddItem();
    const QByteArray before = Saved(target);
    for (const TCase& c : cases) {
        // Each case starts again from the good stream, so just one field is wrong at a time.
        QByteArray bytes = good;
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_EQ(ErrorOf([&] { Load(target, bytes); }), c.message) << c.name;
        EXPECT_EQ(Saved(target), before) << c.name;
    }
    ExpectPrefixesRefused(target, good);
}

TEST(AreaFillTypeTest, HatchColourTestsTheVersionBeforeTheTag) {
    THatchColor color;
    color.Color = 9;
    struct TCase {
        const char* bytes;
        std::string message;
    };
    // In the first case both version and tag are wrong, and the version message wins. In the last
    // one the colour is complete but the final byte is missing, and the old colour 9 must survive.
    const TCase cases[] = {
        {"02000000 58585858 01000000 01", "Ошибка версионности типа заливки цвета."},
        {"01000000 58585858 01000000 01", "Не удалось загрузить тип заливки."},
        {"01000000 48434c00 01000000 01", "Не удалось загрузить тип заливки."},
        {"01000000 48434c52 01000000", "Stream read error"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ErrorOf([&] { Load(color, Hex(c.bytes)); }), c.message) << c.bytes;
        EXPECT_EQ(color.Color, 9);
    }
    // Version 0 is accepted as well as version 1.
    Load(color, Hex("00000000 48434c52 01000000 01"));
    EXPECT_EQ(color.Color, 1);
    EXPECT_TRUE(color.Filled);
}

TEST(AreaFillTypeTest, LoadFromFile) {
    QTemporaryDir dir;
    TAreaFillType fill;
    Fill(fill);
    const QString name = dir.filePath("AR-TEST.qfat");
    {
        // The inner block ends the life of the writing stream before LoadFromFile opens the same
        // name.
        TFileStream file(name, TFileStream::fmCreate);
        fill.SaveToStream(file);
    }
    TAreaFillType copy;
    copy.LoadFromFile(name);
    EXPECT_EQ(Saved(copy), Saved(fill));
    EXPECT_THROW(copy.LoadFromFile(dir.filePath("missing.qfat")), EFOpenError);
}
