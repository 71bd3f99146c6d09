// The layout dialog "Раскладка трубы" of the round pipe on a steep slope, offscreen, with pictures kept in
// the build tree: its frame, what it offers by foundation and gradient, its answer, and the variant laid
// out through it.
#include "SteepPagesFixture.h"

#include "controls/QvclDividerLabel.h"
#include "culverts/steep/ui/FrameDeclivityRoundCulvertApportioned.h"
#include "culverts/steep/ui/SteepCulvertLayoutDialog.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <functional>

using namespace steeptest;

namespace {

using TFrame = TFrameDeclivityRoundCulvertApportioned;

TFrame* FrameOf(TSimpleDlg& dialog) {
    return dialog.findChild<TFrame*>();
}

// Runs the chooser's question with Argument, Drive acting on the shown dialog.
std::optional<int32_t> RunDialog(int32_t argument, const std::function<void(TSimpleDlg&)>& drive) {
    TSteepCulvertLayoutDialogChooser chooser;
    chooser.OnDialogCreated = [&](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog, drive] {
            drive(dialog);
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    TCulvertLayoutQuestion question;
    question.Family = steeplayout::Family;
    question.Argument = argument;
    return chooser.ChooseLayout(question);
}

// Grabs Widget into <test program folder>/artefacts/<name>.png for a person to look at.
void SaveArtefactOf(QWidget* widget, const QString& name) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts");
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget->grab().toImage().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG"));
}

// A pipe of 1.0 m with heads of 3.13 and 3.87 m over 17 m, 0.45 m of level difference: L = 10.0 m.
class TDialogVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    double GetGradient() override { return -1000 * 0.45 / 17; }
    double GetWallThickness() override { return 0.12; }
    double GetInletLength() override { return 8.5 * std::sqrt(1 + GetGradient() * GetGradient() / 1e6); }
    double GetOutletLength() override { return GetInletLength(); }
    void FindChuteRecord(TLibraryRow& row) override {
        QByteArray bytes(136, '\0');
        qToLittleEndian<double>(0.73, bytes.data() + 80);
        row.SetBytes(bytes);
    }
    void Force(int32_t basis) {
        FBasisType = basis;
        FDampenerType = 3;
        FInletHeadType = 0;
        FOutletHeadType = 1;
        FHoleHeight = 1.0;
    }
};

} // namespace

TEST(SteepLayoutFrame, DesignedControlsTagsAndAnswers) {
    TFrame frame;
    EXPECT_EQ(frame.width(), 307);
    EXPECT_EQ(frame.height(), 146);
    EXPECT_EQ(frame.dlApportionedVariants->Caption(), QStringLiteral("Выберите вариант раскладки:"));
    EXPECT_EQ(frame.DividerLabel1->Caption(), QStringLiteral("Тип раскладки (для монолитного фундамента):"));
    const std::tuple<QRadioButton*, const char*, int> buttons[] = {{frame.rbOnlySection302, "Только секциями 2.01", 0},
                                                                   {frame.rbOnlySection403, "Только секциями 3.02", 1},
                                                                   {frame.rbOptimal, "Оптимальный", 2}};
    for (const auto& [button, caption, tag] : buttons) {
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
        EXPECT_EQ(button->property(TFrame::TagProperty).toInt(), tag);
        EXPECT_EQ(button->parentWidget(), frame.pApportionedVariants);
        EXPECT_EQ(button->isChecked(), tag == 2);
    }
    EXPECT_EQ(Items(frame.cbApportionType),
              (QStringList{"Ступенчатая по секциям", "Ступенчатая по блокам", "Под уклоном"}));
    EXPECT_FALSE(frame.cbApportionType->isEnabled());
    EXPECT_EQ(frame.GetApportionedVariant(), 2);
    EXPECT_EQ(frame.GetApportionType(), 1);
    frame.rbOnlySection403->click();
    frame.cbApportionType->setCurrentIndex(2);
    EXPECT_EQ(frame.GetApportionedVariant(), 1);
    EXPECT_EQ(frame.GetApportionType(), 3);
    for (QRadioButton* button : {frame.rbOnlySection302, frame.rbOnlySection403, frame.rbOptimal}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
    }
    EXPECT_EQ(frame.GetApportionedVariant(), -1);
}

