/*
 * Loads culvert records from bytes, checks the resulting fields and variants, and writes them
 * again. CulvertBytes puts a version, a selected index and variant entries together, and a new
 * culvert of the project reads them through LoadFromStream. The GUID at the head of an entry
 * decides how its variant is made: by a library construction, as the base class, or, for an
 * obsolete GUID, by the construction that replaced it, followed by hooks. Hooks are registered
 * outside the fixture, so a test that adds them must also remove them. Versions 1 to 4 load; other
 * versions and cut records must end in a known error.
 */
#include "ProjectTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <typeinfo>

using namespace projtest;
using testsupport::ErrorOf;

namespace {

// The text for content that is refused as such. Running out of bytes in the middle of a read gives
// "Stream read error" instead, which is why the tests of damaged records know two texts.
const std::string Damaged = "Данные повреждены или имеют некорректный формат";

// The GUID stands before the record because the variant's class has to be known before its data
// can be read.
QByteArray Entry(const QUuid& guid, const QByteArray& record = TVariantRecord().Bytes(9)) {
    return TBytes().Guid(guid).Raw(record);
}

// An older variant entry: the reconstruction flag (version 3 only), sub-version 2, name, comments,
// state, GUID and the older data.
QByteArray LegacyEntry(int32_t culvertVersion, const QUuid& guid, const QString& name) {
    TBytes b;
    // Versions 1 and 2 begin straight with the sub-version. A flag byte written for them would
    // shift the fields after it by one byte.
    if (culvertVersion == 3)
        b.Byte(0);
    b.I32(2).Wide(name).Wide(QStringLiteral("старый")).I32(1).Guid(guid);
    b.Raw(TVariantRecord().LegacyBytes(2));
    return b;
}

// Gives each test a fresh project, so the culverts and variants of one test are not seen by the
// next.
class CulvertRecord : public ProjectEnvironment {
protected:
    void SetUp() override {
        ProjectEnvironment::SetUp();
        FProject = std::make_unique<TCulvertProject>(LibraryFile());
        // Stops the test early when the library was not read in full; otherwise a lost
        // construction would show up later as a variant of the wrong class.
        ASSERT_EQ(FProject->Library().Count(), int32_t(LibraryGuids().size()));
    }
    void TearDown() override {
        // The project is released while the environment it was loaded in is still up.
        FProject.reset();
        ProjectEnvironment::TearDown();
    }

    // A new culvert of the project loaded from Bytes; the stream must be read to its end.
    TCulvert* Load(const QByteArray& bytes) {
        // The culvert belongs to the project's list, so the returned pointer holds until TearDown.
        // Each call adds another culvert, and one whose load throws is added too; in that case the
        // check for leftover bytes is not reached.
        TCulvert* culvert = FProject->GetCulverts().AddCulvert();
        TMemoryIStream stream(bytes);
        culvert->LoadFromStream(stream);
        EXPECT_EQ(stream.Stream().Remaining(), 0);
        return culvert;
    }

    std::unique_ptr<TCulvertProject> FProject;
};

} // namespace

