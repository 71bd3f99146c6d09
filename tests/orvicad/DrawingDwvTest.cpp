// The drawing document's DWV file (read back by an independent Python reader as well), the clean-up
// after a load, damaged files, atomic saving, the storage listeners and the undo ring.
#include "orvicad/core/CadErrors.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgClothoid.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/AreaFillType.h"
#include "orvicad/symbology/FontManager.h"
#include "orvicad/symbology/LineType.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

using testsupport::ErrorOf;

namespace {

// Needs VELTA_SOURCE_DIR to name the source tree; without it the path is taken from the current
// folder.
QString FixturePath(const QString& name) {
    return QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
        .filePath(QStringLiteral("tests/orvicad/fixtures/dwv/") + name);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so a comparison
// with saved bytes fails and nothing is raised.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A save also drops the undo steps and sends a notice, so the undo tests compare states with
// TablesOf instead.
QByteArray SaveDrawing(TDrawing& drawing) {
    TMemoryStream stream;
    drawing.SaveToStream(stream, 0);
    return stream.Data();
}

void LoadDrawing(TDrawing& drawing, const QByteArray& bytes) {
    TMemoryStream stream(bytes);
    drawing.LoadFromStream(stream);
}

// The tables' stream forms, taken without touching the undo history (a save would reset it).
QByteArray TablesOf(const TDrawing& drawing) {
    // Covers line types, styles, layers and blocks with their entities. Scale, complex tables and
    // storage are left out, so equal results say nothing about those.
    TMemoryStream stream;
    drawing.LineTypes().SaveToStream(stream, 0);
    drawing.Styles().SaveToStream(stream, 0);
    drawing.Layers().SaveToStream(stream, 0);
    drawing.Blocks().SaveToStream(stream, 0);
    return stream.Data();
}

// Attach captures this, so the log must stay where it is afterwards; it also replaces a handler
// set before.
struct TNoticeLog {
    std::vector<int32_t> Kinds;
    void Attach(TDrawing& drawing) {
        drawing.OnNotify = [this](TOrvicadObject*, int32_t kind) { Kinds.push_back(kind); };
    }
};

// Gives the entity back in its own type, so it can be set up after joining the block. The block
// takes it over: callers pass a new object and do not free it.
template <typename T> T* AddTo(TDwgBlock* block, T* entity) {
    block->AddEntity(entity);
    return entity;
}

// A drawing with every entity kind (the shape inside a block: the model space loses its shapes on
// loading), a nested insert, a second layer with a dashed line type, a complex line type and a fill
// type; nothing in it is removed by the clean-up after a load.
void FillDrawing(TDrawing& drawing) {
    // Clear sets up the standard tables and the model space that the calls below rely on.
    drawing.Clear();
    drawing.SetScaleDenominator(500);
    TDwgLineType* dashed = drawing.LineTypes().NewLineType();
    dashed->SetName("DASHED");
    dashed->SetKind(TDwgLineType::ltPattern);
    dashed->Pattern().AddValue(2.5);
    dashed->Pattern().AddValue(-1.25);
    TDwgLayer* walls = drawing.Layers().AddLayer("WALLS", 3, dashed);
    drawing.Styles().AddStyle("NOTES", "ROMAND", 0)->SetHeight(2.5);

    TDwgBlock* inner = drawing.Blocks().AddBlock();
    inner->SetName("INNER");
    auto* shape = AddTo(inner, new TDwgShape);
    shape->SetName("MARK");
    shape->SetPosition(TVec3{1, 1, 0});
    shape->SetSize(2);
    auto* innerLine = AddTo(inner, new TDwgLine);
    innerLine->SetEndPoint(TVec3{1, 0, 0});

    TDwgBlock* outer = drawing.Blocks().AddBlock();
    outer->SetName("OUTER");
    auto* nested = AddTo(outer, new TDwgInsBlock);
    // INNER goes into OUTER and OUTER into the model space, so block references have to survive
    // two levels deep.
    nested->SetBlock(inner);
    nested->SetScale(2);
    AddTo(outer, new TDwgCircle)->SetRadius(3);

    TDwgBlock* model = drawing.ModelSpace();
    auto* line = AddTo(model, new TDwgLine);
    line->SetStartPoint(TVec3{0, 0, 0});
    line->SetEndPoint(TVec3{10, 5, 1});
    line->SetTag(12);
    // Using WALLS here keeps the layer, and through it DASHED, from being removed as unused after
    // a load.
    line->SetLayer(walls);
    AddTo(model, new TDwgPoint)->SetPoint(TVec3{3, 4, 5});
    auto* polyline = AddTo(model, new TDwgPolyLine);
    polyline->Vertices().AddVertex(TDwgVertex{0, 0, 0, 0.5, 0});
    polyline->Vertices().AddVertex(TDwgVertex{4, 0, 0, 0, 0});
    polyline->Vertices().AddVertex(TDwgVertex{4, 3, 0, 0, 0});
    polyline->SetWidth(0.25);
    polyline->SetFlag(TDwgPolyLine::plClosed, true);
    auto* circle = AddTo(model, new TDwgCircle);
    circle->SetCenter(TVec3{-5, -5, 0});
    circle->SetRadius(1.5);
    auto* text = AddTo(model, new TDwgText);
    // Cyrillic letters and the Ø sign check that text outside ASCII survives saving.
    text->SetText(QStringLiteral("Труба Ø1,5"));
    text->SetHeight(2.5);
    text->SetRotation(0.3);
    text->SetStyle(drawing.Styles().FindStyle("NOTES"));
    auto* arc = AddTo(model, new TDwgArc);
    arc->SetRadius(4);
    arc->SetAngle(TDwgArc::aStart, 0.25);
    arc->SetAngle(TDwgArc::aEnd, 2.0);
    auto* clothoid = AddTo(model, new TDwgClothoid);
    clothoid->SetStartPoint(TVec3{1, 2, 0});
    auto* solid = AddTo(model, new TDwgSolid);
    solid->SetCorner(1, TVec3{1, 0, 0});
    solid->SetCorner(2, TVec3{0, 1, 0});
    solid->SetCorner(3, TVec3{1, 1, 0});
    // This is the ninth entity of the model space. The round-trip test expects nine and picks the
    // insert by index 8, so an entity added before it changes both numbers.
    auto* insert = AddTo(model, new TDwgInsBlock);
    insert->SetBlock(outer);
    insert->SetInsertPoint(TVec3{20, 20, 0});
    insert->SetRotation(0.5);

    // Add returns a more general item type; the cast holds as long as this table makes
    // TDwgComplexLine objects.
    auto* fence = static_cast<TDwgComplexLine*>(drawing.ComplexLines().Add());
    fence->SetName("FENCE");
    TLineMask* mask = fence->LineType().AddMask();
    // The round-trip test counts the two shapes of this mask after loading.
    mask->AddShape<TShapeLine>()->Length = 4;
    mask->AddShape<TShapeHardShape>()->AddItem<TShapeItemCircle>()->Radius = 0.5;
    auto* concrete = static_cast<TDwgComplexArea*>(drawing.ComplexAreas().Add());
    concrete->SetName("CONC");
    concrete->FillType().PointFill().AddItem()->Symbol().AddItem<TShapeItemDot>();
    concrete->FillType().HatchStroke().AddItem()->SetSpacing(1.5);
    concrete->FillType().HatchColor().SetFilled(true);
}

// The system interpreter is tried before the one on PATH. An empty result means that neither was
// found, and callers have to test for it before starting a process.
QString Python() {
    for (const QString& candidate :
         {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")})
        if (!candidate.isEmpty() && QFile::exists(candidate))
            return candidate;
    return QString();
}

// The independent reader's summary of a DWV file; a reader failure fails the test.
QJsonObject ReadWithPython(const QString& path) {
    QProcess process;
    process.start(Python(), {FixturePath("dwv_reader.py"), path});
    // No finish within 60 seconds, a crash and a non-zero exit code all count as a refusal. The
    // empty object returned then makes the caller's checks fail too, without ending the test run.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "the reader refused " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    // The reader has to print nothing but its JSON on standard output; other text there parses to
    // an empty object without a message of its own.
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// Declared ahead of the drawing, so that the font manager is reset before a drawing is made.
// Nothing is put back afterwards.
struct TNoFonts {
    TNoFonts() { ResetFontManager(QString()); }
};

// Records the storages the listener is given.
class TListener : public IDwgStorageListener {
public:
    // Keeps the address only, for comparison with the drawing's own storage; it is not to be used
    // once that drawing is gone.
    void StorageLoaded(TSmtStorage& storage) override { Storages.push_back(&storage); }
    std::vector<TSmtStorage*> Storages;
};

} // namespace

TEST(DwvFileTest, ClearedDrawingHasTheFileLayout) {
    TNoFonts noFonts;
    TDrawing drawing;
    drawing.Clear();
    const QByteArray bytes = SaveDrawing(drawing);
    // Magic, version and scale, with the two numbers least significant byte first: 46575244 is
    // FWRD, 09000000 is 9 and e8030000 is 1000. Zeros fill the header up to 12 + 196 = 208 bytes.
    EXPECT_EQ(bytes.left(12), testsupport::Hex("46575244 09000000 e8030000"));
    EXPECT_EQ(bytes.mid(12, 196), QByteArray(196, '\0'));

    // A missing interpreter fails the test instead of skipping it, so the check by a second reader
    // cannot drop out unnoticed.
    if (Python().isEmpty())
        GTEST_FAIL() << "python3 is missing";
    QTemporaryDir dir;
    const QString path = dir.filePath("cleared.dwv");
    drawing.SaveToFile(path);
    // File and stream have to hold the same bytes, so what the reader finds in the file is true of
    // the stream form as well.
    ASSERT_EQ(ReadFile(path), bytes);
    const QJsonObject file = ReadWithPython(path);
    EXPECT_EQ(file["magic"].toString(), "FWRD");
    EXPECT_EQ(file["version"].toInt(), 9);
    EXPECT_EQ(file["scale"].toInt(), 1000);
    EXPECT_TRUE(file["header_zero"].toBool());
    // No entity has been made yet, so the handle counter has not moved.
    EXPECT_EQ(file["last_handle"].toInt(), 0);
    const QJsonArray lineTypes = file["linetypes"].toArray();
    ASSERT_EQ(lineTypes.size(), 3);
    const char* names[] = {"BYLAYER", "BYBLOCK", "CONTINUOUS"};
    const int kinds[] = {2, 3, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lineTypes[i]["name"].toString(), names[i]);
        EXPECT_EQ(lineTypes[i]["kind"].toInt(), kinds[i]);
        EXPECT_TRUE(lineTypes[i]["pattern"].toArray().isEmpty());
    }
    const QJsonArray styles = file["styles"].toArray();
    ASSERT_EQ(styles.size(), 1);
    EXPECT_EQ(styles[0]["name"].toString(), "STANDARD");
    EXPECT_EQ(styles[0]["font"].toString(), "Txt");
    EXPECT_EQ(styles[0]["height"].toDouble(), 0);
    EXPECT_EQ(styles[0]["width_factor"].toDouble(), 1);
    EXPECT_EQ(styles[0]["oblique"].toDouble(), 0);
    const QJsonArray layers = file["layers"].toArray();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers[0]["name"].toString(), "0");
    EXPECT_EQ(layers[0]["color"].toInt(), 7);
    EXPECT_EQ(layers[0]["linetype"].toInt(), 2);
    EXPECT_EQ(layers[0]["flags"].toInt(), -1);
    const QJsonArray blocks = file["blocks"].toArray();
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0]["name"].toString(), "*MODEL_SPACE");
    EXPECT_TRUE(blocks[0]["entities"].toArray().isEmpty());
    const QJsonObject storage = file["storage"].toObject();
    EXPECT_EQ(storage["version"].toInt(), 1);
    EXPECT_EQ(storage["object_class"].toString(), "TSmtStorageObject");
    EXPECT_EQ(storage["objects"].toInt(), 0);
    EXPECT_TRUE(file["complex_lines"].toArray().isEmpty());
    EXPECT_TRUE(file["complex_areas"].toArray().isEmpty());
    EXPECT_EQ(file["size"].toInt(), bytes.size());
}

