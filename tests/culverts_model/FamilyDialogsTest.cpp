// The common registry of the families' layout choosers: a variant's question goes to the chooser of its
// construction's class, else of its family, and is a cancel without either.
#include "CulvertFixtures.h"

#include "culverts/model/CulvertsFamilyDialogs.h"

#include <gtest/gtest.h>

#include <vector>

using namespace culverttest;

namespace {

const QUuid OwnClass = QUuid::fromString(u"{9D3F0A67-2E41-4C8B-B5A0-71E3C4D2F608}");
const QString Family = QStringLiteral("stand-in");

class TOwnClassConstruction : public TRuleConstruction {
public:
    QUuid GetClassGUID() const override { return OwnClass; }
};

// Answers Answer, keeping every question it was asked.
class TRecordingChooser : public ICulvertLayoutChooser {
public:
    explicit TRecordingChooser(std::optional<int32_t> answer) : Answer(answer) {}
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override {
        Asked.push_back(question);
        return Answer;
    }
    std::optional<int32_t> Answer;
    std::vector<TCulvertLayoutQuestion> Asked;
};

class FamilyDialogsTest : public ::testing::Test {
protected:
    void TearDown() override {
        SetCulvertLayoutChooser(Family, nullptr);
        SetCulvertLayoutChooser(OwnClass, nullptr);
    }
    TTestProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
};

} // namespace

TEST_F(FamilyDialogsTest, TheClassChooserComesBeforeTheFamilyChooser) {
    TOwnClassConstruction construction;
    TCulvertVariant* v = construction.CreateVariant(Culvert->GetVariants());
    const TCulvertLayoutQuestion question = CulvertLayoutQuestion(*v, Family, 2, 7);
    EXPECT_EQ(question.Construction, OwnClass);
    EXPECT_EQ(question.Family, Family);
    EXPECT_EQ(question.Kind, 2);
    EXPECT_EQ(question.Argument, 7);

    // Nobody to ask: a cancel.
    EXPECT_EQ(AskCulvertLayout(question), std::nullopt);

    TRecordingChooser family(4), own(std::nullopt);
    EXPECT_EQ(SetCulvertLayoutChooser(Family, &family), nullptr);
    EXPECT_EQ(AskCulvertLayout(question), 4);
    EXPECT_EQ(SetCulvertLayoutChooser(OwnClass, &own), nullptr);
    EXPECT_EQ(FindCulvertLayoutChooser(OwnClass, Family), &own);
    // The class's chooser answers, a cancel included; the family's is not asked.
    EXPECT_EQ(AskCulvertLayout(question), std::nullopt);
    ASSERT_EQ(own.Asked.size(), 1u);
    EXPECT_EQ(own.Asked[0].Kind, 2);
    EXPECT_EQ(own.Asked[0].Argument, 7);
    EXPECT_EQ(family.Asked.size(), 1u);

    // Another class of the family, and the family's after the class's chooser goes.
    EXPECT_EQ(FindCulvertLayoutChooser(QUuid(), Family), &family);
    EXPECT_EQ(FindCulvertLayoutChooser(OwnClass, QStringLiteral("other")), &own);
    EXPECT_EQ(SetCulvertLayoutChooser(OwnClass, nullptr), &own);
    EXPECT_EQ(AskCulvertLayout(question), 4);
    EXPECT_EQ(family.Asked.size(), 2u);
    EXPECT_EQ(SetCulvertLayoutChooser(Family, nullptr), &family);
    EXPECT_EQ(FindCulvertLayoutChooser(OwnClass, Family), nullptr);
}

TEST_F(FamilyDialogsTest, AVariantWithoutConstructionAsksItsFamily) {
    TRuleConstruction construction;
    TCulvertVariant* v = construction.CreateVariant(Culvert->GetVariants());
    v->SetConstruction(nullptr);
    const TCulvertLayoutQuestion question = CulvertLayoutQuestion(*v, Family, 0);
    EXPECT_TRUE(question.Construction.isNull());
    TRecordingChooser family(1);
    SetCulvertLayoutChooser(Family, &family);
    EXPECT_EQ(AskCulvertLayout(question), 1);
    EXPECT_EQ(AskCulvertLayout({QUuid(), QStringLiteral("other"), 0, 0}), std::nullopt);
}
