/*
 * Checks how a culvert variant's base record is read and written, by comparing it with bytes laid
 * out by TVariantRecord. A test usually changes one field, version or count of that record, loads
 * it through a memory stream and then looks at the getters, at the error text or at the bytes
 * saved again. Saving always gives the class's current version, so older input is expected back in
 * the newer form. A derived class shows how a culvert type adds its own fields behind the base
 * record. Records of the first files go through a separate loader, which takes the name, comments
 * and state as arguments.
 */
#include "ProjectTestSupport.h"

#include "culverts_model/CulvertFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace projtest;
using testsupport::ErrorOf;

namespace {

// Compared in full with the text of the thrown error; the loader has to use the same wording for
// bad versions, counts and values.
const std::string Damaged = "Данные повреждены или имеют некорректный формат";

void Load(TCulvertVariant& variant, const QByteArray& bytes) {
    TMemoryIStream stream(bytes);
    variant.LoadFromStream(stream);
}

std::vector<int32_t> PitchingsOf(const TCulvertVariant& v) {
    // The order is that of the record: slopes before channels, inlet before outlet. The expected
    // lists rely on it.
    return {v.InSlopePitching(), v.OutSlopePitching(), v.InChannelPitching(), v.OutChannelPitching()};
}

// Compares doubles exactly, which is right here because the values are stored in binary and never
// recalculated on the way.
bool SameSegments(const TCulvertSegments& a, const TCulvertSegments& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Length != b[i].Length || a[i].Count != b[i].Count || a[i].Filler != b[i].Filler)
            return false;
    return true;
}

// A culvert type that wraps the base record with a field of its own.
class TWrapVariant : public TCulvertVariant {
public:
    using TCulvertVariant::TCulvertVariant;
    double Extra = 0;
    // One above the base's 9. The number is written at the head of the record and is also the
    // highest version the loader accepts, so without this override the class would refuse its own
    // files.
    int32_t GetObjectVersion() const override { return 10; }
    void SaveToStream(IStream& stream, int32_t version) override {
        // The base part goes first; a reader learns the version from it and can then tell whether
        // Extra follows.
        TCulvertVariant::SaveToStream(stream, version);
        WriteIStreamDouble(stream, Extra);
    }
    void LoadFromStream(IStream& stream) override {
        // LoadBaseRecord returns the version found in the stream, not that of the class. A version
        // 9 record ends with the base fields, and reading Extra from it would run past the end.
        if (LoadBaseRecord(stream) >= 10)
            Extra = ReadIStreamDouble(stream);
    }
};

} // namespace

