/*
 * Edits the view settings held under two subkeys of the per-user settings root. The constructor
 * builds the controls at fixed positions; DoLoad fills them from the subkeys, using built-in
 * defaults where something is absent, and DoApply writes them back, creating the subkeys when
 * needed. Between the two calls the controls are the only store of the values, including the four
 * hidden panel boxes. Both sizes are checked before the first write.
 */
#include "qap/ui/QvtapFrameCommonEnvironmentProps.h"

#include "controls/ColorComboEdit.h"
#include "controls/QvclDividerLabel.h"
#include "controls/SpinEdit.h"
#include "qap/ui/QapUiConsts.h"
#include "qap/ui/QvtapEnvironmentSettings.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapConsts.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// The value names under the settings keys, shared by DoLoad and DoApply. Renaming one orphans what
// users have already stored under it.
const QString PlanBackgroundColor = QStringLiteral("PlanBackgroundColor");
const QString PrfBackgroundColor = QStringLiteral("PrfBackgroundColor");
const QString CrsBackgroundColor = QStringLiteral("CrsBackgroundColor");
const QString CursorLineLength = QStringLiteral("CursorLineLength");
const QString FocusSize = QStringLiteral("FocusSize");
const QString MaxArcBreaks = QStringLiteral("MaxArcBreaks");
const QString ShowLeftMenu = QStringLiteral("ShowLeftMenu");
const QString ShowProjectStructure = QStringLiteral("ShowProjectStructure");
const QString ShowSignTree = QStringLiteral("ShowSignTree");
const QString ShowGeodesy = QStringLiteral("ShowGeodesy");

// The label is 14 high and the controls beside it are 21, so starting 3 lower centres it: for top
// 18 the control spans 18 to 39 and the caption 21 to 35. The parent owns the label.
QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top + 3, width, 14);
    return label;
}

} // namespace

// The controls are children of ClientPanel(), which deletes them; the members only point to them.
TCommonEnvironmentPropsFrame::TCommonEnvironmentPropsFrame(QWidget* parent)
    : TSimpleFrame(parent), FDivider(new TDividerLabel(ClientPanel())),
      FPlanColor(new TColorComboEdit(ClientPanel())), FPrfColor(new TColorComboEdit(ClientPanel())),
      FCrsColor(new TColorComboEdit(ClientPanel())), FCurLineLen(new TSpinEdit(ClientPanel())),
      FFocusSize(new TSpinEdit(ClientPanel())),
      FLeftMenu(new QCheckBox(QStringLiteral("Боковое меню"), ClientPanel())),
      FProjectStructure(new QCheckBox(QStringLiteral("Структура проекта"), ClientPanel())),
      FSignTree(new QCheckBox(QStringLiteral("Панель условных знаков"), ClientPanel())),
      FGeodesy(new QCheckBox(QStringLiteral("Панель геодезии"), ClientPanel())),
      FMaxArcBreaks(new QCheckBox(QStringLiteral("Максимальное сглаживание кривых"), ClientPanel())) {
    setObjectName(QStringLiteral("CommonEnvironmentPropsFrame"));
    resize(408, 133);
    QWidget* panel = ClientPanel();
    FDivider->setObjectName(QStringLiteral("dlEnvironment"));
    FDivider->SetCaption(qapuiconsts::SEnvironmentDivider);
    FDivider->setGeometry(0, 0, 408, 14);

    // The three colours one under the other, the two sizes side by side below them.
    const struct {
        TColorComboEdit* Combo;
        const char* Name;
        const char* Caption;
        int Top;
    } colours[] = {{FPlanColor, "cbPlanBackGroundColor", "Цвет фона плана:", 18},
                   {FPrfColor, "cbPrfBackGroundColor", "Цвет фона профиля:", 42},
                   {FCrsColor, "cbCrsBackGroundColor", "Цвет фона поперечников:", 66}};
    // The tops are 24 apart and the combos 21 high, which leaves 3 pixels between rows. The
    // captions are UTF-8 literals, hence fromUtf8, while the object names are plain ASCII.
    for (const auto& c : colours) {
        Caption(panel, QString::fromUtf8(c.Caption), 8, c.Top, 160);
        c.Combo->setObjectName(QLatin1String(c.Name));
        c.Combo->setGeometry(170, c.Top, 160, 21);
        c.Combo->SetColorValue(0);
    }
    // Both sizes share the row at 90: the first box ends at 178, the second caption runs from 190
    // to 346, and its box from there to 402, inside the page's 408.
    Caption(panel, QStringLiteral("Размер курсора:"), 8, 90, 110);
    FCurLineLen->setObjectName(QStringLiteral("seCurLineLen"));
    FCurLineLen->setGeometry(118, 90, 60, 21);
    Caption(panel, QStringLiteral("Размер прицела курсора:"), 190, 90, 156);
    FFocusSize->setObjectName(QStringLiteral("seFocusSize"));
    FFocusSize->setGeometry(346, 90, 56, 21);

    // The main window's panels are not the culvert program's: their boxes stay hidden but keep their
    // values.
    const struct {
        QCheckBox* Box;
        const char* Name;
    } panels[] = {{FLeftMenu, "cbLeftMenu"},
                  {FProjectStructure, "cbProjectStructure"},
                  {FSignTree, "cbSignTree"},
                  {FGeodesy, "cbGeodesy"}};
    int top = 18;
    // Hidden or not, the boxes get names and places, at tops 18, 42, 66 and 90, level with the
    // rows on the left.
    for (const auto& p : panels) {
        p.Box->setObjectName(QLatin1String(p.Name));
        p.Box->setGeometry(336, top, 72, 17);
        p.Box->hide();
        top += 24;
    }
    FMaxArcBreaks->setObjectName(QStringLiteral("chbMaxArcBreaks"));
    FMaxArcBreaks->setGeometry(8, 114, 300, 17);
    FMaxArcBreaks->setChecked(true);
}

