/*
 * Tests how entities resolve colour and line type, join and leave blocks, announce changes, set up
 * pens, paint, and pass through a stream. Real drawings are driven with small stubs: an entity
 * that counts live instances and draws, a log of the drawing's notices, and a pen with a chosen
 * background. Tests that use a drawing call Clear before touching its tables. Entities made with
 * new pass to the block in AddEntity, even when that call throws. The last group writes raw
 * block-table bytes, registers factories for the type codes in them, loads the bytes, then
 * resolves inserts in a second step.
 */
#include "orvicad/drawing/Drawings.h"

#include "orvicad/core/CadErrors.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

#include "OrvicadTestSupport.h"
#include "RecordingPen.h"
#include "support/TestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using testsupport::ErrorOf;

namespace {

// A point-like entity with two grips; optionally an insert of a block.
class TTestEntity : public TEntity {
public:
    // Shared by all tests in the process, so a leak check compares it with a value taken
    // beforehand, not with zero. Instances made by Clone or by a registered factory count too.
    static inline int32_t Alive = 0;
    TTestEntity() { ++Alive; }
    ~TTestEntity() override { --Alive; }

    int32_t GetTypeCode() const override { return 1; }
    int32_t GetGripCount() const override { return 2; }
    // The Y value depends on the index (grip 0 at 10, grip 1 at 11), so a test can tell which grip
    // the cache returned.
    TVec3 GetGripPoint(int32_t index) const override { return TVec3{double(index), 10.0 + index, 0}; }
    void Draw(const TPaint&) override { ++Draws; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TTestEntity>(); }
    void MoveGrip(int32_t, const TVec3&, double, double) override {}
    // A non-null result makes this entity an insert. AddEntity follows these links from block to
    // block to refuse cycles.
    TDwgBlock* InsertedBlock() const override { return Block; }
    // Sets the extents directly, since this stub has no geometry to compute them from.
    void SetFrame(const TCadFrame& frame) { SetExtents(frame); }

    TDwgBlock* Block = nullptr;
    int32_t Draws = 0;
};

// Lets a test choose the background that SetupPen compares the entity's colour with. The default
// is white, so a white entity on an unchanged pen comes out black.
class TBkPen : public orvicadtest::TRecordingPen {
public:
    int32_t GetBkColor() const override { return Bk; }
    int32_t Bk = 0xFFFFFF;
};

// Records notices in the order they arrive. The kinds seen in these tests are 0 for an added
// entity, 1 for a removed one, and 5 then 6 around a change.
struct TEntityLog {
    // The pointers are kept for comparison by address only; a removed entity may already be freed
    // when the log is read.
    std::vector<std::pair<TEntity*, int32_t>> Notices;
    void Attach(TDrawing& drawing) {
        // The handler captures this log by address, so the log must stay in place while the
        // drawing can still send notices. Attaching also replaces whatever handler the drawing
        // had.
        drawing.OnEntityNotify = [this](TEntity* e, int32_t kind) { Notices.emplace_back(e, kind); };
    }
    std::vector<int32_t> Kinds() const {
        std::vector<int32_t> kinds;
        for (auto& n : Notices)
            kinds.push_back(n.second);
        return kinds;
    }
};

TEST(PaletteTest, Entries) {
    // Colours hold red in the lowest byte, so index 1 is 0x0000FF. Indices outside 1 to 255 give
    // white. From 10 to 249 the tens choose the hue in steps of 15 degrees and the last digit the
    // shade: 21 has hue 15, f = 0.25 and is odd, so green is 127 + 128 * 0.25 = 159, or 0x9F.
    const std::pair<int32_t, uint32_t> cases[] = {
        {0, 0xFFFFFF},   {256, 0xFFFFFF}, {-1, 0xFFFFFF},  {300, 0xFFFFFF},  {1, 0x0000FF},   {2, 0x00FFFF},
        {3, 0x00FF00},   {4, 0xFFFF00},   {5, 0xFF0000},   {6, 0xFF00FF},    {7, 0xFFFFFF},   {8, 0x808080},
        {9, 0xC0C0C0},   {10, 0x0000FF},  {11, 0x7F7FFF},  {12, 0x0000CC},   {20, 0x003FFF},  {21, 0x7F9FFF},
        {18, 0x00004C},  {19, 0x26264C},  {90, 0x00FF00},  {130, 0xFFFF00},  {170, 0xFF0000}, {210, 0xFF00FF},
        {250, 0x333333}, {251, 0x5B5B5B}, {252, 0x848484}, {253, 0xADADAD},  {254, 0xD6D6D6}, {255, 0xFFFFFF},
        {50, 0x00FFFF},  {249, 0x2F264C},
    };
    for (auto [index, rgb] : cases)
        EXPECT_EQ(PaletteColor(index), rgb) << index;
}

TEST(PaletteTest, WheelFollowsTheHueSectors) {
    // Index 240 (hue 345, sector 5, f = 0.75): red full, blue falling from 255 to 63.
    EXPECT_EQ(PaletteColor(240), 0x3F00FFu);
    // Index 41 (hue 45, odd): m = 127, green rising 127 + 128 * 0.75 = 223.
    EXPECT_EQ(PaletteColor(41), 0x7FDFFFu);
}

TEST(EntityColorTest, ByLayerAndByBlockResolution) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLayer* odd = drawing.Layers().AddLayer("ODD", 300, nullptr);
    TDwgLayer* red = drawing.Layers().AddLayer("RED", 1, nullptr);
    // This entity stays outside the drawing and lives on the stack; colour resolution needs only
    // its layer and colour index.
    TTestEntity e;
    struct TCase {
        TDwgLayer* Layer;
        int32_t Color;
        uint32_t BlockColor;
        uint32_t Expected;
    };
    // Index 256 defers to the layer and index 0 to the colour passed in by the caller; other
    // indices go straight to the palette. A layer index of 300 is outside the palette and
    // therefore ends as white.
    const TCase cases[] = {
        {odd, 256, 0x123456, 0xFFFFFF},     // layer colour outside the palette: white
        {red, 256, 0x123456, 0x0000FF},     // by layer: the layer's red
        {nullptr, 256, 0x123456, 0xFFFFFF}, // by layer without layer: index 7
        {red, 0, 0x0000FF, 0x0000FF},       // by block inside a red insert
        {red, 0, 0x123456, 0x123456},       // by block: the block colour unchanged
        {red, 5, 0x123456, 0xFF0000},       // own colour
    };
    for (const TCase& c : cases) {
        e.SetLayer(c.Layer);
        e.SetColor(c.Color);
        EXPECT_EQ(EntityColor(&e, c.BlockColor), c.Expected) << c.Color;
    }
}