TEST(DwvFileTest, SaveLoadSaveIsByteIdentical) {
    TNoFonts noFonts;
    TDrawing drawing;
    FillDrawing(drawing);
    const QByteArray bytes = SaveDrawing(drawing);
    TDrawing copy;
    TNoticeLog log;
    log.Attach(copy);
    LoadDrawing(copy, bytes);
    EXPECT_EQ(log.Kinds.back(), TDrawing::dnLoaded);
    // Nine again: the clean-up after the load took nothing from the model space.
    EXPECT_EQ(copy.ModelSpace()->Entities().Count(), 9);
    EXPECT_EQ(copy.ScaleDenominator(), 500);
    EXPECT_EQ(copy.ReadVersion(), 9);
    EXPECT_EQ(copy.CurrentColor(), clByLayer);
    // The current layer, line type and style are pointers to table items, so a load has to set
    // them to items of the tables it has just read.
    EXPECT_EQ(copy.CurrentLayer(), copy.Layers().FindLayer("0"));
    EXPECT_EQ(copy.CurrentLineType(), copy.LineTypes().FindLineType("BYLAYER"));
    EXPECT_EQ(copy.CurrentStyle(), copy.Styles().FindStyle("STANDARD"));
    ASSERT_EQ(copy.ComplexLines().Count(), 1);
    EXPECT_EQ(static_cast<TDwgComplexLine*>(copy.ComplexLines().GetItem(0))->LineType().GetMask(0)->Count(),
              2);
    ASSERT_EQ(copy.ComplexAreas().Count(), 1);
    EXPECT_TRUE(
        static_cast<TDwgComplexArea*>(copy.ComplexAreas().GetItem(0))->FillType().HatchColor().Filled);
    auto* insert = dynamic_cast<TDwgInsBlock*>(copy.ModelSpace()->Entities().GetEntity(8));
    ASSERT_TRUE(insert);
    // An insert holds its block by pointer, which after a load must lead to this drawing's own
    // OUTER.
    EXPECT_EQ(insert->InsertedBlock(), copy.Blocks().FindBlock("OUTER"));
    // Equal bytes also cover what the checks above leave out, the handle counter among them.
    EXPECT_EQ(SaveDrawing(copy), bytes);

    // Loading again into a drawing that already holds a document replaces it whole.
    LoadDrawing(copy, bytes);
    EXPECT_EQ(SaveDrawing(copy), bytes);
}

