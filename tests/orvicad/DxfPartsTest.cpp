// Long entity lists formatted on several threads give the very bytes and warnings of the calling
// thread's own export.
#include "support/DxfTestSupport.h"

#include "orvicad/drawing/DwgClothoid.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/DxfFiles.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <thread>
#include <utility>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// A point that notes the thread that wrote it; with Fail set it has no DXF form. With WaitForOthers
// set, the test's own thread waits (up to ten seconds) until another thread has written a point, so
// that the other threads get their share however busy the machine is.
class TThreadPoint : public TEntity {
public:
    int32_t GetTypeCode() const override { return 2; }
    int32_t GetGripCount() const override { return 1; }
    TVec3 GetGripPoint(int32_t) const override { return Point; }
    void Draw(const TPaint&) override {}
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TThreadPoint>(); }
    void MoveGrip(int32_t, const TVec3&, double, double) override {}
    bool ReadyForDxfThread() override { return Ready; }
    void WriteDxf(TDxfWriter& writer) override {
        WrittenOn = std::this_thread::get_id();
        if (WrittenOn != TestThread)
            WrittenElsewhere = true;
        else if (WaitForOthers)
            for (int32_t i = 0; i < 10000 && !WrittenElsewhere; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        WriteDxfHeader(writer, QStringLiteral("POINT"));
        if (Fail)
            TEntity::WriteDxf(writer);
        writer.WritePoint3(10, Point);
    }

    TVec3 Point;
    bool Ready = true;
    bool Fail = false;
    std::thread::id WrittenOn;

    static inline const std::thread::id TestThread = std::this_thread::get_id();
    static inline std::atomic<bool> WaitForOthers = false;
    static inline std::atomic<bool> WrittenElsewhere = false;
};

// Restores the part options and the warning handler, and leaves the fonts as a test found them.
struct TPartsGuard {
    TDxfPartOptions Saved = DxfPartOptions();
    std::function<void(const QString&)> SavedHandler = DxfWarningHandler();
    ~TPartsGuard() {
        DxfPartOptions() = Saved;
        DxfWarningHandler() = SavedHandler;
        ResetFontManager(QString());
    }
};

