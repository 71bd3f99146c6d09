// Every entity class streams and reloads equal: the reloaded entities give the same bytes again and
// keep their data.
#include "DwgEntityTestSupport.h"

#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgClothoid.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using dwgtest::TTestDrawing;

namespace {

// Takes one sample of each entity kind through the stream code and checks both that it survives
// and that its bytes are the expected ones. Kinds() pairs a stored type code with a factory for a
// filled entity; the tests put that entity into a drawing's model space, which takes it over, and
// save it. One test reloads the whole block table and compares entities, one cuts the stream
// short, and one compares it with bytes built by TBytes and OwnFields(). OwnFields() repeats the
// factories' values by kind name, so a value changed in one place must be changed in the other.
struct TKind {
    const char* Name;
    int32_t TypeCode;
    std::function<TEntity*(TDrawing&)> Make;
};

// The factories capture nothing, so each call gives a new entity for the drawing passed in. Only
// the insert uses that drawing, because it needs a block from the same table. Values within a kind
// mostly differ from one another, so two swapped fields show up in the bytes.
std::vector<TKind> Kinds() {
    return {
        {"line", 1,
         [](TDrawing&) {
             auto* e = new TDwgLine;
             e->SetStartPoint(TVec3{1, 2, 3});
             e->SetEndPoint(TVec3{-4, 5.5, 6});
             return e;
         }},
        {"point", 2,
         [](TDrawing&) {
             auto* e = new TDwgPoint;
             e->SetPoint(TVec3{7, 8, 9});
             return e;
         }},
        {"polyline", 3,
         [](TDrawing&) {
             auto* e = new TDwgPolyLine;
             // A vertex is stored as three coordinates, one more double and an integer. The first
             // vertex has both extras non-zero and the last a negative double, so dropping an
             // extra or its sign is noticed.
             e->Vertices().AddVertex(TDwgVertex{0, 0, 1, 0.5, 7});
             e->Vertices().AddVertex(TDwgVertex{4, 0, 2, 0, 0});
             e->Vertices().AddVertex(TDwgVertex{4, 4, 3, -1, 0});
             e->SetFlag(TDwgPolyLine::plClosed, true);
             e->SetWidth(0.25);
             return e;
         }},
        {"circle", 4,
         [](TDrawing&) {
             auto* e = new TDwgCircle;
             e->SetCenter(TVec3{1, 1, 0});
             e->SetRadius(2.5);
             return e;
         }},
        {"text", 5,
         [](TDrawing&) {
             auto* e = new TDwgText;
             // The Cyrillic letters prove the conversion to code page 1251: the text takes 9 bytes
             // there, five letters, a space and "1.5", where UTF-8 would take 14.
             e->SetText("Труба 1.5");
             e->SetHeight(2.5);
             e->SetRotation(0.25);
             e->SetObliqueAngle(0.1);
             e->SetWidthFactor(0.8);
             e->SetAlignment(TDwgText::taRight);
             e->SetPosition(TVec3{5, 6, 7});
             return e;
         }},
        {"shape", 6,
         [](TDrawing&) {
             auto* e = new TDwgShape;
             e->SetPosition(TVec3{3, 4, 0});
             e->SetName("Знак");
             e->SetRotation(0.5);
             e->SetSize(2);
             return e;
         }},
        {"arc", 7,
         [](TDrawing&) {
             auto* e = new TDwgArc;
             e->SetCenter(TVec3{1, 2, 0});
             e->SetRadius(3);
             e->SetAngle(TDwgArc::aStart, 1);
             e->SetAngle(TDwgArc::aEnd, 4);
             return e;
         }},
        {"clothoid", 8,
         [](TDrawing&) {
             auto* e = new TDwgClothoid;
             e->SetStartPoint(TVec3{1, 2, 3});
             e->SetParam(TDwgClothoid::cpDirection, 0.7);
             e->SetParam(TDwgClothoid::cpEndRadius, 200);
             e->SetParam(TDwgClothoid::cpEndLength, 60);
             e->SetParam(TDwgClothoid::cpStartLength, 10);
             return e;
         }},
        {"insert", 9,
         [](TDrawing& drawing) {
             // The insert is stored with its block's table index, so the block has to sit in this
             // drawing's own table. After Clear() the table holds just the model space at 0, which
             // makes this one index 1, the number OwnFields() expects.
             TDwgBlock* block = drawing.Blocks().AddBlock();
             block->SetName("B");
             auto* line = new TDwgLine;
             line->SetEndPoint(TVec3{1, 1, 0});
             block->AddEntity(line);
             auto* e = new TDwgInsBlock;
             e->SetBlock(block);
             e->SetInsertPoint(TVec3{3, 4, 0});
             e->SetRotation(0.5);
             e->SetScale(2);
             // The insert's extents depend on its block, so they are brought up to date after the
             // block, position, rotation and scale are set. The round trip compares them with the
             // reloaded insert's.
             e->UpdateExtents();
             return e;
         }},
        {"solid", 10,
         [](TDrawing&) {
             auto* e = new TDwgSolid;
             // Corner 0 is left at its default and is expected as three zeros in the stream. The
             // other three differ, which makes the stored order 0, 1, 3, 2 visible.
             e->SetCorner(1, TVec3{1, 0, 1});
             e->SetCorner(2, TVec3{0, 1, 2});
             e->SetCorner(3, TVec3{1, 1, 3});
             return e;
         }},
    };
}

// Brings the extents of loaded inserts and polylines up to date, as measuring the block does.
void RefreshModelSpace(TDrawing& drawing) {
    drawing.ModelSpace()->UpdateExtents();
}

TEST(DwgEntityStreamTest, EveryKindReloadsEqual) {
    for (const TKind& kind : Kinds()) {
        TTestDrawing d;
        TEntity* e = kind.Make(d.Drawing);
        e->SetColor(3);
        e->SetTag(17);
        d.Model()->AddEntity(e);
        // The whole block table is saved, not just the entities, since a reloaded insert needs its
        // block to resolve against. The drawing d stays alive through the comparisons because it
        // holds e.
        const QByteArray bytes = dwgtest::SaveBlocks(d.Drawing);

        TTestDrawing loaded;
        dwgtest::LoadBlocks(loaded.Drawing, bytes);
        // Must run before the extents are compared: loaded inserts and polylines do not have them
        // up to date yet.
        RefreshModelSpace(loaded.Drawing);
        // Fatal on purpose, as the next line takes entity 0.
        ASSERT_EQ(loaded.Model()->Entities().Count(), 1) << kind.Name;
        TEntity* r = loaded.Model()->Entities().GetEntity(0);
        EXPECT_EQ(r->GetTypeCode(), kind.TypeCode) << kind.Name;
        EXPECT_EQ(r->Color(), 3) << kind.Name;
        EXPECT_EQ(r->Tag(), 17) << kind.Name;
        EXPECT_EQ(r->Handle(), e->Handle()) << kind.Name;
        EXPECT_EQ(r->GetExtents(), e->GetExtents()) << kind.Name;
        EXPECT_EQ(r->GetGripCount(), e->GetGripCount()) << kind.Name;
        for (int32_t i = 0; i < e->GetGripCount(); ++i)
            EXPECT_EQ(r->GetGripPoint(i), e->GetGripPoint(i)) << kind.Name << " grip " << i;
        // Saving again after the refresh also shows that measuring the model space leaves the
        // stored data alone.
        EXPECT_EQ(dwgtest::SaveBlocks(loaded.Drawing), bytes) << kind.Name;

        // A clone carries the same data.
        std::unique_ptr<TEntity> clone = r->Clone();
        EXPECT_EQ(clone->GetExtents(), r->GetExtents()) << kind.Name;
        EXPECT_EQ(clone->GetTypeCode(), kind.TypeCode) << kind.Name;
    }
}

TEST(DwgEntityStreamTest, TruncatedStreamsFailAsReadErrors) {
    for (const TKind& kind : Kinds()) {
        TTestDrawing d;
        d.Model()->AddEntity(kind.Make(d.Drawing));
        QByteArray bytes = dwgtest::SaveEntities(d.Drawing);
        // The stream ends with the entity's own last field, so one missing byte leaves that field
        // incomplete. For the circle it is the high byte of the radius; for the polyline, the high
        // byte of the flags.
        bytes.chop(1);
        TTestDrawing loaded;
        EXPECT_THROW(dwgtest::LoadEntities(loaded.Drawing, bytes), Exception) << kind.Name;
    }
}

} // namespace

