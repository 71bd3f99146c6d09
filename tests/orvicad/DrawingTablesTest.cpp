/*
 * Checks the named tables of a drawing (blocks, line types, layers, styles, complex lines and
 * areas) and what must stay true while they change. Most tests fill a drawing with Clear, act on
 * one table, then compare names, item pointers, result codes or notices. Items refer to one
 * another by pointer in memory but by table index in streams, so line types must be in place
 * before layers are read. The last group reloads whole tables and follows the current items and a
 * placed entity to the replacement items. The font manager is shared outside the drawings, so
 * tests that depend on fonts reset it first.
 */
#include "orvicad/drawing/Drawings.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"

#include "support/TestSupport.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::ErrorOf;

namespace {

// Names come out in table order, so comparing the list checks the positions of the items as well
// as their presence.
QStringList Names(const TDwgTable& table) {
    QStringList names;
    for (int32_t i = 0; i < table.Count(); ++i)
        names << table.GetItem(i)->Name();
    return names;
}

// Records the kinds of notice a drawing sends, in order of arrival. Tests attach it after their
// setup when they want only the notices of the step under test.
struct TNoticeLog {
    std::vector<int32_t> Kinds;
    void Attach(TDrawing& drawing) {
        // The handler captures the address of this log, so the log must stay where it is once
        // attached; a copy would receive nothing. Assigning OnNotify also replaces a handler set
        // earlier.
        drawing.OnNotify = [this](TOrvicadObject*, int32_t kind) { Kinds.push_back(kind); };
    }
    bool Has(int32_t kind) const { return std::find(Kinds.begin(), Kinds.end(), kind) != Kinds.end(); }
};

// A newly built drawing has no model space, line types, layers or styles; those come from Clear.
// Tests that need the standard items therefore call Clear first.
TEST(DrawingTest, CreateGivesEmptyTablesAndScale1000) {
    TDrawing drawing;
    EXPECT_EQ(drawing.Blocks().Count(), 0);
    EXPECT_EQ(drawing.LineTypes().Count(), 0);
    EXPECT_EQ(drawing.Layers().Count(), 0);
    EXPECT_EQ(drawing.Styles().Count(), 0);
    EXPECT_EQ(drawing.CurrentStyle(), nullptr);
    EXPECT_EQ(drawing.ReadVersion(), 9);
    EXPECT_EQ(drawing.ScaleDenominator(), 1000);
    EXPECT_EQ(drawing.LastHandle(), 0);
}

TEST(DrawingTest, ClearGivesTheInitialTables) {
    ResetFontManager(QString());
    TDrawing drawing;
    TNoticeLog log;
    log.Attach(drawing);
    drawing.Clear();

    EXPECT_EQ(Names(drawing.Blocks()), QStringList{"*MODEL_SPACE"});
    // ModelSpace is the block at index 0, the same object and not a separate one.
    EXPECT_EQ(drawing.ModelSpace(), drawing.Blocks().GetBlock(0));
    EXPECT_EQ(Names(drawing.LineTypes()), (QStringList{"BYLAYER", "BYBLOCK", "CONTINUOUS"}));
    // The kind numbers do not follow the table order: BYLAYER at index 0 is 2, BYBLOCK at index 1
    // is 3, CONTINUOUS at index 2 is 1.
    const int32_t kinds[] = {2, 3, 1};
    const char* descriptions[] = {"По слою", "По блоку", "Сплошная"};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(drawing.LineTypes().GetLineType(i)->Kind(), kinds[i]);
        EXPECT_EQ(drawing.LineTypes().GetLineType(i)->Description(), QString::fromUtf8(descriptions[i]));
        EXPECT_EQ(drawing.LineTypes().GetLineType(i)->Pattern().RowCount(), 0);
    }
    EXPECT_EQ(drawing.CurrentLineType(), drawing.LineTypes().GetLineType(0));

    ASSERT_EQ(Names(drawing.Layers()), QStringList{"0"});
    TDwgLayer* layer = drawing.Layers().GetLayer(0);
    EXPECT_EQ(layer->Color(), 7);
    EXPECT_EQ(layer->LineType()->Name(), "CONTINUOUS");
    EXPECT_EQ(layer->Flags(), -1);
    EXPECT_EQ(drawing.CurrentLayer(), layer);

    ASSERT_EQ(Names(drawing.Styles()), QStringList{"STANDARD"});
    TDwgStyle* style = drawing.Styles().GetStyle(0);
    EXPECT_EQ(style->FontName(), "Txt");
    EXPECT_EQ(style->Height(), 0);
    EXPECT_EQ(style->WidthFactor(), 1.0);
    EXPECT_EQ(style->ObliqueAngle(), 0);
    EXPECT_EQ(drawing.CurrentStyle(), style);

    EXPECT_EQ(drawing.CurrentColor(), 256);
    EXPECT_FALSE(drawing.GetModified());
    ASSERT_FALSE(log.Kinds.empty());
    // Only the last notice is fixed: filling the tables may send others before it, but a listener
    // must find the drawing complete when dnCleared arrives.
    EXPECT_EQ(log.Kinds.back(), TDrawing::dnCleared);
}