// A drawing of every entity kind in random order, on layers and line types whose names collide, with
// texts in the loaded fonts (every alignment, Cyrillic, characters outside the code page, carets and
// line breaks), long bulged polylines, a long block, inserts of another block, and here and there an entity
// with a coordinate that is not a number (left out with a warning), some of them long polylines broken at the
// end. With Grid set the coordinates are mostly the numbers drawings are made of: zeros, whole numbers,
// values on decimal grids of 1 to 13 places, halves at the 12th place, and some tiny and huge ones.
std::unique_ptr<TDrawing> RandomDrawing(uint32_t seed, int32_t count, bool grid = false) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-5000, 5000);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto coordinate = [&](std::mt19937& r) {
        if (!grid)
            return uniform(r);
        const double sign = r() % 2 == 0 ? 1 : -1;
        switch (r() % 8) {
        case 0:
            return 0.0;
        case 1:
            return sign * double(r() % 100000);
        case 2:
            return sign * double(r() % 10000000) / std::pow(10.0, 1 + int(r() % 4));
        case 3:
            return sign * double(r() % 100000000) / std::pow(10.0, 1 + int(r() % 13));
        case 4:
            return sign * (double(r() % 1000) + 0.5) * 1e-12;
        case 5:
            return sign * (1 + unit(r)) * std::pow(10.0, 13 + int(r() % 8));
        case 6:
            return sign * unit(r) * std::pow(10.0, -12 - int(r() % 6));
        default:
            return uniform(r);
        }
    };
    auto drawing = std::make_unique<TDrawing>();
    drawing->Clear();
    TDwgLineType* dashed = drawing->LineTypes().NewLineType();
    dashed->SetKind(TDwgLineType::ltPattern);
    dashed->SetName(QStringLiteral("Штрих 1"));
    dashed->Pattern().AddValue(5);
    dashed->Pattern().AddValue(-2.5);
    TDwgLineType* continuous = drawing->LineTypes().FindLineType(QStringLiteral("CONTINUOUS"));
    TDwgLayer* layers[] = {
        drawing->Layers().AddLayer(QStringLiteral("A B"), 1, continuous),
        drawing->Layers().AddLayer(QStringLiteral("A_B"), 2, dashed),
        drawing->Layers().AddLayer(QStringLiteral("оси ^1"), 3, nullptr),
        nullptr,
    };
    TDwgBlock* block = drawing->Blocks().AddBlock();
    block->SetName(QStringLiteral("узел 1"));
    TDwgBlock* inserted = drawing->Blocks().AddBlock();
    inserted->SetName(QStringLiteral("знак"));
    const QString texts[] = {QStringLiteral("Отм. 125,40"), QStringLiteral("⌀1000 × 2 м²"),
                             QStringLiteral("a^b\r\n  0\r\nEOF"), QStringLiteral("%%c530 %%d ±"),
                             QStringLiteral("x")};

    TDwgMaker maker(drawing.get());
    maker.Block = inserted;
    maker.Circle(0, 0, 1);
    const auto fill = [&](TDwgBlock* target, int32_t n) {
        maker.Block = target;
        for (int32_t i = 0; i < n; ++i) {
            maker.Layer = layers[random() % 4];
            maker.LineType = random() % 3 == 0 ? dashed : nullptr;
            maker.Color = random() % 2 == 0 ? clByLayer : int32_t(random() % 256);
            maker.Elevation = random() % 4 == 0 ? coordinate(random) : 0;
            const double x = coordinate(random);
            const double y = coordinate(random);
            // About one entity in 150 cannot be written.
            const bool broken = random() % 150 == 0;
            const double bad = random() % 2 == 0 ? NaN : -Inf;
            switch (random() % 10) {
            case 0:
                maker.Line(x, y, broken ? bad : x + unit(random), y + 1);
                break;
            case 1:
                maker.Circle(x, y, broken ? bad : unit(random) * 10);
                break;
            case 2:
                maker.Arc(x, y, 3 * unit(random), 360 * unit(random), broken ? bad : 360 * unit(random));
                break;
            case 3: {
                maker.PolylineWidth = random() % 3 == 0 ? unit(random) : 0;
                maker.BeginPolyline(maker.PolylineWidth);
                const int32_t vertices = 2 + int32_t(random() % (random() % 20 == 0 ? 400 : 8));
                for (int32_t k = 0; k < vertices; ++k) {
                    const double vx = x + k + unit(random);
                    const double vy = broken && k == vertices - 1 ? bad : y + unit(random);
                    if (random() % 3 == 0)
                        maker.AddVertexBulge(vx, vy, unit(random) - 0.5);
                    else
                        maker.AddVertex(vx, vy);
                }
                maker.EndPolyline(random() % 2 == 0, 0);
                break;
            }
            case 4:
            case 5:
                maker.TextAlign = int32_t(random() % 3);
                maker.TextHeight = broken ? bad : 0.5 + unit(random);
                maker.TextAngle = 360 * unit(random);
                maker.Text(texts[random() % 5], x, y);
                break;
            case 6: {
                auto* insert = new TDwgInsBlock;
                insert->SetBlock(inserted);
                insert->SetInsertPoint(TVec3{x, y, 0});
                insert->SetScale(broken ? bad : 0.5 + unit(random));
                insert->SetRotation(unit(random));
                target->AddEntity(insert);
                break;
            }
            case 7: {
                auto* clothoid = new TDwgClothoid;
                clothoid->SetStartPoint(TVec3{x, y, 0});
                clothoid->SetParam(1, unit(random));
                clothoid->SetParam(2, broken ? bad : 20 + 100 * unit(random));
                clothoid->SetParam(3, 5 + 20 * unit(random));
                clothoid->SetParam(4, 2 * unit(random));
                target->AddEntity(clothoid);
                break;
            }
            case 8: {
                auto* solid = new TDwgSolid;
                for (int32_t k = 0; k < 4; ++k)
                    solid->SetCorner(k, TVec3{x + k % 2, broken && k == 3 ? bad : y + k / 2, 0});
                target->AddEntity(solid);
                break;
            }
            default:
                if (random() % 2 == 0) {
                    auto* point = new TDwgPoint;
                    point->SetPoint(TVec3{x, y, broken ? bad : coordinate(random)});
                    target->AddEntity(point);
                } else {
                    auto* shape = new TDwgShape;
                    shape->SetPosition(TVec3{x, y, 0});
                    shape->SetName(QStringLiteral("ЗНАК"));
                    shape->SetSize(broken ? bad : unit(random));
                    target->AddEntity(shape);
                }
                break;
            }
        }
    };
    fill(block, count / 3);
    fill(drawing->ModelSpace(), count);
    return drawing;
}

class DxfPartsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetFontManager(QStringLiteral(VELTA_FONTS_DIR)); }

    // The drawing's export with the options, its bytes and warnings.
    std::pair<QByteArray, QStringList> Export(TDrawing& drawing, const TDxfPartOptions& options) {
        DxfPartOptions() = options;
        QStringList warnings;
        DxfWarningHandler() = [&](const QString& m) { warnings << m; };
        const QString path = Dir.filePath(QStringLiteral("out.dxf"));
        drawing.ExportDxf(path);
        return {dxftest::ReadBytes(path), warnings};
    }

    TPartsGuard Guard;
    QTemporaryDir Dir;
};

TEST_F(DxfPartsTest, RandomDrawingsWrittenInPartsMatchTheSequentialExport) {
    const TDxfPartOptions sequential{1, 8192, 2048};
    // Parts of one entity, of a few, of a prime count and of the default size, on two to eight threads.
    const TDxfPartOptions parallel[] = {{4, 2, 1}, {2, 2, 5}, {8, 100, 61}, {3, 1000, 2048}, {0, 8192, 2048}};
    for (const uint32_t seed : {1u, 2u}) {
        const int32_t count = seed == 1 ? 2500 : 12000;
        auto drawing = RandomDrawing(seed, count);
        // Every entity can go to another thread, so the lists are indeed written in parts.
        for (const TEntityCollection* list :
             {&drawing->ModelSpace()->Entities(),
              &drawing->Blocks().FindBlock(QStringLiteral("узел 1"))->Entities()}) {
            ASSERT_GT(list->Count(), 800);
            for (int32_t i = 0; i < list->Count(); ++i)
                ASSERT_TRUE(list->GetEntity(i)->ReadyForDxfThread()) << i;
        }
        const auto [expected, expectedWarnings] = Export(*drawing, sequential);
        ASSERT_FALSE(expected.isEmpty());
        ASSERT_GT(expectedWarnings.size(), 3) << "the drawing should have entities that are left out";
        for (const TDxfPartOptions& options : parallel) {
            SCOPED_TRACE(QStringLiteral("seed %1, %2 threads, parts of %3")
                             .arg(seed)
                             .arg(options.Threads)
                             .arg(options.PartItems)
                             .toStdString());
            const auto [bytes, warnings] = Export(*drawing, options);
            EXPECT_EQ(warnings, expectedWarnings);
            ASSERT_EQ(bytes.size(), expected.size());
            EXPECT_TRUE(bytes == expected);
        }
    }
}

// The bytes of random drawings on one thread, against the digests of what the writer wrote before its
// formatting was made faster (with and without elevations, random and grid-like coordinates); the
// files are that writer's without the handle groups it once wrote, pair for pair.
TEST_F(DxfPartsTest, RandomDrawingsKeepTheBytesOfThePreviousWriter) {
    struct TCase {
        uint32_t Seed;
        int32_t Count;
        bool Grid;
        bool Elevation;
        qsizetype Size;
        const char* Digest;
    };
    const TCase cases[] = {
        {1, 2500, false, true, 1522177, "5f702d6467516e71e44952e40335abe3abd929f74a3cdfbe6d9cb10b2331852a"},
        {3, 3000, true, true, 1814775, "5f7c0ed86463e5c608a0f02fc2fd67190b66e0532f77adba03ca4d5b03689394"},
        {4, 3000, true, false, 1905763, "0ebaa56c6420d6bb6637f24560ec79980e959c6404c9238d126459e84e55a362"},
    };
    const bool savedElevation = ExportElevation;
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("seed %1").arg(c.Seed).toStdString());
        auto drawing = RandomDrawing(c.Seed, c.Count, c.Grid);
        ExportElevation = c.Elevation;
        const auto [bytes, warnings] = Export(*drawing, {1, 8192, 2048});
        ExportElevation = savedElevation;
        EXPECT_EQ(bytes.size(), c.Size);
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString(), c.Digest);
    }
}