TEST(EntityPatternTest, ByLayerTakesTheLayersLineType) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLineType* dashed = drawing.LineTypes().NewLineType();
    dashed->SetName("DASHED");
    dashed->SetKind(4);
    dashed->Pattern().AddValue(4);
    TDwgLayer* layer = drawing.Layers().AddLayer("DASH", 1, dashed);
    TTestEntity e;
    // With neither layer nor line type set there is no pattern to return, so callers must be ready
    // for null.
    EXPECT_EQ(EntityPattern(&e), nullptr);
    e.SetLayer(layer);
    e.SetLineType(drawing.LineTypes().FindLineType("BYLAYER"));
    EXPECT_EQ(EntityPattern(&e), &dashed->Pattern());
    TDwgLineType* byBlock = drawing.LineTypes().FindLineType("BYBLOCK");
    e.SetLineType(byBlock);
    // BYBLOCK is not replaced by the layer's dashes: the result is the line type's own pattern,
    // which exists but has no rows. Null and an empty pattern are thus different answers.
    EXPECT_EQ(EntityPattern(&e), &byBlock->Pattern());
    EXPECT_EQ(EntityPattern(&e)->RowCount(), 0);
}

TEST(AddEntityTest, FreshDrawingGivesDefaultsAndHandles) {
    TDrawing drawing;
    drawing.Clear();
    TEntityLog log;
    log.Attach(drawing);
    TDwgBlock* model = drawing.ModelSpace();
    auto* first = new TTestEntity;
    auto* second = new TTestEntity;
    // 257 marks a colour that was never set. AddEntity turns it into 256, by layer, while an
    // explicit 0 is kept, as the next test shows; 0 could not serve as the unset mark because it
    // means by block.
    EXPECT_EQ(first->Color(), 257);
    model->AddEntity(first);
    model->AddEntity(second);
    EXPECT_EQ(first->Layer()->Name(), "0");
    EXPECT_EQ(first->Color(), 256);
    EXPECT_EQ(first->LineType()->Name(), "BYLAYER");
    // Handles are numbered from 1 in the order of adding, so 0 is left to mean that none was
    // given.
    EXPECT_EQ(first->Handle(), 1);
    EXPECT_EQ(second->Handle(), 2);
    EXPECT_EQ(first->GetDrawing(), &drawing);
    EXPECT_EQ(second->GetIndex(), 1);
    // The visible and editable flags are taken from the entity's layer when it is added; a layer
    // with flags 0 leaves both clear.
    EXPECT_TRUE(first->HasStateFlag(TEntity::sfLayerVisible));
    EXPECT_TRUE(first->HasStateFlag(TEntity::sfLayerEditable));
    EXPECT_TRUE(drawing.GetModified());
    EXPECT_EQ(log.Notices, (std::vector<std::pair<TEntity*, int32_t>>{{first, 0}, {second, 0}}));
    EXPECT_EQ(drawing.Blocks().FindEntityByHandle(2), second);
    EXPECT_EQ(drawing.Blocks().FindEntityByHandle(3), nullptr);
}

TEST(AddEntityTest, KeepsWhatTheEntityAlreadyHas) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLayer* layer = drawing.Layers().AddLayer("OWN", 2, nullptr);
    TDwgLineType* continuous = drawing.LineTypes().FindLineType("CONTINUOUS");
    auto* e = new TTestEntity;
    e->SetLayer(layer);
    e->SetColor(0);
    e->SetLineType(continuous);
    drawing.ModelSpace()->AddEntity(e);
    EXPECT_EQ(e->Layer(), layer);
    EXPECT_EQ(e->Color(), 0);
    EXPECT_EQ(e->LineType(), continuous);
}

