// The real projects among the fuzz seeds (fuzz/corpus/fuzz_vtc/real-*.vtc) are designs a road engineer
// makes: opened with the installation's library, every variant is laid out under a fill of 1 to 20 m,
// its pipe lies under the embankment (its sections no longer than the embankment's base along the pipe,
// the heads beyond, the whole no shorter than the road's crown), its checks find no error and give no
// warning but those the seed generator names for its construction (RealSeedWarnings.h); and every
// construction of the installation's library that a culvert family registers has such a project.
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Stream.h"

#include "RealSeedWarnings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <memory>

namespace {

const QString SeedFolder = QStringLiteral(VELTA_SOURCE_DIR "/fuzz/corpus/fuzz_vtc");

// The installation's library, read once for every project of the suite.
class RealSeedsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterCulvertFamilies();
        Library = std::make_shared<TCulvertConstructions>();
        ASSERT_TRUE(Library->LoadFromFile(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl")));
    }
    static void TearDownTestSuite() {
        Library.reset();
        UnregisterCulvertFamilies();
    }
    void SetUp() override { ResetCulvertPrecisions(); }
    void TearDown() override { ResetCulvertPrecisions(); }

    static QStringList RealSeeds() {
        return QDir(SeedFolder).entryList({QStringLiteral("real-*.vtc")}, QDir::Files, QDir::Name);
    }

    static std::unique_ptr<TCulvertProject> Open(const QString& name) {
        QFile file(SeedFolder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        auto project = std::make_unique<TCulvertProject>(Library);
        TMemoryIStream in(file.readAll());
        project->LoadFromStream(in);
        return project;
    }

    // The variant's warnings that its construction's seed does not name.
    static QStringList Unnamed(TCulvertVariant& v, const std::vector<realseeds::TNamedWarnings>& named) {
        QStringList warnings;
        v.CheckWarnings(warnings);
        const QString id = v.Construction()->GetClassGUID().toString(QUuid::WithoutBraces).left(8);
        return realseeds::UnnamedWarnings(id, warnings, named);
    }

    static inline std::shared_ptr<TCulvertConstructions> Library;
};

} // namespace

TEST_F(RealSeedsTest, EachIsADesignUnderARoadEmbankment) {
    const QStringList seeds = RealSeeds();
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString& name : seeds) {
        SCOPED_TRACE(name.toStdString());
        const std::unique_ptr<TCulvertProject> opened = Open(name);
        TCulvertProject& project = *opened;
        ASSERT_GT(project.GetCulverts().GetCount(), 0);
        for (int32_t i = 0; i < project.GetCulverts().GetCount(); ++i) {
            TCulvert& culvert = *project.GetCulverts().GetCulvert(i);
            const TSection& design = culvert.FgSection();
            ASSERT_GE(design.RowCount(), 4);
            // The embankment's base and the road's crown, along the pipe.
            const double along = 1 / std::sin(culvert.Angle() * M_PI / 180);
            const double base = (design.GetPoint(design.RowCount() - 1).X - design.GetPoint(0).X) * along;
            const double crown = culvert.GetCrownWidth() * along;
            ASSERT_GT(culvert.GetVariants().GetCount(), 0);
            for (int32_t j = 0; j < culvert.GetVariants().GetCount(); ++j) {
                TCulvertVariant& v = *culvert.GetVariants().GetVariant(j);
                SCOPED_TRACE(v.Name().toStdString());
                ASSERT_NE(v.Construction(), nullptr);
                QStringList errors;
                EXPECT_EQ(v.CheckErrors(errors), 0) << errors.join(QLatin1Char(' ')).toStdString();
                const QStringList unnamed = Unnamed(v, realseeds::NamedWarnings());
                EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char(' ')).toStdString();
                EXPECT_GT(v.CalcState(), 0);
                const double fill = culvert.GetFillHeight(v.GetChannel());
                EXPECT_GE(fill, 1.0);
                EXPECT_LE(fill, 20.0);
                const double pipe = v.GetSectionsLength();
                EXPECT_LE(pipe, base);
                EXPECT_GE(v.GetTotalLength(), crown);
                EXPECT_LE(v.GetTotalLength(), base + v.GetInletHeadLength() + v.GetOutletHeadLength());
            }
        }
    }
}

// The warnings are checked against the names: the steep-slope seed's small-hole advice passes where the
// generator names it and is caught where it is not named, as is a fill raised above what the
// construction is calculated for (its channel 25 m lower) on a seed that names no warning.
TEST_F(RealSeedsTest, AWarningTheSeedDoesNotNameIsCaught) {
    const std::unique_ptr<TCulvertProject> steep = Open(QStringLiteral("real-fde54800.vtc"));
    TCulvertVariant& small = *steep->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    EXPECT_TRUE(Unnamed(small, realseeds::NamedWarnings()).isEmpty());
    const QStringList caught = Unnamed(small, {});
    ASSERT_EQ(caught.size(), 1);
    EXPECT_TRUE(caught.front().startsWith(QStringLiteral("Предупреждение: При длине трубы больше или равной 20")))
        << caught.front().toStdString();

    const std::unique_ptr<TCulvertProject> round = Open(QStringLiteral("real-49b56ed9.vtc"));
    TCulvertVariant& v = *round->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    EXPECT_TRUE(Unnamed(v, realseeds::NamedWarnings()).isEmpty());
    v.PutChannel(v.GetChannel() - 25);
    const QStringList fill = Unnamed(v, realseeds::NamedWarnings());
    EXPECT_TRUE(fill.join(QLatin1Char(' ')).contains(QStringLiteral("Высота насыпи выше максимально допустимой")))
        << fill.join(QLatin1Char(' ')).toStdString();
}

// Every construction of the installation's library whose class a culvert family registers has its real
// project, named by the first group of the construction's GUID.
TEST_F(RealSeedsTest, EveryFamilyConstructionHasOne) {
    const QStringList seeds = RealSeeds();
    int32_t constructions = 0;
    for (int32_t i = 0; i < Library->Count(); ++i) {
        auto* construction = dynamic_cast<TCulvertConstruction*>(Library->GetChild(i));
        if (!construction || !IsCulvertConstructionRegistered(construction->GetClassGUID()))
            continue;
        ++constructions;
        const QString id = construction->GetClassGUID().toString(QUuid::WithoutBraces).left(8).toLower();
        EXPECT_TRUE(seeds.contains(QStringLiteral("real-%1.vtc").arg(id)))
            << construction->GetName().toStdString() << " " << id.toStdString();
    }
    EXPECT_GT(constructions, 0);
}