namespace {

// Little-endian writer for the expected bytes, kept apart from the stream code under test.
struct TBytes {
    QByteArray Data;
    // Lowest byte first whatever the machine's byte order: 17 gives 11 00 00 00 in hex. The cast
    // to unsigned keeps the shift free of sign extension. The writers return the object itself so
    // that fields can be chained in stored order.
    TBytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            Data.append(char(uint32_t(v) >> (8 * i) & 0xFF));
        return *this;
    }
    TBytes& I64(int64_t v) {
        for (int i = 0; i < 8; ++i)
            Data.append(char(uint64_t(v) >> (8 * i) & 0xFF));
        return *this;
    }
    // Copies the bit pattern with memcpy, which avoids reading a double through an integer
    // pointer, and lets I64 order the bytes: 0.5 is 3FE0000000000000 and is written as six zero
    // bytes, E0, 3F.
    TBytes& F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return I64(int64_t(bits));
    }
    TBytes& P3(double x, double y, double z) { return F64(x).F64(y).F64(z); }
    // One length byte, then the bytes (already in code page 1251).
    TBytes& Short(const QByteArray& ansi) {
        // A single byte holds the length, so the text may have at most 255 bytes.
        Data.append(char(ansi.size()));
        Data.append(ansi);
        return *this;
    }
};

