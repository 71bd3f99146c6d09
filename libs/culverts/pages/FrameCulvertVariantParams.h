// The base of every variant parameter page: a frame shown as one tab of the variant frame. It receives
// the culvert-level inputs from its host (road level, default camber and pit-width coefficients,
// discharge, flow regime, soil, the two cross-sections, the construction) and declares the three
// operations through which the host loads a variant into the page, writes the page back into the variant
// and asks whether the page's input is complete (an empty message means it is).
//
// A page never reaches the project or the culvert by itself: everything it knows about the culvert is
// pushed in by the host, everything about the variant passes through LoadFromVariant and SaveToVariant.
// It is created and held by its construction (ICulvertParamsPage) and destroyed with the tab sheet it is
// parented into; its destructor fires OnDestroy.
#pragma once

#include "culverts/model/CulvertsParamsPages.h"
#include "qap/ui/QfcFrameSimple.h"

#include <QString>
#include <cstdint>
#include <functional>

class TCulvertConstruction;
class TCulvertVariant;
class TQfcObject;
class TSection;

class TFrameCulvertVariantParams : public TSimpleFrame, public virtual ICulvertParamsPage {
    Q_OBJECT
public:
    using TFrameEvent = std::function<void(TFrameCulvertVariantParams* sender)>;

    // The fixed size of a page: the client area of one tab of the variant frame.
    static constexpr int PageWidth = 692;
    static constexpr int PageHeight = 276;

    explicit TFrameCulvertVariantParams(QWidget* parent = nullptr);
    ~TFrameCulvertVariantParams() override;

    // The tab caption.
    QString Caption() const { return windowTitle(); }

    // --- inputs; each base setter only stores the value
    virtual void SetDefaultCamberCoef(double value) { FDefaultCamberCoef = value; }
    virtual void SetDefaultDeepeningCoef(double value) { FDefaultDeepeningCoef = value; }
    virtual void SetGroundSection(TSection* section) { FGroundSection = section; }
    virtual void SetDischarge(double value) { FDischarge = value; }
    virtual void SetDesignSection(TSection* section) { FDesignSection = section; }
    virtual void SetRoadHeight(double value) { FRoadHeight = value; }
    virtual void SetSoilType(int32_t value) { FSoilType = value; }
    virtual void SetFlowRegime(int32_t value) { FFlowRegime = value; }
    virtual void SetConstruction(TCulvertConstruction* value) { FConstruction = value; }

    // --- the page protocol. Variant must be a TCulvertVariant (or the page's narrower class), else
    // "Неверно задан объект". Saving calls a variant setter only for a value that differs.
    virtual void SaveToVariant(TQfcObject* variant) = 0;
    virtual void LoadFromVariant(TQfcObject* variant) = 0;
    // Clears Message first, then says what is missing; never raises.
    virtual void Validate(QString& message) = 0;

    double RoadHeight() const { return FRoadHeight; }
    double DefaultCamberCoef() const { return FDefaultCamberCoef; }
    double Discharge() const { return FDischarge; }
    double DefaultDeepeningCoef() const { return FDefaultDeepeningCoef; }
    int32_t SoilType() const { return FSoilType; }
    int32_t FlowRegime() const { return FFlowRegime; }
    TSection* GroundSection() const { return FGroundSection; }
    TSection* DesignSection() const { return FDesignSection; }
    TCulvertConstruction* Construction() const { return FConstruction; }

    // Set by the host while it pushes inputs: pages show no warning boxes meanwhile.
    bool Updating = false;
    // The page's own visibility changed (shown or hidden through setVisible), with the page as sender.
    TFrameEvent OnHide;
    TFrameEvent OnShow;

    // The page's own visibility, whatever its parents' (a page is visible until it hides itself).
    bool PageVisible() const { return FPageVisible; }
    void setVisible(bool visible) override;

protected:
    // The variant an operation was given; "Неверно задан объект" for anything else (null included).
    static TCulvertVariant& VariantOf(TQfcObject* object);

    double FRoadHeight = 0;
    double FDefaultCamberCoef = 0;
    double FDischarge = 0;
    double FDefaultDeepeningCoef = 0;
    int32_t FSoilType = 0;
    int32_t FFlowRegime = 0;
    TSection* FGroundSection = nullptr;
    TSection* FDesignSection = nullptr;
    TCulvertConstruction* FConstruction = nullptr;

private:
    bool FPageVisible = true;
};

// The page a construction handed out, as a widget (null for another kind of page).
TFrameCulvertVariantParams* AsParamsFrame(ICulvertParamsPage* page);

// Installs the creators of the pages (the three generic ones and those of the reconstructing
// constructions) into the culvert model; the program and the tests
// call it once before a construction hands out pages.
void InstallCulvertParamsPages();