TEST(DwvFileTest, WrongMagicAndLaterVersionsAreRefusedBeforeAnyTable) {
    TNoFonts noFonts;
    TDrawing drawing;
    FillDrawing(drawing);
    // Kept as a pointer, so that the last check shows the very same layer object is still in use.
    TDwgLayer* layer = drawing.CurrentLayer();
    const QByteArray before = TablesOf(drawing);
    QByteArray header(208, '\0');
    // Version 0a is 10, one above the 9 that a save writes.
    header.replace(0, 12, testsupport::Hex("46575244 0a000000 e8030000"));
    // What follows the header would be refused otherwise.
    const QByteArray garbage(64, '\xff');
    EXPECT_EQ(ErrorOf([&] { LoadDrawing(drawing, header + garbage); }), "Invalid data file version");
    // Now the version is right and the magic is wrong in one byte, so each error has a single
    // cause.
    header[0] = 'X';
    header[4] = 9;
    EXPECT_EQ(ErrorOf([&] { LoadDrawing(drawing, header + garbage); }), "This is not DRW file");
    // 100 bytes are less than the 208 of a header; the short read is reported and not the wrong
    // magic that the zeros would also be.
    EXPECT_EQ(ErrorOf([&] { LoadDrawing(drawing, QByteArray(100, '\0')); }), "Stream read error");
    EXPECT_EQ(TablesOf(drawing), before);
    EXPECT_EQ(drawing.CurrentLayer(), layer);
}

