// The corrugated lookups over a library made in memory: the kind node, the parity and foundation
// branches, the capacities of the road kinds, the size tolerance, the messages and short rows.
#include "GofferedFixture.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

namespace g = gofferedguids;

// The pipe and foundation cases below expect BadData when the node itself is missing and NotFound
// when its table holds no fitting row; a failed head lookup gives BadData either way.
const std::string BadData = "Неверно заданы данные";
const std::string NotFound = "Запись не найдена";
const std::string BadMark = "Неверно задана номенклатура блока";

// A 70-byte block row of Mark (OEM, blank-padded to 16 characters).
QByteArray BlockRow(const QString& mark) {
    // leftJustified pads a short mark to 16 bytes, so the copy of exactly 16 bytes never reads
    // past the text; a longer mark would be cut at 16.
    QByteArray row = PatternRow(70);
    QByteArray text = UnicodeToOem(mark).leftJustified(16, ' ');
    std::memcpy(row.data(), text.constData(), 16);
    return row;
}

// Three library trees of different completeness; a case picks one and expects the marker of the
// row its lookup should reach, so the marker tells which branch was taken.
class GofferedLookupsTest : public ::testing::Test {
protected:
    // With kind nodes and every branch.
    TTestGofferedConstruction Full;
    // Without kind nodes: the pipe rows straight under the construction, 24 bytes long.
    TTestGofferedConstruction Plain;
    // Only an empty ordinary kind node.
    TTestGofferedConstruction Bare;
    // Members are built in declaration order: Culverts needs Project, and Culvert comes from
    // Culverts, so these three must stay in this order.
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();

    void SetUp() override {
        Full.MaxFill = Plain.MaxFill = Bare.MaxFill = 7.0;
        auto* ordinary = AddGroup(Full, g::OrdinaryKind);
        // Row's arguments after the size are pipe count, diameter, road capacity, railway capacity
        // and marker. At a fill of 6.0 a road skips row 1 (5.0) and takes row 2 (8.0), while a
        // railway takes row 1 (8.0). Rows 3 and 4 differ in pipe count or diameter and carry 20,
        // so a lookup that ignored either key would find them where NotFound is expected.
        auto* pipes = AddGroup(*ordinary, g::Pipes, 36,
                               {Row(36, 1, 2.0, 5.0, 8.0, 1), Row(36, 1, 2.0, 8.0, 4.0, 2),
                                Row(36, 2, 2.0, 20, 20, 3), Row(36, 1, 2.5, 20, 20, 4)});
        // There is deliberately an even node and no odd one, so an odd end has to stay with the
        // rows of the pipes node. The foundation node nested here is reached by parity first and
        // foundation type second.
        auto* even = AddGroup(*pipes, g::EvenEnds, 36, {Row(36, 1, 2.0, 20, 20, 11)});
        AddGroup(*even, g::FoundationTypes[0], 36, {Row(36, 1, 2.0, 20, 20, 12)});
        AddGroup(*pipes, g::SharedFoundation, 36, {Row(36, 1, 2.0, 20, 20, 13)});
        // The first row has 5.0 and 20: if a railway read the second capacity here, as it does for
        // pipes, it would get marker 31 instead of 32.
        auto* foundations = AddGroup(*ordinary, g::Foundations, 36,
                                     {Row(36, 1, 2.0, 5.0, 20, 31), Row(36, 1, 2.0, 9.0, 0, 32)});
        AddGroup(*foundations, g::SharedFoundation, 36, {Row(36, 1, 2.0, 9.0, 0, 33)});
        AddGroup(*foundations, g::FoundationTypes[4], 36, {Row(36, 1, 2.0, 9.0, 0, 34)});
        // The first row's 1.0 is below the 6.0 fill, so marker 41 means the fill was not checked
        // and 42 means it was.
        auto* heads = AddGroup(*ordinary, g::Heads, 36, {Row(36, 1, 2.0, 1.0, 0, 41), Row(36, 1, 2.0, 9.0, 0, 42)});
        AddGroup(*heads, g::EvenEnds, 36, {Row(36, 1, 2.0, 1.0, 0, 43)});
        AddGroup(*heads, g::OddEnds, 36, {Row(36, 1, 2.0, 1.0, 0, 44)});
        auto* northern = AddGroup(Full, g::NorthernKind);
        AddGroup(*northern, g::Pipes, 36, {Row(36, 1, 2.0, 20, 20, 21)});
        AddGroup(*northern, g::Foundations, 36, {Row(36, 1, 2.0, 20, 20, 22)});
        // A heads node without a table, for the case where the node is found but has nothing to
        // search.
        AddGroup(*northern, g::Heads);

        // A 24-byte row ends inside the eight-byte railway capacity that starts at byte 20, so a
        // road can use it and a railway cannot.
        AddGroup(Plain, g::Pipes, 24, {Row(24, 1, 2.0, 20, 20)});
        AddGroup(Plain, g::Foundations, 16, {Row(16, 1, 2.0, 0)});
        AddGroup(Plain, g::Heads, 36, {Row(36, 1, 2.0, 9.0, 0, 51)});

        AddGroup(Bare, g::OrdinaryKind);
    }

