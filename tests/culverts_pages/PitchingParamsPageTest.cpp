// The slope and channel pitching page: the five lists built from the construction's types, the common
// choice and "Другое", loading, saving and validation.
#include "PagesFixtures.h"

#include "culverts/pages/FrameCulvertVariantPitchingParams.h"
#include "support/TestSupport.h"

using namespace pagestest;
using testsupport::ErrorOf;

namespace {

// The one message this page gives when a zone has no pitching chosen.
const QString BadPitching = QStringLiteral("Неверно задан тип укрепления");

class PitchingParamsPageTest : public PagesTest {
protected:
    TFrameCulvertVariantPitchingParams Page;

    // None, monolithic concrete, plates П1 and rock fill offered; one hole of 1.5 m.
    void Prepare() {
        Construction.Pitchings = TPitchings{PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1),
                                            PitchingTypeToStr(3)};
        Page.SetConstruction(&Construction);
        Page.SetHoleSize(1.5);
        Page.SetHoleCount(1);
    }
    // The order is inlet channel, inlet slope, outlet channel, outlet slope, and ZonesEnabled
    // keeps the same one, so expected values can be compared side by side. A zone with no choice
    // gives -2, which differs from -1, the type for no pitching at all.
    std::vector<int32_t> Zones() {
        return {Page.GetInChannelPitching(), Page.GetInSlopePitching(), Page.GetOutChannelPitching(),
                Page.GetOutSlopePitching()};
    }
    std::vector<bool> ZonesEnabled() const {
        return {Page.cbPitchingInChannel->isEnabled(), Page.cbPitchingInSlope->isEnabled(),
                Page.cbPitchingOutChannel->isEnabled(), Page.cbPitchingOutSlope->isEnabled()};
    }
};

} // namespace

TEST_F(PitchingParamsPageTest, BeforeASizeArrivesTheListsAreEmptyAndInvalid) {
    EXPECT_EQ(Page.Caption(), QStringLiteral("Укрепление откосов и русла"));
    EXPECT_EQ(Page.HoleSize(), 0);
    EXPECT_EQ(Page.HoleCount(), 1);
    Page.SetConstruction(&Construction);
    // The hole count alone does not fill the lists: the size is still 0, so they stay empty and
    // disabled.
    Page.SetHoleCount(2);
    EXPECT_EQ(Page.cbPitchingType->count(), 0);
    EXPECT_EQ(Page.cbPitchingInChannel->count(), 0);
    EXPECT_EQ(ZonesEnabled(), std::vector<bool>({false, false, false, false}));
    QString message;
    Page.Validate(message);
    EXPECT_EQ(message, BadPitching);
    EXPECT_EQ(Zones(), std::vector<int32_t>({-2, -2, -2, -2}));
}

// Rock fill, type 3, is meant for channels: the slope lists have three entries and the channel
// lists four. The common list names it as a channel choice and closes with "Другое" for mixed
// zones.
TEST_F(PitchingParamsPageTest, ListsOfTheOfferedTypes) {
    Prepare();
    const QStringList slopes = {PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1)};
    EXPECT_EQ(Items(Page.cbPitchingInSlope), slopes);
    EXPECT_EQ(Items(Page.cbPitchingOutSlope), slopes);
    EXPECT_EQ(Items(Page.cbPitchingInChannel), slopes + QStringList{PitchingTypeToStr(3)});
    EXPECT_EQ(Items(Page.cbPitchingOutChannel), slopes + QStringList{PitchingTypeToStr(3)});
    EXPECT_EQ(Items(Page.cbPitchingType),
              QStringList({"Все без укрепления", "Все монолитным бетоном", "Все плитами П1",
                           "Каменная наброска (русло)", "Другое"}));
    // Nothing chosen yet: the four zones agree on no choice, and so does the common list.
    EXPECT_EQ(Page.cbPitchingType->currentIndex(), -1);
    QString message;
    Page.Validate(message);
    EXPECT_EQ(message, BadPitching);
}

// Indexes in the common list are not type codes. The list starts with type -1, so index 2 means
// type 1, while index 3 is rock fill, whose code is also 3.
TEST_F(PitchingParamsPageTest, TheCommonChoiceSetsTheZones) {
    Prepare();
    Choose(Page.cbPitchingType, 2); // "Все плитами П1"
    EXPECT_EQ(Zones(), std::vector<int32_t>({1, 1, 1, 1}));
    EXPECT_EQ(ZonesEnabled(), std::vector<bool>({false, false, false, false}));
    QString message = QStringLiteral("x");
    Page.Validate(message);
    EXPECT_TRUE(message.isEmpty());

    // Rock fill sets both channels and leaves the slopes editable with their own choice.
    Choose(Page.cbPitchingType, 3);
    // The slopes still hold type 1 from the previous choice, since rock fill writes to the
    // channels alone.
    EXPECT_EQ(Zones(), std::vector<int32_t>({3, 1, 3, 1}));
    EXPECT_EQ(ZonesEnabled(), std::vector<bool>({false, true, false, true}));

    Choose(Page.cbPitchingType, 4); // "Другое"
    // "Другое" changes no value: it takes over the four zones as they are and unlocks them all.
    EXPECT_EQ(Zones(), std::vector<int32_t>({3, 1, 3, 1}));
    EXPECT_EQ(ZonesEnabled(), std::vector<bool>({true, true, true, true}));
}