TEST_F(CulvertRecord, ReadsEveryFieldWithoutEventsAndWritesTheSameBytes) {
    const QByteArray bytes = CulvertBytes(4, 0, {Entry(TestConstructionGuid), Entry(culvertguids::BaseNode)});
    TCulvert* culvert = FProject->GetCulverts().AddCulvert();
    QStringList events;
    // Makes a handler that notes the given name. The generic parameter lets one lambda fit events
    // with different sender types, and the name is captured by value because it has to outlive the
    // call to note.
    auto note = [&events](const char* name) { return [&events, name](auto*) { events << name; }; };
    // The handlers are attached before the load, so an event raised while the fields are being
    // read would be noted.
    culvert->OnNameChange = note("name");
    culvert->OnEgChange = note("eg");
    culvert->OnFgChange = note("fg");
    culvert->OnStationChange = note("station");
    culvert->OnSelectedVariantChange = note("selected");
    TMemoryIStream stream(bytes);
    culvert->LoadFromStream(stream);

    EXPECT_EQ(culvert->Name(), QStringLiteral("Труба у съезда"));
    EXPECT_EQ(culvert->Comments(), QStringLiteral("Лог, пересыхает летом"));
    EXPECT_EQ(culvert->Expense(), 2.5);
    EXPECT_EQ(culvert->FrostZone(), 1.2);
    EXPECT_EQ(culvert->GroundType(), 1);
    EXPECT_EQ(culvert->Cohesion(), 0);
    EXPECT_EQ(culvert->Passing(), 1);
    EXPECT_EQ(culvert->GetStation(), QStringLiteral("12+45.50"));
    EXPECT_EQ(culvert->Angle(), 80);
    EXPECT_EQ(culvert->EgCount(), 3);
    EXPECT_EQ(culvert->Fg(1), (SectionPoint{-6, 104.8, 258}));
    EXPECT_EQ(culvert->MonoliticHeight(), 0.12);
    // The variants' own data overwrite what the list gave them, the laid-out state included.
    TCulvertVariants& variants = culvert->GetVariants();
    ASSERT_EQ(variants.GetCount(), 2);
    // A dynamic_cast is enough for the library's class, but the base class needs typeid: a cast to
    // TCulvertVariant would succeed for a derived variant as well.
    EXPECT_NE(dynamic_cast<TProjVariant*>(variants.GetVariant(0)), nullptr);
    EXPECT_EQ(variants.GetVariant(0)->Construction()->GetClassGUID(), TestConstructionGuid);
    EXPECT_EQ(typeid(*variants.GetVariant(1)), typeid(TCulvertVariant));
    EXPECT_EQ(variants.GetVariant(1)->Construction(), nullptr);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(variants.GetVariant(i)->CalcState(), 1);
        EXPECT_EQ(variants.GetVariant(i)->Segments().size(), 2u);
        EXPECT_EQ(variants.GetVariant(i)->FillHeight(), 4.25);
    }
    // Only the clearing of the variants list is heard (the stored index 0 holds once a variant is in).
    EXPECT_EQ(events.join(' '), QStringLiteral("selected"));
    // Comparing the bytes also catches what the field checks above cannot, such as a value written
    // at another place or in another width.
    EXPECT_EQ(SavedBytes(*culvert, 2), bytes);
}

// With three variants both a valid index 2 and the invalid -1 end as 0, because adding the first
// variant selects it after the stored index has been read.
TEST_F(CulvertRecord, TheFirstVariantAddedIsSelectedWhateverIndexWasStored) {
    const std::vector<QByteArray> three(3, Entry(TestConstructionGuid));
    EXPECT_EQ(Load(CulvertBytes(4, 2, three))->SelectedIndex(), 0);
    EXPECT_EQ(Load(CulvertBytes(4, -1, three))->SelectedIndex(), 0);
    // Without variants the stored index stays.
    EXPECT_EQ(Load(CulvertBytes(4, 2, {}))->SelectedIndex(), 2);
}

TEST_F(CulvertRecord, AConstructionTheLibraryLacksLoadsTheBaseClassAndKeepsItsGuid) {
    const QUuid unknown = QUuid::fromString(u"{0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9}");
    const QByteArray bytes = CulvertBytes(4, 0, {Entry(unknown), Entry(culvertguids::BaseNode)});
    TCulvert* culvert = Load(bytes);
    TCulvertVariant* variant = culvert->GetVariants().GetVariant(0);
    // Without a construction there is no derived class to make, yet the name is still read from
    // the record, so the user's data survive.
    EXPECT_EQ(typeid(*variant), typeid(TCulvertVariant));
    EXPECT_EQ(variant->Construction(), nullptr);
    EXPECT_EQ(variant->Name(), QStringLiteral("Вариант 1"));
    // Equal bytes mean that the unknown GUID is written back, so a culvert opened with a poorer
    // library and saved again still names its construction.
    EXPECT_EQ(SavedBytes(*culvert), bytes);

    // A variant made without construction is written with the no-construction GUID.
    TCulvert* fresh = FProject->GetCulverts().AddCulvert();
    fresh->GetVariants().AddVariant();
    const QByteArray entry =
        TBytes().Guid(culvertguids::BaseNode).Raw(SavedBytes(*fresh->GetVariants().GetVariant(0))).Data();
    // The variant entries close the culvert's record, so the only variant's entry must be its very
    // end.
    EXPECT_TRUE(SavedBytes(*fresh).endsWith(entry));
}

