// The drawing sheet: its options dialog (lists, defaults, the checks of one OK close, the font list, the
// file chooser), the placing, enlarging and centring of the views and tables on the sheet, the DXF file
// it writes (read back by ezdxf), the Ctrl+drag of an element, the window closing with its variant,
// and the sheet command of the data module.
#include "AppTestSupport.h"
#include "CulvertsFormDraftOptions.h"
#include "CulvertsFormDraftView.h"
#include "cadview/DwgLrs.h"
#include "controls/FileChooser.h"
#include "controls/QVclFloatEdit.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qvtap/QvtapUtils.h"
#include "support/DxfTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

const QString SAskEnlarge =
    QStringLiteral("Фактическая ширина и/или высота чертежа превышают заданные размеры. Увеличить размеры?");
const QString SAskMove = QStringLiteral("Чертеж выходит за пределы заданных рамок. Сместить чертеж?");

// A variant whose longitudinal section can be a plain box: Width x Height below (X + Inset, Y).
class TSheetVariant : public TAppVariant {
public:
    using TAppVariant::TAppVariant;
    struct TBox {
        double Inset, Width, Height;
    };
    std::optional<TBox> LongBox;
    bool Makes3DModel = false;
    bool CanMake3DModel() override { return Makes3DModel; }
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override {
        if (!LongBox)
            return TAppVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);
        rect = {left + LongBox->Inset, top - LongBox->Height, left + LongBox->Inset + LongBox->Width, top};
        maker.Rectangle(rect.Left, rect.Bottom, rect.Right, rect.Top, 0);
    }
};

class TSheetConstruction : public TAppConstruction {
public:
    using TAppConstruction::TAppConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TSheetVariant>(owner);
    }
};

// The closed polylines of an ezdxf summary, each as its first and third vertex.
QList<QPair<QPointF, QPointF>> ClosedBoxes(const QJsonObject& summary) {
    QList<QPair<QPointF, QPointF>> boxes;
    for (const QJsonValue& value : summary["entities"].toArray()) {
        const QJsonObject e = value.toObject();
        if (e["type"].toString() != QLatin1String("POLYLINE") || !e["closed"].toBool())
            continue;
        const QJsonArray v = e["vertices"].toArray();
        if (v.size() != 4)
            continue;
        boxes.append({QPointF(v[0].toArray()[0].toDouble(), v[0].toArray()[1].toDouble()),
                      QPointF(v[2].toArray()[0].toDouble(), v[2].toArray()[1].toDouble())});
    }
    return boxes;
}

} // namespace