TEST_F(DxfPartsTest, PartsRunOnOtherThreadsOnlyWhenEveryEntityIsReady) {
    TDrawing drawing;
    drawing.Clear();
    std::vector<TThreadPoint*> points;
    for (int32_t i = 0; i < 400; ++i) {
        auto* point = new TThreadPoint;
        point->Point = TVec3{double(i), i % 7 == 0 ? NaN : 1.0, 0};
        drawing.ModelSpace()->AddEntity(point);
        points.push_back(point);
    }
    const auto [expected, expectedWarnings] = Export(drawing, {1, 8192, 2048});
    EXPECT_EQ(expectedWarnings.size(), 58);
    const auto writtenElsewhere = [&] {
        int32_t n = 0;
        for (const TThreadPoint* point : points)
            n += point->WrittenOn != std::this_thread::get_id() ? 1 : 0;
        return n;
    };
    ASSERT_EQ(writtenElsewhere(), 0);

    const TDxfPartOptions parallel{4, 100, 16};
    TThreadPoint::WrittenElsewhere = false;
    TThreadPoint::WaitForOthers = true;
    const auto [bytes, warnings] = Export(drawing, parallel);
    TThreadPoint::WaitForOthers = false;
    EXPECT_GT(writtenElsewhere(), 0);
    EXPECT_EQ(warnings, expectedWarnings);
    EXPECT_TRUE(bytes == expected);

    // One entity that cannot vouch for its writing keeps the whole list on the calling thread.
    points[321]->Ready = false;
    const auto [alone, aloneWarnings] = Export(drawing, parallel);
    EXPECT_EQ(writtenElsewhere(), 0);
    EXPECT_EQ(aloneWarnings, expectedWarnings);
    EXPECT_TRUE(alone == expected);

    // So does a list shorter than the least the options split.
    points[321]->Ready = true;
    Export(drawing, {4, 401, 16});
    EXPECT_EQ(writtenElsewhere(), 0);
}

TEST_F(DxfPartsTest, AnEntityWithoutDxfFormStopsTheExportAsOnTheCallingThread) {
    QTemporaryDir dir;
    TDrawing drawing;
    drawing.Clear();
    for (int32_t i = 0; i < 300; ++i) {
        auto* point = new TThreadPoint;
        point->Point = TVec3{double(i), i % 10 == 0 ? NaN : 1.0, 0};
        point->Fail = i == 157;
        drawing.ModelSpace()->AddEntity(point);
    }
    const QString path = Dir.filePath(QStringLiteral("out.dxf"));
    ASSERT_TRUE(dxftest::WriteBytes(path, "previous"));
    // The warnings before the failing entity, none after it; the error itself; the previous file kept.
    const auto run = [&](const TDxfPartOptions& options) {
        DxfPartOptions() = options;
        QStringList warnings;
        DxfWarningHandler() = [&](const QString& m) { warnings << m; };
        QString error;
        try {
            drawing.ExportDxf(path);
        } catch (const EAbstractError& e) {
            error = e.Message();
        }
        EXPECT_EQ(dxftest::ReadBytes(path), QByteArray("previous"));
        return std::pair{warnings, error};
    };
    const auto expected = run({1, 8192, 2048});
    EXPECT_EQ(expected.first.size(), 16);
    EXPECT_FALSE(expected.second.isEmpty());
    EXPECT_EQ(run({4, 10, 9}), expected);
    EXPECT_EQ(run({3, 10, 1}), expected);
}

TEST_F(DxfPartsTest, ATextWhoseFontHasNothingToDrawIsNotReady) {
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TDwgText* text = maker.Text(QStringLiteral("Отм. 125,40"), 1, 2);
    ASSERT_NE(text, nullptr);
    TCadFont* font = text->GetStyle()->Font();
    ASSERT_NE(font, nullptr);
    // A loaded font picks its fallback here rather than on the first measuring.
    font->Clear();
    font->AddShape('?')->AddPolyline();
    font->AddShape('A');
    EXPECT_TRUE(text->ReadyForDxfThread());
    EXPECT_EQ(font->Fallback(), font->GetShape('?'));
    font->Clear();
    font->AddShape('A');
    EXPECT_FALSE(text->ReadyForDxfThread());
}

} // namespace
