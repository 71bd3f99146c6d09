/*
 * Lets the user pick all report tables or some of them, and keeps the OK button in step with the
 * choice. A radio button that becomes checked enables or disables the boxes and then refreshes OK;
 * a toggled box refreshes OK directly. The Wants methods combine both levels, so a caller need not
 * look at the radio buttons itself.
 */
#include "CulvertsReportsFormDialog.h"

#include "controls/AlignLayout.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

TReportDialog::TReportDialog(QWidget* parent) : TSimpleDlg(parent) {
    setObjectName(QStringLiteral("ReportDialog"));
    setWindowTitle(QStringLiteral("Вывести таблицы..."));

    FPanel = new QWidget(this);
    FPanel->setObjectName(QStringLiteral("pReportDialog"));
    auto* layout = new QVBoxLayout(FPanel);
    layout->setContentsMargins(12, 10, 12, 6);
    layout->setSpacing(4);
    const auto radio = [this, layout](const char* name, const QString& caption) {
        auto* button = new QRadioButton(caption, FPanel);
        button->setObjectName(QLatin1String(name));
        layout->addWidget(button);
        return button;
    };
    // The boxes stand indented below the choice they belong to.
    auto* boxes = new QVBoxLayout;
    boxes->setContentsMargins(18, 0, 0, 0);
    boxes->setSpacing(4);
    const auto box = [this, boxes](const char* name, const QString& caption) {
        auto* check = new QCheckBox(caption, FPanel);
        check->setObjectName(QLatin1String(name));
        // Disabled from the start, to match the "all tables" choice the constructor makes before
        // any handler is connected.
        check->setEnabled(false);
        boxes->addWidget(check);
        return check;
    };
    FAll = radio("rbAll", QStringLiteral("Все таблицы"));
    FCustom = radio("rbCustom", QStringLiteral("Выборочно:"));
    FDefault = box("chDefault", QStringLiteral("Таблица основных показателей"));
    FEffort = box("chEffort", QStringLiteral("Таблица объемов работ"));
    FEffortPitching = box("chEffortPitching", QStringLiteral("Таблица укрепительных работ"));
    FBlockSpecification = box("chBlockSpecification", QStringLiteral("Таблица спецификаций"));
    FBlockSpecificationBreacking =
        box("chBlockSpecificationBreacking", QStringLiteral("Таблица спецификаций демонтируемых блоков"));
    FBlockSpecificationBreacking->setVisible(false);
    layout->addLayout(boxes);
    layout->addStretch();
    // Set before the connections below, so no handler runs during construction.
    FAll->setChecked(true);

    for (QRadioButton* button : {FAll, FCustom})
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            // A switch toggles both radio buttons, one off and one on; reacting to the checked one
            // alone runs the handler once.
            if (checked)
                RadioButtonClick(button);
        });
    for (QCheckBox* check : CheckBoxes())
        connect(check, &QCheckBox::toggled, this, [this, check] { CheckBoxClick(check); });

    AlignLayout()->AddControl(FPanel, alClient);
    // The designed client area, grown where the fonts need more room.
    resize(std::max(356, sizeHint().width()), std::max(215, sizeHint().height()));
}

QList<QCheckBox*> TReportDialog::CheckBoxes() const {
    return {FDefault, FEffort, FEffortPitching, FBlockSpecification, FBlockSpecificationBreacking};
}

void TReportDialog::RadioButtonClick(QObject*) {
    for (QCheckBox* check : CheckBoxes())
        check->setEnabled(!FAll->isChecked());
    // Enabling or disabling a box emits no toggled signal, so OK has to be refreshed here: going
    // to the custom choice with no box checked must disable it.
    CheckBoxClick(nullptr);
}

void TReportDialog::CheckBoxClick(QObject*) {
    const QList<QCheckBox*> boxes = CheckBoxes();
    btnOk()->setEnabled(FAll->isChecked() ||
                        std::any_of(boxes.begin(), boxes.end(), [](QCheckBox* b) { return b->isChecked(); }));
}

bool TReportDialog::Wants(const QCheckBox* box) const {
    // Boxes keep their checks while disabled, so "all tables" has to win over an unchecked box.
    return FAll->isChecked() || box->isChecked();
}

bool TReportDialog::WantsDefault() const {
    return Wants(FDefault);
}
bool TReportDialog::WantsEffort() const {
    return Wants(FEffort);
}
bool TReportDialog::WantsEffortPitching() const {
    return Wants(FEffortPitching);
}
bool TReportDialog::WantsBlockSpecification() const {
    return Wants(FBlockSpecification);
}
bool TReportDialog::WantsBlockSpecificationBreacking() const {
    // isHidden tells whether the box itself was hidden, so the answer still holds after the dialog
    // has closed, when isVisible would be false. Without this test "all tables" would include the
    // hidden table.
    return !FBlockSpecificationBreacking->isHidden() && Wants(FBlockSpecificationBreacking);
}
