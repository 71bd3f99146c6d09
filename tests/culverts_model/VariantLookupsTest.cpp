// The library record lookups of a variant and the pitching values, on the test family's library.
#include "CulvertFixtures.h"

#include "culverts/testfamily/TestFamily.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace culverttest;
using testsupport::ErrorOf;

namespace {

// The project side with the family's library.
class TLibraryProject : public ICulvertsOwner {
public:
    IObject* GetCulvertsParent() override { return &Parent; }
    TCulvertConstructions* GetCulvertsLibrary() override { return Library.get(); }
    // The getters hand out pointers into this object, so the project has to outlive whatever keeps
    // them.
    TQfcObject Parent;
    // GoogleTest builds a new fixture for each test, and this initializer then calls LoadLibrary
    // again, so a test may alter the constructions it gets without restoring them.
    std::unique_ptr<TCulvertConstructions> Library = testfamily::LoadLibrary();
};

// ErrorOf results are compared with these texts whole, so a changed word or letter in a message
// fails the tests.
const std::string BadData = "Неверно заданы данные";
const std::string NotFound = "Запись не найдена";
const std::string BadPitching = "Неверно задан тип укрепления";

// Each test works on one culvert and makes variants for it from a library construction. The
// culvert is shared by the variants of a test, so its discharge, cohesion and the like carry over
// from one variant to the next unless they are set again.
class VariantLookupsTest : public ::testing::Test {
protected:
    // The declaration order matters: Culverts takes a reference to Project, and Culvert comes from
    // Culverts. Members are built from top to bottom and destroyed in reverse, so the project and
    // its library go last.
    TLibraryProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();

    // TearDown runs before the members are destroyed, so the library, the culvert and its variants
    // still exist when the family is unregistered.
    void TearDown() override { testfamily::UnregisterTestFamily(); }

    // The cast gives null both for an unknown GUID and for a construction of another class. The
    // check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
    TTestCulvertConstruction* Construction(const QUuid& guid = testfamily::ConstructionGuid) {
        auto* c = dynamic_cast<TTestCulvertConstruction*>(Project.Library->FindChild(guid));
        EXPECT_NE(c, nullptr);
        return c;
    }
    // A variant of the construction: one hole of Size, foundation 0, both heads 0, fill height 5.
    TTestCulvertVariant* Variant(double size = 1.5, const QUuid& guid = testfamily::ConstructionGuid) {
        auto* v =
            static_cast<TTestCulvertVariant*>(Construction(guid)->CreateVariant(Culvert->GetVariants()));
        v->SetHoleHeight(size);
        v->SetFillHeight(5);
        // The discharge belongs to the culvert and the pitching lookups compare capacities with
        // it. Setting it here means that each new variant starts from 2.0, even after a test has
        // raised it.
        Culvert->SetExpense(2.0);
        return v;
    }
};

// The marker at byte 20 of the row a lookup found.
template <typename F> double Marker(F&& lookup) {
    // The marker is a double at bytes 20 to 27, so 28 is the least length that covers it.
    TLibraryRow row(28);
    lookup(row);
    return row.Double(20);
}

} // namespace

TEST_F(VariantLookupsTest, FamilyAndLibrary) {
    TTestCulvertConstruction* c = Construction();
    EXPECT_EQ(c->GetClassGUID(), testfamily::ConstructionGuid);
    EXPECT_EQ(Construction(testfamily::BareConstructionGuid)->GetClassGUID(),
              testfamily::BareConstructionGuid);
    // The expected value is a product, 7.2, so it is compared with the tolerance for doubles and
    // not for exact equality.
    EXPECT_DOUBLE_EQ(c->GetMaxDischarge(0), 6.0 * 1.2);
    EXPECT_EQ(c->GetMaxFillHeight(0, 1, 1.5), 7.0);
    EXPECT_EQ(c->GetHoleHeights(1, 0, 1, 7.5, 0, 0, false), (THoleHeights{1.5, 2.0}));
    EXPECT_EQ(c->GetPitchingTypes(1, 0, 1, 1, false).size(), 5u);
    EXPECT_FALSE(c->IsCorrugated());
    c->Corrugated = true;
    EXPECT_TRUE(c->IsCorrugated());
}