// Clear drops added layers, blocks and complex lines and rebuilds the standard items without
// doubling them. The complex area table is the exception: A1 is still there afterwards.
TEST(DrawingTest, ClearAgainReplacesEverythingButComplexAreas) {
    TDrawing drawing;
    drawing.Clear();
    drawing.Layers().AddLayer("ROADS", 1, drawing.LineTypes().GetLineType(2));
    drawing.Blocks().AddBlock()->SetName("B1");
    drawing.ComplexLines().Add()->SetName("L1");
    drawing.ComplexAreas().Add()->SetName("A1");
    drawing.Clear();
    EXPECT_EQ(Names(drawing.Layers()), QStringList{"0"});
    EXPECT_EQ(Names(drawing.Blocks()), QStringList{"*MODEL_SPACE"});
    EXPECT_EQ(drawing.ComplexLines().Count(), 0);
    EXPECT_EQ(Names(drawing.ComplexAreas()), QStringList{"A1"});
    EXPECT_EQ(drawing.LineTypes().Count(), 3);
    EXPECT_EQ(drawing.Styles().Count(), 1);
}

TEST(DrawingTest, ModifiedNotifiesAndNextHandleCounts) {
    TDrawing drawing;
    drawing.Clear();
    TNoticeLog log;
    log.Attach(drawing);
    drawing.Modified();
    EXPECT_TRUE(drawing.GetModified());
    // Clear ran before the log was attached, so the whole list must be this single notice.
    EXPECT_EQ(log.Kinds, std::vector<int32_t>{TDrawing::dnModified});
    drawing.RequestRefresh();
    EXPECT_EQ(log.Kinds.back(), TDrawing::dnRefresh);
    // The counter starts at 0 and is raised before it is returned, so the first handle is 1 and
    // LastHandle equals the number given out last.
    EXPECT_EQ(drawing.NextHandle(), 1);
    EXPECT_EQ(drawing.NextHandle(), 2);
    EXPECT_EQ(drawing.LastHandle(), 2);
}

TEST(DrawingTest, ScaleDenominator) {
    // Five scales are kept as given; 750, 0 and -500 become 1000. Because one drawing goes through
    // the cases in order, 750 coming after 10000 shows that a refused value gives 1000 and does
    // not leave the previous scale in place.
    const std::pair<int32_t, int32_t> cases[] = {{500, 500},   {1000, 1000}, {2000, 2000}, {5000, 5000},
                                                 {10000, 10000}, {750, 1000},  {0, 1000},    {-500, 1000}};
    TDrawing drawing;
    for (auto [given, kept] : cases) {
        drawing.SetScaleDenominator(given);
        EXPECT_EQ(drawing.ScaleDenominator(), kept) << given;
    }
}

// --- names

TEST(DwgTableItemTest, SetNameUpperCasesAndCutsTo31) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLayer* layer = drawing.Layers().NewLayer();
    layer->SetName(QString("abcdefghij").repeated(4));
    // Forty letters are cut to 31: three full runs of ten and the first letter of the fourth.
    EXPECT_EQ(layer->Name(), QString("ABCDEFGHIJ").repeated(3) + "A");
    EXPECT_EQ(layer->Name().size(), 31);
    layer->SetName(QString::fromUtf8("дорога"));
    EXPECT_EQ(layer->Name(), QString::fromUtf8("ДОРОГА"));
    EXPECT_TRUE(drawing.GetModified());
}

TEST(DwgTableItemTest, CaptionFoldsOnlyLatinLetters) {
    // The first character stays as it is and later Latin capitals are lowered. In "*MODEL_SPACE"
    // the first character is the asterisk, so the M is lowered too, while Cyrillic capitals stay
    // in each position.
    const std::pair<const char*, const char*> cases[] = {
        {"STANDARD", "Standard"}, {"*MODEL_SPACE", "*model_space"}, {"ДОРОГА", "ДОРОГА"},
        {"ABC ДОРОГА", "Abc ДОРОГА"}, {"0", "0"},                    {"", ""}};
    TDrawing drawing;
    TDwgLayer* layer = drawing.Layers().NewLayer();
    for (auto [name, caption] : cases) {
        layer->StoreName(QString::fromUtf8(name));
        EXPECT_EQ(layer->GetCaption(), QString::fromUtf8(caption)) << name;
    }
}

TEST(DwgTableItemTest, FindByNameIgnoresCaseCyrillicIncluded) {
    TDrawing drawing;
    drawing.Clear();
    drawing.Layers().AddLayer(QString::fromUtf8("дорога"), 1, nullptr);
    EXPECT_EQ(drawing.Styles().FindStyle("standard"), drawing.Styles().GetStyle(0));
    // AddLayer keeps the lower-case spelling, so this match depends on the search folding
    // Cyrillic. The index is 1 because Clear has already placed layer "0".
    EXPECT_EQ(drawing.Layers().FindLayer(QString::fromUtf8("ДОРОГА")), drawing.Layers().GetLayer(1));
    EXPECT_EQ(drawing.Layers().FindLayer("missing"), nullptr);
}