TEST_F(CulvertRecord, ObsoleteGuidsLoadThroughTheReplacingConstructionWithTheTableSettings) {
    QStringList calls;
    // Builds the hook for one step. It casts the variant to the test class, keeps the flag of
    // SetMonolithic on the variant itself and adds the call as text, so that the order of steps
    // can be compared too.
    auto record = [&calls](TObsoleteVariantStep step) {
        return [&calls, step](TCulvertVariant& variant, uint8_t flag) {
            TProjVariant& typed = ObsoleteVariantAs<TProjVariant>(variant, step);
            if (step == TObsoleteVariantStep::SetMonolithic)
                typed.Monolithic.push_back(flag);
            calls << QStringLiteral("%1(%2)").arg(ObsoleteVariantStepName(step)).arg(flag);
        };
    };
    // Hooks are keyed by the construction that replaces the obsolete type and by the step, not by
    // the GUID stored in the record. Several obsolete GUIDs therefore share one hook.
    const QUuid box = culvertguids::BoxCulvertConstruction179_94;
    const QUuid c187 = culvertguids::GofferedRoundCulvertConstruction187;
    const QUuid general = culvertguids::GofferedRoundCulvertConstructionGeneral;
    RegisterObsoleteVariantHook(box, TObsoleteVariantStep::SetMonolithic,
                                record(TObsoleteVariantStep::SetMonolithic));
    // Both steps get a hook for both constructions, although the rows of c187 expect only
    // SetNorthern: a needless SetSphericalBolts would then appear in the calls instead of failing.
    for (const QUuid& g : {c187, general}) {
        RegisterObsoleteVariantHook(g, TObsoleteVariantStep::SetNorthern,
                                    record(TObsoleteVariantStep::SetNorthern));
        RegisterObsoleteVariantHook(g, TObsoleteVariantStep::SetSphericalBolts,
                                    record(TObsoleteVariantStep::SetSphericalBolts));
    }
    // Each row gives the stored GUID, the construction expected in its place, the road kind and
    // hole height it must impose, and the hook calls in order, with the flag in brackets.
    const struct {
        const char16_t* Stored;
        QUuid Construction;
        uint8_t RoadKind;
        double HoleHeight;
        const char* Calls;
    } cases[] = {
        {u"{6027B945-EBAE-4598-A090-D2B506AEBAAE}", box, 0, 2.0, "SetMonolithic(0)"},
        {u"{8A1B2751-88F6-4C02-A326-DBDBE0890350}", box, 1, 2.0, "SetMonolithic(0)"},
        {u"{E6D763BE-8E2E-437E-B8A5-BD2867838427}", box, 0, 3.0, "SetMonolithic(0)"},
        {u"{7A88F77A-1CBC-4A29-BACA-E77DE54BD7C5}", box, 1, 3.0, "SetMonolithic(0)"},
        {u"{AADFF5F6-4547-4FA3-BC2B-844736085608}", c187, 0, 1.5, "SetNorthern(0)"},
        {u"{F47A0BD7-90B5-4991-A3C5-160349917EF9}", c187, 1, 1.5, "SetNorthern(0)"},
        {u"{DC4EC2E8-2280-4FB7-BBEE-9E572B941760}", general, 0, 1.5, "SetSphericalBolts(0) SetNorthern(0)"},
        {u"{4AAEE4FF-A3EB-4D60-8EBA-9336F18A0CC1}", general, 0, 1.5, "SetSphericalBolts(1) SetNorthern(0)"},
        {u"{A4B32CFC-8D87-4A23-8C0C-36C5091AD05A}", general, 1, 1.5, "SetSphericalBolts(0) SetNorthern(0)"},
        {u"{EB1AC42B-6274-477B-8762-A77C37FF2D70}", general, 1, 1.5, "SetSphericalBolts(1) SetNorthern(0)"},
    };
    for (const auto& c : cases) {
        // Emptied for each row, since the hooks go on adding to the same list.
        calls.clear();
        TVariantRecord record;
        record.RoadKind = uint8_t(1 - c.RoadKind); // the table's road kind wins over the record's
        TCulvert* culvert = Load(CulvertBytes(4, 0, {Entry(QUuid::fromString(c.Stored), record.Bytes(9))}));
        auto* variant = dynamic_cast<TProjVariant*>(culvert->GetVariants().GetVariant(0));
        ASSERT_NE(variant, nullptr);
        EXPECT_EQ(variant->Construction()->GetClassGUID(), c.Construction);
        // The record carried the opposite kind, for example 0 where the row says 1, so a match can
        // only come from the obsolete type's settings.
        EXPECT_EQ(variant->RoadKind(), c.RoadKind);
        EXPECT_EQ(variant->HoleHeight(), c.HoleHeight);
        EXPECT_EQ(calls.join(' '), QString::fromLatin1(c.Calls));
        // The settings reset the layout; the variant is written with the construction that replaced the
        // obsolete GUID.
        EXPECT_EQ(variant->CalcState(), 0);
        // The GUIDs are searched in the byte order used in the stream. The obsolete one must be
        // gone, so the next load takes the ordinary way without hooks.
        const QByteArray saved = SavedBytes(*culvert);
        EXPECT_TRUE(saved.contains(GuidToWindowsBytes(c.Construction)));
        EXPECT_FALSE(saved.contains(GuidToWindowsBytes(QUuid::fromString(c.Stored))));
    }
    // {8A1B2751-...}: precast walls.
    TCulvert* culvert =
        Load(CulvertBytes(4, 0, {Entry(QUuid::fromString(u"{8A1B2751-88F6-4C02-A326-DBDBE0890350}"))}));
    // A single 0 shows that the step ran once and reached this very variant.
    EXPECT_EQ(dynamic_cast<TProjVariant*>(culvert->GetVariants().GetVariant(0))->Monolithic,
              std::vector<int>{0});

    // The hooks refer to the local list of calls and must not outlive it. The next test also
    // counts on finding no hook for the box construction.
    UnregisterObsoleteVariantHook(box, TObsoleteVariantStep::SetMonolithic);
    for (const QUuid& g : {c187, general}) {
        UnregisterObsoleteVariantHook(g, TObsoleteVariantStep::SetNorthern);
        UnregisterObsoleteVariantHook(g, TObsoleteVariantStep::SetSphericalBolts);
    }
}