// One variant of size 1.0 is taken through changing fill heights and sizes. The markers tell which
// library row was chosen, so each check depends on the settings left by the steps before it.
TEST_F(VariantLookupsTest, CapacityAndSizeMatching) {
    TTestCulvertVariant* v = Variant(1.0);
    auto pipe = [&](TLibraryRow& row) { v->FindPipeRecord(row, 0); };
    // 4.999995 matches a requirement of 5, 4.9999 does not.
    EXPECT_EQ(Marker(pipe), 2);
    // The first sufficient row wins, not the smallest.
    v->SetFillHeight(4.5);
    // Row 2 held for a fill of 5 and would do for 4.5 as well, so getting 1 shows that row 1
    // stands before it and that the order of the rows decides.
    EXPECT_EQ(Marker(pipe), 1);
    // The requirement is at most the construction's largest fill height of the size (6 m).
    v->SetFillHeight(9);
    EXPECT_EQ(Marker(pipe), 3);
    // Back to 5 before the head rows, because the lookup with the fill check compares their
    // capacity with the fill height.
    v->SetFillHeight(5);

    // Head rows without the fill check compare no capacity; with it the capacity must do.
    EXPECT_EQ(Marker([&](TLibraryRow& row) { v->FindHeadRecord(row, 0, false); }), 933);
    EXPECT_EQ(Marker([&](TLibraryRow& row) { v->FindHeadRecord(row, 0, true); }), 934);
    // Size 1.25 matches 1.250004 but not 1.2502.
    v->SetHoleHeight(1.25);
    // 1.250004 is 0.000004 away from the wanted size, while 1.2502 is 0.0002 away, so the
    // tolerance lies between the two.
    EXPECT_EQ(Marker([&](TLibraryRow& row) { v->FindHeadRecord(row, 0, false); }), 932);
    v->SetHoleHeight(1.2502);
    EXPECT_EQ(Marker([&](TLibraryRow& row) { v->FindHeadRecord(row, 1, false); }), 941);
    v->SetHoleHeight(1.2497);
    // 1.2497 is 0.0003 below 1.25, outside the tolerance, so no head row is left and the lookup
    // raises the data error instead of taking the nearest size.
    EXPECT_EQ(ErrorOf([&] { Marker([&](TLibraryRow& row) { v->FindHeadRecord(row, 0, false); }); }), BadData);
    // A size that is no diameter cannot give the pipe's requirement.
    v->SetHoleHeight(1.25);
    EXPECT_EQ(ErrorOf([&] { Marker(pipe); }), "Не верный диаметр трубы");
}

