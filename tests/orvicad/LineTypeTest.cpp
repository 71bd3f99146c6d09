// Line masks and complex line types: pattern lengths and their "SHLM" / "SHLT" streams.
#include "SymbologyTestSupport.h"

#include "orvicad/symbology/LineType.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using symtest::ExpectPrefixesRefused;
using symtest::Load;
using symtest::Saved;
using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

// Pads the version and tag with zeros to 129 bytes, the fixed header length that masks and line
// types share. All offsets in the refusal tables count from there.
QByteArray Header(const char* versionAndTag) {
    QByteArray header = Hex(versionAndTag);
    header.append(129 - header.size(), '\0');
    return header;
}

// A line type with two lanes using every element kind.
void FillLineType(TLineType& lineType) {
    // The round trip test reads mask 1 and its element 2 by index, so the order of masks and
    // elements matters.
    TLineMask* centre = lineType.AddMask();
    centre->AddShape<TShapeLine>()->Length = 5;
    centre->AddShape<TShapeDot>()->Gap = 2;
    TLineMask* side = lineType.AddMask();
    side->Offset = -1.5;
    side->AddShape<TShapeStroke>()->Below = 1;
    auto* symbol = side->AddShape<TShapeHardShape>();
    symbol->AddItem<TShapeItemCircle>()->Radius = 0.5;
    symbol->CalcBounds();
    side->AddShape<TShapeAttached>()->Placement = 2;
}

} // namespace

TEST(LineMaskTest, PatternLengthAndDegenerateMasks) {
    TLineMask dash;
    dash.AddShape<TShapeLine>();
    // The default length 20 plus the default gap 1.
    EXPECT_DOUBLE_EQ(dash.PatternLength(), 21.0);
    EXPECT_FALSE(dash.IsDegenerate());

    TLineMask attachedOnly;
    attachedOnly.AddShape<TShapeAttached>();
    EXPECT_EQ(attachedOnly.PatternLength(), 0);
    EXPECT_EQ(attachedOnly.LaidElementCount(), 0);
    // Attached symbols take no room along the line. A mask holding nothing else has length 0 but
    // no laid element either, and so is not degenerate; the dot with gap 0 below is laid and has
    // length 0, and so is.
    EXPECT_FALSE(attachedOnly.IsDegenerate());

    TLineMask dot;
    dot.AddShape<TShapeDot>()->Gap = 0;
    EXPECT_TRUE(dot.IsDegenerate());

    TLineMask mixed;
    mixed.AddShape<TShapeStroke>()->Gap = 3;
    auto* symbol = mixed.AddShape<TShapeHardShape>();
    symbol->Bounds = TCadFrame{-1, 0, 2, 1};
    mixed.AddShape<TShapeAttached>()->Gap = 100;
    // The stroke adds its gap 3, and the symbol adds its gap 1 and its width 2 - (-1) = 3, which
    // makes 7. The attached symbol's gap of 100 is ignored, though GetElement still counts it as
    // the third element.
    EXPECT_DOUBLE_EQ(mixed.PatternLength(), 3 + 1 + 3);
    EXPECT_EQ(mixed.LaidElementCount(), 2);
    EXPECT_THROW(mixed.GetElement(3), EListError);
}

TEST(LineMaskTest, StreamForm) {
    TLineMask mask;
    mask.Offset = 2;
    mask.AddShape<TShapeDot>();
    // After the header come the offset 2.0, the element count 1 and the kind 3 of a dot, then the
    // dot's own 20 bytes.
    EXPECT_EQ(Saved(mask), Header("01000000 53484c4d") + Hex("0000000000000040 01000000 03000000") +
                               Hex("9a99999999 99c93f 07000000 000000000000f03f"));
}

