// The report choice dialog "Вывести таблицы...": all tables of a Word or Excel report, or a chosen set.
// OK is enabled while the choice names at least one table. The caller shows the dismantled-blocks box
// only for a variant that reconstructs an existing pipe, and reads the choice after OK.
#pragma once

#include "qap/ui/QfcDlgSimple.h"

#include <QList>

class QCheckBox;
class QRadioButton;

class TReportDialog : public TSimpleDlg {
    Q_OBJECT
public:
    explicit TReportDialog(QWidget* parent = nullptr);

    // Every check box on the panel is enabled exactly when "all tables" is not chosen; then the OK
    // button follows the choice (CheckBoxClick).
    void RadioButtonClick(QObject* Sender);
    // OK is enabled when all tables are chosen, else when at least one box is checked (hidden ones
    // included).
    void CheckBoxClick(QObject* Sender);

    QWidget* pReportDialog() const { return FPanel; }
    QRadioButton* rbAll() const { return FAll; }
    QRadioButton* rbCustom() const { return FCustom; }
    QCheckBox* chDefault() const { return FDefault; }
    QCheckBox* chEffort() const { return FEffort; }
    QCheckBox* chEffortPitching() const { return FEffortPitching; }
    QCheckBox* chBlockSpecification() const { return FBlockSpecification; }
    QCheckBox* chBlockSpecificationBreacking() const { return FBlockSpecificationBreacking; }
    // The check boxes on the panel, in their order.
    QList<QCheckBox*> CheckBoxes() const;

    // Whether the report writes a table: all tables are chosen or its box is checked; the dismantled
    // blocks only while their box is shown (not hidden).
    bool WantsDefault() const;
    bool WantsEffort() const;
    bool WantsEffortPitching() const;
    bool WantsBlockSpecification() const;
    bool WantsBlockSpecificationBreacking() const;

private:
    bool Wants(const QCheckBox* box) const;

    QWidget* FPanel;
    QRadioButton* FAll;
    QRadioButton* FCustom;
    QCheckBox* FDefault;
    QCheckBox* FEffort;
    QCheckBox* FEffortPitching;
    QCheckBox* FBlockSpecification;
    QCheckBox* FBlockSpecificationBreacking;
};