// Each case runs one lookup on a variant of its own and names either the marker of the row it must
// find or the message it must raise. The markers show which node of the library was searched,
// including the fallbacks from a foundation or pitching type without a node of its own.
TEST_F(VariantLookupsTest, Branches) {
    struct Case {
        const char* What;
        double Size;
        int32_t Basis;
        int32_t Holes;
        // The lookups take different arguments, so the factories below bind the head, type or key
        // and leave one common signature.
        std::function<void(TTestCulvertVariant&, TLibraryRow&)> Lookup;
        double Marker; // 0 when it fails
        // Empty means that the lookup must succeed. Otherwise it is the whole message, and the row
        // must stay empty.
        std::string Error;
    };
    // The head is captured by value, because the returned lambda runs long after this factory's
    // parameter is gone. The other factories do the same.
    auto pipe = [](int32_t head) {
        return [head](TTestCulvertVariant& v, TLibraryRow& r) { v.FindPipeRecord(r, head); };
    };
    // No arguments to bind: the foundation type comes from the variant, where the loop sets it
    // from Basis.
    auto foundation = [](TTestCulvertVariant& v, TLibraryRow& r) { v.FindFoundationRecord(r); };
    auto slope = [](int32_t head, int32_t type) {
        return [head, type](TTestCulvertVariant& v, TLibraryRow& r) {
            v.FindSlopePitchingRecord(r, head, type);
        };
    };
    auto channel = [](int32_t head, int32_t type) {
        return [head, type](TTestCulvertVariant& v, TLibraryRow& r) {
            v.FindChannelPitchingRecord(r, head, type);
        };
    };
    // The key is the thickness itself and is matched against the first double of the row, which is
    // why these cases are checked at byte 0.
    auto thickness = [](int32_t type, double key) {
        return [type, key](TTestCulvertVariant& v, TLibraryRow& r) { v.GetPitchingThickness(r, type, key); };
    };
    // Heads are told apart by parity. 0, 2 and -2 take the even branch and 1 and 3 the odd one,
    // while -1 takes neither, which agrees with the C++ remainder, where -1 % 2 is -1. In the
    // pitching rows the odd head's values are the even head's plus 1000, so 20 becomes 1020.
    const Case cases[] = {
        {"pipe: even head, foundation 0", 1.0, 0, 1, pipe(0), 2, ""},
        {"pipe: head 2 is even", 1.0, 0, 1, pipe(2), 2, ""},
        {"pipe: foundation 1 with only the fallback child", 1.0, 1, 1, pipe(0), 913, ""},
        {"pipe: foundation 3 with a child of its own", 1.0, 3, 1, pipe(0), 903, ""},
        {"pipe: foundation 6 searches the node above", 1.0, 6, 1, pipe(0), 906, ""},
        {"pipe: foundation 2 without child", 1.0, 2, 1, pipe(0), 906, ""},
        {"pipe: no foundation", 1.0, -1, 1, pipe(0), 906, ""},
        {"pipe: head -1 takes no head branch", 1.0, 0, 1, pipe(-1), 900, ""},
        {"pipe: odd head", 1.0, 0, 1, pipe(3), 910, ""},
        {"pipe: odd head has no fallback child", 1.0, 1, 1, pipe(1), 907, ""},
        {"pipe: no row for three holes", 1.0, 0, 3, pipe(0), 0, NotFound},
        {"foundation 0", 1.0, 0, 1, foundation, 920, ""},
        {"foundation 3 falls back", 1.0, 3, 1, foundation, 921, ""},
        {"foundation 4: the node has no table", 1.0, 4, 1, foundation, 0, NotFound},
        {"slope: even head", 1.5, 0, 1, slope(0, 0), 20, ""},
        {"slope: odd head", 1.5, 0, 1, slope(1, 1), 1020, ""},
        {"slope: head -2 is even", 1.5, 0, 1, slope(-2, 2), 20, ""},
        {"slope: head -1 takes no branch", 1.5, 0, 1, slope(-1, 0), 0, BadPitching},
        {"slope: type 3 ignores the head", 1.5, 0, 1, slope(1, 3), 20, ""},
        {"slope: type 4 takes no branch", 1.5, 0, 1, slope(0, 4), 0, BadPitching},
        {"slope: no row of the size", 2.0, 0, 1, slope(0, 0), 0, BadPitching},
        {"channel: odd head", 1.5, 0, 1, channel(1, 2), 1020, ""},
        {"channel: type 3", 1.5, 0, 1, channel(0, 3), 20, ""},
        {"thickness: type 0", 1.5, 0, 1, thickness(0, 0.12), 0.12, ""},
        {"thickness: within 1e-5", 1.5, 0, 1, thickness(0, 0.120009), 0.12, ""},
        {"thickness: type 1 falls back to type 0", 1.5, 0, 1, thickness(1, 0.08), 0.08, ""},
        {"thickness: type 2", 1.5, 0, 1, thickness(2, 0.15), 0.15, ""},
        {"thickness: no such key", 1.5, 0, 1, thickness(0, 0.1201), 0, BadPitching},
        {"thickness: type 3 takes no branch", 1.5, 0, 1, thickness(3, 0.08), 0, BadPitching},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.What);
        // A new variant for each case keeps the foundation type and hole count of one case out of
        // the next. It also has the fill height 5, so the plain pipe case finds row 2 as in
        // CapacityAndSizeMatching.
        TTestCulvertVariant* v = Variant(k.Size);
        v->SetBasisType(k.Basis);
        v->SetHoleCount(k.Holes);
        // The length given here is not what Size() reports afterwards: a thickness row found
        // through it has 56 bytes. The check below relies on this to tell the two row layouts
        // apart.
        TLibraryRow row(8);
        if (k.Error.empty()) {
            k.Lookup(*v, row);
            // Thickness rows begin with their key; the others hold the marker after the key.
            EXPECT_NEAR(row.Size() == 56 ? row.Double(0) : row.Double(20), k.Marker, 1e-12);
        } else {
            EXPECT_EQ(ErrorOf([&] { k.Lookup(*v, row); }), k.Error);
            // A refused lookup must not leave a partly filled row behind.
            EXPECT_EQ(row.Size(), 0);
        }
    }

    // The ending row by the culvert's cohesion.
    TTestCulvertVariant* v = Variant();
    EXPECT_EQ(Marker([&](TLibraryRow& row) { v->GetSlopePitchingRecord(row); }), 20);
    // GetSlopePitchingRecord takes no head argument. The cohesion alone moves the same call from
    // the even rows (20) to the odd ones (1020).
    Culvert->SetCohesion(1);
    EXPECT_EQ(Marker([&](TLibraryRow& row) { v->GetSlopePitchingRecord(row); }), 1020);
    // Pitching rows need a capacity of the discharge per hole.
    Culvert->SetExpense(250);
    EXPECT_EQ(ErrorOf([&] { Marker([&](TLibraryRow& row) { v->FindSlopePitchingRecord(row, 0, 0); }); }),
              BadPitching);
    Culvert->SetExpense(2);
    // No construction: no lookup.
    TCulvertVariant free(nullptr);
    EXPECT_EQ(ErrorOf([&] { Marker([&](TLibraryRow& row) { free.FindPipeRecord(row, 0); }); }),
              "Не задана конструкция трубы");
}