class DraftSheet : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        RegisterCulvertConstruction(testfamily::ConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TSheetConstruction>(guid);
        });
        // The report tables of the sheet read the shipped templates.
        ASSERT_TRUE(QFile::link(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats"), FDir.filePath("Hats")));
        // The plan hatches the embankment with the shipped pattern.
        QFile::copy(QStringLiteral(VELTA_SOURCE_DIR "/data/Support/AR-CONC.qfat"),
                    FDir.filePath("Support/AR-CONC.qfat"));
        MakeDM(false);
        Culvert = AddCulvert(QStringLiteral("ПК 1"));
        V = static_cast<TSheetVariant*>(AddVariant(Culvert, QStringLiteral("A/B")));
        ASSERT_NE(dynamic_cast<TSheetVariant*>(V), nullptr);
        Prepare(V);
        File = FDir.filePath("sheet.dxf");
    }
    // A laid-out variant without pitching (the test family has no pitching rows).
    static void Prepare(TSheetVariant* v) {
        v->SetInSlopePitching(-1);
        v->SetOutSlopePitching(-1);
        v->SetInChannelPitching(-1);
        v->SetOutChannelPitching(-1);
        v->SetCalcState(1);
    }
    void TearDown() override {
        delete Sheet.data();
        AppEnvironment::TearDown();
    }

    // Runs Script on the options dialog the next step opens, then closes it with Result.
    static void OnOptions(std::function<void(TDraftOptionsDialog&)> script, TModalResult result = mrOk) {
        QTimer::singleShot(0, [script, result] {
            auto* d = qobject_cast<TDraftOptionsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            if (script)
                script(*d);
            d->SetModalResult(result);
            if (d->isVisible())
                d->done(mrCancel);
        });
    }
    // A sheet of Variant built with the options Script sets (the file: File; shown when Show).
    TFormDraftView* Open(std::function<void(TDraftOptionsDialog&)> script = {}, bool show = true) {
        Sheet = new TFormDraftView(DM.get(), nullptr);
        OnOptions([this, script, show](TDraftOptionsDialog& d) {
            d.SetFileName(File);
            d.chVewDraft->setChecked(show);
            if (script)
                script(d);
        });
        EXPECT_EQ(Sheet->Execute(V, QStringLiteral("Лист")), show);
        QApplication::processEvents();
        return Sheet;
    }
    static void OnlyTables(TDraftOptionsDialog& d) {
        for (QCheckBox* c : {d.chSlit, d.chPlane, d.chFront, d.chTransverseSection})
            c->setChecked(false);
    }
    static void OnlyLongSection(TDraftOptionsDialog& d) {
        for (QCheckBox* c : {d.chPlane, d.chFront, d.chTransverseSection, d.chDefaultTable, d.chEffortTable,
                             d.chEffortPitchingTable, d.chBlockSpecificationTable})
            c->setChecked(false);
    }
    // The bounds of all nine elements: left, bottom, right, top.
    TCadFrame Content() const {
        TCadFrame f = Sheet->Extents(TFormDraftView::deLongSection);
        for (int32_t e = 0; e < TFormDraftView::DraftElementCount; ++e) {
            const TCadFrame& r = Sheet->Extents(TFormDraftView::TDraftElement(e));
            f = {std::min(f.Left, r.Left), std::min(f.Bottom, r.Bottom), std::max(f.Right, r.Right),
                 std::max(f.Top, r.Top)};
        }
        return f;
    }
    QStringList Questions() const {
        QStringList list;
        for (const auto& shown : Boxes.Shown)
            list << shown.Text;
        return list;
    }
    // A left-button mouse event on the sheet's view at the pixel of the sheet point Pos.
    void Mouse(QEvent::Type type, const TCadPos& pos, Qt::KeyboardModifiers modifiers) {
        TCustomCadView* view = Sheet->CadView();
        const TGdiPoint p = view->Scale(view->MakeLocal(pos));
        const QPointF at(p.X, p.Y);
        QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, modifiers);
        QApplication::sendEvent(view->viewport(), &event);
    }

    TCulvert* Culvert = nullptr;
    TSheetVariant* V = nullptr;
    QString File;
    QPointer<TFormDraftView> Sheet;
};

TEST_F(DraftSheet, OptionsDefaultsAndValues) {
    TDraftOptionsDialog d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Настройки чертежа"));
    EXPECT_DOUBLE_EQ(d.GetHorizontalScale(), 0.01);
    EXPECT_DOUBLE_EQ(d.GetVerticalScale(), 0.01);
    EXPECT_EQ(d.cbX->count(), 12);
    EXPECT_EQ(d.cbPaperHeight->count(), 4);
    EXPECT_EQ(d.cbPaperWidth->count(), 8);
    EXPECT_DOUBLE_EQ(d.GetPaperHeight(), 594);
    EXPECT_DOUBLE_EQ(d.GetPaperWidth(), 840);
    EXPECT_DOUBLE_EQ(d.GetTextHeight(), 2.5);
    EXPECT_TRUE(d.LongSectionChecked() && d.PlanChecked() && d.FrontChecked() &&
                d.TransverseSectionChecked());
    EXPECT_TRUE(d.DefaultTableChecked() && d.EffortTableChecked() && d.EffortPitchingTableChecked() &&
                d.BlockSpecificationTableChecked() && d.ViewDraftChecked());
    // The dismantled blocks count only where the box is offered.
    EXPECT_FALSE(d.BreackBlockSpecificationTableChecked());
    d.SetBreackBlockSpecificationVisible(true);
    EXPECT_TRUE(d.BreackBlockSpecificationTableChecked());
    d.cbX->setCurrentText(QStringLiteral("1000"));
    d.cbY->setCurrentText(QStringLiteral("25"));
    EXPECT_DOUBLE_EQ(d.GetHorizontalScale(), 0.001);
    EXPECT_DOUBLE_EQ(d.GetVerticalScale(), 0.04);
    d.SetPaperWidth(1050);
    d.SetPaperHeight(297.5);
    EXPECT_EQ(d.cbPaperWidth->currentText(), QStringLiteral("1050"));
    EXPECT_DOUBLE_EQ(d.GetPaperHeight(), 297.5);

    // Showing lists the fonts of the font manager with "ROMAND" selected.
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.GetFontName(), QStringLiteral("ROMAND"));
    EXPECT_EQ(d.cbFontName->count(), GetFontManager()->Count());
    d.grab().save(ArtefactPath(QStringLiteral("DraftOptionsDialog.png")));
    d.done(mrCancel);

    // Without that font nothing is selected and the name read back is empty.
    QTemporaryDir fonts;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTA_FONTS_DIR "/TXT.shp"), fonts.filePath("TXT.shp")));
    ResetFontManager(fonts.path());
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.cbFontName->count(), 1);
    EXPECT_EQ(d.cbFontName->currentIndex(), -1);
    EXPECT_EQ(d.GetFontName(), QString());
    d.done(mrCancel);
}

