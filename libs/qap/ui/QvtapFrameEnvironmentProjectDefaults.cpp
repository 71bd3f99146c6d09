/*
 * Edits the defaults for new projects: four precisions, grade rounding, elevation export and the
 * default font. DoLoad reads the numbers and ticks from the project-creation settings key, but
 * takes the list of fonts and the current one from the font manager. DoApply writes everything to
 * the key and also updates the running program, setting ExportElevation and the manager's default
 * font.
 */
#include "qap/ui/QvtapFrameEnvironmentProjectDefaults.h"

#include "controls/QvclDividerLabel.h"
#include "controls/SpinEdit.h"
#include "orvicad/drawing/DxfFiles.h"
#include "orvicad/symbology/FontManager.h"
#include "qap/ui/QapUiConsts.h"
#include "qap/ui/QvtapEnvironmentSettings.h"
#include "qvtap/QvtapConsts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

// Value names used by both DoLoad and DoApply; the export and font names come from qvtapmsg
// instead.
const QString DefCoordPrec = QStringLiteral("DefCoordPrec");
const QString DefDistPrec = QStringLiteral("DefDistPrec");
const QString DefElevPrec = QStringLiteral("DefElevPrec");
const QString DefGradePrec = QStringLiteral("DefGradePrec");
const QString DefRoundGrades = QStringLiteral("DefRoundGrades");

} // namespace

// The spin edits are created as children of FPrecision. Members are initialized in the order of
// their declaration, so the class must declare the group box before them.
TEnvironmentProjectDefaultsFrame::TEnvironmentProjectDefaultsFrame(QWidget* parent)
    : TSimpleFrame(parent), FDivider(new TDividerLabel(ClientPanel())),
      FPrecision(new QGroupBox(qapuiconsts::SPrecisionGroup, ClientPanel())),
      FCoordPrec(new TSpinEdit(FPrecision)), FDistPrec(new TSpinEdit(FPrecision)),
      FElevPrec(new TSpinEdit(FPrecision)), FGradePrec(new TSpinEdit(FPrecision)),
      FRoundGrades(new QCheckBox(QStringLiteral("Вычислять уклоны по округленным отметкам"), ClientPanel())),
      FStoreEntityElevation(
          new QCheckBox(QStringLiteral("Сохранять отметки примитивов при экспорте в DXF"), ClientPanel())),
      FDefaultFont(new QComboBox(ClientPanel())) {
    setObjectName(QStringLiteral("EnvironmentProjectDefaultsFrame"));
    resize(408, 170);
    FDivider->setObjectName(QStringLiteral("dlProjectDefaults"));
    FDivider->SetCaption(qapuiconsts::SProjectDefaultsDivider);
    FDivider->setGeometry(0, 0, 408, 14);

    FPrecision->setObjectName(QStringLiteral("gbPrecision"));
    FPrecision->setGeometry(8, 20, 392, 70);
    // Two by two: coordinates and distances, elevations and grades.
    const struct {
        TSpinEdit* Spin;
        const char* Name;
        const char* Caption;
        int Left, Top;
    } spins[] = {{FCoordPrec, "seCoordPrec", "Координаты", 10, 20},
                 {FDistPrec, "seDistPrec", "Расстояния", 200, 20},
                 {FElevPrec, "seElevPrec", "Отметки", 10, 44},
                 {FGradePrec, "seGradePrec", "Уклоны", 200, 44}};
    // Positions are relative to the group box. The left column's boxes span 114 to 162 and the
    // right column's 304 to 352, within its width of 392.
    for (const auto& s : spins) {
        auto* caption = new QLabel(QString::fromUtf8(s.Caption), FPrecision);
        caption->setGeometry(s.Left, s.Top + 3, 100, 14);
        s.Spin->setObjectName(QLatin1String(s.Name));
        // Limits each precision to 0 through 10, the same for all four.
        s.Spin->SetBounds(0, 10);
        s.Spin->setGeometry(s.Left + 104, s.Top, 48, 21);
    }

    FRoundGrades->setObjectName(QStringLiteral("cbRoundGrades"));
    FRoundGrades->setGeometry(8, 96, 392, 17);
    FStoreEntityElevation->setObjectName(QStringLiteral("cbStoreEntityElevation"));
    FStoreEntityElevation->setGeometry(8, 118, 392, 17);
    auto* fontCaption = new QLabel(QStringLiteral("Шрифт по умолчанию:"), ClientPanel());
    fontCaption->setGeometry(8, 146, 150, 14);
    FDefaultFont->setObjectName(QStringLiteral("cbDefaultFont"));
    // Without free text, the choice can only be a font the manager has listed.
    FDefaultFont->setEditable(false);
    FDefaultFont->setGeometry(170, 142, 160, 21);
}