// The same fault is reported differently by each kind of lookup: the bare construction gives the
// data error for foundations and heads, the not-found error for pipes and the pitching error for
// pitching rows. Callers that show or compare messages depend on this split.
TEST_F(VariantLookupsTest, MissingNodesAndShortRows) {
    TTestCulvertVariant* v = Variant(1.5, testfamily::BareConstructionGuid);
    // The calls are stored here and run in the loop below, so they see the variant as it is then.
    // The lengths explain the refusals: the inlet channel length lies at byte 40 or 28, depending
    // on the type, and so needs 48 or 36 bytes, more than the 30 there are. The area at byte 20
    // ends at 28 and can still be read.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { Marker([&](TLibraryRow& r) { v->FindFoundationRecord(r); }); }, BadData},
        {[&] { Marker([&](TLibraryRow& r) { v->FindPipeRecord(r, 0); }); }, NotFound},
        {[&] { Marker([&](TLibraryRow& r) { v->FindHeadRecord(r, 0, false); }); }, BadData},
        {[&] { Marker([&](TLibraryRow& r) { v->FindChannelPitchingRecord(r, 0, 0); }); }, BadPitching},
        {[&] { Marker([&](TLibraryRow& r) { v->GetSlopePitchingRecord(r); }); }, BadPitching},
        // The bare slope rows are 30 bytes: whatever reads past them is refused before a row is read.
        {[&] { v->GetInChannelPitchingLength(); }, BadPitching},
        {[&] {
             TLibraryRow part;
             v->GetHeadRecordByKind(part, 0, 0);
         },
         BadPitching},
        {[&] {
             int32_t n;
             double s;
             v->GetOutChannelRecord(n, s);
         },
         BadPitching},
    };
    // GetOutChannelRecord looks for a row just for some types: with type -1 it gives zeros and
    // raises nothing, as ValueOffsetsByType shows. Type 0 makes it try to read the short row.
    v->SetOutChannelPitching(0);
    for (const auto& [call, error] : cases)
        EXPECT_EQ(ErrorOf(call), error);
    // What fits the short rows is read.
    EXPECT_EQ(v->GetInChannelPitchingArea(), 0.0);
    // A read beyond the bytes a caller asked for is the caller's fault.
    TLibraryRow row(28);
    v->FindSlopePitchingRecord(row, 0, 0);
    // The double at 24 takes bytes 24 to 31, past both the 28 asked for and the 30 the row has.
    EXPECT_THROW(row.Double(24), EAssertionFailed);
}