// The name search answers from an index that appends, renames and removals keep up to date. Random
// operations on two tables, checked after each against a plain search of the table in order: the first
// item of the name, case ignored, duplicates included.
TEST(DwgTableItemTest, FindByNameAgreesWithASearchInTableOrderThroughEveryChange) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLayerTable& a = drawing.Layers();
    // A second table on the same drawing lets items move between two indexes. It is declared after
    // the drawing, so it is destroyed first, while the drawing it points to still exists.
    TDwgLayerTable b(&drawing);
    // The pairs b/B and дорога/ДОРОГА are equal once case is ignored, so duplicates arise often,
    // and the empty name is searched for like the others. With so few names, renames keep hitting
    // names already in use.
    const QString names[] = {"A", "b", "B", "дорога", "ДОРОГА", "C1", ""};
    // The reference answer: a plain walk from index 0 that returns the first match. With "b" at
    // index 2 and "B" at index 5 it gives the item at 2, and the index must do the same after item
    // 2 is renamed or freed.
    const auto plain = [](const TDwgTable& t, const QString& name) -> TDwgTableItem* {
        for (int32_t i = 0; i < t.Count(); ++i)
            if (t.GetItem(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
                return t.GetItem(i);
        return nullptr;
    };
    // A fixed seed makes each run perform the same operations, so a failing step number can be
    // reproduced.
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        // Unsigned arithmetic wraps by definition, which this generator relies on. The shift drops
        // the low bits, which repeat in short cycles and would make next(2) merely alternate.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        TDwgTable& t = next(2) ? static_cast<TDwgTable&>(a) : b;
        TDwgTable& other = &t == &a ? static_cast<TDwgTable&>(b) : a;
        const int32_t n = t.Count();
        switch (next(6)) {
        case 0:
        case 1:
            t.Add()->StoreName(names[next(7)]);
            break;
        case 2: // rename the last item, or any item
            // The last item gets half of the picks, since changing the end of a table and changing
            // its middle can take different paths through the index.
            if (n > 0)
                t.GetItem(next(2) ? n - 1 : int32_t(next(uint32_t(n))))->StoreName(names[next(7)]);
            break;
        case 3: // free the last item, or any item (a layer table keeps its first layer)
            // Index 0 is never chosen: with n = 4 the random branch gives 1 to 3 and the other
            // gives 3. The n > 1 test also keeps next from being called with 0, which would divide
            // by zero.
            if (n > 1)
                delete t.GetItem(next(2) ? n - 1 : 1 + int32_t(next(uint32_t(n - 1))));
            break;
        case 4: // move an item to the end of the other table
            if (n > 1)
                t.GetItem(1 + int32_t(next(uint32_t(n - 1))))->SetTable(&other);
            break;
        case 5: // look up
            break;
        }
        for (const QString& name : names) {
            ASSERT_EQ(a.FindByName(name), plain(a, name)) << step << " " << name.toStdString();
            // Table b is asked with the lower-case form while the reference uses the original
            // spelling, so the index must fold case in the query as well as in the stored names.
            ASSERT_EQ(b.FindByName(name.toLower()), plain(b, name)) << step << " " << name.toStdString();
        }
    }
}

TEST(DwgTableItemTest, SetValidNameRefusesBadNames) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLayer* layer = drawing.Layers().NewLayer();
    // The dot makes the name invalid, and the message carries the refused name. An empty name is
    // refused as well, while a hyphen is accepted and the accepted name is stored in upper case.
    EXPECT_EQ(ErrorOf([&] { layer->SetValidName("a.b"); }), "Некорректное имя a.b");
    EXPECT_THROW(layer->SetValidName(""), ECadError);
    layer->SetValidName("road-1");
    EXPECT_EQ(layer->Name(), "ROAD-1");
}

TEST(DwgTableItemTest, EmptyNameOnLoadTakesTheFirstFreeUnnamed) {
    TDrawing drawing;
    TDwgLayerTable& layers = drawing.Layers();
    layers.NewLayer()->StoreName("Unnamed_0");
    layers.NewLayer()->StoreName("UNNAMED_2");
    TDwgLayer* item = layers.NewLayer();
    TMemoryStream stream;
    WriteShortString(stream, QString());
    stream.SetPosition(0);
    // The qualified call runs only the base class part, which reads the name. The layer's own
    // version would go on to read fields that this stream does not hold. Numbers 0 and 2 are
    // taken, the latter in capitals, so the item becomes Unnamed_1.
    item->TDwgTableItem::LoadFromStream(stream);
    EXPECT_EQ(item->Name(), "Unnamed_1");
}

