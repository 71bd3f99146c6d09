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

#include <functional>
#include <memory>

using dwgtest::TTestDrawing;

namespace {

struct TKind {
    const char* Name;
    int32_t TypeCode;
    std::function<TEntity*(TDrawing&)> Make;
};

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
             e->UpdateExtents();
             return e;
         }},
        {"solid", 10,
         [](TDrawing&) {
             auto* e = new TDwgSolid;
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
        const QByteArray bytes = dwgtest::SaveBlocks(d.Drawing);

        TTestDrawing loaded;
        dwgtest::LoadBlocks(loaded.Drawing, bytes);
        RefreshModelSpace(loaded.Drawing);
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
        bytes.chop(1);
        TTestDrawing loaded;
        EXPECT_THROW(dwgtest::LoadEntities(loaded.Drawing, bytes), Exception) << kind.Name;
    }
}

} // namespace