// In the family's pitching rows a value equals its own byte offset, plus 1000 for an odd head. The
// number a getter returns therefore tells which bytes of which head's row it read, and a shifted
// offset shows up as a wrong number.
TEST_F(VariantLookupsTest, ValueOffsetsByType) {
    struct Case {
        const char* What;
        // The setter and the getter are members of the base class, so one loop can pair any
        // pitching zone with any value that depends on it.
        void (TCulvertVariant::*SetZone)(int32_t);
        double (TCulvertVariant::*Value)();
        std::vector<double> ByType; // types -1, 0, 1, 2, 3
    };
    const Case cases[] = {
        {"InChannelPitchingArea",
         &TCulvertVariant::SetInChannelPitching,
         &TCulvertVariant::GetInChannelPitchingArea,
         {0, 20, 20, 20, 20}},
        {"InChannelPitchingLength",
         &TCulvertVariant::SetInChannelPitching,
         &TCulvertVariant::GetInChannelPitchingLength,
         {0, 40, 40, 28, 28}},
        {"InSlopePitchingArea",
         &TCulvertVariant::SetInSlopePitching,
         &TCulvertVariant::GetInSlopePitchingArea,
         {0, 60, 68, 36, 0}},
        {"InSlopePitchingHeight",
         &TCulvertVariant::SetInSlopePitching,
         &TCulvertVariant::GetInSlopePitchingHeight,
         {0, 88, 104, 52, 0}},
        {"OutChannelPitchingArea",
         &TCulvertVariant::SetOutChannelPitching,
         &TCulvertVariant::GetOutChannelPitchingArea,
         {0, 96, 112, 60, 0}},
        {"OutChannelPitchingLength",
         &TCulvertVariant::SetOutChannelPitching,
         &TCulvertVariant::GetOutChannelPitchingLength,
         {0, 116, 132, 68, 0}},
        // Types 2 and 3 read the outlet head's row (odd here: +1000, beyond any size and so refused;
        // type 3 has no head branch).
        {"OutChannelPitchingQuantity",
         &TCulvertVariant::SetOutChannelPitching,
         &TCulvertVariant::GetOutChannelPitchingQuantity,
         {0, 124, 140, 1076, 52}},
        {"OutSlopePitchingArea",
         &TCulvertVariant::SetOutSlopePitching,
         &TCulvertVariant::GetOutSlopePitchingArea,
         {0, 144, 160, 84, 0}},
        {"OutSlopePitchingHeight",
         &TCulvertVariant::SetOutSlopePitching,
         &TCulvertVariant::GetOutSlopePitchingHeight,
         {0, 172, 196, 100, 0}},
        {"EndingQuantityA",
         &TCulvertVariant::SetOutChannelPitching,
         &TCulvertVariant::GetEndingQuantityA,
         {0, 20, 20, 20, 20}},
        {"EndingQuantityB",
         &TCulvertVariant::SetOutChannelPitching,
         &TCulvertVariant::GetEndingQuantityB,
         {0, 28, 28, 28, 28}},
        {"EndingQuantityC",
         &TCulvertVariant::SetOutChannelPitching,
         &TCulvertVariant::GetEndingQuantityC,
         {0, 36, 36, 36, 44}},
    };
    TTestCulvertVariant* v = Variant();
    // An odd outlet head makes its rows differ from the even ones by 1000. With an even head, a
    // getter that read the wrong head's row would return the same number and pass.
    v->SetOutletHeadType(1);
    for (const Case& k : cases)
        for (int32_t type = -1; type <= 3; ++type) {
            SCOPED_TRACE(std::string(k.What) + " type " + std::to_string(type));
            // The four zones are cleared before the one under test is set, so a getter that looks
            // at a neighbouring zone's type finds -1 there and not a leftover from the previous
            // case.
            for (auto set : {&TCulvertVariant::SetInChannelPitching, &TCulvertVariant::SetInSlopePitching,
                             &TCulvertVariant::SetOutChannelPitching, &TCulvertVariant::SetOutSlopePitching})
                (v->*set)(-1);
            (v->*k.SetZone)(type);
            // The types start at -1, so type -1 is entry 0 and type 3 is entry 4.
            const double expected = k.ByType[size_t(type + 1)];
            // A value above the size limit, such as 1076 for the outlet quantity of type 2, must
            // be refused. The rest are small whole numbers, which a double holds exactly, so they
            // are compared without a tolerance.
            if (expected > MaxCulvertSize)
                EXPECT_EQ(ErrorOf([&] { (v->*k.Value)(); }), BadData);
            else
                EXPECT_EQ((v->*k.Value)(), expected);
        }

    // The inlet slope's height is at least the headwater depth + 0.25.
    v->SetInSlopePitching(2);
    EXPECT_EQ(v->GetInSlopePitchingHeight(), 52.0);
    // This makes the check above meaningful: the lower bound is under 52, so the height came from
    // the row and not from the bound.
    EXPECT_LT(v->GetHeadwaterDepth() + 0.25, 52.0);

    // Count and size of the outlet channel's pieces.
    struct Piece {
        // A count is a 4-byte integer with its size right behind it, so the offsets in a pair
        // differ by 4: 104 and 108, then 132 and 136 for type 0. Types 2 and -1 have no such
        // pieces and must give zeros.
        int32_t Type;
        int32_t Count, CountB;
        double Size, SizeB;
    };
    for (const Piece& p : {Piece{0, 104, 132, 108, 136}, Piece{1, 148, 120, 152, 124}, Piece{2, 0, 0, 0, 0},
                           Piece{-1, 0, 0, 0, 0}}) {
        SCOPED_TRACE(p.Type);
        v->SetOutChannelPitching(p.Type);
        // Starting from -1 shows that the zeros expected for types 2 and -1 are really written by
        // the call.
        int32_t count = -1;
        double size = -1;
        v->GetOutChannelRecord(count, size);
        EXPECT_EQ(count, p.Count);
        EXPECT_EQ(size, p.Size);
        v->GetOutChannelRecordB(count, size);
        EXPECT_EQ(count, p.CountB);
        EXPECT_EQ(size, p.SizeB);
    }
}