void TEnvironmentProjectDefaultsFrame::DoLoad() {
    TIntfPtr<IQapSettingsKey> defaults =
        EnvironmentSettingsRoot().OpenSubKey(qvtapmsg::SProjectCreateSettingsKey());
    // A missing key and a missing value lead to the same defaults, which are written out twice;
    // keep both branches equal.
    if (IQapSettingsKeyEx* key = SettingsKeyEx(defaults)) {
        FCoordPrec->SetValue(key->GetInt32Value(DefCoordPrec, 2));
        FDistPrec->SetValue(key->GetInt32Value(DefDistPrec, 1));
        FElevPrec->SetValue(key->GetInt32Value(DefElevPrec, 2));
        FGradePrec->SetValue(key->GetInt32Value(DefGradePrec, 1));
        FRoundGrades->setChecked(key->GetBoolValue(DefRoundGrades, false));
        FStoreEntityElevation->setChecked(key->GetBoolValue(qvtapmsg::SExportElevationValue(), true));
    } else {
        FCoordPrec->SetValue(2);
        FDistPrec->SetValue(1);
        FElevPrec->SetValue(2);
        FGradePrec->SetValue(1);
        FRoundGrades->setChecked(false);
        FStoreEntityElevation->setChecked(true);
    }

    // Load can run again on the same page, and without clearing, every font would be listed twice.
    FDefaultFont->clear();
    TFontManager* fonts = GetFontManager();
    for (int32_t i = 0; i < fonts->Count(); ++i) {
        const QString name = fonts->GetFontName(i);
        FDefaultFont->addItem(name);
        // Fonts are compared as objects, not by name. The item just added is the last, so if the
        // second of three fonts is the default, the count is 2 and index 1 is selected. If none
        // matches, the first font stays selected, since Qt makes the first item added to an empty
        // box current.
        if (fonts->FontByName(name) == fonts->GetDefaultFont())
            FDefaultFont->setCurrentIndex(FDefaultFont->count() - 1);
    }
}

// The base result is fetched first and returned last; the writing in between does not depend on
// it.
bool TEnvironmentProjectDefaultsFrame::DoApply() {
    const bool result = TSimpleFrame::DoApply();
    TIntfPtr<IQapSettingsKey> defaults =
        EnvironmentSettingsRoot().CreateSubKey(qvtapmsg::SProjectCreateSettingsKey());
    IQapSettingsKeyEx* key = SettingsKeyEx(defaults);
    key->SetInt32Value(DefCoordPrec, FCoordPrec->Value());
    key->SetInt32Value(DefDistPrec, FDistPrec->Value());
    key->SetInt32Value(DefElevPrec, FElevPrec->Value());
    key->SetInt32Value(DefGradePrec, FGradePrec->Value());
    key->SetBoolValue(DefRoundGrades, FRoundGrades->isChecked());
    key->SetBoolValue(qvtapmsg::SExportElevationValue(), FStoreEntityElevation->isChecked());
    // Besides being stored for later, the choice is put into ExportElevation at once.
    ExportElevation = FStoreEntityElevation->isChecked();
    // Without fonts nothing is selected: the manager and the stored name stay as they are.
    if (FDefaultFont->currentIndex() >= 0) {
        // An empty list has index -1 and skips this block. Otherwise the manager is updated along
        // with the key, because the next DoLoad takes its selection from the manager and not from
        // the stored name.
        const QString font = FDefaultFont->currentText();
        GetFontManager()->SetDefaultFontName(font);
        key->SetStringValue(qvtapmsg::SDefaultFontValue(), font);
    }
    return result;
}