TEST_F(CulvertRecord, AnObsoleteGuidWithoutItsConstructionStepOrClassFailsWithAClearMessage) {
    const QByteArray bytes =
        CulvertBytes(4, 0, {Entry(QUuid::fromString(u"{8A1B2751-88F6-4C02-A326-DBDBE0890350}"))});
    const QUuid box = culvertguids::BoxCulvertConstruction179_94;

    // No hook for the step.
    EXPECT_EQ(ErrorOf([&] { Load(bytes); }),
              "Для конструкции {8571BB7C-DADF-4E42-8E1D-750469B8D3E8} не зарегистрирована операция "
              "SetMonolithic устаревшего типа трубы");

    // A hook for another variant class.
    class TOtherVariant : public TCulvertVariant {
        using TCulvertVariant::TCulvertVariant;
    };
    // The library makes a variant of another class, so the cast to the local class fails and its
    // error comes out of the load.
    RegisterObsoleteVariantHook(box, TObsoleteVariantStep::SetMonolithic, [](TCulvertVariant& v, uint8_t) {
        ObsoleteVariantAs<TOtherVariant>(v, TObsoleteVariantStep::SetMonolithic);
    });
    EXPECT_EQ(ErrorOf([&] { Load(bytes); }),
              "Вариант конструкции {8571BB7C-DADF-4E42-8E1D-750469B8D3E8} не поддерживает операцию "
              "SetMonolithic устаревшего типа трубы");

    // A library without the construction that replaced the GUID.
    const QString library = FDir.filePath("small/CulvertConstructions.ccl");
    // A library with the test construction alone, in a folder of its own, leaves the replacing
    // construction impossible to find.
    WriteLibrary(library, {TestConstructionGuid});
    TCulvertProject small(library);
    // Loaded by hand because Load adds its culverts to the fixture's project, whose library does
    // have the construction.
    TCulvert* culvert = small.GetCulverts().AddCulvert();
    TMemoryIStream stream(bytes);
    EXPECT_EQ(ErrorOf([&] { culvert->LoadFromStream(stream); }),
              "Библиотека конструкций не содержит конструкцию {8571BB7C-DADF-4E42-8E1D-750469B8D3E8}, "
              "заменившую устаревший тип трубы {8A1B2751-88F6-4C02-A326-DBDBE0890350}");
    // The failure comes before a variant is added, so no half-made one is left in the list.
    EXPECT_EQ(culvert->GetVariants().GetCount(), 0);
    UnregisterObsoleteVariantHook(box, TObsoleteVariantStep::SetMonolithic);
}