    // Starts from one pipe of 2.0 m, no foundation type (-1) and a fill of 6.0; tests override
    // these with a further Force.
    TTestGofferedVariant* Variant(TTestGofferedConstruction& construction) {
        auto* v = static_cast<TTestGofferedVariant*>(construction.CreateVariant(Culvert->GetVariants()));
        v->Force(1, 2.0, -1, 6.0);
        return v;
    }
};

// The marker at byte 28 of the row a lookup found; the whole row when it is shorter.
double Marker(const TLibraryRow& row) {
    // A marker takes bytes 28 to 35, hence the limit of 36. Shorter rows give their negated size,
    // which cannot be mistaken for a positive marker: Plain's pipe row reads as -24.
    return row.Size() >= 36 ? row.Double(28) : -row.Size();
}

} // namespace

TEST_F(GofferedLookupsTest, PipeFoundationAndHeadRows) {
    using TLookup = std::function<void(TTestGofferedVariant&, TLibraryRow&)>;
    // The end is captured by value because the returned function runs long after this helper has
    // returned.
    auto pipe = [](int32_t end) -> TLookup { return [end](TTestGofferedVariant& v, TLibraryRow& r) { v.FindPipeRecord(r, end); }; };
    TLookup foundation = [](TTestGofferedVariant& v, TLibraryRow& r) { v.FindFoundationRecord(r); };
    auto head = [](int32_t end, bool check) -> TLookup {
        return [end, check](TTestGofferedVariant& v, TLibraryRow& r) { v.FindHeadRecord(r, end, check); };
    };
    struct Case {
        const char* What;
        TTestGofferedConstruction* Construction;
        double D;
        int32_t Basis;
        uint8_t Road;
        bool Northern;
        double Fill;
        std::optional<double> MaxFill;
        TLookup Lookup;
        double Marker; // when Error is empty
        std::string Error;
    };
    TTestGofferedConstruction* full = &Full;
    TTestGofferedConstruction* plain = &Plain;
    TTestGofferedConstruction* bare = &Bare;
    // The fill is first limited to MaxFill, then compared with a tolerance of 0.001. A fill of 9.0
    // under a limit of 7.0 is searched as 7.0 and row 2 (8.0) fits; under a limit of 9.0 it stays
    // 9.0 and nothing fits; 8.0009 still fits 8.0. End 2 counts as even for pipes but selects no
    // parity node for heads.
    const Case cases[] = {
        {"pipe: road capacity at least the fill height", full, 2.0, -1, 0, false, 6.0, 7.0, pipe(-1), 2, ""},
        {"pipe: railway capacity at 20", full, 2.0, -1, 1, false, 6.0, 7.0, pipe(-1), 1, ""},
        {"pipe: fill above the largest takes the largest", full, 2.0, -1, 0, false, 9.0, 7.0, pipe(-1), 2, ""},
        {"pipe: capacity short of the fill", full, 2.0, -1, 0, false, 9.0, 9.0, pipe(-1), 0, NotFound},
        {"pipe: capacity within 0.001", full, 2.0, -1, 0, false, 8.0009, 9.0, pipe(-1), 2, ""},
        {"pipe: diameter 0.0009 off", full, 2.0009, -1, 0, false, 6.0, 7.0, pipe(-1), 2, ""},
        {"pipe: diameter 0.0011 off", full, 2.0011, -1, 0, false, 6.0, 7.0, pipe(-1), 0, NotFound},
        {"pipe: even end", full, 2.0, -1, 0, false, 6.0, 7.0, pipe(0), 11, ""},
        {"pipe: end 2 is even", full, 2.0, -1, 0, false, 6.0, 7.0, pipe(2), 11, ""},
        {"pipe: no odd node keeps the pipes", full, 2.0, -1, 0, false, 6.0, 7.0, pipe(1), 2, ""},
        {"pipe: foundation 0 under the even node", full, 2.0, 0, 0, false, 6.0, 7.0, pipe(0), 12, ""},
        {"pipe: foundation 1 falls back", full, 2.0, 1, 0, false, 6.0, 7.0, pipe(-1), 13, ""},
        {"pipe: foundation 3 falls back", full, 2.0, 3, 0, false, 6.0, 7.0, pipe(-1), 13, ""},
        {"pipe: foundation 2 without a node", full, 2.0, 2, 0, false, 6.0, 7.0, pipe(-1), 2, ""},
        {"pipe: northern kind", full, 2.0, -1, 0, true, 6.0, 7.0, pipe(-1), 21, ""},
        {"pipe: no kind node", plain, 2.0, -1, 0, false, 6.0, 7.0, pipe(-1), -24, ""},
        {"pipe: rows too short for the railway capacity", plain, 2.0, -1, 1, false, 6.0, 7.0, pipe(-1), 0, NotFound},
        {"pipe: no pipes node", bare, 2.0, -1, 0, false, 6.0, 7.0, pipe(-1), 0, BadData},
        {"foundation: one capacity for both road kinds", full, 2.0, -1, 1, false, 6.0, 7.0, foundation, 32, ""},
        {"foundation: road", full, 2.0, -1, 0, false, 6.0, 7.0, foundation, 32, ""},
        {"foundation: type 1 falls back", full, 2.0, 1, 0, false, 6.0, 7.0, foundation, 33, ""},
        {"foundation: type 4 has its own", full, 2.0, 4, 0, false, 6.0, 7.0, foundation, 34, ""},
        {"foundation: northern", full, 2.0, -1, 0, true, 6.0, 7.0, foundation, 22, ""},
        {"foundation: rows too short", plain, 2.0, -1, 0, false, 6.0, 7.0, foundation, 0, NotFound},
        {"foundation: no node", bare, 2.0, -1, 0, false, 6.0, 7.0, foundation, 0, BadData},
        {"head: no fill check", full, 2.0, -1, 0, false, 6.0, 7.0, head(-1, false), 41, ""},
        {"head: fill check", full, 2.0, -1, 0, false, 6.0, 7.0, head(-1, true), 42, ""},
        {"head: even", full, 2.0, -1, 0, false, 6.0, 7.0, head(0, false), 43, ""},
        {"head: odd", full, 2.0, -1, 0, false, 6.0, 7.0, head(1, false), 44, ""},
        {"head: end 2 takes no parity", full, 2.0, -1, 0, false, 6.0, 7.0, head(2, false), 41, ""},
        {"head: no row", full, 2.5, -1, 0, false, 6.0, 7.0, head(-1, false), 0, BadData},
        {"head: node without table", full, 2.0, -1, 0, true, 6.0, 7.0, head(-1, false), 0, BadData},
        {"head: no kind node", plain, 2.0, -1, 0, false, 6.0, 7.0, head(-1, true), 51, ""},
        {"head: no node", bare, 2.0, -1, 0, false, 6.0, 7.0, head(-1, false), 0, BadData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The constructions are shared by the cases, so the limit is set again each time;
        // otherwise the 9.0 of one case would carry over into the next.
        c.Construction->MaxFill = c.MaxFill;
        TTestGofferedVariant* v = Variant(*c.Construction);
        v->Force(1, c.D, c.Basis, c.Fill);
        v->ForceRoadKind(c.Road);
        v->SetNorthern(c.Northern);
        TLibraryRow row;
        if (c.Error.empty()) {
            c.Lookup(*v, row);
            EXPECT_EQ(Marker(row), c.Marker);
        } else {
            // A failed lookup must also leave the caller's row empty, not holding the last row it
            // looked at.
            EXPECT_EQ(ErrorOf([&] { c.Lookup(*v, row); }), c.Error);
            EXPECT_EQ(row.Size(), 0);
        }
    }
}

TEST_F(GofferedLookupsTest, ChannelPitchingRows) {
    auto* channel = AddGroup(*AddGroup(Full, g::Pitching), g::ChannelPitching);
    // With one pipe and a discharge of 4.0 the first row (3.0) is too small and the second (6.0)
    // is taken, marker 62.
    AddGroup(*channel, g::PitchingTypes[0], 36, {Row(36, 1, 2.0, 3.0, 0, 61), Row(36, 1, 2.0, 6.0, 0, 62)});
    AddGroup(*channel, g::PitchingTypes[1], 16, {Row(16, 1, 2.0, 0)});
    QByteArray values[3] = {PatternRow(16), PatternRow(16), PatternRow(16)};
    const double keys[3] = {0.5, 1.0, 2.0};
    for (int i = 0; i < 3; ++i)
        qToLittleEndian<double>(keys[i], values[i].data());
    // Each row starts with its value as a little-endian double, in ascending order, which is what
    // makes the first sufficient row the nearest one above.
    AddGroup(*channel, g::ValueTable, 16, {values[0], values[1], values[2]});
    TTestGofferedVariant* v = Variant(Full);
    // A sentinel in the buffer separates two kinds of failure: -1 means false with the buffer
    // untouched, -2 means false after something was written to it.
    const QByteArray untouched = "untouched";
    auto byType = [&](int32_t type) {
        TLibraryRow row;
        row.SetBytes(untouched);
        const bool found = v->FindChannelPitchingRecordByType(row, type);
        return std::make_pair(found, found ? row.Double(28) : (row.Bytes() == untouched ? -1.0 : -2.0));
    };
    Culvert->SetExpense(4.0);
    EXPECT_EQ(byType(0), std::make_pair(true, 62.0));
    // Two pipes share the discharge, one row per pipe count.
    v->Force(2, 2.0);
    // Each pipe carries 2.0, which the capacities would cover, but both rows are for one pipe.
    EXPECT_EQ(byType(0), std::make_pair(false, -1.0));
    v->Force(1, 2.0);
    // Too large a discharge, an inexact diameter, short rows, a missing node and other types: false, the
    // buffer untouched.
    Culvert->SetExpense(7.0);
    EXPECT_EQ(byType(0), std::make_pair(false, -1.0));
    // At 2.0 the discharge fits both rows, so the next failure can come from the diameter alone:
    // the 0.0009 that a pipe lookup accepts is refused here.
    Culvert->SetExpense(2.0);
    v->Force(1, 2.0009);
    EXPECT_EQ(byType(0), std::make_pair(false, -1.0));
    // The exact diameter is restored so that the type is the sole reason for the failures in the
    // loop. Type 1 has a table, but of 16-byte rows.
    v->Force(1, 2.0);
    for (int32_t type : {1, 2, 3, 4, -1})
        EXPECT_EQ(byType(type), std::make_pair(false, -1.0)) << type;

    // The value table: the first value not below X by more than 0.001; without one the last row.
    auto value = [&](double x) {
        // The value is read even when the lookup returns false, because beyond the table it still
        // hands back the last row: 2.5 gives false with 2.0.
        TLibraryRow row;
        const bool found = v->FindChannelPitchingValueRow(row, x);
        return std::make_pair(found, row.Double(0));
    };
    EXPECT_EQ(value(0.9991), std::make_pair(true, 1.0));
    EXPECT_EQ(value(1.5), std::make_pair(true, 2.0));
    EXPECT_EQ(value(-3), std::make_pair(true, 0.5));
    EXPECT_EQ(value(2.5), std::make_pair(false, 2.0));
    // No value table, or none at all.
    TTestGofferedVariant* bare = Variant(Bare);
    TLibraryRow row;
    EXPECT_FALSE(bare->FindChannelPitchingValueRow(row, 1.0));
    EXPECT_FALSE(bare->FindChannelPitchingRecordByType(row, 0));
    EXPECT_EQ(row.Size(), 0);
}

TEST_F(GofferedLookupsTest, BlockMarks) {
    // The first and last marks differ in case alone, so the spelling that comes back shows which
    // end the search started from.
    AddGroup(Full, g::Blocks, 70,
             {BlockRow(QStringLiteral("ГБ-1")), BlockRow(QStringLiteral("ABCDEFGHIJKLMNOP")),
              BlockRow(QStringLiteral("гб-1"))});
    TTestGofferedVariant* v = Variant(Full);
    auto mark = [&](const QString& text) {
        TLibraryRow row;
        v->CheckBlockMark(text, row);
        EXPECT_EQ(row.Size(), 70);
        return OemToUnicode(row.Bytes().left(16)).trimmed();
    };
    // Searched from the last row, without regard to case, blanks trimmed.
    EXPECT_EQ(mark(QStringLiteral("ГБ-1")), QStringLiteral("гб-1"));
    EXPECT_EQ(mark(QStringLiteral("  Гб-1 ")), QStringLiteral("гб-1"));
    // All sixteen characters count.
    EXPECT_EQ(mark(QStringLiteral("abcdefghijklmnop")), QStringLiteral("ABCDEFGHIJKLMNOP"));
    TLibraryRow row;
    // Fifteen of the sixteen characters match, so a comparison by prefix would wrongly accept this
    // mark.
    EXPECT_EQ(ErrorOf([&] { v->CheckBlockMark(QStringLiteral("ABCDEFGHIJKLMNO"), row); }), BadMark);
    EXPECT_EQ(ErrorOf([&] { v->CheckBlockMark(QStringLiteral("ГБ-2"), row); }), BadMark);
    // No table, an empty table, rows too short for the mark's row.
    EXPECT_EQ(ErrorOf([&] { Variant(Bare)->CheckBlockMark(QStringLiteral("ГБ-1"), row); }), BadMark);
    // The order matters: Bare is checked above while it has no blocks node, and gets its short
    // table only after that.
    AddGroup(Plain, g::Blocks, 70);
    EXPECT_EQ(ErrorOf([&] { Variant(Plain)->CheckBlockMark(QStringLiteral("ГБ-1"), row); }), BadMark);
    // The mark fits whole within the 65 bytes, so the refusal comes from the row's length and not
    // from the text.
    AddGroup(Bare, g::Blocks, 65, {BlockRow(QStringLiteral("ГБ-1")).left(65)});
    EXPECT_EQ(ErrorOf([&] { Variant(Bare)->CheckBlockMark(QStringLiteral("ГБ-1"), row); }), BadMark);
    // The same row went through each failing call above, so this one check covers them together.
    EXPECT_EQ(row.Size(), 0);
}