// The two parts of a head row lie end to end after the key. The first begins at byte 20, so for
// type 0 its 76 bytes reach 96, where the parameters begin, and for type 3 its 16 bytes reach 36.
// A change to one length has to move the start of the other part.
TEST_F(VariantLookupsTest, HeadRowParts) {
    struct Case {
        int32_t Type;
        int32_t KindSize;
        int32_t ParamsSize;
        double ParamsStart;
    };
    TTestCulvertVariant* v = Variant();
    for (const Case& k :
         {Case{0, 76, 84, 96}, Case{1, 92, 92, 112}, Case{2, 40, 48, 60}, Case{3, 16, 32, 36}}) {
        SCOPED_TRACE(k.Type);
        TLibraryRow kind;
        v->GetHeadRecordByKind(kind, 0, k.Type);
        EXPECT_EQ(kind.Size(), k.KindSize);
        EXPECT_EQ(kind.Double(0), 20.0);
        TLibraryRow params;
        v->GetHeadParams(params, 0, k.Type);
        EXPECT_EQ(params.Size(), k.ParamsSize);
        EXPECT_EQ(params.Double(0), k.ParamsStart);
    }
    // The odd head's rows.
    TLibraryRow odd;
    v->GetHeadParams(odd, 1, 0);
    // 1000 for the odd head plus the offset 96, where the parameters of type 0 begin.
    EXPECT_EQ(odd.Double(0), 1096.0);
    // Another pitching type leaves the output as it was.
    TLibraryRow untouched;
    // Unlike the slope pitching lookup, which raises an error for type 4, these two readers return
    // quietly. Bytes put in beforehand show that the output is neither cleared nor resized.
    untouched.SetBytes(QByteArray(8, '\0'));
    v->GetHeadParams(untouched, 0, 4);
    v->GetHeadRecordByKind(untouched, 0, -1);
    EXPECT_EQ(untouched.Bytes(), QByteArray(8, '\0'));
}

namespace {

// Builds a specification row with nothing but a mark and a count. The mark must be short enough
// for its field, since it is copied at its full length.
TBlockSpecRow SpecRow(const QString& mark, int32_t count) {
    TBlockSpecRow row;
    // Spaces pad the text fields. The fill has to come first, because it would wipe the mark and
    // the count.
    std::memset(row.Bytes, ' ', sizeof row.Bytes);
    const QByteArray oem = UnicodeToOem(mark);
    std::memcpy(row.Bytes + 4, oem.constData(), size_t(oem.size()));
    row.SetCount(count);
    return row;
}

// Gives each row as "mark count" in table order, so one comparison checks the marks, the merged
// counts and the order of the rows.
QStringList SpecRows(const TArray& table) {
    QStringList rows;
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        TBlockSpecRow row;
        table.GetRecord(i, row.Bytes);
        rows.append(QStringLiteral("%1 %2").arg(row.Mark()).arg(row.Count()));
    }
    return rows;
}

} // namespace