TEST(VariantRecord, ReadsAndWritesTheCurrentRecordFieldByField) {
    const TVariantRecord r;
    const QByteArray golden = r.Bytes(9);
    TCulvertVariant v(nullptr);
    QStringList events;
    // Listens from before the load, so the empty list at the end shows that loading sets the
    // fields without raising events.
    culverttest::RecordVariantEvents(v, events);
    Load(v, golden);
    EXPECT_EQ(v.Name(), r.Name);
    EXPECT_EQ(v.Comments(), r.Comments);
    EXPECT_EQ(v.CalcState(), 1);
    EXPECT_EQ(v.RoadKind(), 1);
    EXPECT_EQ(v.BasisType(), 3);
    EXPECT_EQ(PitchingsOf(v), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(v.FillHeight(), 4.25);
    EXPECT_EQ(v.CamberCoef(), 50);
    EXPECT_EQ(v.HoleCount(), 2);
    EXPECT_EQ(v.HoleHeight(), 1.5);
    EXPECT_EQ(v.PitWidth(), 5);
    EXPECT_EQ(v.InletHeadType(), 1);
    EXPECT_EQ(v.OutletHeadType(), 0);
    EXPECT_EQ(v.Channel(), 98.4);
    EXPECT_EQ(v.Gradient(), 12.5);
    EXPECT_EQ(v.LengthAddLeft(), 0.5);
    EXPECT_EQ(v.LengthAddRight(), 0.25);
    EXPECT_TRUE(SameSegments(v.Segments(), r.Segments));
    EXPECT_TRUE(events.isEmpty()) << events.join(' ').toStdString();
    // Written back byte for byte, whatever version argument is given.
    EXPECT_EQ(SavedBytes(v, 2), golden);
    EXPECT_EQ(SavedBytes(v, 0), golden);
}

TEST(VariantRecord, OlderVersionsKeepTheDefaultsOfWhatTheyLackAndAreWrittenAsVersion9) {
    TVariantRecord r;
    TCulvertVariant v(nullptr);
    // Version 7 has neither the road kind nor the length additions, and all three read as 0
    // although the fixture holds other values.
    Load(v, r.Bytes(7));
    EXPECT_EQ(v.RoadKind(), 0);
    EXPECT_EQ(v.LengthAddLeft(), 0);
    EXPECT_EQ(v.LengthAddRight(), 0);
    // The expected record gets the same zeros, since the missing values are written out explicitly
    // in version 9.
    r.RoadKind = 0;
    r.LengthAddLeft = r.LengthAddRight = 0;
    EXPECT_EQ(SavedBytes(v), r.Bytes(9));

    TCulvertVariant v8(nullptr);
    // Version 8 lies between the two: the road kind is already stored, the length additions are
    // not.
    Load(v8, TVariantRecord().Bytes(8));
    EXPECT_EQ(v8.RoadKind(), 1);
    EXPECT_EQ(v8.LengthAddRight(), 0);
}

TEST(VariantRecord, VersionsOutsideThreeToTheClassVersionAreDamaged) {
    const struct {
        // Both edges are covered: 2 fails and 3 loads, 9 loads and 10 fails. The upper limit is
        // the version of the class, which is why the wrapper below can read 10.
        int32_t Version;
        bool Loads;
    } cases[] = {{-1, false}, {0, false}, {2, false}, {3, true}, {8, true}, {9, true}, {10, false}};
    for (const auto& c : cases) {
        TCulvertVariant v(nullptr);
        const std::string error = ErrorOf([&] { Load(v, TVariantRecord().Bytes(c.Version)); });
        EXPECT_EQ(error, c.Loads ? "<no exception>" : Damaged) << "version " << c.Version;
    }
}

TEST(VariantRecord, SectionsFollowOnlyALaidOutState) {
    // State 1 with no sections: an empty list, the state stays 1.
    TVariantRecord laidOut;
    laidOut.Segments.clear();
    TCulvertVariant v(nullptr);
    Load(v, laidOut.Bytes(9));
    EXPECT_EQ(v.CalcState(), 1);
    EXPECT_TRUE(v.Segments().empty());
    EXPECT_EQ(SavedBytes(v), laidOut.Bytes(9));

    // State 0 writes no count, and loading it leaves the sections as they were.
    TVariantRecord plain;
    plain.CalcState = 0;
    const QByteArray bytes = plain.Bytes(9);
    // The difference of 4 bytes is the section count, which state 0 leaves out altogether.
    EXPECT_EQ(bytes.size(), laidOut.Bytes(9).size() - 4);
    TCulvertVariant w(nullptr);
    // Gives the variant two sections first, so that the next load has something to leave in place.
    Load(w, TVariantRecord().Bytes(9));
    TMemoryIStream stream(bytes);
    w.LoadFromStream(stream);
    EXPECT_EQ(w.CalcState(), 0);
    EXPECT_EQ(w.Segments().size(), 2u);
    EXPECT_EQ(stream.Stream().Remaining(), 0);
    // The two sections kept in memory do not reach the file, because the state decides and not the
    // list.
    EXPECT_EQ(SavedBytes(w), bytes);
}

TEST(VariantRecord, ASectionCountBeyondTheBytesLeftIsDamagedBeforeAnythingIsAllocated) {
    // Three kinds of bad count: a huge one, a negative one, and 3, which claims one section more
    // than the two the record holds.
    for (int32_t count : {0x7FFFFFFF, -1, 3}) {
        TCulvertVariant v(nullptr);
        EXPECT_EQ(ErrorOf([&] { Load(v, TVariantRecord().Bytes(9, count)); }), Damaged) << count;
    }
    // A record cut anywhere fails with a stream or data error, never reads past its end.
    const QByteArray bytes = TVariantRecord().Bytes(9);
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        TCulvertVariant v(nullptr);
        const std::string error = ErrorOf([&] { Load(v, bytes.left(n)); });
        // Either message will do, since a cut may fall inside a plain field or among the sections
        // whose count has already been read.
        EXPECT_TRUE(error == Damaged || error == "Stream read error") << n << ": " << error;
    }
}

// Sizes (metres) beyond a kilometre either way, or not finite, and levels, slopes and coefficients beyond
// a million, or more than 10000 sections, make the record damaged, so that no drawing is made from them;
// the bounds themselves load.
TEST(VariantRecord, SizesAndLevelsBeyondTheirBoundsAreDamaged) {
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* Field;
        std::function<void(TVariantRecord&)> Set;
        // Values on the bound load, as with a width of 1000 or a channel of -1e6. The limit on
        // sections applies to the sum over the list: 9999 in the first entry and 1 in the second
        // make 10000 and load, while one more is refused. A negative count is refused as well.
        bool Loads;
    } cases[] = {
        {"pit width 1000", [](TVariantRecord& r) { r.PitWidth = 1000; }, true},
        {"pit width 1e200", [](TVariantRecord& r) { r.PitWidth = 1e200; }, false},
        {"fill height NaN", [nan](TVariantRecord& r) { r.FillHeight = nan; }, false},
        {"hole size -inf", [inf](TVariantRecord& r) { r.HoleHeight = -inf; }, false},
        {"left addition -1000.5", [](TVariantRecord& r) { r.LengthAddLeft = -1000.5; }, false},
        {"right addition 2e3", [](TVariantRecord& r) { r.LengthAddRight = 2e3; }, false},
        {"section length 1e6", [](TVariantRecord& r) { r.Segments[0].Length = 1e6; }, false},
        {"10000 sections", [](TVariantRecord& r) { r.Segments[0].Count = 9999; }, true},
        {"10001 sections", [](TVariantRecord& r) { r.Segments[0].Count = 10000; }, false},
        {"-2^31 sections", [](TVariantRecord& r) { r.Segments[1].Count = INT32_MIN; }, false},
        {"channel -1e6", [](TVariantRecord& r) { r.Channel = -1e6; }, true},
        {"channel 1.5e6", [](TVariantRecord& r) { r.Channel = 1.5e6; }, false},
        {"gradient inf", [inf](TVariantRecord& r) { r.Gradient = inf; }, false},
        {"camber NaN", [nan](TVariantRecord& r) { r.CamberCoef = nan; }, false},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, so that only the one field is out of range.
        TVariantRecord r;
        c.Set(r);
        TCulvertVariant v(nullptr);
        EXPECT_EQ(ErrorOf([&] { Load(v, r.Bytes(9)); }), c.Loads ? "<no exception>" : Damaged) << c.Field;
    }
}