TEST_F(PitchingParamsPageTest, LoadingChoosesTheCommonEntry) {
    TCulvert* culvert = MakeCulvert();
    TCulvertVariant* v = MakeVariant(culvert);
    // The lists must already offer the types when the variant is loaded, or its codes would have
    // no entries to select.
    Prepare();
    // Rock fill is recognised by the two channels, so the slopes may differ (1 and -1). In the
    // third case the channels agree on 0 but the slopes have 1, so no common entry fits and
    // "Другое" is chosen. The same page takes the cases in turn, so each load must also undo the
    // enabled state of the one before.
    const struct {
        int32_t InChannel, InSlope, OutChannel, OutSlope;
        const char* Common;
        std::vector<bool> Enabled;
    } cases[] = {
        {0, 0, 0, 0, "Все монолитным бетоном", {false, false, false, false}},
        {3, 1, 3, -1, "Каменная наброска (русло)", {false, true, false, true}},
        {0, 1, 0, 1, "Другое", {true, true, true, true}},
        {-1, -1, -1, -1, "Все без укрепления", {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Common);
        v->SetInChannelPitching(c.InChannel);
        v->SetInSlopePitching(c.InSlope);
        v->SetOutChannelPitching(c.OutChannel);
        v->SetOutSlopePitching(c.OutSlope);
        Page.LoadFromVariant(v);
        EXPECT_EQ(Selected(Page.cbPitchingType), QString::fromUtf8(c.Common));
        EXPECT_EQ(Zones(), std::vector<int32_t>({c.InChannel, c.InSlope, c.OutChannel, c.OutSlope}));
        EXPECT_EQ(ZonesEnabled(), c.Enabled);
    }
    // Anything else than a variant is ignored.
    EXPECT_EQ(ErrorOf([&] { Page.LoadFromVariant(culvert); }), "<no exception>");
    // Loading passes over a foreign object, but saving to one raises an error, since the user's
    // choices would otherwise be lost unnoticed.
    EXPECT_EQ(ErrorOf([&] { Page.SaveToVariant(culvert); }), "Неверно задан объект");
}

// Before the refill the zones are 3, 1, 3, 0. With type 3 gone both channels fall to -2, and the
// slopes keep 1 and 0, which are still offered.
TEST_F(PitchingParamsPageTest, RefillKeepsTheChoicesStillOffered) {
    Prepare();
    Choose(Page.cbPitchingType, 3);
    Page.SetInSlopePitching(1);
    Page.SetOutSlopePitching(0);
    // Without rock fill the channels lose their choice; the slopes keep theirs.
    Construction.Pitchings = TPitchings{PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1)};
    // Changing the construction's offer does not reach the page by itself. The new road kind makes
    // it ask for the types again, and further down the culvert kind does the same.
    Page.SetRoadKind(1);
    EXPECT_EQ(Page.RoadKind(), 1);
    EXPECT_EQ(Zones(), std::vector<int32_t>({-2, 1, -2, 0}));
    EXPECT_EQ(Selected(Page.cbPitchingType), QStringLiteral("Другое"));
    // A single type offered is chosen everywhere.
    Construction.Pitchings = TPitchings{PitchingTypeToStr(0)};
    Page.SetCulvertKind(1);
    // With one type on offer there is nothing to choose, so it replaces both the empty channels
    // and the slope's type 1, which is no longer in the list.
    EXPECT_EQ(Zones(), std::vector<int32_t>({0, 0, 0, 0}));
    EXPECT_EQ(Selected(Page.cbPitchingType), QStringLiteral("Все монолитным бетоном"));
    // A failing refill through the road kind is swallowed.
    Construction.Pitchings = TPitchings{QStringLiteral("no such type")};
    // Kind 0 differs from the 1 set above, so this is a real change, and the unknown type name
    // must not let an exception out of the setter.
    EXPECT_EQ(ErrorOf([&] { Page.SetRoadKind(0); }), "<no exception>");
}

TEST_F(PitchingParamsPageTest, SavingWritesOnlyChangedZones) {
    TCulvert* culvert = MakeCulvert();
    TCulvertVariant* v = MakeVariant(culvert);
    Prepare();
    Page.LoadFromVariant(v);
    QStringList events;
    v->OnInChannelPitchingChange = [&](TCulvertVariant*) { events << "InChannel"; };
    v->OnInSlopePitchingChange = [&](TCulvertVariant*) { events << "InSlope"; };
    v->OnOutChannelPitchingChange = [&](TCulvertVariant*) { events << "OutChannel"; };
    v->OnOutSlopePitchingChange = [&](TCulvertVariant*) { events << "OutSlope"; };
    Page.SaveToVariant(v);
    EXPECT_TRUE(events.isEmpty());
    // All zones are 0 after the load. Rock fill turns the channels to 3 and leaves the slopes at
    // 0, so the save fires two events, inlet before outlet.
    Choose(Page.cbPitchingType, 3);
    Page.SaveToVariant(v);
    EXPECT_EQ(events, QStringList({"InChannel", "OutChannel"}));
    EXPECT_EQ(v->InChannelPitching(), 3);
    EXPECT_EQ(v->OutChannelPitching(), 3);
}

TEST_F(PitchingParamsPageTest, Picture) {
    TCulvert* culvert = MakeCulvert();
    Prepare();
    TCulvertVariant* v = MakeVariant(culvert);
    // One slope differs from the other zones, so the picture shows a mixed choice and not a common
    // one.
    v->SetInSlopePitching(1);
    Page.LoadFromVariant(v);
    SaveArtefact(&Page, QStringLiteral("pitching-params-page"));
}
