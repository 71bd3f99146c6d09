/*
 * Gives the parameter pages their shared size, their show, hide and destroy events, and the check
 * that turns a generic object into a culvert variant. It also hands the culvert model one creator
 * per kind of page, so a construction can obtain its pages through the model's interface.
 */
#include "culverts/pages/FrameCulvertVariantParams.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/pages/FrameCulvertVariantHoleParams.h"
#include "culverts/pages/FrameCulvertVariantMainParams.h"
#include "culverts/pages/FrameCulvertVariantPitchingParams.h"
#include "culverts/pages/FrameReconstructingCulvertVariantHead.h"
#include "culverts/pages/FrameReconstructingCulvertVariantMainParams.h"
#include "culverts/pages/FrameReconstructingCulvertVariantSegment.h"
#include "qfc/Exception.h"

TFrameCulvertVariantParams::TFrameCulvertVariantParams(QWidget* parent) : TSimpleFrame(parent) {
    setFixedSize(PageWidth, PageHeight);
}

// Runs after the derived page's own part is gone, so an OnDestroy handler may use the sender as a
// base frame but not call its page-specific operations.
TFrameCulvertVariantParams::~TFrameCulvertVariantParams() {
    if (OnDestroy)
        OnDestroy(this);
}

void TFrameCulvertVariantParams::setVisible(bool visible) {
    TSimpleFrame::setVisible(visible);
    // Stored before the events fire, so a handler that asks PageVisible gets the new state.
    FPageVisible = visible;
    if (visible) {
        if (OnShow)
            OnShow(this);
    } else if (OnHide) {
        OnHide(this);
    }
}

TCulvertVariant& TFrameCulvertVariantParams::VariantOf(TQfcObject* object) {
    auto* variant = dynamic_cast<TCulvertVariant*>(object);
    if (!variant)
        throw Exception(culvertsmsg::BadObject());
    return *variant;
}

// The page interface is a virtual base, from which static_cast cannot go down; a null page gives
// null.
TFrameCulvertVariantParams* AsParamsFrame(ICulvertParamsPage* page) {
    return dynamic_cast<TFrameCulvertVariantParams*>(page);
}

void InstallCulvertParamsPages() {
    TCulvertParamsPageCreators creators;
    creators.Main = [] { return std::make_unique<TFrameCulvertVariantMainParams>(); };
    creators.Hole = [] { return std::make_unique<TFrameCulvertVariantHoleParams>(); };
    creators.Pitching = [] { return std::make_unique<TFrameCulvertVariantPitchingParams>(); };
    creators.ReconstructingMain = [] {
        return std::make_unique<TFrameReconstructingCulvertVariantMainParams>();
    };
    creators.Segment = [] { return std::make_unique<TFrameReconstructingCulvertVariantSegment>(); };
    creators.Head = [] { return std::make_unique<TFrameReconstructingCulvertVariantHead>(); };
    SetCulvertParamsPageCreators(std::move(creators));
}