// Each kind's own fields, in stored order, for the entities Kinds() makes.
QByteArray OwnFields(const std::string& kind) {
    // A name without a branch below gives no bytes, so a new kind with fields of its own fails the
    // byte comparison until it is added here.
    TBytes b;
    if (kind == "line")
        b.P3(1, 2, 3).P3(-4, 5.5, 6);
    else if (kind == "point")
        b.P3(7, 8, 9);
    else if (kind == "polyline") {
        // 36 is the size of one vertex record as written below, 24 bytes of coordinates, 8 for the
        // double and 4 for the integer; 3 is the number of vertices.
        b.I32(36).I32(3);
        b.P3(0, 0, 1).F64(0.5).I32(7);
        b.P3(4, 0, 2).F64(0).I32(0);
        b.P3(4, 4, 3).F64(-1).I32(0);
        // The width, then the flags with only the closed flag set.
        b.F64(0.25).I32(1);
    } else if (kind == "circle")
        b.P3(1, 1, 0).F64(2.5);
    else if (kind == "text")
        // Rotation, oblique angle, alignment, height, width factor, text, position, style index.
        b.F64(0.25).F64(0.1).I32(TDwgText::taRight).F64(2.5).F64(0.8)
            .Short(QByteArray("\xD2\xF0\xF3\xE1\xE0 1.5")).P3(5, 6, 7).I32(0);
    else if (kind == "shape")
        b.P3(3, 4, 0).Short(QByteArray("\xC7\xED\xE0\xEA")).F64(0.5).F64(2);
    else if (kind == "arc")
        b.P3(1, 2, 0).F64(3).F64(1).F64(4);
    else if (kind == "clothoid")
        b.P3(1, 2, 3).F64(0.7).F64(200).F64(60).F64(10);
    else if (kind == "insert")
        // Insert point, the block's table index (the model space is 0), rotation, scale.
        b.P3(3, 4, 0).I32(1).F64(0.5).F64(2);
    else if (kind == "solid")
        // Corners 0, 1, 3, 2 (the DXF order).
        b.P3(0, 0, 0).P3(1, 0, 1).P3(1, 1, 3).P3(0, 1, 2);
    return b.Data;
}

// A mistake made alike in saving and loading passes a round trip; these bytes are written out by hand.
TEST(DwgEntityStreamTest, EveryKindIsStoredFieldByField) {
    for (const TKind& kind : Kinds()) {
        TTestDrawing d;
        ASSERT_EQ(d.Drawing.Styles().Count(), 1) << "the text's style index below assumes one style";
        TEntity* e = kind.Make(d.Drawing);
        e->SetColor(3);
        e->SetTag(17);
        d.Model()->AddEntity(e);

        // Count, type code, then the common fields: handle, colour, layer, line type, tag,
        // attributes, semantic id.
        TBytes expected;
        expected.I32(1).I32(kind.TypeCode);
        // Handle, layer and line type are read back from the entity and the drawing, since this
        // test does not choose them. The entity must therefore already be in the model space.
        expected.I32(e->Handle()).I32(3);
        expected.I32(d.Drawing.Layers().IndexOf(e->Layer()));
        expected.I32(d.Drawing.LineTypes().IndexOf(e->LineType()));
        // Tag, attributes and the 64-bit semantic id. With the count and type code before them the
        // common fields end at byte 40, where the kind's own fields begin.
        expected.I32(17).I32(0).I64(0);
        expected.Data.append(OwnFields(kind.Name));
        // Compared as spaced hex so that a failure shows which byte differs.
        EXPECT_EQ(dwgtest::SaveEntities(d.Drawing).toHex(' '), expected.Data.toHex(' ')) << kind.Name;
    }
}

} // namespace