TEST_F(VariantLookupsTest, BlockSpecification) {
    TTestCulvertVariant* v = Variant();
    TArray table(73, nullptr);
    // Rows with the same mark are merged: 2 and 3 pieces give 5, in the place and with the
    // spelling of the row that came first.
    v->AddTableRecord(table, SpecRow(QStringLiteral("ЗК1"), 2));
    v->AddTableRecord(table, SpecRow(QStringLiteral("ПР1"), 1));
    // Only the case of Cyrillic letters differs: the same row.
    v->AddTableRecord(table, SpecRow(QStringLiteral("зк1"), 3));
    // A count of zero or less adds no row, so the mark ЗК2 is missing from the table.
    v->AddTableRecord(table, SpecRow(QStringLiteral("ЗК2"), 0));
    v->AddTableRecord(table, SpecRow(QStringLiteral("ЗК2"), -1));
    EXPECT_EQ(SpecRows(table), QStringList({"ЗК1 5", "ПР1 1"}));
    TArray narrow(65, nullptr);
    EXPECT_THROW(v->AddTableRecord(narrow, SpecRow(QStringLiteral("ЗК1"), 1)), EAssertionFailed);

    const TPrecastBlock block = v->CheckBlockMark(QStringLiteral("зк2"));
    // The text is a fixed field of 20 bytes at byte 15, so its length is passed explicitly and the
    // padding is trimmed off.
    EXPECT_EQ(OemToUnicode(QByteArray(block.Bytes + 15, 20)).trimmed(), QStringLiteral("200x200"));
    EXPECT_EQ(ErrorOf([&] { v->CheckBlockMark(QStringLiteral("ЗК9")); }),
              "Неверно задана номенклатура блока");
    TTestCulvertVariant* bare = Variant(1.5, testfamily::BareConstructionGuid);
    EXPECT_EQ(ErrorOf([&] { bare->CheckBlockMark(QStringLiteral("ЗК1")); }), "Индекс вне диапазона");

    // The family's specification: both wing walls and the portal per head, the laid-out sections.
    v->SetFillHeight(2); // a 10 m pipe: five sections of 2 m
    ASSERT_TRUE(v->ApportionLength());
    v->SetHoleCount(2);
    // Laid out again after the change to two holes. Five sections in each of two holes give the 10
    // pieces of ЗК2 below, and two heads with a portal for each hole give the 4 of ПР1, while the
    // wing walls stay at one of each kind per head.
    ASSERT_TRUE(v->ApportionLength());
    TArray spec(73, nullptr);
    v->FillBlockSpecification(spec);
    EXPECT_EQ(SpecRows(spec), QStringList({"КЛ1 2", "КП1 2", "ПР1 4", "ЗК2 10"}));

    TArray works(58, nullptr);
    // The table gets its fields from the variant before it is filled, and the field numbers used
    // below refer to this structure.
    works.SetRecStructure(v->GetWorksQuantitiesStructure());
    v->FillWorksQuantities(works);
    ASSERT_EQ(works.RowCount(), 3);
    EXPECT_EQ(works.GetFieldText(0, 0).trimmed(), QStringLiteral("Звенья трубы"));
    EXPECT_EQ(works.GetFieldText(2, 0).trimmed().toDouble(), 10.0);
    // (5.12 + 5.78) x 0.3 x 2 = 6.54. The number is read back from the text of the field, hence
    // the wider tolerance.
    EXPECT_NEAR(works.GetFieldText(2, 1).trimmed().toDouble(), (3.2 * 1.6 + 3.4 * 1.7) * 0.3 * 2, 0.001);
    EXPECT_EQ(works.GetFieldText(2, 2).trimmed().toDouble(), 10.0);
}

// ------------------------------------------------------------------------------- section counts

namespace {

// The smallest deviation |L - total| over every combination of counts with a total above LMin.
double BestDeviation(const std::vector<double>& lengths, double length, double minLength, double maxLength) {
    // Stays infinite if no combination exceeds the minimum, so such a case could not pass for a
    // match.
    double best = std::numeric_limits<double>::infinity();
    std::vector<int> counts(lengths.size(), 0);
    std::vector<int> limits;
    // A count at its limit already gives a total beyond maxLength from that length alone, so
    // higher counts could only lead further away. For 3 m and a maximum of 11.5 the limit is
    // ceil(14.5 / 3) = 5, that is 15 m.
    for (double l : lengths)
        limits.push_back(int(std::ceil((maxLength + l) / l)));
    while (true) {
        double total = 0;
        for (size_t i = 0; i < lengths.size(); ++i)
            total += counts[i] * lengths[i];
        // The comparison is strict: a total equal to the minimum does not count.
        if (total > minLength)
            best = std::min(best, std::fabs(length - total));
        // The counts run like an odometer. The first one is raised, and when it passes its limit
        // it returns to 0 and the next one is raised, so with a limit of 5 the counts {5, 0} are
        // followed by {0, 1}. When the last one wraps too, every combination has been seen.
        size_t i = 0;
        while (i < counts.size() && ++counts[i] > limits[i])
            counts[i++] = 0;
        if (i == counts.size())
            return best;
    }
}

} // namespace

TEST(NormalizeSegmentsTest, SingleLengthAndEarlyStop) {
    // The search works on its arguments alone, so a variant without a culvert or construction will
    // do.
    TCulvertVariant v(nullptr);
    TCulvertSegments one = {{3.0, 0, 0}};
    v.NormalizeSegments(one, 10, 9.65, 11.5);
    // Three sections make 9 m, under the minimum of 9.65, so a fourth is needed. The 12 m that
    // result are accepted although they exceed the maximum of 11.5.
    EXPECT_EQ(one[0].Count, 4);
    // An exact combination ends the search: the first one found stays (3 x 3 + 1 x 1, not 2 x 3 + 4 x 1).
    TCulvertSegments two = {{3.0, 0, 0}, {1.0, 0, 0}};
    v.NormalizeSegments(two, 10, 9.65, 11.5);
    EXPECT_EQ(two[0].Count, 3);
    EXPECT_EQ(two[1].Count, 1);
    // Within 0.01 already with the longest alone: nothing else is tried.
    TCulvertSegments near = {{2.0, 7, 0}, {1.0, 7, 0}};
    // Five sections of 2 m are 0.005 off. The counts of 7 passed in must be overwritten, the
    // unused length's with 0.
    v.NormalizeSegments(near, 10.005, 9.6, 11.5);
    EXPECT_EQ(near[0].Count, 5);
    EXPECT_EQ(near[1].Count, 0);
    // Lengths are taken by their size.
    TCulvertSegments negative = {{-3.0, 0, 0}};
    v.NormalizeSegments(negative, 10, 9.65, 11.5);
    EXPECT_EQ(negative[0].Count, 4);
}