TEST(LineMaskTest, RefusalsKeepTheMask) {
    TLineMask source;
    source.AddShape<TShapeLine>();
    const QByteArray good = Saved(source);
    struct TCase {
        const char* name;
        int offset;
        QByteArray bytes;
        std::string message;
    };
    // After the 129-byte header the offset takes 8 bytes, so the count is at 137 and the first
    // element kind at 141. The "both" case overwrites the version and the first tag byte in one
    // go, and the tag's message has to win.
    const TCase cases[] = {
        {"wrong tag", 4, Hex("53484c54"), "Не удается считать из потока маску линии."},
        {"version 2", 0, Hex("02000000"), "Неподдерживаема версия маски линий."},
        // The tag is tested before the version.
        {"both", 0, Hex("0200000058"), "Не удается считать из потока маску линии."},
        {"element kind 4", 141, Hex("04000000"), "Не удается считать из потока маску линии."},
        {"element kind 256", 141, Hex("00010000"), "Не удается считать из потока маску линии."},
        {"negative count", 137, Hex("ffffffff"), "Stream read error"},
    };
    TLineMask target;
    target.Offset = 7;
    target.AddShape<TShapeDot>();
    const QByteArray before = Saved(target);
    for (const TCase& c : cases) {
        QByteArray bytes = good;
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_EQ(ErrorOf([&] { Load(target, bytes); }), c.message) << c.name;
        EXPECT_EQ(Saved(target), before) << c.name;
    }
    // A tag cut at its first zero byte: "SHL" is not "SHLM".
    QByteArray cut = good;
    // The tag occupies bytes 4 to 7, so this clears its final M.
    cut[7] = '\0';
    EXPECT_EQ(ErrorOf([&] { Load(target, cut); }), "Не удается считать из потока маску линии.");
}

TEST(LineTypeTest, EmptyLineTypeIs133Bytes) {
    TLineType lineType;
    const QByteArray bytes = Saved(lineType);
    // The 129-byte header plus a 4-byte mask count of 0.
    EXPECT_EQ(bytes.size(), 133);
    EXPECT_EQ(bytes, Header("01000000 53484c54") + Hex("00000000"));
    TMemoryStream stream;
    lineType.SaveToStream(stream, 7); // the version argument does not change the form
    EXPECT_EQ(stream.Data(), bytes);
}

TEST(LineTypeTest, EveryElementKindRoundTripsByteIdentically) {
    TLineType lineType;
    FillLineType(lineType);
    const QByteArray bytes = Saved(lineType);
    TLineType copy;
    // The mask already in the copy has to disappear: loading replaces the contents, so the count
    // is 2 and not 3.
    copy.AddMask();
    Load(copy, bytes);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetMask(1)->Offset, -1.5);
    ASSERT_EQ(copy.GetMask(1)->Count(), 3);
    EXPECT_EQ(copy.GetMask(1)->GetElement(2)->GetKind(), TShapeAttached::Kind);
    EXPECT_EQ(static_cast<TShapeAttached*>(copy.GetMask(1)->GetElement(2))->Placement, 2);
    EXPECT_EQ(Saved(copy), bytes);
}

TEST(LineTypeTest, RefusalsKeepTheLineType) {
    TLineType source;
    FillLineType(source);
    const QByteArray good = Saved(source);
    struct TCase {
        const char* name;
        int offset;
        QByteArray bytes;
        std::string message;
    };
    // The mask count is at 129 and the first mask starts at 133, with its tag 4 bytes further on.
    // A damaged mask reports the mask's own message, not the line type's. The count ffffff7f is
    // 2147483647.
    const TCase cases[] = {
        {"wrong tag", 4, Hex("53484c4d"), "Не удается считать из потока тип линии."},
        {"version 2", 0, Hex("02000000"), "Неподдерживаема версия типа линий."},
        {"mask tag", 133 + 4, Hex("58"), "Не удается считать из потока маску линии."},
        {"mask count beyond the stream", 129, Hex("ffffff7f"), "Stream read error"},
    };
    TLineType target;
    // A length other than the default 20 makes any change to the kept line type visible in the
    // saved bytes.
    target.AddMask()->AddShape<TShapeLine>()->Length = 3;
    const QByteArray before = Saved(target);
    for (const TCase& c : cases) {
        QByteArray bytes = good;
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_EQ(ErrorOf([&] { Load(target, bytes); }), c.message) << c.name;
        EXPECT_EQ(Saved(target), before) << c.name;
    }
    ExpectPrefixesRefused(target, good);
}
