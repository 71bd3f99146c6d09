// The frame that edits a culvert (an "object" to the user): name and comment; soil, flow, discharge,
// frost depth, station and crossing angle; the existing-ground and design cross-sections in two record
// grids, each of which can be read from and written to a text file. The options dialog and the wizard
// put it into their client area.
//
// Saving rebuilds an edited section from its grid into a new section and assigns it only when both
// sections could be made, so a grid that cannot make a section leaves the culvert unchanged.
#pragma once

#include "controls/ControlTypes.h"
#include "controls/FileChooser.h"
#include "culverts/model/CulvertsTypes.h"
#include "qap/ui/QfcFrameSimple.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TCadGrid;
class TCulvert;
class TCulvertConstructions;
class TCulvertProject;
class TQVclFloatEdit;

// One of the frame's file dialogs: its caption, filter, selected filter and default extension.
struct TCrossSectionFileDialog {
    QString Title;
    QString Filter;
    // 1-based, as the filter's entries are numbered: 1 "*.dat", 2 "*.txt", 3 "*.*".
    int FilterIndex = 2;
    QString DefaultExt = QStringLiteral("txt");
};

// The application's active culvert project, null when there is none.
TCulvertProject* ActiveCulvertProject();

class TCulvertFrame : public TSimpleFrame {
    Q_OBJECT
public:
    static const QString FileFilter;

    explicit TCulvertFrame(QWidget* parent = nullptr);
    ~TCulvertFrame() override;

    void LoadFromCulvert(TCulvert* culvert);
    void SaveToCulvert(TCulvert* culvert);

    QString GetName() const;
    void SetName(const QString& value);
    QString GetComments() const;
    void SetComments(const QString& value);
    // The station of the station text; (0, 0) when it cannot be read.
    TPicket GetStation() const;
    // The selected entry's code; -1 when nothing is selected.
    int32_t GetGroundType() const;
    int32_t GetCohesion() const;
    int32_t GetPassing() const;
    // The edits' values, 0 for an empty text (a text that is not a valid value refuses as the edit does).
    double GetAngle();
    double GetExpense();
    double GetFrostZone();
    double GetMonoliticHeight();

    // An empty message means the grid's section is valid.
    void ValidateGroundSection(QString& message);
    void ValidateDesignSection(QString& message);

    // The library whose largest discharge bounds the culvert's: the active project's (none without).
    TCulvertConstructions* Library() const;

    // --- handlers
    void meStationExit();
    void pcCulvertFrameChange();
    void tsCulvertNameShow();
    void CadGridChange(QObject* sender);
    void btnImportEgClick();
    void btnImportProjectClick();
    void btnExportEgClick();
    void btnExportFgClick();
    // FilterIndex is 1-based.
    void dlgOpenDialogTypeChange(int filterIndex);
    void dlgSaveDialogTypeChange(int filterIndex);

    // --- controls
    QTabWidget* pcCulvertFrame;
    QWidget* tsCulvertName;
    QWidget* tsCulvertPosition;
    QWidget* tsCrossSections;
    QLineEdit* eCulvertName;
    QPlainTextEdit* mCulvertComment;
    QComboBox* cbGroundType;
    QComboBox* cbCohesion;
    QComboBox* cbPassing;
    TQVclFloatEdit* feExpense;
    TQVclFloatEdit* feFrostZone;
    QLineEdit* meStation;
    TQVclFloatEdit* feAngle;
    TCadGrid* cgEgCrsSection;
    TCadGrid* cgFgCrsSection;
    QPushButton* btnImportEg;
    QPushButton* btnExportEg;
    QPushButton* btnImportProject;
    QPushButton* btnExportFg;
    TQVclFloatEdit* feMonoliticHeight;

    TCrossSectionFileDialog dlgOpenDialog;
    TCrossSectionFileDialog dlgSaveDialog;

    // A grid was edited since the last load.
    bool EgModified = false;
    bool FgModified = false;

    // The active tab changed.
    TNotifyEvent OnPageChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildNamePage();
    void BuildPositionPage();
    void BuildSectionsPage();
    void LoadGrids();
    // The file the user chose through Dialog (its filter choice kept there); empty when cancelled.
    QString ChooseSectionFile(TFileChoice::TKind kind, TCrossSectionFileDialog& dialog);
    void ImportInto(TCadGrid* grid);
    void ExportFrom(TCadGrid* grid);
    // Goes to tab Index and puts the focus into Control after an information box.
    void Refuse(const QString& message, int index, QWidget* control);
    // Selects Code's text (nothing for a code outside 0 .. Count - 1).
    static void SelectCode(QComboBox* box, int32_t code);

    bool FLoading = false;
    bool FInStationExit = false;
};