TEST(DwgTableItemTest, ATableLoadNamesEachUnnamedItemWithTheFirstFreeNumber) {
    // Names already loaded are stepped over without regard to case; "UNNAMED_03" is not "Unnamed_3".
    // The ten thousand unnamed items at the end are named without a search through the table each.
    const QStringList stored = {"Unnamed_1", "", "", "UNNAMED_03", "", "unnamed_5"};
    constexpr int32_t unnamedTail = 10000;
    TMemoryStream stream;
    WriteInt32(stream, int32_t(stored.size()) + unnamedTail);
    // Writes one line type in the order in which it is read: name, description, kind, pattern. A
    // change of the stream form has to be made here too.
    auto writeLineType = [&](const QString& name) {
        WriteShortString(stream, name);
        WriteShortString(stream, QString());
        WriteInt32(stream, TDwgLineType::ltPattern);
        TDoubleArray().SaveToStream(stream);
    };
    for (const QString& name : stored)
        writeLineType(name);
    for (int32_t i = 0; i < unnamedTail; ++i)
        writeLineType(QString());
    stream.SetPosition(0);
    TDrawing drawing;
    drawing.LineTypes().NewLineType()->StoreName("Unnamed_0"); // replaced by the load, so not taken
    drawing.LineTypes().LoadFromStream(stream);

    // An unnamed item avoids only names read before it. The first two take 0 and 2 because 1 is
    // present, the third takes 3, and the tail starts with 4 and then steps over 5.
    QStringList expected = {"Unnamed_1", "Unnamed_0", "Unnamed_2", "UNNAMED_03",
                            "Unnamed_3", "unnamed_5", "Unnamed_4"};
    // The list starts with seven names and must reach 10006, so 9999 more are added, Unnamed_6 to
    // Unnamed_10004.
    for (int32_t n = 6; expected.size() < stored.size() + unnamedTail; ++n)
        expected << QStringLiteral("Unnamed_%1").arg(n);
    EXPECT_EQ(Names(drawing.LineTypes()), expected);

    // Outside a table load the whole table is looked at.
    TDwgLineType* item = drawing.LineTypes().NewLineType();
    TMemoryStream one;
    WriteShortString(one, QString());
    one.SetPosition(0);
    item->TDwgTableItem::LoadFromStream(one);
    // Numbers 0 to 10004 are now in use in one spelling or another, so the first free one is
    // 10005.
    EXPECT_EQ(item->Name(), QStringLiteral("Unnamed_%1").arg(unnamedTail + 5));
}

TEST(DwgTableItemTest, LoadKeepsAtMost31Characters) {
    TDrawing drawing;
    TDwgLayer* item = drawing.Layers().NewLayer();
    TMemoryStream stream;
    WriteShortString(stream, QString(40, 'x'));
    stream.SetPosition(0);
    item->TDwgTableItem::LoadFromStream(stream);
    // The load cuts to the same 31 characters as SetName but does not change case: the x stays
    // lower case.
    EXPECT_EQ(item->Name(), QString(31, 'x'));
}

TEST(DwgTableItemTest, ItemsLeaveTheirTableWhenFreedOrMoved) {
    TDrawing drawing;
    TDwgLayerTable& layers = drawing.Layers();
    TDwgLayer* a = layers.NewLayer();
    TDwgLayer* b = layers.NewLayer();
    TDwgLayer* c = layers.NewLayer();
    EXPECT_EQ(b->GetIndex(), 1);
    delete b;
    EXPECT_EQ(layers.Count(), 2);
    // Indexes are positions, not fixed ids: freeing b moves c from 2 to 1, so an index kept across
    // a removal may point at another item.
    EXPECT_EQ(c->GetIndex(), 1);
    // SetTable accepts a table of another kind. The item leaves the layers and becomes the first
    // complex line entry, hence index 0.
    a->SetTable(&drawing.ComplexLines());
    EXPECT_EQ(layers.Count(), 1);
    EXPECT_EQ(a->GetIndex(), 0);
    // Without a table the item has index -1 and no drawing to ask for, so GetDrawing asserts. No
    // table will free it now, which is why the test deletes it itself.
    a->SetTable(nullptr);
    EXPECT_EQ(a->GetIndex(), -1);
    EXPECT_THROW(a->GetDrawing(), EAssertionFailed);
    delete a;
    EXPECT_THROW(layers.GetItem(5), EListError);
}

// --- line types, styles, layers

TEST(DwgLineTypeTest, SetKind) {
    TDrawing drawing;
    TDwgLineType* lt = drawing.LineTypes().NewLineType();
    EXPECT_EQ(lt->Kind(), 0);
    lt->SetName("DASHED");
    lt->SetDescription("dash");
    lt->Pattern().AddValue(5);
    lt->Pattern().AddValue(-2);
    // Kind 4 keeps the name and the pattern, whereas kind 1 below takes over the fixed name
    // CONTINUOUS and empties the pattern. Setting the kind can therefore discard data entered
    // before it.
    lt->SetKind(4);
    EXPECT_EQ(lt->Name(), "DASHED");
    EXPECT_EQ(lt->Pattern().RowCount(), 2);
    lt->SetKind(1);
    EXPECT_EQ(lt->Name(), "CONTINUOUS");
    EXPECT_EQ(lt->Pattern().RowCount(), 0);
    // SetKind takes 1 to 4. A new line type reports 0, but that value cannot be set again, and a
    // refused call leaves the kind unchanged.
    EXPECT_THROW(lt->SetKind(0), EAssertionFailed);
    EXPECT_THROW(lt->SetKind(5), EAssertionFailed);
    EXPECT_EQ(lt->Kind(), 1);
}