TEST_F(DraftSheet, OptionsOkRunsEveryCheckInOneClose) {
    TDraftOptionsDialog d;
    d.show();
    QApplication::processEvents();
    auto focusOn = [&](QWidget* w) {
        QWidget* f = d.focusWidget();
        return f == w || (f != nullptr && f->parentWidget() == w);
    };

    d.cbPaperHeight->setCurrentText(QStringLiteral("abc"));
    d.cbX->setCurrentText(QStringLiteral("0"));
    d.SetModalResult(mrOk);
    EXPECT_EQ(Questions(), QStringList({QStringLiteral("Неверно введена высота чертежа. Повторите ввод."),
                                        QStringLiteral("Неверно введен горизонтальный масштаб чертежа. "
                                                       "Повторите ввод.")}));
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(focusOn(d.cbX));

    // The width and the vertical scale likewise; a scale must be an integer.
    Boxes.Shown.clear();
    d.cbPaperHeight->setCurrentText(QStringLiteral("594"));
    d.cbX->setCurrentText(QStringLiteral("100"));
    d.cbPaperWidth->setCurrentText(QString());
    d.cbY->setCurrentText(QStringLiteral("2.5"));
    d.SetModalResult(mrOk);
    EXPECT_EQ(Questions(), QStringList({QStringLiteral("Неверно введена ширина чертежа. Повторите ввод."),
                                        QStringLiteral("Неверно введен вертикальный масштаб чертежа. "
                                                       "Повторите ввод.")}));
    EXPECT_TRUE(d.isVisible());

    // An existing file asks; No keeps the dialog with the focus in the file name, Yes closes it.
    Boxes.Shown.clear();
    d.cbPaperWidth->setCurrentText(QStringLiteral("840"));
    d.cbY->setCurrentText(QStringLiteral("100"));
    QFile(File).open(QIODevice::WriteOnly);
    d.SetFileName(File);
    Boxes.Answers = {mrNo};
    d.SetModalResult(mrOk);
    EXPECT_EQ(Questions(), QStringList({QStringLiteral("Файл \"%1\" Существует. Заменить?").arg(File)}));
    EXPECT_EQ(Boxes.Shown[0].Buttons, mbYes | mbNo);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(focusOn(d.eSave));
    Boxes.Answers = {mrYes};
    d.SetModalResult(mrOk);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.ModalResult(), mrOk);

    // Cancel checks nothing.
    d.show();
    Boxes.Shown.clear();
    d.cbPaperHeight->setCurrentText(QStringLiteral("abc"));
    d.SetModalResult(mrCancel);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_FALSE(d.isVisible());
}

TEST_F(DraftSheet, OptionsChooseTheFileThroughTheChooser) {
    TDraftOptionsDialog d;
    TRecordingFileChooser chooser;
    chooser.Answers = {FDir.filePath("chosen.dxf"), QString()};
    d.SetFileName(QStringLiteral("/tmp/start.dxf"));
    d.btnSaveClick();
    ASSERT_EQ(chooser.Asked.size(), 1u);
    EXPECT_EQ(chooser.Asked[0].Kind, TFileChoice::Save);
    EXPECT_EQ(chooser.Asked[0].Caption, QStringLiteral("Сохранить чертеж как..."));
    EXPECT_EQ(chooser.Asked[0].Filter, QStringLiteral("Файлы DXF|*.dxf|Все файлы|*.*"));
    EXPECT_EQ(chooser.Asked[0].DefaultSuffix, QStringLiteral("dxf"));
    EXPECT_EQ(chooser.Asked[0].FileName, QStringLiteral("/tmp/start.dxf"));
    EXPECT_EQ(d.GetFileName(), FDir.filePath("chosen.dxf"));
    // A cancelled choice keeps the name.
    d.btnSaveClick();
    EXPECT_EQ(d.GetFileName(), FDir.filePath("chosen.dxf"));
}

