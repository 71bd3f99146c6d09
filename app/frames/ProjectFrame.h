// The frame that edits a culvert project: its name and comment, and the number precisions of the
// whole program (decimals of coordinates, distances, elevations and gradients, and whether gradients
// are computed from rounded elevations). The options dialog and the wizard put it into their client
// area.
#pragma once

#include "controls/ControlTypes.h"
#include "qap/ui/QfcFrameSimple.h"

#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TCulvertProject;
class TSpinEdit;

class TProjectFrame : public TSimpleFrame {
    Q_OBJECT
public:
    explicit TProjectFrame(QWidget* parent = nullptr);
    ~TProjectFrame() override;

    // Name and comment from the project; the precisions from the program's.
    void LoadFromProject(TCulvertProject* project);
    // Name and comment only where they differ; the precisions always.
    void SaveToProject(TCulvertProject* project);

    QString GetName() const;
    void SetName(const QString& value);
    QString GetComments() const;
    void SetComments(const QString& value);

    // --- handlers
    void pcCulvertProjectChange();
    void tsCulvertNameShow();
    void pClientResize();

    QTabWidget* pcCulvertProject;
    QWidget* tsCulvertName;
    QWidget* tsPrecision;
    QLineEdit* eProjectName;
    QPlainTextEdit* mProjectComments;
    TSpinEdit* seCoordPrec;
    TSpinEdit* seDistPrec;
    TSpinEdit* seElevPrec;
    TSpinEdit* seGradePrec;
    QCheckBox* cbRoundGrades;

    TNotifyEvent OnPageChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
