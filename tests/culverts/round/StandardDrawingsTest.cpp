// The standard round pipe's longitudinal section on the shipped library, recorded through the
// builder's observer: what the structure adds after the base drawing.
#include "StandardFixture.h"

#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

class StandardDrawingsTest : public ::testing::Test {
protected:
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    TStdTestVariant* V = nullptr;
    TDrawing Drawing;
    std::unique_ptr<TDwgMaker> Maker;
    std::vector<TDwgMakerCall> Calls;

    void SetUp() override {
        Project.Library = LoadStandardLibrary();
        Culvert = Culverts.AddCulvert();
        Culvert->AddEgSectionPoint(-30, 100, 0);
        Culvert->AddEgSectionPoint(30, 100, 0);
        Culvert->AddFgSectionPoint(-20, 100, 0);
        Culvert->AddFgSectionPoint(-6, 106, 258); // the road edges
        Culvert->AddFgSectionPoint(0, 106, 0);
        Culvert->AddFgSectionPoint(6, 106, 259);
        Culvert->AddFgSectionPoint(20, 100, 0);
        Drawing.Clear();
        Maker = std::make_unique<TDwgMaker>(&Drawing);
        Maker->TextHeight = 2.5;
        Maker->Observer = [this](const TDwgMakerCall& call) { Calls.push_back(call); };
    }
    // A normal-kind pipe of one 1.0 m line on foundation Basis, normal heads, level tray, the left end
    // 20 m and the right end 12 m from the axis, no pitching.
    TStdTestVariant* Make(int32_t basis, const TCulvertSegments& segments) {
        auto* construction = dynamic_cast<TStdTestConstruction*>(
            Project.Library->FindChild(roundguids::RoundCulvertConstruction));
        V = static_cast<TStdTestVariant*>(construction->CreateVariant(Culvert->GetVariants()));
        V->Force(basis, 1, 1.0, 0, 0);
        V->ForceFill(5.0);
        V->PutChannel(100);
        V->Gradient = 0;
        V->InletEndOffset = 20;
        V->OutletEndOffset = 12;
        V->SetInSlopePitching(-1);
        V->SetOutSlopePitching(-1);
        V->SetInChannelPitching(-1);
        V->SetOutChannelPitching(-1);
        V->ForceSegments(segments);
        return V;
    }
    // The calls the base drawing makes, so that a test looks only at what follows them.
    size_t BaseCalls() {
        TCadFrame rect{};
        Calls.clear();
        V->TReconstructingCulvertVariant::DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01);
        const size_t n = Calls.size();
        Calls.clear();
        return n;
    }
    std::vector<TDwgMakerCall> Own(size_t base) const {
        return {Calls.begin() + std::ptrdiff_t(std::min(base, Calls.size())), Calls.end()};
    }
    void Draw() {
        TCadFrame rect{};
        V->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01);
    }
    // The "Text" calls whose text is a number: the tray level marks.
    static std::vector<double> LevelMarkXs(const std::vector<TDwgMakerCall>& calls) {
        std::vector<double> xs;
        for (const TDwgMakerCall& c : calls) {
            bool number = false;
            c.Text.toDouble(&number);
            if (QLatin1String(c.Name) == QLatin1String("Text") && number)
                xs.push_back(c.Args[0] + 2.5 * c.Text.size()); // the shelf's right end
        }
        return xs;
    }
    static int Texts(const std::vector<TDwgMakerCall>& calls, const QString& text) {
        int n = 0;
        for (const TDwgMakerCall& c : calls)
            n += c.Text == text;
        return n;
    }
};

TEST_F(StandardDrawingsTest, AnEmptyDesignSectionDrawsNothingNotEvenTheBase) {
    Make(1, {{4.01, 3, 0}});
    Culvert->ClearFgSection();
    TCadFrame rect{1, 2, 3, 4};
    V->DrawLongSection(*Maker, rect, 10, 20, 0.01, 0.01);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(rect.Left, 10);
    EXPECT_EQ(rect.Top, 20);
    EXPECT_EQ(rect.Right, 10);
    EXPECT_EQ(rect.Bottom, 20);
}

// Three 4.01 m sections: two links each, level marks at s + 1 and s + 3.01 of every section, the link
// and block marks only on the first.
TEST_F(StandardDrawingsTest, ThreeSectionsOfFourMetresTwoLinksEachAndMarksOnTheFirst) {
    Make(1, {{4.01, 3, 0}});
    const size_t base = BaseCalls();
    Draw();
    const std::vector<TDwgMakerCall> own = Own(base);
    const double g = 0.03, s1 = -20 + V->GetHeadSetback(0) + 1.7 + g;
    std::vector<std::pair<double, double>> expected;
    for (int k = 0; k < 3; ++k) {
        const double s = s1 + k * (4.01 + g);
        expected.emplace_back(s, 2);
        expected.emplace_back(s + 2.01, 2);
    }
    ASSERT_EQ(V->Links.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(V->Links[k].first, expected[k].first, 1e-9) << k;
        EXPECT_EQ(V->Links[k].second, expected[k].second) << k;
    }
    // Marks: at 10 mm per metre the text's left end stands TW left of X0 + 10·s.
    const std::vector<double> xs = LevelMarkXs(own);
    ASSERT_EQ(xs.size(), 6u);
    for (size_t k = 0; k < xs.size(); ++k) {
        EXPECT_NEAR(xs[k] - xs[0], 10 * (expected[k].first - expected[0].first), 1e-6) << k;
    }
    TLibraryRow link(TRoundCulvertVariant::LinkRowSize);
    V->FindLinkRecord(link);
    const auto mark = [&](int index) {
        return CharFieldToStr(reinterpret_cast<const uint8_t*>(link.Bytes().constData()) + 252 + 19 * index,
                              15);
    };
    EXPECT_EQ(Texts(own, mark(2)), 1); // the 2 m link
    EXPECT_EQ(Texts(own, mark(3)), 1); // the blocks of its first part
    EXPECT_EQ(Texts(own, mark(4)), 1); // and of its second
}

TEST_F(StandardDrawingsTest, ShortSectionsAreDrawnAsThreeMetresAndTooLongOnesRaise) {
    Make(0, {{2.0, 1, 0}});
    Draw();
    ASSERT_EQ(V->Links.size(), 1u);
    EXPECT_EQ(V->Links[0].second, 3);

    Make(0, {{3.0, 1, 0}, {6.0, 1, 0}});
    Calls.clear();
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { V->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01); }),
              std::string("Секций длиной 6 не существует"));
    EXPECT_EQ(V->Links.size(), 1u);
    EXPECT_FALSE(Calls.empty());
}

} // namespace