TEST_F(DraftSheet, DefaultFileNameAndCancelledOptions) {
    EXPECT_EQ(
        TFormDraftView::DefaultFileName(QStringLiteral("/p"), QStringLiteral("ПК 1"), QStringLiteral("A/B")),
        QStringLiteral("/p/VTCulvert_ПК_1_A_B.dxf"));
    EXPECT_EQ(TFormDraftView::DefaultFileName(QStringLiteral("/p/"), QStringLiteral("a*b.c"),
                                              QStringLiteral("\"x\":<y>?\\|")),
              QStringLiteral("/p/VTCulvert_a_b_c__x___y____.dxf"));

    // The dialog proposes that name in the projects folder; Cancel builds and writes nothing.
    Sheet = new TFormDraftView(DM.get(), nullptr);
    QString proposed;
    OnOptions([&](TDraftOptionsDialog& d) { proposed = d.GetFileName(); }, mrCancel);
    EXPECT_FALSE(Sheet->Execute(V, QStringLiteral("Лист")));
    EXPECT_EQ(proposed, QDir(GetProjectsDir()).filePath(QStringLiteral("VTCulvert_ПК_1_A_B.dxf")));
    EXPECT_EQ(Sheet->Drawing()->ModelSpace()->Entities().Count(), 0);
    EXPECT_FALSE(QFileInfo::exists(proposed));
}

TEST_F(DraftSheet, OnlyTablesLeaveTheViewsAsPoints) {
    Open(OnlyTables, false);
    const double H = 594;
    using E = TFormDraftView;
    const struct {
        E::TDraftElement Element;
        double X, Y;
    } points[] = {{E::deLongSection, 25, H - 10},
                  {E::dePlan, 25, H - 20},
                  {E::deInletFacade, 35, H - 10},
                  {E::deCrossSection, 35, H - 20}};
    for (const auto& p : points) {
        EXPECT_EQ(Sheet->Extents(p.Element), (TCadFrame{p.X, p.Y, p.X, p.Y})) << p.Element;
        EXPECT_EQ(Sheet->Origin(p.Element), (TCadPos{p.X, p.Y})) << p.Element;
    }
    const TCadFrame& main = Sheet->Extents(E::deMainIndicators);
    EXPECT_DOUBLE_EQ(main.Left, 45);
    EXPECT_DOUBLE_EQ(main.Top, H - 10);
    EXPECT_LT(main.Bottom, main.Top);
    // The next table starts 10 below.
    EXPECT_EQ(Sheet->Origin(E::deWorksQuantities), (TCadPos{45, main.Bottom - 10}));
    EXPECT_FALSE(Sheet->Relayout());
}

TEST_F(DraftSheet, LargeContentEnlargesTheSheetAndIsCentredWithoutASecondQuestion) {
    V->LongBox = TSheetVariant::TBox{0, 900, 200};
    Boxes.Answers = {mrYes};
    Open(OnlyLongSection, false);
    EXPECT_EQ(Questions(), QStringList{SAskEnlarge});
    EXPECT_DOUBLE_EQ(Sheet->Options()->GetPaperWidth(), 1050);
    EXPECT_DOUBLE_EQ(Sheet->Options()->GetPaperHeight(), 297);
    // Centred between 25 and W - 10, 10 and H - 10.
    const TCadFrame c = Content();
    EXPECT_NEAR(c.Left - 25, 1040 - c.Right, 1e-9);
    EXPECT_NEAR(c.Bottom - 10, 287 - c.Top, 1e-9);
    const TCadFrame& box = Sheet->Extents(TFormDraftView::deLongSection);
    EXPECT_DOUBLE_EQ(box.Right - box.Left, 900);
    // Built again, the content stays where it is and nothing is asked.
    Sheet->BuildDraft();
    EXPECT_EQ(Sheet->Extents(TFormDraftView::deLongSection), box);
    EXPECT_EQ(Questions().size(), 1);
}

