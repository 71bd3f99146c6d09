// The works table of each round kind prints the precast concrete its block specification lists for the
// same variant: on the installation's library, the concrete columns of the works (links, precast
// foundations, head blocks) sum to the concrete of the blocks the specification counts, within rounding.
// A long-length pipe's works count the links of its own kind.
#include "HatsFixture.h"
#include "LongFixture.h"
#include "StandardFixture.h"
#include "UnfoundationFixture.h"
#include "support/RecordedDrawing.h"

#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

using namespace roundtest;

namespace {

// A block specification table as the reports make it.
std::unique_ptr<TArray> Specification() {
    auto table = std::make_unique<TArray>(73, nullptr);
    table->SetRecStructure(
        QStringLiteral("(NUM,C,4),(MARK,C,15),(SIZE,C,20),(NAME,C,26),(KIND,N,8),(COUNT,N,8);"));
    return table;
}

// The concrete of the blocks a specification lists: each row's block volume (byte 45 of the block's
// 65-byte row, after the row number) times its count; of the kinds in Kinds (all when empty).
double SpecifiedConcrete(const TArray& spec, std::initializer_list<int32_t> kinds = {}) {
    double total = 0;
    QByteArray record(spec.RecSize(), '\0');
    for (int32_t i = 0; i < spec.RowCount(); ++i) {
        spec.GetRecord(i, record.data());
        const int32_t kind = qFromLittleEndian<int32_t>(record.constData() + 4 + 61);
        if (kinds.size() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            continue;
        total += qFromLittleEndian<double>(record.constData() + 4 + 45) *
                 qFromLittleEndian<int32_t>(record.constData() + 69);
    }
    return total;
}

// The concrete of the blocks whose marks begin with Prefix.
double SpecifiedConcreteOf(const TArray& spec, const QString& prefix) {
    double total = 0;
    QByteArray record(spec.RecSize(), '\0');
    for (int32_t i = 0; i < spec.RowCount(); ++i) {
        spec.GetRecord(i, record.data());
        if (CharFieldToStr(reinterpret_cast<const uint8_t*>(record.constData()) + 4, 15).startsWith(prefix))
            total += qFromLittleEndian<double>(record.constData() + 4 + 45) *
                     qFromLittleEndian<int32_t>(record.constData() + 69);
    }
    return total;
}

// The wings a specification lists: a head has a left and a right wing, so every wing mark of the left hand
// ("Л", the last one in the mark: "ОВ3Л", "ОД160Л.28") has its right twin ("П" in its place) listed as many
// times. Returns the faults and counts the left wing rows in Pairs.
std::vector<std::string> WingHandFaults(const TArray& spec, int32_t& pairs) {
    std::map<QString, int32_t> counts;
    QByteArray record(spec.RecSize(), '\0');
    for (int32_t i = 0; i < spec.RowCount(); ++i) {
        spec.GetRecord(i, record.data());
        const QString mark = CharFieldToStr(reinterpret_cast<const uint8_t*>(record.constData()) + 4, 15).trimmed();
        counts[mark] += qFromLittleEndian<int32_t>(record.constData() + 69);
    }
    std::vector<std::string> faults;
    pairs = 0;
    for (const auto& [mark, count] : counts) {
        const qsizetype hand = mark.lastIndexOf(QChar(0x041B)); // "Л"
        if (!mark.startsWith(QStringLiteral("О")) || hand < 0)
            continue;
        QString right = mark;
        right[hand] = QChar(0x041F); // "П"
        ++pairs;
        const auto twin = counts.find(right);
        if (twin == counts.end() || twin->second != count)
            faults.push_back(mark.toStdString() + " x " + std::to_string(count) + " without as many " +
                             right.toStdString());
    }
    return faults;
}

// The long-length kind Index (0 to 8) of Project's library as a variant of Culvert whose pit and frost
// deepening are fixed (10 m³ and none); null when the library lacks it.
TLongTestVariant* LongVariant(TRoundProject& project, TCulvert& culvert, int index) {
    auto* construction = dynamic_cast<TLongTestConstruction*>(
        project.Library->FindChild(roundguids::LongLengthRoundCulvertConstructions[index]));
    if (!construction)
        return nullptr;
    auto* v = static_cast<TLongTestVariant*>(construction->CreateVariant(culvert.GetVariants()));
    v->PitVolume = 10.0;
    v->Frost = 0;
    return v;
}

// Column Column (from 1) of the single works row.
double Column(const TArray& works, int32_t column) {
    QByteArray record(works.RecSize(), '\0');
    works.GetRecord(0, record.data());
    return qFromLittleEndian<double>(record.constData() + 8 * (column - 1));
}

TEST(WorksAgainstSpecification, StandardKindsPrintTheirBlocksConcrete) {
    TRoundProject project;
    project.Library = LoadStandardLibrary();
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    for (const QUuid& guid : {roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstruction2175,
                              roundguids::RoundCulvertConstructionRailway}) {
        auto* construction = dynamic_cast<TStdTestConstruction*>(project.Library->FindChild(guid));
        ASSERT_NE(construction, nullptr);
        const bool rail = construction->IsRail();
        auto* v = static_cast<TStdTestVariant*>(construction->CreateVariant(culvert->GetVariants()));
        v->PitVolume = 10.0;
        v->Frost = 0;
        for (const int32_t basis : rail ? std::vector<int32_t>{1, 3} : std::vector<int32_t>{0, 1, 3}) {
            for (const int32_t holes : {1, 2}) {
                SCOPED_TRACE(construction->GetName().toStdString() + " basis " + std::to_string(basis) + " holes " +
                             std::to_string(holes));
                v->Force(basis, holes, 1.25, 1, rail ? 1 : 0);
                v->ForceFill(5.0);
                v->ForceSegments(basis == 0 ? TCulvertSegments{{3.0, 4, 0}}
                                            : TCulvertSegments{{3.0, 2, 0}, {4.01, 1, 0}, {5.01, 1, 0}});
                TArray works(8 * (rail ? 24 : 31), nullptr);
                v->FillWorksQuantities(works);
                ASSERT_EQ(works.RowCount(), 1);
                const auto spec = Specification();
                v->FillBlockSpecification(*spec);
                // Links (column 3), the precast foundation under them (4) and under the heads (5), the
                // head links and wings (8).
                EXPECT_NEAR(Column(works, 3), SpecifiedConcrete(*spec, {3}), 0.01 * holes);
                EXPECT_NEAR(Column(works, 8), SpecifiedConcrete(*spec, {1, 2}), 0.01);
                EXPECT_NEAR(Column(works, 4) + Column(works, 5), SpecifiedConcrete(*spec, {0}), 0.01 * holes);
                const double printed = Column(works, 3) + Column(works, 4) + Column(works, 5) + Column(works, 8);
                EXPECT_NEAR(printed, SpecifiedConcrete(*spec), 0.01 * holes);
                EXPECT_GT(printed, 0);
            }
        }
    }
}

TEST(WorksAgainstSpecification, LongLengthKindsPrintTheirOwnLinks) {
    TRoundProject project;
    project.Library = LoadLongLibrary();
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    std::map<int, double> linkConcrete;
    for (int index = 0; index < 9; ++index) {
        TLongTestVariant* v = LongVariant(project, *culvert, index);
        ASSERT_NE(v, nullptr) << index;
        const TCulvertConstruction* construction = v->Construction();
        for (const auto& [basis, holes] : {std::pair{0, 3}, std::pair{1, 2}, std::pair{3, 1}, std::pair{3, 3}}) {
            SCOPED_TRACE(construction->GetName().toStdString() + " basis " + std::to_string(basis) + " holes " +
                         std::to_string(holes));
            v->Force(basis, holes, 1.2, 4.0);
            v->ForceSegments({{5.0, 6, 0}});
            TArray works(8 * 27, nullptr);
            v->FillWorksQuantities(works);
            ASSERT_EQ(works.RowCount(), 1);
            const auto spec = Specification();
            v->FillBlockSpecification(*spec);
            // Links (column 3), the precast foundation (4) and the portals and wings (8).
            EXPECT_NEAR(Column(works, 3), SpecifiedConcrete(*spec, {3}), 0.01);
            EXPECT_NEAR(Column(works, 3) + Column(works, 4) + Column(works, 8), SpecifiedConcrete(*spec), 0.01);
            int32_t pairs = 0;
            for (const std::string& fault : WingHandFaults(*spec, pairs))
                ADD_FAILURE() << fault;
            EXPECT_GE(pairs, 1);
            if (basis == 1)
                linkConcrete[index] = Column(works, 3);
        }
    }
    // The flat-soled kinds (ТП, ТБП, ТСП, ТФП) carry more concrete in their links than the round ones.
    for (int flat : {1, 2, 3, 4, 8})
        for (int round : {0, 5, 6, 7})
            EXPECT_GT(linkConcrete[flat], linkConcrete[round] + 1.0) << flat << " " << round;
}

TEST(WorksAgainstSpecification, PipeWithoutFoundationPrintsItsBlocksConcrete) {
    TRoundProject project;
    project.Library = LoadRoundLibraryWith({roundguids::UnfoundationRoundCulvertConstruction},
                                           [](const QUuid&) { return std::make_unique<TUnfTestConstruction>(); });
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    auto* construction = dynamic_cast<TUnfTestConstruction*>(
        project.Library->FindChild(roundguids::UnfoundationRoundCulvertConstruction));
    ASSERT_NE(construction, nullptr);
    auto* v = static_cast<TUnfTestVariant*>(construction->CreateVariant(culvert->GetVariants()));
    v->PitVolume = 10.0;
    v->Frost = 0;
    for (const auto& [d, inlet, outlet] : {std::tuple{0.75, 0, 0}, std::tuple{1.0, 1, 0}, std::tuple{1.5, 1, 1}}) {
        SCOPED_TRACE(d);
        v->Force(d, inlet, outlet);
        v->ForceFill(2.0);
        v->ForceSegments({{3.0, 5, 0}, {2.0, 1, 0}});
        // The works count the pipe's length with its joints: 17 m of links in 17 m of pipe here.
        v->SectionsLength = 17.0;
        TArray works(8 * 17, nullptr);
        v->FillWorksQuantities(works);
        ASSERT_EQ(works.RowCount(), 1);
        const auto spec = Specification();
        v->FillBlockSpecification(*spec);
        // The links (column 3) and the head sections' precast blocks (11).
        EXPECT_NEAR(Column(works, 3), SpecifiedConcreteOf(*spec, QStringLiteral("ЗКБ")), 0.01);
        EXPECT_NEAR(Column(works, 3) + Column(works, 11), SpecifiedConcrete(*spec), 0.01);
        EXPECT_GT(Column(works, 11), 0.5);
        // A large pipe's heads list a left and a right wing each.
        int32_t pairs = 0;
        for (const std::string& fault : WingHandFaults(*spec, pairs))
            ADD_FAILURE() << fault;
        if (d > 0.999)
            EXPECT_GE(pairs, 1);
    }
}

// The wing check finds four wings of one hand, as the specification listed them before.
TEST(WorksAgainstSpecification, FourWingsOfOneHandFail) {
    auto spec = Specification();
    auto add = [&](const char* mark, int32_t count) {
        QByteArray record(spec->RecSize(), '\0');
        StrToCharField(QString::fromUtf8(mark), reinterpret_cast<uint8_t*>(record.data()) + 4, 15);
        qToLittleEndian<int32_t>(count, record.data() + 69);
        spec->Add(record.constData());
    };
    add("ОД160Л.28", 4);
    int32_t pairs = 0;
    EXPECT_EQ(WingHandFaults(*spec, pairs).size(), 1u);
    EXPECT_EQ(pairs, 1);
    spec = Specification();
    add("ОД160Л.28", 2);
    add("ОД160П.28", 2);
    EXPECT_TRUE(WingHandFaults(*spec, pairs).empty());
}

} // namespace

// The precast foundation a long-length pipe's cross-section draws against the blocks listed and the works
// printed: every kind on foundation type 1, 1.2 m, one line and two, six 5.0 m links a line. The slab
// drawn under the links (the one outline hatched with pattern 1 at 45°) is n blocks ФБД120.25 wide, 1.78 m
// a line (the outer diameter 1.2 + 2 × 0.14 = 1.48 m and 0.3 m), and 0.25 m deep under the pipes (below
// a flat sole's underside, or a round sole's seat 0.01 m under the wall); the specification lists two
// 2.5 m blocks a link and line, 12 n, 1.78 × 0.25 × 2.5 = 1.1125 m³ each, and the works' precast
// foundation under the links (column 4) is their concrete, 13.35 m³ a line.
namespace longfoundation {

struct TMeasured {
    int32_t Slabs = 0;          // outlines hatched with pattern 1 at 45°
    double Width = 0, Depth = 0; // the slab's, metres
    QString Mark;               // the ФБД block listed
    int32_t Count = 0;
    double Listed = 0;          // its concrete times its count
    double Printed = 0;         // works column 4
    double PrintedHeads = 0;    // works column 5
};

std::vector<std::string> Faults(const TMeasured& m, int32_t n) {
    std::vector<std::string> faults;
    auto say = [&](const std::string& what, double found, double expected) {
        faults.push_back(what + ": " + std::to_string(found) + " where " + std::to_string(expected));
    };
    if (m.Slabs != 1)
        say("slabs drawn", m.Slabs, 1);
    if (std::fabs(m.Width - 1.78 * n) > 0.005)
        say("slab drawn wide", m.Width, 1.78 * n);
    if (std::fabs(m.Depth - 0.25) > 0.01)
        say("slab drawn deep under the pipes", m.Depth, 0.25);
    if (m.Mark != QStringLiteral("ФБД120.25") || m.Count != 12 * n)
        faults.push_back("listed " + m.Mark.toStdString() + " x " + std::to_string(m.Count) + " where ФБД120.25 x " +
                         std::to_string(12 * n));
    if (std::fabs(m.Listed - 12 * n * 1.1125) > 0.002 * 12 * n)
        say("concrete listed", m.Listed, 12 * n * 1.1125);
    if (std::fabs(m.Printed - m.Listed) > 0.01 * n)
        say("precast foundation printed", m.Printed, m.Listed);
    return faults;
}

} // namespace longfoundation

// The cross-section fills the concrete under the slab from the installation's "Support" folder: a family
// application gives it.
class LongFoundationDrawnTest : public THatsEnvironment, protected familytest::TRecordedDrawing {};

TEST_F(LongFoundationDrawnTest, TheSlabDrawnIsTheBlocksListedAndPrinted) {
    using namespace longfoundation;
    TRoundProject project;
    project.Library = LoadLongLibrary();
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    familytest::AddRoadEmbankment(*culvert, 106);
    StartRecording();
    constexpr double S = 20; // sheet units a metre at 1:50
    int32_t checked = 0;
    TMeasured faulty;
    for (int index = 0; index < 9; ++index) {
        TLongTestVariant* v = LongVariant(project, *culvert, index);
        ASSERT_NE(v, nullptr) << index;
        const TCulvertConstruction* construction = v->Construction();
        v->ForceChannel(100);
        for (const int32_t n : {1, 2}) {
            SCOPED_TRACE(construction->GetName().toStdString() + " lines " + std::to_string(n));
            v->Force(1, n, 1.2, 4.0);
            v->ForceSegments({{5.0, 6, 0}});
            TCadFrame rect{};
            Calls.clear();
            v->TReconstructingCulvertVariant::DrawCrossSection(*Maker, rect, 0, 0, 0.02);
            const size_t base = Calls.size();
            Calls.clear();
            rect = {};
            v->DrawCrossSection(*Maker, rect, 0, 0, 0.02);
            TMeasured m;
            for (size_t i = std::min(base, Calls.size()); i < Calls.size(); ++i) {
                const TDwgMakerCall& c = Calls[i];
                if (QLatin1String(c.Name) != QLatin1String("Hatch") || c.Args[c.Args.size() - 3] != 1 ||
                    std::fabs(c.Args.back() - std::numbers::pi / 4) > 1e-9)
                    continue;
                ++m.Slabs;
                double left = 1e300, right = -1e300, bottom = 1e300;
                for (size_t k = 0; k + 4 < c.Args.size(); k += 2) {
                    left = std::min(left, c.Args[k]);
                    right = std::max(right, c.Args[k]);
                    bottom = std::min(bottom, c.Args[k + 1]);
                }
                // The top under the pipes: the lowest point of the outline above its bottom.
                double top = 1e300;
                for (size_t k = 0; k + 4 < c.Args.size(); k += 2)
                    if (c.Args[k + 1] > bottom + 1e-6)
                        top = std::min(top, c.Args[k + 1]);
                m.Width = (right - left) / S;
                m.Depth = (top - bottom) / S;
            }
            const auto spec = Specification();
            v->FillBlockSpecification(*spec);
            QByteArray record(spec->RecSize(), '\0');
            for (int32_t i = 0; i < spec->RowCount(); ++i) {
                spec->GetRecord(i, record.data());
                const QString mark =
                    CharFieldToStr(reinterpret_cast<const uint8_t*>(record.constData()) + 4, 15).trimmed();
                if (!mark.startsWith(QStringLiteral("ФБД")))
                    continue;
                m.Mark = mark;
                m.Count = qFromLittleEndian<int32_t>(record.constData() + 69);
                m.Listed = qFromLittleEndian<double>(record.constData() + 4 + 45) * m.Count;
            }
            TArray works(8 * 27, nullptr);
            v->FillWorksQuantities(works);
            ASSERT_EQ(works.RowCount(), 1);
            m.Printed = Column(works, 4);
            m.PrintedHeads = Column(works, 5);
            for (const std::string& f : Faults(m, n))
                ADD_FAILURE() << f;
            ++checked;
            if (index == 0 && n == 2)
                faulty = m;
        }
    }
    EXPECT_EQ(checked, 18);
    // Hand-made faults: the slab drawn a line narrower, 0.2 m deep, one block a link listed, the works
    // reading the heads' column.
    ASSERT_TRUE(Faults(faulty, 2).empty());
    EXPECT_NEAR(faulty.Printed, 26.7, 0.02);
    TMeasured narrow = faulty;
    narrow.Width -= 1.78;
    EXPECT_FALSE(Faults(narrow, 2).empty());
    TMeasured thin = faulty;
    thin.Depth = 0.2;
    EXPECT_FALSE(Faults(thin, 2).empty());
    TMeasured fewer = faulty;
    fewer.Count /= 2;
    fewer.Listed /= 2;
    EXPECT_FALSE(Faults(fewer, 2).empty());
    TMeasured column = faulty;
    column.Printed = column.PrintedHeads;
    EXPECT_FALSE(Faults(column, 2).empty());
}