// Prefab foundation: the type list is disabled at "Ступенчатая по секциям"; monolithic with a gradient
// above 0.3 / D: enabled without "Под уклоном".
TEST(SteepLayoutDialog, OffersTheTypesTheQuestionAllows) {
    bool ran = false;
    EXPECT_EQ(RunDialog(steeplayout::InclinedOffered,
                        [&](TSimpleDlg& dialog) {
                            ran = true;
                            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Раскладка трубы"));
                            TFrame* frame = FrameOf(dialog);
                            EXPECT_NE(frame, nullptr);
                            if (!frame)
                                return dialog.done(mrCancel);
                            EXPECT_EQ(dialog.width(), 307);
                            EXPECT_EQ(dialog.height(), 146 + dialog.BottomPanel()->height() +
                                                           dialog.bvBottomLine()->height());
                            EXPECT_FALSE(frame->cbApportionType->isEnabled());
                            EXPECT_EQ(frame->cbApportionType->count(), 3);
                            SaveArtefactOf(&dialog, QStringLiteral("steep-layout-dialog-prefab"));
                            frame->rbOnlySection302->click();
                            dialog.btnOk()->click();
                        }),
              std::optional<int32_t>(steeplayout::PackAnswer(0, 1)));
    EXPECT_TRUE(ran);
    EXPECT_EQ(RunDialog(steeplayout::TypeChoosable,
                        [](TSimpleDlg& dialog) {
                            TFrame* frame = FrameOf(dialog);
                            EXPECT_TRUE(frame->cbApportionType->isEnabled());
                            EXPECT_EQ(Items(frame->cbApportionType),
                                      (QStringList{"Ступенчатая по секциям", "Ступенчатая по блокам"}));
                            frame->cbApportionType->setCurrentIndex(1);
                            SaveArtefactOf(&dialog, QStringLiteral("steep-layout-dialog-monolithic"));
                            dialog.btnOk()->click();
                        }),
              std::optional<int32_t>(steeplayout::PackAnswer(2, 2)));
    EXPECT_FALSE(RunDialog(3, [](TSimpleDlg& dialog) { dialog.btnCancel()->click(); }).has_value());
}

// Installed for the family, the dialog answers the variant's layout: only 2.01 m, stepped by blocks on the
// monolithic foundation gives five sections and stores the type; a cancel keeps sections and type.
TEST(SteepLayoutDialog, TheVariantLaysOutWhatTheDialogAnswers) {
    InstallSteepCulvertLayoutChooser();
    TSteepFixture f;
    TDialogVariant v(nullptr);
    v.SetConstruction(f.Construction.get());
    v.Force(3);
    v.PutChannel(100);
    std::function<void(TSimpleDlg&)> drive = [](TSimpleDlg& dialog) {
        TFrame* frame = FrameOf(dialog);
        frame->rbOnlySection302->click();
        frame->cbApportionType->setCurrentIndex(1);
        dialog.btnOk()->click();
    };
    TSteepCulvertLayoutDialogChooser* chooser = static_cast<TSteepCulvertLayoutDialogChooser*>(
        FindCulvertLayoutChooser(QUuid(), steeplayout::Family));
    ASSERT_NE(chooser, nullptr);
    chooser->OnDialogCreated = [&](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog, &drive] {
            drive(dialog);
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    EXPECT_TRUE(v.ApportionLength());
    ASSERT_EQ(v.Segments().size(), 1u);
    EXPECT_EQ(v.Segments()[0].Length, 2.01);
    EXPECT_EQ(v.Segments()[0].Count, 5);
    EXPECT_EQ(v.LayoutType(), 2);
    EXPECT_EQ(v.CalcState(), 1);

    drive = [](TSimpleDlg& dialog) { dialog.btnCancel()->click(); };
    EXPECT_FALSE(v.ApportionLength());
    EXPECT_EQ(v.Segments().size(), 1u);
    EXPECT_EQ(v.LayoutType(), 2);
    EXPECT_EQ(v.CalcState(), 1);
    chooser->OnDialogCreated = nullptr;
    UninstallSteepCulvertLayoutChooser();
    EXPECT_EQ(FindCulvertLayoutChooser(QUuid(), steeplayout::Family), nullptr);
}