// The count search tries every count of the shorter lengths: a length no pipe reaches is refused before
// the search, which would run for hours; a kilometre of two lengths is still laid.
TEST(NormalizeSegmentsTest, ALengthBeyondAnyPipeIsRefusedBeforeTheSearch) {
    TCulvertVariant v(nullptr);
    const QString outOfRange = QStringLiteral(
        "Невозможно сделать раскладку, так как практическая длина трубы не соответствует допустимому диапазону");
    // The segments are taken by value because the search writes its counts into them. The text
    // "laid" stands for a call that returned normally, so a failed comparison shows what happened.
    const auto message = [&](TCulvertSegments segments, double length) {
        try {
            v.NormalizeSegments(segments, length, length - 0.35, length + 1.5);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("laid");
    };
    // 100 km of 3, 2 and 1 m sections: some 10^9 tries.
    EXPECT_EQ(message({{3.0, 0, 0}, {2.0, 0, 0}, {1.0, 0, 0}}, 100000), outOfRange);
    TCulvertSegments km = {{2.0, 0, 0}, {1.0, 0, 0}};
    v.NormalizeSegments(km, 1000.5, 1000.15, 1002);
    // 1000 m is not above the minimum; 500 x 2 + 1 x 1 is the first total found 0.5 m off.
    EXPECT_EQ(km[0].Count, 500);
    EXPECT_EQ(km[1].Count, 1);
    // The same with 3, 2 and 1 m sections, about half a million tries: a total 0.5 m off.
    TCulvertSegments three = {{3.0, 0, 0}, {2.0, 0, 0}, {1.0, 0, 0}};
    v.NormalizeSegments(three, 1000.5, 1000.15, 1002);
    // Several combinations reach 1001 m, such as 333 x 3 + 1 x 2 and 333 x 3 + 2 x 1, so the total
    // is checked and not the counts.
    EXPECT_NEAR(three[0].Count * 3.0 + three[1].Count * 2.0 + three[2].Count * 1.0, 1001, 1e-9);
}

TEST(NormalizeSegmentsTest, TwoAndThreeLengthsEqualABruteForceSearch) {
    TCulvertVariant v(nullptr);
    // Some sets are not sorted from long to short, so the result may not depend on the caller's
    // order. Lengths such as 1.32 give totals off the whole metres.
    const std::vector<std::vector<double>> sets = {
        {2.0, 1.0}, {1.0, 2.0}, {3.0, 1.5}, {2.5, 1.0}, {3.0, 2.0, 1.0}, {1.0, 3.0, 2.0}, {2.0, 1.5, 1.32},
    };
    for (const auto& lengths : sets)
        for (double length = 5.0; length <= 40.0; length += 0.37) {
            // The same margins as in the tests above: 0.35 below the wanted length and 1.5 above
            // it.
            const double minLength = length - 0.35;
            const double maxLength = length + 1.5;
            TCulvertSegments segments;
            for (double l : lengths)
                segments.push_back({l, 0, 0});
            v.NormalizeSegments(segments, length, minLength, maxLength);
            double total = 0;
            for (const TCulvertSegment& s : segments) {
                EXPECT_GE(s.Count, 0);
                total += s.Count * s.Length;
            }
            SCOPED_TRACE(testing::Message() << "lengths " << lengths.size() << " L " << length);
            // Checked apart from the deviation, because a total the same distance below the wanted
            // length could be under the minimum and still have the right deviation.
            EXPECT_GT(total, minLength);
            // Deviations are compared and not counts, since different combinations can be equally
            // good and the two searches may meet them in a different order. The tolerance covers
            // the rounding of the summed lengths.
            EXPECT_NEAR(std::fabs(length - total), BestDeviation(lengths, length, minLength, maxLength),
                        1e-9);
        }
}