// Runs at every load, after the sub-frames, and overwrites whatever the controls held.
void TCommonEnvironmentPropsFrame::DoLoad() {
    IQapSettingsKeyEx& root = EnvironmentSettingsRoot();
    TIntfPtr<IQapSettingsKey> common = root.OpenSubKey(qvtapmsg::SViewSettingsCommonKey());
    // The raw pointer is borrowed from common, which therefore has to stay in scope as long as key
    // is used.
    if (IQapSettingsKeyEx* key = SettingsKeyEx(common)) {
        // The second argument stands in for a value missing from an existing key. These numbers
        // repeat those in the else branch, so change them in both places.
        FPlanColor->SetColorValue(key->GetInt32Value(PlanBackgroundColor, 0));
        FPrfColor->SetColorValue(key->GetInt32Value(PrfBackgroundColor, 0));
        FCrsColor->SetColorValue(key->GetInt32Value(CrsBackgroundColor, 0));
        FCurLineLen->SetValue(key->GetInt32Value(CursorLineLength, 100));
        FFocusSize->SetValue(key->GetInt32Value(FocusSize, 11));
        FMaxArcBreaks->setChecked(key->GetBoolValue(MaxArcBreaks, true));
    } else {
        FPlanColor->SetColorValue(0);
        FPrfColor->SetColorValue(0);
        FCrsColor->SetColorValue(0);
        FCurLineLen->SetValue(100);
        FFocusSize->SetValue(11);
    }
    TIntfPtr<IQapSettingsKey> mainWindow = root.OpenSubKey(qvtapmsg::SViewSettingsMainWindowKey());
    IQapSettingsKeyEx* key = SettingsKeyEx(mainWindow);
    // The null test comes first, so without the main window's key each box is simply cleared.
    FLeftMenu->setChecked(key && key->GetBoolValue(ShowLeftMenu, false));
    FProjectStructure->setChecked(key && key->GetBoolValue(ShowProjectStructure, false));
    FSignTree->setChecked(key && key->GetBoolValue(ShowSignTree, false));
    FGeodesy->setChecked(key && key->GetBoolValue(ShowGeodesy, false));
}

// Both texts are parsed before any key is created or written. With a cursor size of "100" and an
// aim size of "abc" the second check throws and the stored cursor size stays as it was. Apply
// catches the exception and passes it to HandleApplyError.
bool TCommonEnvironmentPropsFrame::DoApply() {
    int32_t cursorSize = 0;
    // The typed text is parsed rather than the control's Value() taken, so that an entry that is
    // no number is refused with a message of its own.
    if (!TryStrToInt(FCurLineLen->Text(), cursorSize))
        throw Exception(qapuiconsts::SCursorSizeError);
    int32_t focusSize = 0;
    if (!TryStrToInt(FFocusSize->Text(), focusSize))
        throw Exception(qapuiconsts::SFocusSizeError);

    IQapSettingsKeyEx& root = EnvironmentSettingsRoot();
    TIntfPtr<IQapSettingsKey> common = root.CreateSubKey(qvtapmsg::SViewSettingsCommonKey());
    IQapSettingsKeyEx* key = SettingsKeyEx(common);
    key->SetInt32Value(PlanBackgroundColor, FPlanColor->ColorValue());
    key->SetInt32Value(PrfBackgroundColor, FPrfColor->ColorValue());
    key->SetInt32Value(CrsBackgroundColor, FCrsColor->ColorValue());
    key->SetInt32Value(CursorLineLength, cursorSize);
    key->SetInt32Value(FocusSize, focusSize);
    key->SetBoolValue(MaxArcBreaks, FMaxArcBreaks->isChecked());

    TIntfPtr<IQapSettingsKey> mainWindow = root.CreateSubKey(qvtapmsg::SViewSettingsMainWindowKey());
    // The pointer now moves to the second key; writes to the common key must stay above this line.
    key = SettingsKeyEx(mainWindow);
    // The user can't see these boxes, so this writes back what DoLoad read. If the key was absent
    // then, false is stored.
    key->SetBoolValue(ShowLeftMenu, FLeftMenu->isChecked());
    key->SetBoolValue(ShowProjectStructure, FProjectStructure->isChecked());
    key->SetBoolValue(ShowSignTree, FSignTree->isChecked());
    key->SetBoolValue(ShowGeodesy, FGeodesy->isChecked());
    return TSimpleFrame::DoApply();
}