TEST(DwvFileTest, Version6FixtureLoadsWithoutStorageAndComplexTables) {
    TNoFonts noFonts;
    TDrawing drawing;
    drawing.Clear();
    // This item has to go although a version 6 file brings no complex tables to put in its place.
    static_cast<TDwgComplexLine*>(drawing.ComplexLines().Add())->SetName("OLD");
    drawing.LoadFromFile(FixturePath("version6.dwv"));
    EXPECT_EQ(drawing.ReadVersion(), 6);
    EXPECT_EQ(drawing.ScaleDenominator(), 2000);
    // The counter stays at 3 while two entities remain in the model space: it is not wound back
    // for the one removed.
    EXPECT_EQ(drawing.LastHandle(), 3);
    // The fixture's tables came in whole; the complex tables are those of a new document.
    EXPECT_EQ(drawing.ComplexLines().Count(), 0);
    TDwgStyle* style = drawing.Styles().FindStyle("STANDARD");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->Height(), 0);
    EXPECT_EQ(style->WidthFactor(), 1.0);
    // The one-vertex polyline went; the unused layer and line type went, the used ones stayed.
    const TEntityCollection& model = drawing.ModelSpace()->Entities();
    ASSERT_EQ(model.Count(), 2);
    auto* line = dynamic_cast<TDwgLine*>(model.GetEntity(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->SmtId(), 0);
    EXPECT_EQ(line->Tag(), 5);
    EXPECT_EQ(line->Attributes(), 2);
    EXPECT_EQ(line->EndPoint(), (TVec3{10, 5, 0}));
    EXPECT_EQ(model.GetEntity(1)->SmtId(), 0);
    EXPECT_EQ(model.GetEntity(1)->Layer()->Name(), "WALLS");
    EXPECT_TRUE(drawing.Layers().FindLayer("WALLS"));
    EXPECT_FALSE(drawing.Layers().FindLayer("UNUSED"));
    EXPECT_TRUE(drawing.LineTypes().FindLineType("DASHED"));
    EXPECT_FALSE(drawing.LineTypes().FindLineType("DOTTED"));
    // The three standard line types and DASHED. The standard ones stay whether used or not.
    EXPECT_EQ(drawing.LineTypes().Count(), 4);
}