TEST_F(DraftSheet, ContentOutsideTheFrameIsMovedOnlyOnYes) {
    // The section starts 5 left of its origin: minX = 20.
    V->LongBox = TSheetVariant::TBox{-5, 300, 100};
    Boxes.Answers = {mrNo};
    Open(OnlyLongSection, false);
    EXPECT_EQ(Questions(), QStringList{SAskMove});
    EXPECT_DOUBLE_EQ(Sheet->Extents(TFormDraftView::deLongSection).Left, 20);
    EXPECT_DOUBLE_EQ(Sheet->Options()->GetPaperWidth(), 840);

    // Yes centres it; the centred content is inside, so building again asks nothing and keeps it.
    delete Sheet.data();
    QFile::remove(File);
    Boxes.Shown.clear();
    Boxes.Answers = {mrYes};
    Open(OnlyLongSection, false);
    EXPECT_EQ(Questions(), QStringList{SAskMove});
    const TCadFrame moved = Sheet->Extents(TFormDraftView::deLongSection);
    const TCadFrame c = Content();
    EXPECT_NEAR(c.Left - 25, 830 - c.Right, 1e-9);
    for (int i = 0; i < 2; ++i)
        Sheet->BuildDraft();
    EXPECT_EQ(Sheet->Extents(TFormDraftView::deLongSection), moved);
    EXPECT_EQ(Questions().size(), 1);
}

TEST_F(DraftSheet, WrittenFileAuditsAndHoldsTheBorderAndTheFrame) {
    REQUIRE_EZDXF();
    Open({}, true);
    ASSERT_TRUE(QFileInfo::exists(File));
    const double W = Sheet->Options()->GetPaperWidth(), H = Sheet->Options()->GetPaperHeight();
    const QJsonObject summary = dxftest::EzdxfSummary(File);
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
    const auto boxes = ClosedBoxes(summary);
    EXPECT_TRUE(boxes.contains({QPointF(0, 0), QPointF(W, H)}));
    EXPECT_TRUE(boxes.contains({QPointF(20, 5), QPointF(W - 5, H - 5)}));
    // Every element was drawn (the variant has no pitching); the picture of the shown sheet is kept.
    for (int32_t e = 0; e < TFormDraftView::DraftElementCount; ++e)
        if (e != TFormDraftView::deDismantledBlocks && e != TFormDraftView::dePitchingWorks)
            EXPECT_LT(Sheet->Extents(TFormDraftView::TDraftElement(e)).Bottom,
                      Sheet->Extents(TFormDraftView::TDraftElement(e)).Top)
                << e;
    EXPECT_TRUE(Sheet->isVisible());
    Sheet->resize(1200, 900);
    QApplication::processEvents();
    Sheet->CadView()->ZoomAll();
    QApplication::processEvents();
    Sheet->grab().save(ArtefactPath(QStringLiteral("DraftSheet.png")));
}

