// The frame that edits a variant: name, comment and construction on its first tab, then the chosen
// construction's parameter pages as further tabs. It pushes the culvert's data (soil, flow, discharge,
// road level at the axis and copies of both cross-sections) into the pages and offers only the
// constructions of the project's library that can carry the culvert's flow and discharge.
#pragma once

#include "controls/ControlTypes.h"
#include "qap/ui/QfcFrameSimple.h"

#include <QString>
#include <cstdint>
#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class TCulvertConstruction;
class TCulvertConstructions;
class TCulvertVariant;
class TCulvertVariantPagesHost;
class TFrameCulvertVariantParams;
class TSection;

class TCulvertVariantFrame : public TSimpleFrame {
    Q_OBJECT
public:
    explicit TCulvertVariantFrame(QWidget* parent = nullptr);
    // Frees the parameter tabs (and so the pages), then the sections.
    ~TCulvertVariantFrame() override;

    void LoadFromVariant(TCulvertVariant* variant);
    // Raises "Неверно задан тип трубы" when the selected construction is not the variant's.
    void SaveToVariant(TCulvertVariant* variant);
    void Validate(QString& message);

    QString GetName() const;
    void SetName(const QString& value);
    QString GetComments() const;
    void SetComments(const QString& value);
    TCulvertConstruction* GetConstruction() const;
    int32_t GetPageCount() const;
    TFrameCulvertVariantParams* GetPage(int32_t index) const;

    // Each stores the value and passes it to every page (the camber coefficient only when it changed).
    void SetDefaultCamberCoef(double value);
    void SetRoadHeight(double value);
    void SetDischarge(double value);
    void SetFlowRegime(int32_t value);
    void SetSoilType(int32_t value);

    // Lists the constructions of the library that carry the flow regime and the discharge.
    void FillConstructions();
    // The library offered: the loaded variant's project's, else the active project's.
    TCulvertConstructions* Library() const;

    // The library button runs Action (the data module's library command).
    void SetLibraryAction(QAction* action);

    // --- handlers
    void cbCulvertConstructionChange();
    void pcCulvertVariantChange();
    void tsCulvertVariantNameShow();

    QTabWidget* pcCulvertVariant;
    QWidget* tsCulvertVariantName;
    QLineEdit* eVariantName;
    QPlainTextEdit* mVariantComment;
    QComboBox* cbCulvertConstruction;
    QToolButton* btnLibrary;

    double DefaultCamberCoef = 0;
    double RoadHeight = 0;
    double Discharge = 0;
    int32_t FlowRegime = 0;
    // No setter: stays 0.
    double DefaultDeepeningCoef = 0;
    std::unique_ptr<TSection> DesignSection;
    std::unique_ptr<TSection> GroundSection;
    int32_t SoilType = 0;

    // The sender is the page control.
    TNotifyEvent OnPageChange;
    TNotifyEvent OnConstructionSelected;
    TNotifyEvent OnPagesChange;

private:
    TCulvertVariantPagesHost* FHost;
    TCulvertConstructions* FLibrary = nullptr;
};