TEST(AddEntityTest, HiddenLockedLayerGivesNoLayerFlags) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLayer* layer = drawing.Layers().AddLayer("HIDDEN", 2, nullptr);
    // The flags are cleared before the entity is added, so AddEntity already sees a hidden, locked
    // layer and no UpdateLayerFlags call is needed.
    layer->SetFlags(0);
    auto* e = new TTestEntity;
    e->SetLayer(layer);
    drawing.ModelSpace()->AddEntity(e);
    EXPECT_EQ(e->StateFlags(), 0);
}

TEST(AddEntityTest, FailureFreesTheEntity) {
    TDrawing drawing;
    drawing.Clear();
    TDwgBlock* block = drawing.Blocks().AddBlock();
    block->SetName("B");
    // Taken before the entity is made, so an equal count after the refusal proves that AddEntity
    // freed it. The caller must not touch or delete the entity once the call has thrown.
    const int32_t before = TTestEntity::Alive;
    auto* e = new TTestEntity;
    e->Block = block;
    // A block inserted into itself is refused, and the refused entity does not leak.
    EXPECT_EQ(ErrorOf([&] { block->AddEntity(e); }), "Блок не может быть вставлен сам в себя");
    EXPECT_EQ(TTestEntity::Alive, before);
    EXPECT_EQ(block->Entities().Count(), 0);
    // The refusal leaves the drawing's handle counter where it was, so no number is lost.
    EXPECT_EQ(drawing.LastHandle(), 0);
}

TEST(AddEntityTest, RecursionThroughOtherBlocksIsRefused) {
    TDrawing drawing;
    drawing.Clear();
    TDwgBlock* a = drawing.Blocks().AddBlock();
    TDwgBlock* b = drawing.Blocks().AddBlock();
    TDwgBlock* c = drawing.Blocks().AddBlock();
    auto insert = [](TDwgBlock* target) {
        auto* e = new TTestEntity;
        e->Block = target;
        return e;
    };
    a->AddEntity(insert(b)); // A inserts B
    b->AddEntity(insert(c)); // B inserts C
    // A already reaches C through B, so this insert would close the loop A, B, C, A. The check
    // therefore has to look through nested blocks, not just at the block being inserted.
    EXPECT_THROW(c->AddEntity(insert(a)), ECadError);
    EXPECT_THROW(c->AddEntity(insert(b)), ECadError);
    // The model space may insert A although A holds further inserts; depth alone is no reason to
    // refuse.
    drawing.ModelSpace()->AddEntity(insert(a));
    a->AddEntity(insert(c)); // A inserting C twice is no cycle
    EXPECT_EQ(a->Entities().Count(), 2);
    EXPECT_TRUE(a->Contains(c));
    EXPECT_FALSE(c->Contains(a));
}