TEST(DwgLineTypeTest, StreamFormRoundTrips) {
    TDrawing drawing;
    TDwgLineType* lt = drawing.LineTypes().NewLineType();
    lt->SetName("DASHED");
    lt->SetDescription(QString::fromUtf8("Штрих"));
    lt->SetKind(4);
    lt->Pattern().AddValue(5);
    lt->Pattern().AddValue(-2.5);
    TMemoryStream stream;
    lt->SaveToStream(stream, 0);
    // The literals are split because a hex escape takes every hex digit that follows: written
    // together, the D and A of DASHED would become part of the escape. The explicit lengths are
    // needed since the zero bytes would otherwise end the string.
    const QByteArray expected = QByteArray("\x06" "DASHED" "\x05", 8) + QByteArray("\xD8\xF2\xF0\xE8\xF5", 5) +
                                QByteArray("\x04\0\0\0" "\x08\0\0\0" "\x02\0\0\0", 12);
    stream.SetPosition(0);
    QByteArray bytes(int(stream.GetSize()), '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    EXPECT_EQ(bytes.left(expected.size()), expected);
    // The remaining 16 bytes are the two pattern values, 5 and -2.5, at eight bytes each.
    EXPECT_EQ(bytes.size(), expected.size() + 16);

    TDrawing other;
    TDwgLineType* copy = other.LineTypes().NewLineType();
    stream.SetPosition(0);
    copy->LoadFromStream(stream);
    EXPECT_EQ(copy->Name(), "DASHED");
    EXPECT_EQ(copy->Description(), QString::fromUtf8("Штрих"));
    EXPECT_EQ(copy->Kind(), 4);
    ASSERT_EQ(copy->Pattern().RowCount(), 2);
    EXPECT_EQ(copy->Pattern().GetValue(1), -2.5);
}

TEST(DwgStyleTest, VersionDecidesTheThreeDoubles) {
    ResetFontManager(QString());
    TDrawing drawing;
    drawing.Clear();
    TDwgStyle* style = drawing.Styles().GetStyle(0);
    style->SetHeight(2.5);
    style->SetWidthFactor(0.8);
    style->SetObliqueAngle(0.25);
    // Version 0 saves the same form as 9, and version 8 leaves out height, width factor and
    // oblique angle.
    for (int32_t version : {0, 9, 8}) {
        TMemoryStream stream;
        style->SaveToStream(stream, version);
        // Name: length byte plus 8 letters; font name: length byte plus 3; then a four-byte
        // integer. That is 17 bytes for version 8, and 41 with the three doubles of the other
        // versions.
        const int64_t expectedSize = 1 + 8 + 1 + 3 + 4 + (version == 8 ? 0 : 24);
        EXPECT_EQ(stream.GetSize(), expectedSize) << version;

        TDrawing other;
        // The style's bytes carry no version, so the reading drawing must be told before the load.
        // With the wrong value the three doubles would be left unread or read past the end. For
        // version 8 they take the defaults 0, 1.0 and 0.
        other.SetReadVersion(version == 0 ? 9 : version);
        TDwgStyle* copy = other.Styles().NewStyle();
        stream.SetPosition(0);
        copy->LoadFromStream(stream);
        EXPECT_EQ(copy->Name(), "STANDARD");
        EXPECT_EQ(copy->FontName(), "Txt");
        EXPECT_EQ(copy->Height(), version == 8 ? 0 : 2.5);
        EXPECT_EQ(copy->WidthFactor(), version == 8 ? 1.0 : 0.8);
        EXPECT_EQ(copy->ObliqueAngle(), version == 8 ? 0 : 0.25);
    }
}

// A missing font is not an error: Font gives null, so callers must check it, while the name
// survives both the setter and a trip through a stream.
TEST(DwgStyleTest, WithoutFontsClearSucceedsAndStylesKeepTheirFontName) {
    ResetFontManager(QString());
    TDrawing drawing;
    drawing.Clear();
    TDwgStyle* style = drawing.Styles().GetStyle(0);
    EXPECT_EQ(style->Font(), nullptr);
    style->SetFontName("Romand");
    EXPECT_EQ(style->Font(), nullptr);
    EXPECT_EQ(style->ResolvedFontName(), "Romand");
    TMemoryStream stream;
    style->SaveToStream(stream, 0);
    stream.SetPosition(0);
    TDwgStyle* copy = drawing.Styles().NewStyle();
    copy->LoadFromStream(stream);
    EXPECT_EQ(copy->FontName(), "Romand");
    EXPECT_EQ(copy->Font(), nullptr);
}

TEST(DwgStyleTest, FontsResolveThroughTheFontManager) {
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    TDrawing drawing;
    drawing.Clear();
    TDwgStyle* style = drawing.Styles().GetStyle(0);
    ASSERT_NE(style->Font(), nullptr);
    EXPECT_EQ(style->Font()->Name(), "TXT");
    EXPECT_EQ(style->FontName(), "Txt");
    style->SetFontName("romand");
    EXPECT_EQ(style->Font()->Name(), "ROMAND");
    // A font the manager lacks: the name is kept, the manager's first font draws.
    style->SetFontName("Nope");
    EXPECT_EQ(style->FontName(), "Nope");
    EXPECT_EQ(style->Font(), GetFontManager()->GetFont(0));
    TMemoryStream stream;
    style->SaveToStream(stream, 0);
    stream.SetPosition(0);
    TDwgStyle* copy = drawing.Styles().NewStyle();
    copy->LoadFromStream(stream);
    // Saving and loading does not bring "Nope" back: the copy carries the name of the substitute
    // font. This differs from the case with no fonts at all, where the unknown name is preserved.
    EXPECT_EQ(copy->FontName(), GetFontManager()->GetFont(0)->Name());
    EXPECT_EQ(copy->Font(), GetFontManager()->GetFont(0));
    // The manager outlives this test, so it is reset to keep these fonts from reaching tests that
    // run later in the same process.
    ResetFontManager(QString());
}

TEST(DwgStyleTest, AddStyleNotifiesAndRefusesBadNames) {
    ResetFontManager(QString());
    TDrawing drawing;
    drawing.Clear();
    TNoticeLog log;
    log.Attach(drawing);
    TDwgStyle* style = drawing.Styles().AddStyle("gost", "Romand", 3);
    // AddStyle stores the name in upper case and throws on a bad one. AddLayer differs on both
    // points: it keeps the spelling and returns null.
    EXPECT_EQ(style->Name(), "GOST");
    EXPECT_EQ(style->FontName(), "Romand");
    EXPECT_EQ(style->Flags(), 3);
    EXPECT_TRUE(log.Has(TDrawing::dnStyleAdded));
    EXPECT_EQ(ErrorOf([&] { drawing.Styles().AddStyle("a b?", "Txt", 0); }), "Некорректное имя a b?");
    // A refused name leaves no nameless style behind.
    EXPECT_EQ(Names(drawing.Styles()), (QStringList{"STANDARD", "GOST"}));
}

TEST(DwgLayerTest, AddLayerCases) {
    TDrawing drawing;
    drawing.Clear();
    TNoticeLog log;
    log.Attach(drawing);
    TDwgLineType* continuous = drawing.LineTypes().FindLineType("continuous");
    TDwgLayer* layer = drawing.Layers().AddLayer(QString::fromUtf8("дорога"), 3, continuous);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Name(), QString::fromUtf8("дорога"));
    EXPECT_EQ(layer->Color(), 3);
    EXPECT_EQ(layer->LineType(), continuous);
    EXPECT_EQ(layer->Flags(), -1);
    EXPECT_TRUE(log.Has(TDrawing::dnLayerAdded));
    // The duplicate test ignores case, Cyrillic included. Callers must check the result, because a
    // duplicate, an invalid name and an empty name all give null without an exception.
    EXPECT_EQ(drawing.Layers().AddLayer(QString::fromUtf8("ДОРОГА"), 1, nullptr), nullptr);
    EXPECT_EQ(drawing.Layers().AddLayer("a.b", 1, nullptr), nullptr);
    EXPECT_EQ(drawing.Layers().AddLayer("", 1, nullptr), nullptr);
    TDwgLayer* longName = drawing.Layers().AddLayer(QString(40, 'q'), 1, nullptr);
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(longName->Name(), QString(31, 'q'));
}