TEST(VariantRecord, ACulvertTypeWrapsTheRecordAndReadsItsFieldsByTheVersionRead) {
    TWrapVariant v(nullptr);
    const TVariantRecord r;
    Load(v, r.Bytes(9)); // the base's own record: no field of the wrapper follows
    EXPECT_EQ(v.Extra, 0);
    v.Extra = 2.5;
    const QByteArray bytes = SavedBytes(v);
    // The base part is the usual record with 10 as its version, and the extra double stands right
    // behind it.
    EXPECT_EQ(bytes, TBytes().Raw(r.Bytes(10)).Dbl(2.5).Data());
    // A new object, so the 2.5 can only have come from the bytes.
    TWrapVariant w(nullptr);
    Load(w, bytes);
    EXPECT_EQ(w.Extra, 2.5);
    EXPECT_EQ(w.Name(), r.Name);
}

TEST(VariantRecord, LegacyRecords) {
    // The two constructions differ in their GUID, which is what the loader's special case for
    // pitching goes by.
    TProjConstruction unfounded(culvertguids::UnfoundationRoundCulvertConstruction);
    TProjConstruction other(TestConstructionGuid);
    // Sub-version 1 stores one pitching, here 2, and it is copied to all four places. The
    // exception needs three things together: sub-version 1, the unfounded round construction and a
    // hole below 1 m. A height of exactly 1.0, another construction or none at all each give 2,
    // and sub-version 2 reads its own four values.
    const struct {
        int32_t SubVersion;
        TCulvertConstruction* Construction;
        double HoleHeight;
        std::vector<int32_t> Pitchings;
    } cases[] = {
        // The first files' round pipes without foundation below 1 m get no pitching at all.
        {1, &unfounded, 0.75, {-1, -1, -1, -1}}, {1, &unfounded, 1.0, {2, 2, 2, 2}},
        {1, &other, 0.75, {2, 2, 2, 2}},         {1, nullptr, 0.75, {2, 2, 2, 2}},
        {2, &unfounded, 0.75, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        TVariantRecord r;
        r.HoleHeight = c.HoleHeight;
        TCulvertVariant v(nullptr);
        // Must precede the load, which consults the construction. The event recorder is attached
        // only afterwards, so this call cannot add to the list that is expected to stay empty.
        v.SetConstruction(c.Construction);
        QStringList events;
        culverttest::RecordVariantEvents(v, events);
        TMemoryIStream stream(r.LegacyBytes(c.SubVersion));
        v.LoadLegacyRecord(stream, c.SubVersion, QStringLiteral("Старый"), QStringLiteral("ГОСТ"), 1);
        EXPECT_EQ(PitchingsOf(v), c.Pitchings) << c.SubVersion << " " << c.HoleHeight;
        EXPECT_EQ(v.Name(), QStringLiteral("Старый"));
        EXPECT_EQ(v.Comments(), QStringLiteral("ГОСТ"));
        EXPECT_EQ(v.CalcState(), 1);
        EXPECT_EQ(v.HoleHeight(), c.HoleHeight);
        EXPECT_EQ(v.Gradient(), 12.5);
        EXPECT_TRUE(SameSegments(v.Segments(), r.Segments));
        EXPECT_EQ(v.RoadKind(), 0);
        EXPECT_EQ(stream.Stream().Remaining(), 0);
        EXPECT_TRUE(events.isEmpty());
    }
    // Sub-versions other than 1 and 2 were never written.
    for (int32_t subVersion : {0, -1, 3}) {
        TCulvertVariant v(nullptr);
        // The bytes are a valid sub-version 2 record, so only the number passed in can cause the
        // error.
        TMemoryIStream stream(TVariantRecord().LegacyBytes(2));
        EXPECT_EQ(ErrorOf([&] { v.LoadLegacyRecord(stream, subVersion, "", "", 0); }), Damaged) << subVersion;
    }
}