TEST(DwvFileTest, CleanUpAfterLoadDropsLeftOvers) {
    TNoFonts noFonts;
    TDrawing drawing;
    drawing.Clear();
    TDwgBlock* model = drawing.ModelSpace();
    TDwgBlock* empty = drawing.Blocks().AddBlock();
    empty->SetName("EMPTY");
    TDwgBlock* full = drawing.Blocks().AddBlock();
    full->SetName("FULL");
    AddTo(full, new TDwgPoint);
    // Six entities go into the model space and two are to stay. Dropped are the polyline of one
    // vertex, the text made of blanks, the shape, and the insert whose block has no entities.
    AddTo(model, new TDwgPolyLine)->Vertices().AddVertex(TDwgVertex{1, 1, 0, 0, 0});
    AddTo(model, new TDwgText)->SetText(QStringLiteral(" \t\r\n "));
    AddTo(model, new TDwgShape)->SetName("X");
    AddTo(model, new TDwgInsBlock)->SetBlock(empty);
    // The blanks at both ends must survive: the test for an empty text may not trim what it keeps.
    AddTo(model, new TDwgText)->SetText(QStringLiteral(" kept "));
    AddTo(model, new TDwgInsBlock)->SetBlock(full);
    AddTo(full, new TDwgShape); // shapes outside the model space stay

    TDrawing copy;
    std::vector<std::pair<int32_t, int32_t>> entityNotices;
    // The removals are part of the load and must not reach the entity handler. Only the number of
    // calls matters, so the first value of each pair is a plain 0.
    copy.OnEntityNotify = [&](TEntity*, int32_t kind) { entityNotices.emplace_back(0, kind); };
    LoadDrawing(copy, SaveDrawing(drawing));
    const TEntityCollection& entities = copy.ModelSpace()->Entities();
    ASSERT_EQ(entities.Count(), 2);
    EXPECT_EQ(dynamic_cast<TDwgText*>(entities.GetEntity(0))->Text(), " kept ");
    EXPECT_EQ(dynamic_cast<TDwgInsBlock*>(entities.GetEntity(1))->InsertedBlock(),
              copy.Blocks().FindBlock("FULL"));
    EXPECT_EQ(copy.Blocks().FindBlock("FULL")->Entities().Count(), 2);
    EXPECT_TRUE(entityNotices.empty());
    EXPECT_FALSE(copy.CanUndo());
}