TEST(EntityChangeTest, NestedSettersGiveOneNoticePair) {
    TDrawing drawing;
    drawing.Clear();
    auto* e = new TTestEntity;
    drawing.ModelSpace()->AddEntity(e);
    // The log is attached only after the entity is added, which keeps the add notice out of the
    // expected list.
    TEntityLog log;
    log.Attach(drawing);
    // Setters open and close a change of their own. Inside an open change they only nest, so 5
    // goes out at the start and 6 when the count returns to zero.
    e->BeginChange();
    e->SetColor(1);
    e->SetLayer(drawing.Layers().GetLayer(0));
    e->EndChange();
    EXPECT_EQ(log.Kinds(), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(e->ChangeCount(), 0);
    EXPECT_EQ(e->Color(), 1);
}

TEST(EntityChangeTest, WhileEditedEveryChangeIsAnnounced) {
    TDrawing drawing;
    drawing.Clear();
    auto* e = new TTestEntity;
    drawing.ModelSpace()->AddEntity(e);
    TEntityLog log;
    log.Attach(drawing);
    // Entering the editing state is itself announced as a change, and it fills the grip cache from
    // GetGripPoint: two rows, the second with Y = 10 + 1 = 11.
    e->SetStateFlag(TEntity::sfEditing, true);
    EXPECT_EQ(log.Kinds(), (std::vector<int32_t>{5, 6}));
    ASSERT_EQ(e->GripCache().RowCount(), 2);
    EXPECT_EQ(e->GetCachedGrip(1).Y, 11.0);
    log.Notices.clear();
    e->BeginChange();
    e->SetColor(1);
    e->SetLayer(drawing.Layers().GetLayer(0));
    e->EndChange();
    // During editing, the surrounding BeginChange and EndChange no longer merge the notices: two
    // setters give two pairs, where the same calls gave one pair in the previous test.
    EXPECT_EQ(log.Kinds(), (std::vector<int32_t>{5, 6, 5, 6}));
    log.Notices.clear();
    e->SetStateFlag(TEntity::sfEditing, true); // unchanged: nothing
    EXPECT_TRUE(log.Notices.empty());
    e->SetStateFlag(TEntity::sfEditing, false);
    // Leaving the editing state empties the cache, so grips may be read from it only while
    // sfEditing is set; afterwards even index 0 throws.
    EXPECT_EQ(e->GripCache().RowCount(), 0);
    EXPECT_THROW(e->GetCachedGrip(0), Exception);
}

TEST(EntityChangeTest, EntityOutsideADrawingIsSilent) {
    TTestEntity e;
    e.SetColor(3);
    // The argument is a mask and may carry several bits: 0x6 sets 0x2 and 0x4, and clearing 0x2
    // below leaves 0x4.
    e.SetAttribute(0x6, true);
    EXPECT_TRUE(e.HasAttribute(0x2));
    EXPECT_FALSE(e.HasAttribute(0x1));
    e.SetAttribute(0x2, false);
    EXPECT_EQ(e.Attributes(), 0x4);
    EXPECT_FALSE(e.InDrawing());
    EXPECT_EQ(e.GetIndex(), -1);
    // GetDrawing asserts instead of returning null, so code that may meet a free entity has to ask
    // InDrawing first.
    EXPECT_THROW(e.GetDrawing(), EAssertionFailed);
    e.EndChange(); // unbalanced: nothing
    EXPECT_EQ(e.ChangeCount(), 0);
}

TEST(EntityTest, MoveTransformsExtentsBetweenNotices) {
    TDrawing drawing;
    drawing.Clear();
    auto* e = new TTestEntity;
    e->SetFrame(TCadFrame{0, 0, 2, 1});
    drawing.ModelSpace()->AddEntity(e);
    // Adding the entity marked the drawing as modified; the flag is reset so that the check below
    // shows the effect of Move alone.
    drawing.SetModified(false);
    TEntityLog log;
    log.Attach(drawing);
    // The frame is left, bottom, right, top, so {0, 0, 2, 1} becomes {10, 5, 12, 6}.
    e->Move(10, 5);
    EXPECT_EQ(log.Kinds(), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(e->Extents().Left, 10);
    EXPECT_EQ(e->Extents().Top, 6);
    // Move announces the change but leaves the modified flag alone; a caller that wants the
    // drawing marked has to do so itself.
    EXPECT_FALSE(drawing.GetModified());
    log.Notices.clear();
    // A zero shift is dropped before any notice goes out.
    e->Move(0, 0);
    EXPECT_TRUE(log.Notices.empty());
    // The moved frame spans X from 10 to 12. A frame starting at X = 11 overlaps it, one starting
    // at 13 lies wholly to the right.
    EXPECT_TRUE(e->IntersectsFrame(TCadFrame{11, 5.5, 20, 20}));
    EXPECT_FALSE(e->IntersectsFrame(TCadFrame{13, 5.5, 20, 20}));
}

TEST(EntityTest, RemoveAndDeleteVerb) {
    TDrawing drawing;
    drawing.Clear();
    TEntityLog log;
    log.Attach(drawing);
    TDwgBlock* model = drawing.ModelSpace();
    const int32_t before = TTestEntity::Alive;
    auto* a = new TTestEntity;
    auto* b = new TTestEntity;
    model->AddEntity(a);
    model->AddEntity(b);
    log.Notices.clear();
    model->RemoveEntity(a); // no undo levels: freed
    // The entity has been freed by now, so only its address is compared; reading through the
    // pointer would be an error.
    EXPECT_EQ(log.Notices, (std::vector<std::pair<TEntity*, int32_t>>{{a, 1}}));
    EXPECT_EQ(model->Entities().Count(), 1);
    // An unknown verb id is ignored without an error, and the entity stays in its block.
    b->ExecuteVerb(QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000001}")), QUuid());
    EXPECT_EQ(model->Entities().Count(), 1);
    // The delete verb makes the entity remove itself from its block, which frees it here, so b
    // must not be used after this call.
    b->ExecuteVerb(DeleteVerbId, QUuid());
    EXPECT_EQ(model->Entities().Count(), 0);
    EXPECT_EQ(TTestEntity::Alive, before);
}

TEST(EntityTest, CloneKeepsHandleAndDataAndCollectionRemoveKeepsEntity) {
    TDrawing drawing;
    drawing.Clear();
    auto* e = new TTestEntity;
    e->SetColor(4);
    e->SetTag(9);
    e->SetAttribute(1, true);
    drawing.ModelSpace()->AddEntity(e);
    // The clone copies the handle instead of drawing a new one, and keeps pointing at the source's
    // layer, though it belongs to no drawing. It must therefore not outlive the drawing that owns
    // the layer.
    std::unique_ptr<TEntity> clone = e->Clone();
    EXPECT_EQ(clone->Handle(), e->Handle());
    EXPECT_EQ(clone->Color(), 4);
    EXPECT_EQ(clone->Tag(), 9);
    EXPECT_EQ(clone->Attributes(), 1);
    EXPECT_EQ(clone->Layer(), e->Layer());
    EXPECT_FALSE(clone->InDrawing());
    // Removing through the collection only detaches the entity and hands ownership back to the
    // caller, unlike RemoveEntity on the block, which frees it when there are no undo levels.
    // Hence the delete below.
    drawing.ModelSpace()->Entities().Remove(e);
    EXPECT_FALSE(e->InDrawing());
    delete e;
}

TEST(EntityTest, CopyToBlockFindsLayerAndLineTypeByName) {
    TDrawing source;
    source.Clear();
    TDwgLayer* roads = source.Layers().AddLayer("roads", 1, nullptr);
    TDwgLayer* only = source.Layers().AddLayer("ONLY", 1, nullptr);
    auto* e = new TTestEntity;
    e->SetLayer(roads);
    e->SetColor(3);
    e->SetLineType(source.LineTypes().FindLineType("CONTINUOUS"));
    source.ModelSpace()->AddEntity(e);

    TDrawing target;
    target.Clear();
    TDwgLayer* targetRoads = target.Layers().AddLayer("ROADS", 2, nullptr);
    // Layers and line types belong to their own drawing, so the copy cannot keep the source's
    // pointers. They are looked up by name in the target, ignoring case: "roads" finds "ROADS".
    e->CopyToBlock(target.ModelSpace());
    ASSERT_EQ(target.ModelSpace()->Entities().Count(), 1);
    TEntity* copy = target.ModelSpace()->Entities().GetEntity(0);
    EXPECT_EQ(copy->Layer(), targetRoads);
    EXPECT_EQ(copy->LineType(), target.LineTypes().FindLineType("CONTINUOUS"));
    EXPECT_EQ(copy->Color(), 3);
    EXPECT_EQ(copy->Handle(), 1);

    e->SetLayer(only);
    e->CopyToBlock(target.ModelSpace());
    // No layer of that name in the target: the copy keeps the target's current layer.
    EXPECT_EQ(target.ModelSpace()->Entities().GetEntity(1)->Layer(), target.CurrentLayer());
}

TEST(EntityTest, FreeingDeletesTheSemanticObject) {
    // Declared before the entities because their destructors call into it.
    orvicadtest::TFakeSmtStorage storage;
    auto* e = new TTestEntity;
    e->SetOwnSmtStorage(&storage);
    e->SetSmtId(storage.CreateObject());
    delete e;
    EXPECT_EQ(storage.Log, (QStringList{"create 1", "delete 1"}));
    // A storage that no longer holds the object does not stop the entity from being freed.
    storage.FailDelete = true;
    e = new TTestEntity;
    e->SetOwnSmtStorage(&storage);
    e->SetSmtId(7);
    delete e;
}

TEST(BlockTest, UpdateExtentsUnionsEntities) {
    TDrawing drawing;
    drawing.Clear();
    TDwgBlock* block = drawing.ModelSpace();
    block->UpdateExtents();
    // An empty block has no extents, so the result stays marked invalid even after an update.
    EXPECT_EQ(block->ExtentsValid(), 0);
    auto* a = new TTestEntity;
    a->SetFrame(TCadFrame{-1, 2, 3, 4});
    auto* b = new TTestEntity;
    b->SetFrame(TCadFrame{0, -5, 1, 1});
    block->AddEntity(a);
    block->AddEntity(b);
    block->UpdateExtents();
    EXPECT_EQ(block->ExtentsValid(), 1);
    // The union takes the outermost value on each side: left -1, right 3 and top 4 come from a,
    // bottom -5 from b.
    EXPECT_EQ(block->Extents().Left, -1);
    EXPECT_EQ(block->Extents().Bottom, -5);
    EXPECT_EQ(block->Extents().Right, 3);
    EXPECT_EQ(block->Extents().Top, 4);
    block->AddEntity(new TTestEntity);
    // Adding an entity makes the stored extents stale at once; UpdateExtents has to run again
    // before they are used.
    EXPECT_EQ(block->ExtentsValid(), 0);
}

TEST(EntityStreamTest, CommonFieldsRoundTripAndOldVersions) {
    TDrawing drawing;
    drawing.Clear();
    auto* e = new TTestEntity;
    e->SetTag(11);
    e->SetAttribute(2, true);
    e->SetColor(5);
    drawing.ModelSpace()->AddEntity(e);
    e->SetSmtId(42);
    TMemoryStream stream;
    drawing.ModelSpace()->Entities().SaveToStream(stream, 0);
    // The collection writes a 4-byte count and a 4-byte type code, then the entity: 24 bytes of
    // common fields and an 8-byte semantic id.
    EXPECT_EQ(stream.GetSize(), 4 + 4 + 24 + 8);
    TMemoryStream old;
    // Saved for version 4, the entity leaves out the semantic id, which is why only 24 bytes
    // remain.
    e->SaveToStream(old, 4);
    EXPECT_EQ(old.GetSize(), 24);

    // The expected values are tag, attributes and semantic id. The id is read from version 7 on;
    // for 5 and 6 it stays 0 although its bytes are in the stream.
    const std::pair<int32_t, std::array<int64_t, 3>> cases[] = {
        {9, {11, 2, 42}}, {7, {11, 2, 42}}, {6, {11, 2, 0}}, {5, {11, 2, 0}}};
    for (auto [version, expected] : cases) {
        auto* copy = new TTestEntity;
        drawing.ModelSpace()->AddEntity(copy);
        drawing.SetReadVersion(version);
        // Skips the count and the type code, because the entity reads only its own fields.
        stream.SetPosition(8);
        copy->LoadFromStream(stream);
        EXPECT_EQ(copy->Handle(), 1) << version;
        EXPECT_EQ(copy->Color(), 5) << version;
        EXPECT_EQ(copy->Tag(), expected[0]) << version;
        EXPECT_EQ(copy->Attributes(), expected[1]) << version;
        EXPECT_EQ(copy->SmtId(), expected[2]) << version;
        EXPECT_EQ(copy->Layer(), drawing.Layers().GetLayer(0));
        // With the id back at 0, the entity has no semantic object to delete when the drawing
        // frees it.
        copy->SetSmtId(0);
    }
    // Version 3 reads the tag but no attributes or id.
    auto* v3 = new TTestEntity;
    drawing.ModelSpace()->AddEntity(v3);
    drawing.SetReadVersion(3);
    stream.SetPosition(8);
    v3->LoadFromStream(stream);
    EXPECT_EQ(v3->Tag(), 11);
    EXPECT_EQ(v3->Attributes(), 0);
    // Version 3 stops after 20 bytes, just before the 4 bytes of attributes, so reading must
    // consume exactly what that version holds.
    EXPECT_EQ(stream.GetPosition(), 8 + 20);
    e->SetSmtId(0);
}

// --- pens

TEST(SetupPenTest, ColourByKind) {
    TDrawing drawing;
    drawing.Clear();
    auto* e = new TTestEntity;
    drawing.ModelSpace()->AddEntity(e);
    struct TCase {
        int32_t Kind;
        bool Selected;
        int32_t Color;
        int32_t Bk;
        int32_t Expected;
        uint8_t Mode;
        uint8_t Style;
    };
    // For kind 1, a colour equal to the background becomes white, or black if the background is
    // white; selection skips that swap. The kind 4 rows equal the inverted result of that rule
    // XORed with the background: red on black gives 0xFFFF00 ^ 0, and index 250 on its own grey
    // turns white, inverts to 0 and leaves 0x333333.
    const TCase cases[] = {
        {1, false, 7, 0xFFFFFF, 0x000000, 4, 0},   // white on white draws black
        {1, false, 1, 0xFFFFFF, 0x0000FF, 4, 0},   // red
        {1, false, 7, 0x000000, 0xFFFFFF, 4, 0},   // white on black
        {1, false, 250, 0x333333, 0xFFFFFF, 4, 0}, // grey on the same grey draws white
        {1, true, 7, 0xFFFFFF, 0xFFFFFF, 4, 2},    // selected: own colour, dotted
        {2, false, 1, 0x123456, 0x123456, 4, 0},   // erase: background
        {4, false, 1, 0x000000, 0xFFFF00, 15, 0},  // rubber band
        {4, false, 7, 0xFFFFFF, 0x000000, 15, 0},  // rubber band, white on white
        {4, false, 250, 0x333333, 0x333333, 15, 0},
        {3, false, 1, 0xFFFFFF, 0x00ABCD, 4, 0},   // the caller's colour stays
        {5, false, 1, 0xFFFFFF, 0x0000FF, 4, 0},   // own colour
        {9, false, 1, 0x000000, 0xFFFFFF, 4, 0},   // any other kind: white
        {1, false, 0, 0xFFFFFF, 0x00FF00, 4, 0},   // by block: the insert's colour
        {0, false, 0, 0x000000, 0xFFFFFF, 4, 0},   // by block entity, but kind 0 is no colour kind: white
    };
    for (const TCase& c : cases) {
        TBkPen pen;
        pen.Bk = c.Bk;
        // Colour, style and width start at values SetupPen would not choose, so the checks show
        // which of them it resets and that kind 3 keeps the caller's colour.
        pen.SetColor(0x00ABCD);
        pen.SetStyle(7);
        pen.SetWidth(3);
        e->SetColor(c.Color);
        e->SetStateFlag(TEntity::sfSelected, c.Selected);
        e->SetupPen(&pen, c.Kind, 0x00FF00);
        EXPECT_EQ(pen.Color(), c.Expected) << c.Kind << " " << c.Color;
        EXPECT_EQ(pen.GetMode(), c.Mode) << c.Kind;
        EXPECT_EQ(pen.GetStyle(), c.Style) << c.Kind;
        EXPECT_EQ(pen.GetWidth(), 1);
    }
}

TEST(SetupPenTest, HiddenLayerAndDashPattern) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLineType* dashed = drawing.LineTypes().NewLineType();
    dashed->SetName("DASHED");
    dashed->SetKind(4);
    dashed->Pattern().AddValue(4);
    dashed->Pattern().AddValue(-1);
    TDwgLayer* layer = drawing.Layers().AddLayer("DASH", 3, dashed);
    auto* e = new TTestEntity;
    e->SetLayer(layer);
    drawing.ModelSpace()->AddEntity(e);
    TBkPen pen;
    e->SetupPen(&pen, 1, 0);
    EXPECT_EQ(pen.Color(), 0x00FF00);
    // The entity was added without a line type and so got BYLAYER; the two dash values come from
    // the layer.
    EXPECT_EQ(pen.DashPattern().RowCount(), 2);

    e->SetLineType(drawing.LineTypes().FindLineType("CONTINUOUS"));
    // The same pen is used again on purpose: a solid line type has to clear the dashes left by the
    // previous entity.
    e->SetupPen(&pen, 1, 0);
    EXPECT_EQ(pen.DashPattern().RowCount(), 0);

    layer->SetFlags(0);
    // The entity keeps its layer's flags among its own state flags, so a change on the layer takes
    // effect only once they are refreshed.
    e->UpdateLayerFlags();
    TBkPen hidden;
    hidden.SetColor(0x42);
    hidden.SetStyle(7);
    hidden.SetMode(9);
    e->SetupPen(&hidden, 1, 0);
    EXPECT_EQ(hidden.Color(), 0x42);
    // For a hidden layer the mode and style are still reset, but the colour is left as the caller
    // set it.
    EXPECT_EQ(hidden.GetMode(), 4);
    EXPECT_EQ(hidden.GetStyle(), 0);
}

TEST(PaintTest, ClipsByModelExtentsAndSkipsHiddenLayers) {
    TDrawing drawing;
    drawing.Clear();
    auto* e = new TTestEntity;
    e->SetFrame(TCadFrame{0, 0, 1, 1});
    drawing.ModelSpace()->AddEntity(e);
    TBkPen pen;
    TPaint paint;
    paint.Pen = &pen;
    paint.Kind = 1;
    paint.Mode = 1;
    // The entity's frame {0, 0, 1, 1} lies outside this clip frame until the pen's model matrix
    // shifts it by 5, 5; then the two coincide and it is drawn.
    paint.ClipFrame = TCadFrame{5, 5, 6, 6};
    e->Paint(paint);
    EXPECT_EQ(e->Draws, 0);
    EXPECT_EQ(pen.Color(), 0); // the pen was set up all the same: white on white draws black
    pen.Translate(5, 5, 0);
    e->Paint(paint);
    EXPECT_EQ(e->Draws, 1);
    // Mode 0 does no clipping, so the entity is drawn although the matrix reset puts it outside
    // the clip frame again.
    paint.Mode = 0;
    pen.ResetModelMatrix();
    e->Paint(paint);
    EXPECT_EQ(e->Draws, 2);

    drawing.Layers().GetLayer(0)->SetFlags(0);
    e->UpdateLayerFlags();
    TBkPen untouched;
    untouched.SetColor(0x42);
    paint.Pen = &untouched;
    e->Paint(paint);
    // Clipping is still off here, so the unchanged count is due to the hidden layer alone.
    EXPECT_EQ(e->Draws, 2);
    EXPECT_EQ(untouched.Color(), 0x42);
}

} // namespace

