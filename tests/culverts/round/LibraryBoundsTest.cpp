// Library rows of finite but absurd sizes for a real long-length pipe, found by fuzzing: a head width of
// 2.8e262 m (the plan once drew its road axis with an unbounded dash-dot line) and clear and pit widths
// from 1e-76 to 1e200 m (the cross-section's hatch once met NaN corners). The row is refused with the
// program's bad-data message when a view reads it, and nothing is drawn from it.
#include "HatsFixture.h"
#include "support/RecordedDrawing.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsTypes.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <limits>

using namespace familytest;
using testsupport::ErrorOf;

namespace {

QByteArray SourceBytes(const QString& path) {
    QFile file(qEnvironmentVariable("VELTA_SOURCE_DIR") + QLatin1Char('/') + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The family application with the source tree's installation folders (the concrete fill of the long
// section lies in its Support folder), the round families registered.
class LibraryBoundsTest : public roundtest::THatsEnvironment,
                          public ::testing::WithParamInterface<const char*>,
                          protected TRecordedDrawing {
protected:
    void SetUp() override {
        THatsEnvironment::SetUp();
        RegisterCulvertFamilies();
    }
    void TearDown() override {
        UnregisterCulvertFamilies();
        THatsEnvironment::TearDown();
    }
};

} // namespace

// A size a row gives is within a kilometre either way; the same bytes read as a plain double (a key, a
// quantity, a marker) stay as stored.
TEST(LibraryRowBounds, SizesBeyondACulvertAreBadData) {
    TLibraryRow row(8);
    auto put = [&](double v) {
        QByteArray bytes(8, '\0');
        qToLittleEndian<double>(v, bytes.data());
        row.SetBytes(bytes);
    };
    for (double v : {0.0, -1000.0, 1000.0, 1.5e-76, 2.5}) {
        put(v);
        EXPECT_EQ(row.Metres(0), v);
    }
    for (double v : {1000.001, -2e3, 2.8e262, std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        put(v);
        EXPECT_EQ(ErrorOf([&] { row.Metres(0); }), culvertsmsg::BadData().toStdString()) << v;
    }
    put(2.8e262);
    EXPECT_EQ(row.Double(0), 2.8e262);
}

// The project loads with the damaged library; every view that reads a size of the damaged row is refused
// with the message (the long section takes none of the head's widths and is drawn), and the drawing
// stays small.
TEST_P(LibraryBoundsTest, AbsurdHeadRowIsRefusedByTheViewsThatReadIt) {
    const QByteArray input =
        SourceBytes(QStringLiteral("fuzz/regressions/fuzz_ccl/") + QLatin1String(GetParam()));
    ASSERT_EQ(input.at(0), 1);
    ASSERT_EQ(input.at(1), 0); // the project of the library findings
    const bool longSectionDrawn = QLatin1String(GetParam()).contains(QLatin1String("huge-head-width"));
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("CulvertConstructions.ccl"));
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(input.mid(3));
    file.close();

    TCulvertProject project(library);
    ASSERT_GT(project.Library().Count(), 0);
    TMemoryIStream in(SourceBytes(QStringLiteral("fuzz/corpus/fuzz_vtc/library-findings-long-length-t.vtc")));
    project.LoadFromStream(in);
    ASSERT_EQ(project.GetCulverts().GetCount(), 1);
    TCulvertVariant& v = *project.GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    ASSERT_GT(v.CalcState(), 0);

    StartRecording();
    TCadFrame frame;
    const std::string bad = culvertsmsg::BadData().toStdString();
    EXPECT_EQ(ErrorOf([&] { v.DrawPlan(*Maker, true, 0, -300, 0.01, 0.01, frame); }), bad);
    EXPECT_EQ(ErrorOf([&] { v.DrawCrossSection(*Maker, frame, 800, 0, 0.01); }), bad);
    EXPECT_EQ(ErrorOf([&] { v.DrawInletFacade(*Maker, frame, 500, 0, 0.01); }), bad);
    EXPECT_EQ(ErrorOf([&] { v.DrawLongSection(*Maker, frame, 0, 0, 0.01, 0.01); }),
              longSectionDrawn ? "<no exception>" : bad);
    EXPECT_LT(Calls.size(), 5000u);
}

INSTANTIATE_TEST_SUITE_P(Findings, LibraryBoundsTest,
                         ::testing::Values("fuzz_ccl-huge-head-width-dash-dot-plan.bin",
                                           "fuzz_ccl-nan-cross-section-hatch.bin"));