TEST(DwvFileTest, EveryPrefixAndFlippedBytesFailCleanly) {
    TNoFonts noFonts;
    TDrawing source;
    FillDrawing(source);
    const QByteArray bytes = SaveDrawing(source);
    TDrawing drawing;
    drawing.Clear();
    // A line of its own makes the old contents differ from a cleared drawing, so a load that
    // emptied the tables would be noticed.
    AddTo(drawing.ModelSpace(), new TDwgLine)->SetEndPoint(TVec3{1, 1, 0});
    TDwgLayer* layer = drawing.CurrentLayer();
    const QByteArray before = TablesOf(drawing);
    // Starts with the empty stream and ends one byte short of the whole. A prefix that ends right
    // after a complete table has to fail too.
    for (int n = 0; n < bytes.size(); ++n) {
        bool failed = false;
        try {
            LoadDrawing(drawing, bytes.left(n));
        } catch (const std::exception&) {
            failed = true;
        }
        ASSERT_TRUE(failed) << "a prefix of " << n << " bytes loaded";
        // The tables themselves are compared once, after the loop: no load in between may succeed,
        // so they have to be the first ones still.
        ASSERT_EQ(drawing.CurrentLayer(), layer);
    }
    EXPECT_EQ(TablesOf(drawing), before);

    // Flipped bytes: either refused with the drawing as it was, or loaded into a usable drawing.
    uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        // The fixed seed and unsigned wrap-around give the same 400 choices on every run, so a
        // failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        QByteArray damaged = bytes;
        const int at = int((seed >> 8) % uint32_t(bytes.size()));
        // The byte comes from the seed shifted by 8 and the bit from the seed shifted by 4, modulo
        // 8; the XOR changes that one bit.
        damaged[at] = char(damaged[at] ^ char(1u << ((seed >> 4) % 8)));
        // A new drawing each round, because a damaged file that does load replaces its contents.
        TDrawing target;
        target.Clear();
        const QByteArray cleared = TablesOf(target);
        try {
            LoadDrawing(target, damaged);
        } catch (const std::exception&) {
            ASSERT_EQ(TablesOf(target), cleared) << "byte " << at;
        }
        // Usable either way: entities can be added and the drawing saved.
        if (target.ModelSpace() && target.CurrentLayer())
            AddTo(target.ModelSpace(), new TDwgLine);
        // The result is not compared: the save only has to finish without raising.
        SaveDrawing(target);
    }
}