TEST_F(DraftSheet, CtrlDragMovesATableAndRewritesTheFile) {
    Open(OnlyTables, true);
    Sheet->resize(1000, 800);
    QApplication::processEvents();
    Sheet->CadView()->ZoomAll();
    const TCadFrame before = Sheet->Extents(TFormDraftView::deMainIndicators);
    const TCadPos inside{(before.Left + before.Right) / 2, (before.Bottom + before.Top) / 2};
    const TCadPos target{inside.X + 100, inside.Y - 50};
    QFile::remove(File);

    // A plain drag does nothing.
    Mouse(QEvent::MouseButtonPress, inside, Qt::NoModifier);
    Mouse(QEvent::MouseMove, target, Qt::NoModifier);
    Mouse(QEvent::MouseButtonRelease, target, Qt::NoModifier);
    EXPECT_EQ(Sheet->Extents(TFormDraftView::deMainIndicators), before);
    EXPECT_FALSE(QFileInfo::exists(File));

    // With Ctrl the table follows the mouse and the file is written again.
    Mouse(QEvent::MouseButtonPress, inside, Qt::ControlModifier);
    EXPECT_EQ(Sheet->DraggedElement(), TFormDraftView::deMainIndicators);
    Mouse(QEvent::MouseMove, {inside.X + 50, inside.Y}, Qt::ControlModifier);
    Sheet->CadView()->viewport()->grab().save(ArtefactPath(QStringLiteral("DraftSheetDrag.png")));
    Mouse(QEvent::MouseMove, target, Qt::ControlModifier);
    Mouse(QEvent::MouseButtonRelease, target, Qt::ControlModifier);
    EXPECT_EQ(Sheet->DraggedElement(), TFormDraftView::deNone);
    const TCadFrame after = Sheet->Extents(TFormDraftView::deMainIndicators);
    const double tol = 2 / Sheet->CadView()->PixelsPerUnit();
    EXPECT_NEAR(after.Left - before.Left, 100, tol);
    EXPECT_NEAR(after.Top - before.Top, -50, tol);
    EXPECT_NEAR(after.Right - after.Left, before.Right - before.Left, 1e-6);
    EXPECT_NEAR(Sheet->Origin(TFormDraftView::deMainIndicators).X, after.Left, 1e-6);
    EXPECT_TRUE(QFileInfo::exists(File));
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(DraftSheet, OptionsFromTheSheetCancelRestoresAndOkRewrites) {
    Open(OnlyTables, true);
    const QByteArray first = dxftest::ReadBytes(File);
    ASSERT_FALSE(first.isEmpty());
    QFile::remove(File);

    // Cancel puts the values back and writes nothing.
    OnOptions(
        [](TDraftOptionsDialog& d) {
            d.cbPaperHeight->setCurrentText(QStringLiteral("abc"));
            d.chSlit->setChecked(true);
        },
        mrCancel);
    Sheet->tbiOptionsClick();
    EXPECT_DOUBLE_EQ(Sheet->Options()->GetPaperHeight(), 594);
    EXPECT_FALSE(Sheet->Options()->LongSectionChecked());
    EXPECT_FALSE(QFileInfo::exists(File));

    // OK places everything anew on the new sheet and writes the file at once.
    OnOptions([](TDraftOptionsDialog& d) { d.cbPaperHeight->setCurrentText(QStringLiteral("891")); });
    Sheet->tbiOptionsClick();
    EXPECT_DOUBLE_EQ(Sheet->Extents(TFormDraftView::deMainIndicators).Top, 881);
    EXPECT_TRUE(QFileInfo::exists(File));
}

TEST_F(DraftSheet, AFailedWriteIsReportedAndTheSheetStays) {
    Open(OnlyTables, true);
    const QByteArray good = dxftest::ReadBytes(File);
    // A folder where the file should be cannot be replaced.
    const QString target = FDir.filePath("folder.dxf");
    QDir().mkpath(target);
    Sheet->Options()->SetFileName(target);
    EXPECT_FALSE(Sheet->SaveDraft());
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(Boxes.Shown[0].Text.startsWith(
        QStringLiteral("Ошибка во время сохранения чертежа в файл \"%1\": \"").arg(target)));
    EXPECT_TRUE(Boxes.Shown[0].Text.endsWith(QLatin1Char('"')));
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(Sheet->isVisible());
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_EQ(dxftest::ReadBytes(File), good);
}

TEST_F(DraftSheet, TheSheetClosesWithItsVariantCulvertOrProject) {
    const struct {
        const char* Name;
        std::function<void()> Remove;
    } cases[] = {
        {"variant", [this] { Culvert->GetVariants().Remove(V); }},
        {"variants cleared", [this] { Culvert->GetVariants().Clear(); }},
        {"culvert", [this] { Project()->GetCulverts().Remove(Culvert); }},
        {"project", [this] { App->SetActiveProject(std::make_unique<TCulvertProject>()); }},
    };
    for (const auto& c : cases) {
        if (Project()->GetCulverts().GetCount() == 0 || V == nullptr) {
            Culvert = AddCulvert(QStringLiteral("ПК 1"));
            V = static_cast<TSheetVariant*>(AddVariant(Culvert, QStringLiteral("A/B")));
            Prepare(V);
        }
        Open(OnlyTables, true);
        ASSERT_TRUE(Sheet->isVisible()) << c.Name;
        // Another variant's removal leaves the sheet alone.
        TCulvertVariant* other = AddVariant(Culvert, QStringLiteral("Другой"));
        Culvert->GetVariants().Remove(other);
        EXPECT_TRUE(Sheet->isVisible()) << c.Name;
        c.Remove();
        V = nullptr;
        EXPECT_EQ(Sheet->Variant(), nullptr) << c.Name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Sheet.isNull()) << c.Name;
    }
}