TEST_F(CulvertRecord, OlderRecordsCarryTheOlderVariantEntries) {
    // The stored index 5 is beyond the two variants, and the selection still ends at 0, as with
    // the current version.
    for (int32_t version : {1, 2, 3}) {
        TCulvert* culvert =
            Load(CulvertBytes(version, 5,
                              {LegacyEntry(version, TestConstructionGuid, QStringLiteral("Первый")),
                               LegacyEntry(version, culvertguids::BaseNode, QStringLiteral("Второй"))}));
        // The monolithic height is in the record from version 2 on; a culvert of version 1 gets 0.
        EXPECT_EQ(culvert->MonoliticHeight(), version >= 2 ? 0.12 : 0.0) << version;
        ASSERT_EQ(culvert->GetVariants().GetCount(), 2);
        TCulvertVariant* first = culvert->GetVariants().GetVariant(0);
        EXPECT_NE(dynamic_cast<TProjVariant*>(first), nullptr);
        EXPECT_EQ(first->Name(), QStringLiteral("Первый"));
        EXPECT_EQ(first->Comments(), QStringLiteral("старый"));
        EXPECT_EQ(first->InChannelPitching(), 2);
        EXPECT_EQ(first->Segments().size(), 2u);
        EXPECT_EQ(culvert->GetVariants().GetVariant(1)->Name(), QStringLiteral("Второй"));
        EXPECT_EQ(culvert->SelectedIndex(), 0);
        // Written again as the current record.
        TCulvert* again = Load(SavedBytes(*culvert));
        EXPECT_EQ(again->GetVariants().GetVariant(0)->Name(), QStringLiteral("Первый"));
        EXPECT_EQ(again->MonoliticHeight(), culvert->MonoliticHeight());
    }
}

TEST_F(CulvertRecord, DamagedRecordsFailCleanly) {
    // 5 and 0 are the nearest numbers outside the accepted versions 1 to 4.
    EXPECT_EQ(ErrorOf([&] { Load(CulvertBytes(5, 0, {})); }), Damaged);
    EXPECT_EQ(ErrorOf([&] { Load(CulvertBytes(0, 0, {})); }), Damaged);
    // A variant count beyond the bytes left.
    QByteArray bytes = CulvertBytes(4, 0, {});
    // Without variants the count is the last four bytes of the record. The largest positive int32
    // passes a test for negative counts, so it has to be compared with the bytes that remain.
    qToLittleEndian<int32_t>(0x7FFFFFFF, bytes.data() + bytes.size() - 4);
    EXPECT_EQ(ErrorOf([&] { Load(bytes); }), Damaged);
    // A point count beyond the bytes left.
    bytes = CulvertBytes(4, 0, {});
    // Looks for the number 24 followed by the count 3 and steps over the 24, which takes 4 bytes,
    // to land on the count itself.
    const qsizetype points = bytes.indexOf(TBytes().I32(24).I32(3).Data()) + 4;
    qToLittleEndian<int32_t>(0x7FFFFFFF, bytes.data() + points);
    // Unlike the variant count, this one is found out only when the reading of points runs past
    // the end, hence the other text.
    EXPECT_EQ(ErrorOf([&] { Load(bytes); }), "Stream read error");
    // Cut anywhere.
    const QByteArray whole = CulvertBytes(4, 0, {Entry(TestConstructionGuid), Entry(culvertguids::BaseNode)});
    // The loop ends one byte short of the whole record, so each prefix lacks something and has to
    // fail, the empty one included. A prefix that loaded would match neither text, and n in the
    // message tells where the cut was.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const std::string error = ErrorOf([&] { Load(whole.left(n)); });
        EXPECT_TRUE(error == Damaged || error == "Stream read error") << n << ": " << error;
    }
}