TEST(DwvFileTest, SaveToFileReplacesTheFileOnlyWhenComplete) {
    TNoFonts noFonts;
    QTemporaryDir dir;
    TDrawing drawing;
    drawing.Clear();
    const QString path = dir.filePath("a.dwv");
    drawing.SaveToFile(path);
    const QByteArray first = ReadFile(path);
    // The drawing now differs from the saved file, so a failed save that touched a.dwv would show.
    AddTo(drawing.ModelSpace(), new TDwgLine);
    // A folder in the target's place: refused, the folder kept.
    const QString folder = dir.filePath("folder.dwv");
    QDir().mkdir(folder);
    EXPECT_ANY_THROW(drawing.SaveToFile(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The parent folder does not exist, and a save has to refuse instead of writing elsewhere.
    EXPECT_ANY_THROW(drawing.SaveToFile(dir.filePath("missing/b.dwv")));
    EXPECT_EQ(ReadFile(path), first);
    drawing.SaveToFile(path);
    EXPECT_EQ(ReadFile(path), SaveDrawing(drawing));
    // Temporary files have to be gone after finished and refused saves alike. QDir::Files leaves
    // folder.dwv out of the list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.dwv"});
    EXPECT_THROW(drawing.LoadFromFile(dir.filePath("none.dwv")), EFOpenError);
}

TEST(DwvFileTest, NoticesAndStorageListeners) {
    TNoFonts noFonts;
    TDrawing drawing;
    drawing.Clear();
    auto listener = std::make_shared<TListener>();
    drawing.StorageListeners().push_back(listener);
    TNoticeLog log;
    log.Attach(drawing);
    const QByteArray bytes = SaveDrawing(drawing);
    EXPECT_EQ(log.Kinds, std::vector<int32_t>{TDrawing::dnSaved});
    log.Kinds.clear();
    LoadDrawing(drawing, bytes);
    // One call in all, so the save above did not reach the storage listener.
    ASSERT_EQ(listener->Storages.size(), 1u);
    EXPECT_EQ(listener->Storages[0], &drawing.SmtStorage());
    EXPECT_EQ(log.Kinds, std::vector<int32_t>{TDrawing::dnLoaded});
    // A refused load tells nobody.
    EXPECT_ANY_THROW(LoadDrawing(drawing, bytes.left(300)));
    EXPECT_EQ(listener->Storages.size(), 1u);
    EXPECT_EQ(log.Kinds.size(), 1u);
}

TEST(DrawingUndoTest, ThreeLevelsKeepTheLastThreeBuilders) {
    TNoFonts noFonts;
    TDrawing drawing;
    drawing.Clear();
    drawing.SetUndoLevels(3);
    EXPECT_EQ(drawing.UndoLevelCount(), 3);
    // states[n] holds the tables after n builders, with the cleared drawing at 0.
    std::vector<QByteArray> states{TablesOf(drawing)};
    for (int b = 0; b < 4; ++b) {
        {
            // The builder's lifetime makes the undo step: the inner braces end it before the state
            // is taken, and its line and circle are undone together.
            TDwgMaker maker(&drawing);
            maker.Line(b, 0, b, 10);
            maker.Circle(b, b, 1);
        }
        states.push_back(TablesOf(drawing));
    }
    // Four builders on three levels: the first has fallen out of the ring. Undoing therefore ends
    // at states[1], with that builder's line and circle still there.
    EXPECT_EQ(drawing.UndoAvailable(), 3);
    for (int step = 3; step >= 1; --step) {
        ASSERT_TRUE(drawing.CanUndo());
        drawing.Undo();
        EXPECT_EQ(TablesOf(drawing), states[size_t(step)]) << "after undoing builder " << step + 1;
    }
    EXPECT_FALSE(drawing.CanUndo());
    // Undo with nothing left is allowed and changes nothing.
    drawing.Undo();
    EXPECT_EQ(TablesOf(drawing), states[1]);
    EXPECT_EQ(drawing.ModelSpace()->Entities().Count(), 2);
}

TEST(DrawingUndoTest, RemovalsAndChangesComeBack) {
    TNoFonts noFonts;
    TDrawing drawing;
    drawing.Clear();
    drawing.SetUndoLevels(5);
    TDwgLine* kept;
    TDwgLine* removed;
    {
        TDwgMaker maker(&drawing);
        kept = maker.Line(0, 0, 1, 1);
        removed = maker.Line(2, 2, 3, 3);
    }
    const QByteArray before = TablesOf(drawing);
    TNoticeLog log;
    log.Attach(drawing);
    // The group makes one step of two changes and a removal, so a single Undo brings all three
    // back.
    drawing.BeginUndoGroup();
    kept->SetColor(5);
    kept->SetEndPoint(TVec3{9, 9, 0});
    drawing.ModelSpace()->RemoveEntity(removed);
    drawing.EndUndoGroup();
    EXPECT_EQ(drawing.ModelSpace()->Entities().Count(), 1);
    // Emptied here, so that front and back are the first and last notices of the undo alone.
    log.Kinds.clear();
    drawing.Undo();
    EXPECT_EQ(TablesOf(drawing), before);
    // Read through the old pointer: undo restores the values in the same object and does not put
    // another in its place.
    EXPECT_EQ(kept->Color(), clByLayer);
    EXPECT_EQ(log.Kinds.front(), TDrawing::dnUndoGroupBegins);
    EXPECT_EQ(log.Kinds.back(), TDrawing::dnUndoGroupEnds);
    // Undoing counts as a change to the document, even though the tables are back to an earlier
    // state.
    EXPECT_TRUE(drawing.GetModified());
    // Undoing the builder takes both lines away again.
    drawing.Undo();
    EXPECT_EQ(drawing.ModelSpace()->Entities().Count(), 0);
    EXPECT_FALSE(drawing.CanUndo());
}

TEST(DrawingUndoTest, LevelsAreClampedAndSavingOrLoadingDropsTheSteps) {
    TNoFonts noFonts;
    TDrawing drawing;
    drawing.Clear();
    EXPECT_EQ(drawing.UndoLevelCount(), 0);
    {
        TDwgMaker maker(&drawing);
        maker.Line(0, 0, 1, 1);
    }
    EXPECT_FALSE(drawing.CanUndo()); // no ring, nothing recorded
    drawing.SetUndoLevels(1000);
    // The number is brought into the range 0 to 255: 1000 becomes 255, and -3 below becomes 0.
    EXPECT_EQ(drawing.UndoLevelCount(), 255);
    drawing.SetUndoLevels(-3);
    EXPECT_EQ(drawing.UndoLevelCount(), 0);
    drawing.SetUndoLevels(2);
    {
        TDwgMaker maker(&drawing);
        maker.Line(0, 0, 2, 2);
    }
    EXPECT_TRUE(drawing.CanUndo());
    const QByteArray bytes = SaveDrawing(drawing);
    EXPECT_FALSE(drawing.CanUndo());
    // The steps are gone but the ring keeps its size, so recording goes on after a save.
    EXPECT_EQ(drawing.UndoLevelCount(), 2);
    {
        TDwgMaker maker(&drawing);
        drawing.ModelSpace()->RemoveEntity(drawing.ModelSpace()->Entities().GetEntity(0));
    }
    EXPECT_TRUE(drawing.CanUndo());
    // The step holds a removed entity of the document a load replaces: it goes with it.
    LoadDrawing(drawing, bytes);
    EXPECT_FALSE(drawing.CanUndo());
    drawing.Undo();
    // Both lines come from the saved bytes. The removal was made after that save, and the Undo on
    // the emptied history adds nothing.
    EXPECT_EQ(drawing.ModelSpace()->Entities().Count(), 2);
    drawing.Clear();
    EXPECT_EQ(drawing.UndoLevelCount(), 2);
}

// A damaged file whose handle counter is negative or near the end of the int32 range loads with its
// entities numbered afresh, and new entities follow them without running past the end of the range
// (the sanitizers of the ci preset stop a signed overflow). A sane counter is kept as it is.
TEST(DwvFileTest, AHandleCounterNearTheIntegerLimitIsRenumbered) {
    TDrawing source;
    FillDrawing(source);
    QByteArray bytes = SaveDrawing(source);
    // Takes the handles of all blocks, because one counter serves the whole drawing. Sorted, they
    // can be compared with 1, 2, 3 and so on.
    auto handlesOf = [](const TDrawing& drawing) {
        std::vector<int32_t> handles;
        for (int32_t b = 0; b < drawing.Blocks().Count(); ++b) {
            const TEntityCollection& list = drawing.Blocks().GetBlock(b)->Entities();
            for (int32_t i = 0; i < list.Count(); ++i)
                handles.push_back(list.GetEntity(i)->Handle());
        }
        std::sort(handles.begin(), handles.end());
        return handles;
    };
    const int32_t entities = int32_t(handlesOf(source).size());
    ASSERT_GE(entities, 8);
    const int32_t max = std::numeric_limits<int32_t>::max();
    const int32_t sane = TDrawing::MaxLoadedLastHandle;
    // Both sides of the accepted range: sane is kept and sane + 1 is renumbered, 42 lies inside
    // and -7 below. From max or max - 1 the three lines added later would pass the end of int32.
    for (const int32_t stored : {max, max - 1, -7, sane + 1, sane, 42}) {
        SCOPED_TRACE(stored);
        // The counter comes right after the header, least significant byte first. All four bytes
        // are written each round, so nothing of the round before is left; the cast makes the
        // shifts work on an unsigned value for -7 too.
        for (int k = 0; k < 4; ++k)
            bytes[TDrawing::DwvHeaderSize + k] = char((uint32_t(stored) >> (8 * k)) & 0xFF);
        TDrawing drawing;
        LoadDrawing(drawing, bytes);
        const bool renumbered = stored < 0 || stored > sane;
        // Numbering afresh gives the entities 1, 2, 3 and so on, so the counter ends equal to
        // their number.
        EXPECT_EQ(drawing.LastHandle(), renumbered ? entities : stored);
        for (int i = 0; i < 3; ++i) {
            TDwgMaker maker(&drawing);
            maker.Line(0, 0, i, 1);
        }
        EXPECT_EQ(drawing.LastHandle(), (renumbered ? entities : stored) + 3);
        // With a kept counter the new handles start behind it, at 43 for 42, and the list has
        // gaps, so only the renumbered drawings are checked for an unbroken run.
        if (renumbered) {
            // Every handle once, from 1 up.
            const std::vector<int32_t> handles = handlesOf(drawing);
            ASSERT_EQ(handles.size(), size_t(entities + 3));
            for (size_t i = 0; i < handles.size(); ++i)
                EXPECT_EQ(handles[i], int32_t(i + 1));
        }
    }
}