TEST(DwgLayerTest, StreamFormResolvesTheLineType) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLayer* layer = drawing.Layers().GetLayer(0);
    layer->SetFlags(1);
    TMemoryStream stream;
    layer->SaveToStream(stream, 0);
    // The name "0" takes two bytes with its length, then come colour, line-type index and flags at
    // four bytes each.
    EXPECT_EQ(stream.GetSize(), 2 + 12);

    TDrawing other;
    other.Clear();
    TDwgLayer* copy = other.Layers().NewLayer();
    stream.SetPosition(0);
    copy->LoadFromStream(stream);
    EXPECT_EQ(copy->Color(), 7);
    // The stream holds index 2, not a name, and it is looked up in the line types of the reading
    // drawing. That table has to be filled before layers are loaded, or the index finds nothing or
    // the wrong entry.
    EXPECT_EQ(copy->LineType(), other.LineTypes().GetLineType(2));
    // HasFlag takes a bit number, not a mask: flags of 1 have bit 0 set and bit 1 clear.
    EXPECT_TRUE(copy->HasFlag(0));
    EXPECT_FALSE(copy->HasFlag(1));

    // A line-type index beyond the table fails with the list's index error.
    TMemoryStream bad;
    WriteShortString(bad, "X");
    WriteInt32(bad, 1);
    // Clear leaves line types 0 to 2, so 3 is the first index out of range.
    WriteInt32(bad, 3);
    WriteInt32(bad, -1);
    bad.SetPosition(0);
    EXPECT_THROW(other.Layers().NewLayer()->LoadFromStream(bad), EListError);
}

TEST(DwgTableTest, LoadChecksTheCountAgainstTheStream) {
    TDrawing drawing;
    drawing.Layers().NewLayer()->StoreName("KEEP");
    TMemoryStream stream;
    // A million items are announced and no bytes follow, so the load has to end in a read error.
    WriteInt32(stream, 1000000);
    stream.SetPosition(0);
    EXPECT_EQ(ErrorOf([&] { drawing.ComplexLines().LoadFromStream(stream); }), "Stream read error");
}

TEST(DwgTableTest, DeleteLayerResults) {
    TDrawing drawing;
    drawing.Clear();
    TNoticeLog log;
    log.Attach(drawing);
    TDwgLayerTable& layers = drawing.Layers();
    TDwgLayer* current = layers.AddLayer("CURRENT", 1, nullptr);
    TDwgLayer* spare = layers.AddLayer("SPARE", 1, nullptr);
    // Making another layer current lets the two refusals be told apart: CURRENT gives 2 for being
    // current, and layer "0" gives 3 although it is not.
    drawing.SetCurrentLayer(current);
    EXPECT_EQ(layers.DeleteLayer(nullptr), 1);
    EXPECT_EQ(layers.DeleteLayer(current), 2);
    EXPECT_EQ(layers.DeleteLayer(layers.FindLayer("0")), 3);
    EXPECT_EQ(layers.DeleteLayer(spare), 0);
    EXPECT_EQ(Names(layers), (QStringList{"0", "CURRENT"}));
    EXPECT_TRUE(log.Has(TDrawing::dnLayerDeleted));
}

