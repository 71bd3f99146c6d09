// The series 1484 pipe on the library the build compiles and installs, loaded with the program's
// registrations: every case the construction offers is served by every getter; and the round pipes'
// hydraulics through the series' variant.
#include "Round1484Fixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

using namespace round1484test;

namespace {

// The library loaded with the program's registrations; with Hooks, the series' construction makes the
// test's variants (whose data the test sets around the setters' guards).
std::unique_ptr<TCulvertConstructions> ShippedLibrary(bool hooks) {
    return hooks ? LoadShippedTestLibrary() : familytest::LoadShippedLibrary();
}

TEST(Round1484ShippedLibrary, ServesEveryGetterOfEveryOfferedCase) {
    EXPECT_NE(dynamic_cast<TRoundCulvertConstruction1484*>(
                  ShippedLibrary(false)->FindChild(culvertguids::RoundCulvertConstruction1484)),
              nullptr);
    const std::unique_ptr<TCulvertConstructions> library = ShippedLibrary(true);
    auto* c = dynamic_cast<TTestConstruction1484*>(library->FindChild(culvertguids::RoundCulvertConstruction1484));
    ASSERT_NE(c, nullptr);
    int cases = 0;
    for (uint8_t kind : {uint8_t(0), uint8_t(1)})
        for (int32_t regime = 0; regime < 3; ++regime)
            for (const QString& basisText : c->GetBasisTypes(regime, kind, 30.0, false)) {
                const int32_t basis = StrToBasisType(basisText);
                for (int32_t n = 1; n <= 3; ++n)
                    for (double d : c->GetHoleHeights(n, regime, 0.003, 30.0, basis, kind, false)) {
                        const double fill = c->GetMaxFillHeight(basis, kind, d);
                        if (fill <= 0)
                            continue;
                        std::vector<int32_t> heads;
                        for (const QString& text : c->GetHeadTypes(n, regime, d, 0.003, 0, true, kind, false))
                            heads.push_back(StrToHeadType(text));
                        for (int32_t head : heads) {
                            std::unique_ptr<TCulvertVariant> owned = c->CreateVariant();
                            auto* v = static_cast<TTestVariant1484*>(owned.get());
                            v->Force(kind, basis, n, d, head, head, fill);
                            SCOPED_TRACE(QStringLiteral("kind %1 basis %2 n %3 D %4 head %5")
                                             .arg(kind).arg(basis).arg(n).arg(d).arg(head)
                                             .toStdString());
                            ++cases;
                            const double values[] = {
                                v->GetWallThickness(),       v->GetFoundationDepth(),
                                v->GetInletHeadWidth(),      v->GetOutletHeadWidth(),
                                v->GetInletHeadLength(),     v->GetOutletHeadLength(),
                                v->GetInletHeadSetback(),    v->GetOutletHeadSetback(),
                                v->GetInletFootingLength(),  v->GetOutletFootingLength(),
                                v->GetInletFootingDepth(),   v->GetOutletFootingDepth(),
                                v->GetInletOverallWidth(),   v->GetOutletOverallWidth(),
                                v->GetInletStructureHeight(), v->GetOutletStructureHeight()};
                            for (double value : values)
                                EXPECT_TRUE(std::isfinite(value) && value > 0) << value;
                            TLibraryRow pipe(12);
                            EXPECT_NO_THROW(v->FindPipeRecord(pipe, head));
                        }
                    }
            }
    EXPECT_GT(cases, 100);
}

TEST(Round1484Hydraulics, CriticalDepthOfTheRoundPipe) {
    TProject1484 project;
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetPassing(0);
    culvert->SetExpense(3.0);
    TTestConstruction1484 construction;
    auto* v = static_cast<TTestVariant1484*>(construction.CreateVariant(culvert->GetVariants()));
    v->Force(0, 1, 1, 1.25);
    const double hc = v->GetCriticalDepth();
    // Our own bisection of A³/B = q²/9.8 on the circle of 0.625 m, far past any stop rule.
    const double r = 0.625, target = 3.0 * 3.0 / 9.8;
    auto f = [&](double y) {
        const double a = r * r * std::acos((r - y) / r) - (r - y) * std::sqrt(2 * r * y - y * y);
        const double b = 2 * std::sqrt(2 * r * y - y * y);
        return a * a * a / b - target;
    };
    double lo = 1e-9, hi = 2 * r - 1e-9;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (f(mid) < 0 ? lo : hi) = mid;
    }
    // The pipe's depth stops where the function is within 0.001 of its target, or within 0.001 of the
    // previous midpoint (so within 0.002 of the root).
    EXPECT_TRUE(std::fabs(f(hc)) < 0.001 || std::fabs(hc - lo) < 0.002) << hc << " " << lo;
    EXPECT_NEAR(hc, lo, 0.01);
    EXPECT_GT(hc, 0.9);
}

} // namespace