namespace {

// An insert as loading leaves it: a stored block index until the block table resolves it.
class TTestInsert : public TTestEntity {
public:
    int32_t GetTypeCode() const override { return 7; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TTestInsert>(); }
    void LoadFromStream(TStream& stream) override {
        // The common fields come first in the stream; the block index follows them, so the base
        // class has to read before it.
        TEntity::LoadFromStream(stream);
        StoredIndex = ReadInt32(stream);
    }
    void SaveToStream(TStream& stream, int32_t version) override {
        TEntity::SaveToStream(stream, version);
        // A resolved block is written by its current index, an unresolved one by the stored
        // number, which lets BlocksStream write indices that no real block could supply.
        WriteInt32(stream, Block ? Block->GetIndex() : StoredIndex);
    }
    // InsertableBlock is what refuses a bad index; the model space, negative numbers and indices
    // past the table end in an error.
    void ResolveBlockIndex(const TDwgBlockTable& blocks) override { Block = blocks.InsertableBlock(StoredIndex); }
    int32_t StoredIndex = -1;
};

// Registers the test classes for one test and restores what was registered before.
struct TTestClasses {
    // Registering returns the factory that was there before, so it is captured in the same step
    // that replaces it.
    TEntityFactory Previous1 = RegisterEntityClass(1, [] { return std::make_unique<TTestEntity>(); });
    TEntityFactory Previous7 = RegisterEntityClass(7, [] { return std::make_unique<TTestInsert>(); });
    ~TTestClasses() {
        RegisterEntityClass(1, Previous1);
        RegisterEntityClass(7, Previous7);
    }
};

// A drawing with blocks A and B, the model space inserting A, and the given inserts written with raw
// block indices into the stream form of the block table.
QByteArray BlocksStream(TDrawing& drawing, const std::vector<std::pair<int32_t, int32_t>>& inserts) {
    TMemoryStream stream;
    WriteInt32(stream, 3);
    const char* names[] = {"*MODEL_SPACE", "A", "B"};
    for (int32_t b = 0; b < 3; ++b) {
        WriteShortString(stream, QString::fromLatin1(names[b]));
        std::vector<int32_t> targets;
        // For {{0, 1}, {1, 2}, {0, 2}} block 0 gets targets 1 and 2. With the plain entity that
        // precedes the inserts, the three blocks hold 3, 2 and 1 entities.
        for (auto [from, to] : inserts)
            if (from == b)
                targets.push_back(to);
        WriteInt32(stream, int32_t(targets.size()) + 1);
        TTestEntity plain;
        plain.SetColor(3);
        // These entities never go through AddEntity, which would supply a layer and a line type,
        // so both are set by hand before saving.
        plain.SetLayer(drawing.Layers().GetLayer(0));
        plain.SetLineType(drawing.LineTypes().GetLineType(0));
        WriteInt32(stream, 1);
        plain.SaveToStream(stream, 0);
        for (int32_t target : targets) {
            TTestInsert insert;
            insert.SetLayer(drawing.Layers().GetLayer(0));
            insert.SetLineType(drawing.LineTypes().GetLineType(0));
            insert.StoredIndex = target;
            WriteInt32(stream, 7);
            insert.SaveToStream(stream, 0);
        }
    }
    stream.SetPosition(0);
    QByteArray bytes(int(stream.GetSize()), '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

void LoadBlocks(TDrawing& drawing, const QByteArray& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    drawing.Blocks().LoadFromStream(stream);
    // Resolving waits until the whole table is read, because a block may insert one that comes
    // later, as A at index 1 does with B at index 2.
    drawing.Blocks().ResolveInserts();
}

TEST(BlockStreamTest, LoadResolvesInserts) {
    TTestClasses classes;
    TDrawing drawing;
    drawing.Clear();
    TEntityLog log;
    log.Attach(drawing);
    LoadBlocks(drawing, BlocksStream(drawing, {{0, 1}, {1, 2}, {0, 2}}));
    // Loading is silent: the entities arrive without the add notices that AddEntity sends.
    EXPECT_TRUE(log.Notices.empty());
    ASSERT_EQ(drawing.Blocks().Count(), 3);
    const TEntityCollection& model = drawing.ModelSpace()->Entities();
    ASSERT_EQ(model.Count(), 3);
    EXPECT_EQ(model.GetEntity(0)->Color(), 3);
    EXPECT_TRUE(model.GetEntity(0)->HasStateFlag(TEntity::sfLayerVisible));
    EXPECT_EQ(model.GetEntity(1)->InsertedBlock(), drawing.Blocks().FindBlock("A"));
    EXPECT_EQ(model.GetEntity(2)->InsertedBlock(), drawing.Blocks().FindBlock("B"));
    EXPECT_EQ(drawing.ModelSpace()->ExtentsValid(), 0);

    // Saved again, the blocks give the same bytes.
    TMemoryStream again;
    drawing.Blocks().SaveToStream(again, 0);
    again.SetPosition(0);
    QByteArray bytes(int(again.GetSize()), '\0');
    again.ReadBuffer(bytes.data(), bytes.size());
    // The loaded inserts now write the index of their resolved block, so equal bytes show that
    // resolving changed neither the targets nor the order.
    EXPECT_EQ(bytes, BlocksStream(drawing, {{0, 1}, {1, 2}, {0, 2}}));
}

TEST(BlockStreamTest, BrokenInsertsAreRefused) {
    TTestClasses classes;
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> cases = {
        {{1, 0}},         // the model space cannot be inserted
        {{0, 3}},         // beyond the table
        {{0, -1}},        // negative
        {{1, 1}},         // A inserts itself
        {{1, 2}, {2, 1}}, // A and B insert each other
    };
    for (const auto& inserts : cases) {
        TDrawing drawing;
        drawing.Clear();
        // The bytes are built outside ErrorOf, so only loading and resolving can supply the
        // expected message.
        const QByteArray bytes = BlocksStream(drawing, inserts);
        EXPECT_EQ(ErrorOf([&] { LoadBlocks(drawing, bytes); }), "Нарушена структура чертежа") << inserts.size();
    }
}

TEST(BlockStreamTest, UnknownTypeCodesAndCountsBeyondTheStream) {
    TTestClasses classes;
    TDrawing drawing;
    drawing.Clear();
    TMemoryStream stream;
    WriteInt32(stream, 1);
    // The type code is looked up before the entity's fields can be read; the six zeros after it
    // fill the 24 bytes of common fields, so the failure is not due to a short stream.
    WriteInt32(stream, 11); // no class under 11
    WriteInt32(stream, 0);
    WriteInt32(stream, 0);
    WriteInt32(stream, 0);
    WriteInt32(stream, 0);
    WriteInt32(stream, 0);
    WriteInt32(stream, 0);
    stream.SetPosition(0);
    EXPECT_THROW(drawing.ModelSpace()->Entities().LoadFromStream(stream), EAssertionFailed);
    TMemoryStream huge;
    // The count promises a million entities but the stream ends after one type code. Loading has
    // to fail on the missing data and leave the collection empty.
    WriteInt32(huge, 1000000);
    WriteInt32(huge, 1);
    huge.SetPosition(0);
    EXPECT_EQ(ErrorOf([&] { drawing.ModelSpace()->Entities().LoadFromStream(huge); }), "Stream read error");
    EXPECT_EQ(drawing.ModelSpace()->Entities().Count(), 0);
    EXPECT_THROW(RegisterEntityClass(11, nullptr), EAssertionFailed);
    EXPECT_THROW(CreateEntity(0), EAssertionFailed);
}

} // namespace