TEST(DwgTableTest, DeleteLineTypeResults) {
    TDrawing drawing;
    drawing.Clear();
    TNoticeLog log;
    log.Attach(drawing);
    TDwgLineTypeTable& types = drawing.LineTypes();
    TDwgLineType* used = types.NewLineType();
    used->SetName("USED");
    used->SetKind(4);
    TDwgLineType* spare = types.NewLineType();
    spare->SetName("SPARE");
    spare->SetKind(4);
    drawing.Layers().AddLayer("L", 1, used);
    EXPECT_EQ(types.DeleteLineType(nullptr), 1);
    // BYLAYER is the current line type after Clear and gives 2; BYBLOCK and CONTINUOUS give 3.
    // CONTINUOUS is also used by layer "0", so the check for a standard type comes before the
    // check for use, which gives 4.
    EXPECT_EQ(types.DeleteLineType(types.GetLineType(0)), 2);
    EXPECT_EQ(types.DeleteLineType(types.GetLineType(1)), 3);
    EXPECT_EQ(types.DeleteLineType(types.GetLineType(2)), 3);
    EXPECT_EQ(types.DeleteLineType(used), 4);
    EXPECT_EQ(types.DeleteLineType(spare), 0);
    EXPECT_EQ(Names(types), (QStringList{"BYLAYER", "BYBLOCK", "CONTINUOUS", "USED"}));
    EXPECT_TRUE(log.Has(TDrawing::dnLineTypeDeleted));
}

TEST(DrawingStreamHelpersTest, ShortStringIsAnsiAndCutAt255) {
    TMemoryStream stream;
    WriteShortString(stream, QString::fromUtf8("Ёж"));
    WriteShortString(stream, QString(300, 'z'));
    // One byte per character plus the length byte: "Ёж" takes 3 bytes, and the 300 letters are cut
    // to 255 and take 256. The third read below finds the stream at its end and throws.
    EXPECT_EQ(stream.GetSize(), 3 + 256);
    stream.SetPosition(0);
    EXPECT_EQ(ReadShortString(stream), QString::fromUtf8("Ёж"));
    EXPECT_EQ(ReadShortString(stream), QString(255, 'z'));
    EXPECT_THROW(ReadShortString(stream), EReadError);

    TMemoryStream points;
    WritePoint3(points, TVec3{1, 2, 3});
    points.SetPosition(0);
    const TVec3 p = ReadPoint3(points);
    EXPECT_EQ(p.X, 1);
    EXPECT_EQ(p.Y, 2);
    EXPECT_EQ(p.Z, 3);
}

} // namespace

namespace {

// Gives the exact saved form of a table, used both as input for a reload and to compare the table
// before and after. The cast is there because saving is called on a non-const table.
QByteArray TableBytes(const TDwgTable& table) {
    TMemoryStream stream;
    const_cast<TDwgTable&>(table).SaveToStream(stream, TDrawing::CurrentVersion);
    stream.SetPosition(0);
    QByteArray bytes(int(stream.GetSize()), '\0');
    stream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

void LoadTable(TDwgTable& table, const QByteArray& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    // Writing leaves the position at the end, so it must go back to 0 before the table reads.
    stream.SetPosition(0);
    table.LoadFromStream(stream);
}

// A point on layer L with line type DASH in the model space.
TEntity* PointOn(TDrawing& drawing, TDwgLayer* layer, TDwgLineType* lineType) {
    std::unique_ptr<TEntity> point = CreateEntity(2);
    // The block takes over the entity, so the unique_ptr has to let go of it first. The pointer
    // returned to the test is only borrowed and is valid until the entity is removed from the
    // block.
    TEntity* added = point.release();
    drawing.ModelSpace()->AddEntity(added);
    added->SetLayer(layer);
    added->SetLineType(lineType);
    return added;
}

} // namespace

// A table load creates new items and frees the old ones, so the current item, the layers' line
// types and the entities must be redirected by name. The local dash and layer pointers are stale
// after their table is reloaded, which is why the checks look the items up again.
TEST(DwgTableTest, TableLoadMovesEveryReferenceToTheNewItems) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLineType* dash = drawing.LineTypes().NewLineType();
    dash->SetName("DASH");
    dash->SetKind(TDwgLineType::ltPattern);
    TDwgLayer* layer = drawing.Layers().AddLayer(QStringLiteral("Слой"), 3, dash);
    drawing.SetCurrentLayer(layer);
    drawing.SetCurrentLineType(dash);
    TEntity* point = PointOn(drawing, layer, dash);
    const QByteArray lineTypes = TableBytes(drawing.LineTypes());
    const QByteArray layers = TableBytes(drawing.Layers());
    const QByteArray styles = TableBytes(drawing.Styles());

    // Under AddressSanitizer any reference left at a freed item fails here.
    LoadTable(drawing.LineTypes(), lineTypes);
    EXPECT_NE(drawing.LineTypes().FindLineType("DASH"), nullptr);
    EXPECT_EQ(drawing.CurrentLineType(), drawing.LineTypes().FindLineType("DASH"));
    EXPECT_EQ(drawing.Layers().FindLayer(QStringLiteral("Слой"))->LineType(), drawing.CurrentLineType());
    EXPECT_EQ(point->LineType(), drawing.CurrentLineType());
    EXPECT_EQ(drawing.Layers().GetLayer(0)->LineType()->Name(), "CONTINUOUS");