// The sheet of the current variant follows it as the other views do: when a new variant is made (the
// wizard's steps: none current under the lock, the variant added, the lock released, the new variant
// made current) or another variant is chosen, the sheet of the old one closes and hides nothing.
TEST_F(DraftSheet, TheSheetClosesWhenAnotherVariantBecomesCurrent) {
    enum TWay { NewVariant, OtherChosen, NoneChosen };
    for (const TWay way : {NewVariant, OtherChosen, NoneChosen}) {
        SCOPED_TRACE(int(way));
        DM->SetCurrentVariant(V);
        Open(OnlyTables, true);
        QPointer<TFormDraftView> sheet = Sheet.data();
        ASSERT_TRUE(sheet->isVisible());
        // Refreshing the views of the same variant keeps the sheet.
        DM->SetUpdateLock(true);
        DM->SetUpdateLock(false);
        ASSERT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->Variant(), V);
        TCulvertVariant* made = nullptr;
        switch (way) {
        case NewVariant:
            DM->SetUpdateLock(true);
            DM->SetCurrentVariant(nullptr);
            made = AddVariant(Culvert, QStringLiteral("Конструкция"));
            DM->SetUpdateLock(false);
            DM->SetCurrentVariant(made);
            break;
        case OtherChosen:
            made = AddVariant(Culvert, QStringLiteral("Другая"));
            DM->SetCurrentVariant(made);
            break;
        case NoneChosen:
            DM->SetCurrentVariant(nullptr);
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(sheet.isNull() || !sheet->isVisible());
        if (!sheet.isNull()) {
            EXPECT_EQ(sheet->Variant(), nullptr);
        }
        if (made != nullptr)
            Culvert->GetVariants().Remove(made);
    }
}

TEST_F(DraftSheet, TheCommandLaysOutFirstAndKeepsOneSheet) {
    DM->SetCurrentVariant(V);
    V->SetCalcState(0);
    // No to the layout: nothing opens.
    Boxes.Answers = {mrNo};
    DM->actDraft->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, QStringLiteral("Для выполнения данного действия необходимо выполнить "
                                                  "раскладку трубы. Запустить процесс раскладки трубы?"));
    EXPECT_EQ(Boxes.Shown[0].Buttons, mbYes | mbNo);
    auto sheets = [] {
        QList<TFormDraftView*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TFormDraftView*>(w); s != nullptr && s->isVisible())
                list << s;
        return list;
    };
    EXPECT_TRUE(sheets().isEmpty());

    // Yes lays the pipe out and opens the sheet, titled after the project, culvert and variant.
    Boxes.Shown.clear();
    Boxes.Answers = {mrYes};
    OnOptions([this](TDraftOptionsDialog& d) {
        OnlyTables(d);
        d.SetFileName(File);
    });
    DM->actDraft->trigger();
    EXPECT_GT(V->CalcState(), 0);
    ASSERT_EQ(sheets().size(), 1);
    QPointer<TFormDraftView> first = sheets()[0];
    EXPECT_EQ(first->windowTitle(), Project()->Name() + QStringLiteral(".—> ПК 1.—> A/B."));
    EXPECT_TRUE(QFileInfo::exists(File));

    // A second sheet closes the first.
    OnOptions([this](TDraftOptionsDialog& d) {
        OnlyTables(d);
        d.SetFileName(File);
        d.chVewDraft->setChecked(true);
    });
    Boxes.Answers = {mrYes};
    DM->actDraft->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(sheets().size(), 1);
    Sheet = sheets()[0];
}

// The shown sheet covers the working window's tool bar: the 3D-model command is offered on the sheet's own
// tool bar while its variant can write a 3D model, as the same command of the data module.
TEST_F(DraftSheet, TheSheetOffersThe3DModelCommandOfItsVariant) {
    for (const bool makes : {true, false}) {
        SCOPED_TRACE(makes);
        V->Makes3DModel = makes;
        DM->SetCurrentVariant(nullptr);
        DM->SetCurrentVariant(V);
        ASSERT_EQ(DM->actMake3DModel->isEnabled(), makes);
        Open(OnlyTables, true);
        ASSERT_TRUE(Sheet->isVisible());
        QToolButton* offered = nullptr;
        for (QToolButton* button : Sheet->tbxAdditional->findChildren<QToolButton*>())
            if (button->defaultAction() == DM->actMake3DModel)
                offered = button;
        if (makes) {
            ASSERT_NE(offered, nullptr);
            EXPECT_TRUE(offered->isVisible());
            EXPECT_TRUE(offered->isEnabled());
        } else {
            EXPECT_TRUE(offered == nullptr || !offered->isVisible());
        }
        Sheet->tbiCloseClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete Sheet.data();
    }
}
