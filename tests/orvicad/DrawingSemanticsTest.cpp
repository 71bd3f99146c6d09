// The drawing's semantic storage as entities use it: an entity's semantic object goes with the entity,
// clones get a copy of their own, copies into blocks get none.
#include "orvicad/drawing/Drawings.h"

#include "orvicad/core/SmtStorage.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class TSmtEntityDouble : public TEntity {
public:
    int32_t GetTypeCode() const override { return 1; }
    int32_t GetGripCount() const override { return 0; }
    TVec3 GetGripPoint(int32_t) const override { return TVec3{}; }
    void Draw(const TPaint&) override {}
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TSmtEntityDouble>(); }
    void MoveGrip(int32_t, const TVec3&, double, double) override {}
};

TEST(DrawingSemanticsTest, TheDrawingOwnsAStorageTheEntitiesReach) {
    TDrawing drawing;
    drawing.Clear();
    EXPECT_EQ(drawing.GetSmtStorage(), &drawing.SmtStorage());
    EXPECT_EQ(drawing.SmtStorage().ObjectClass(), FindSmtClass(QStringLiteral("TSmtStorageObject")));
    EXPECT_EQ(drawing.SmtServices().Count(), 0);
    auto* e = new TSmtEntityDouble;
    EXPECT_EQ(e->GetSmtStorage(), nullptr);
    drawing.ModelSpace()->AddEntity(e);
    EXPECT_EQ(e->GetSmtStorage(), &drawing.SmtStorage());
    EXPECT_TRUE(e->CanDelete());
    EXPECT_EQ(e->Handlers().Count(), 0);
}

TEST(DrawingSemanticsTest, RemovingAnEntityDeletesItsSemanticObject) {
    TDrawing drawing;
    drawing.Clear();
    TSmtStorage& storage = drawing.SmtStorage();
    auto* e = new TSmtEntityDouble;
    drawing.ModelSpace()->AddEntity(e);
    const int64_t id = storage.CreateObject();
    e->SetSmtId(id);
    // Without undo levels the removed entity is freed at once, and its object with it.
    drawing.ModelSpace()->RemoveEntity(e);
    EXPECT_FALSE(storage.ObjectExists(id));

    // An id the storage does not hold is left alone.
    auto* stray = new TSmtEntityDouble;
    drawing.ModelSpace()->AddEntity(stray);
    stray->SetSmtId(12345);
    drawing.ModelSpace()->RemoveEntity(stray);
    EXPECT_EQ(storage.ObjectCount(), 0);
}

TEST(DrawingSemanticsTest, CloneCopiesTheSemanticObject) {
    TDrawing drawing;
    drawing.Clear();
    TSmtStorage& storage = drawing.SmtStorage();
    auto* e = new TSmtEntityDouble;
    drawing.ModelSpace()->AddEntity(e);
    e->SetSmtId(storage.CreateObject());
    {
        std::unique_ptr<TEntity> clone = e->Clone();
        EXPECT_NE(clone->SmtId(), 0);
        EXPECT_NE(clone->SmtId(), e->SmtId());
        EXPECT_EQ(clone->OwnSmtStorage(), &storage);
        EXPECT_TRUE(storage.ObjectExists(clone->SmtId()));
        EXPECT_EQ(storage.ObjectCount(), 2);
    }
    // The freed clone took its own object along, not the original's.
    EXPECT_EQ(storage.ObjectCount(), 1);
    EXPECT_TRUE(storage.ObjectExists(e->SmtId()));

    // Outside any drawing and without a storage of its own, nothing is copied.
    TSmtEntityDouble loose;
    loose.SetSmtId(77);
    std::unique_ptr<TEntity> looseClone = loose.Clone();
    EXPECT_EQ(looseClone->SmtId(), 0);
    loose.SetSmtId(0);
}

TEST(DrawingSemanticsTest, CopyToBlockLeavesTheSemanticsBehind) {
    TDrawing source;
    source.Clear();
    auto* e = new TSmtEntityDouble;
    source.ModelSpace()->AddEntity(e);
    const int64_t id = source.SmtStorage().CreateObject();
    e->SetSmtId(id);
    TDrawing target;
    target.Clear();
    e->CopyToBlock(target.ModelSpace());
    ASSERT_EQ(target.ModelSpace()->Entities().Count(), 1);
    EXPECT_EQ(target.ModelSpace()->Entities().GetEntity(0)->SmtId(), 0);
    EXPECT_EQ(e->SmtId(), id);
    EXPECT_EQ(target.SmtStorage().ObjectCount(), 0);
    EXPECT_EQ(source.SmtStorage().ObjectCount(), 1);
}

} // namespace