    // The line types were reloaded first and kept their order, so the indexes saved in the layer
    // bytes still mean the same line types.
    LoadTable(drawing.Layers(), layers);
    EXPECT_EQ(drawing.CurrentLayer(), drawing.Layers().FindLayer(QStringLiteral("Слой")));
    EXPECT_EQ(point->Layer(), drawing.CurrentLayer());
    EXPECT_EQ(point->Layer()->Color(), 3);

    LoadTable(drawing.Styles(), styles);
    EXPECT_EQ(drawing.CurrentStyle(), drawing.Styles().FindStyle("STANDARD"));

    // The saved forms are unchanged by the reloads.
    EXPECT_EQ(TableBytes(drawing.LineTypes()), lineTypes);
    EXPECT_EQ(TableBytes(drawing.Layers()), layers);
}

TEST(DwgTableTest, ReferencesWithoutANamesakeTakeTheCurrentItem) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLayer* gone = drawing.Layers().AddLayer("GONE", 1, nullptr);
    drawing.SetCurrentLayer(gone);
    TEntity* point = PointOn(drawing, gone, drawing.CurrentLineType());
    TMemoryStream stream;
    WriteInt32(stream, 1);
    // The loaded table holds neither GONE nor "0". The current layer therefore becomes the only
    // new item, and the entity, finding no namesake, follows the current layer.
    WriteShortString(stream, "OTHER");
    WriteInt32(stream, 5);
    WriteInt32(stream, 2);
    WriteInt32(stream, -1);
    stream.SetPosition(0);
    drawing.Layers().LoadFromStream(stream);
    ASSERT_EQ(Names(drawing.Layers()), QStringList{"OTHER"});
    EXPECT_EQ(drawing.CurrentLayer(), drawing.Layers().GetLayer(0));
    EXPECT_EQ(point->Layer(), drawing.CurrentLayer());
}

TEST(DwgTableTest, FailedTableLoadKeepsTheItemsAndTheReferences) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLayer* layer = drawing.Layers().AddLayer("KEEP", 4, nullptr);
    drawing.SetCurrentLayer(layer);
    TEntity* point = PointOn(drawing, layer, drawing.CurrentLineType());
    TDwgStyle* style = drawing.CurrentStyle();

    // Two layers announced, the second one's line-type index is out of range.
    TMemoryStream stream;
    WriteInt32(stream, 2);
    WriteShortString(stream, "A");
    WriteInt32(stream, 1);
    // Index 2 is valid, so layer A reads fully and the failure comes only at B. The old items must
    // stay in place until the last new one has been read.
    WriteInt32(stream, 2);
    WriteInt32(stream, -1);
    WriteShortString(stream, "B");
    WriteInt32(stream, 1);
    WriteInt32(stream, 99);
    WriteInt32(stream, -1);
    stream.SetPosition(0);
    EXPECT_THROW(drawing.Layers().LoadFromStream(stream), EListError);
    EXPECT_EQ(Names(drawing.Layers()), (QStringList{"0", "KEEP"}));
    // Comparing pointers, not names, proves that the original layer object was kept and not
    // rebuilt under the same name.
    EXPECT_EQ(drawing.CurrentLayer(), layer);
    EXPECT_EQ(point->Layer(), layer);
    EXPECT_EQ(layer->Color(), 4);

    TMemoryStream truncated;
    WriteInt32(truncated, 1);
    // The stream ends right after the name, so reading the rest of the style fails, and the style
    // table must keep its old item just as the layer table did.
    WriteShortString(truncated, "S");
    truncated.SetPosition(0);
    EXPECT_THROW(drawing.Styles().LoadFromStream(truncated), Exception);
    EXPECT_EQ(drawing.CurrentStyle(), style);
    EXPECT_EQ(Names(drawing.Styles()), QStringList{"STANDARD"});
}

TEST(DwgTableTest, DeleteLayerAndLineTypeUsedOnlyByAnEntity) {
    TDrawing drawing;
    drawing.Clear();
    TDwgLineType* dash = drawing.LineTypes().NewLineType();
    dash->SetName("DASH");
    dash->SetKind(TDwgLineType::ltPattern);
    // The layer uses CONTINUOUS, not DASH, so the entity is the only user of both the layer and
    // DASH. The result 4 below can come only from searching the entities.
    TDwgLayer* layer = drawing.Layers().AddLayer("USED", 1, drawing.LineTypes().GetLineType(2));
    TEntity* point = PointOn(drawing, layer, dash);
    EXPECT_EQ(drawing.Layers().DeleteLayer(layer), 4);
    EXPECT_EQ(drawing.LineTypes().DeleteLineType(dash), 4);
    // Removing the entity ends both uses, so the same two calls now succeed with 0. The entity
    // pointer must not be used after this.
    drawing.ModelSpace()->RemoveEntity(point);
    EXPECT_EQ(drawing.Layers().DeleteLayer(layer), 0);
    EXPECT_EQ(drawing.LineTypes().DeleteLineType(dash), 0);
}
