// The base construction of culverts on steep slopes: the chute, dampener and outlet head types it offers,
// the chute catalogue of the library with its limits (permitted length, wall heights), the check of a
// variant against all of them, and the two parameter pages (main; chute and dampener) with the handlers
// that keep the second page in step with the first. The concrete construction supplies the pipe sizes,
// fill heights and discharges.
//
// Chute catalogue: below the construction's chutes node ({4BB3E3E7}), the node of the chute type (1
// {DE08BD74}, 2 {8290F002}, 3 {6F0694DF}, 4 {D3224450}) when there is one, and below that the catalogue
// ({1E0529F5}) when there is one; rows of doubles: 0 pipe size, 8 discharge capacity, 16 gradient limit
// (per mille), 24 chute width, 32, 40, 48 three heights, 56 permitted chute length.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertTypes.h"

#include <QString>
#include <QUuid>
#include <cstdint>

class ICulvertDeclivityHoleParamsPage;
class ICulvertDeclivityMainParamsPage;

namespace steepguids {
inline const QUuid Chutes = QUuid::fromString(u"{4BB3E3E7-93DB-4E0A-AB91-A1373C73546C}");
inline const QUuid ChuteTypes[4] = {
    QUuid::fromString(u"{DE08BD74-2643-4043-9881-70AEDFD8BA94}"),
    QUuid::fromString(u"{8290F002-F9FD-4D8A-8603-D002FAD6BE4E}"),
    QUuid::fromString(u"{6F0694DF-ECC0-4D8E-B126-D579BC8AAC6C}"),
    QUuid::fromString(u"{D3224450-7215-4DC5-907B-55AA76F4628F}"),
};
inline const QUuid ChuteCatalogue = QUuid::fromString(u"{1E0529F5-B762-428A-8BDA-1E8A7C518D42}");
} // namespace steepguids

class TCustomDeclivityCulvertConstruction : public TCulvertConstruction {
public:
    // The bytes of a catalogue row the lookups read.
    static constexpr int32_t CatalogueRowSize = 64;
    // What the permitted length is when nothing limits it.
    static constexpr double NoLengthLimit = 2147483647.0;

    TCustomDeclivityCulvertConstruction();
    ~TCustomDeclivityCulvertConstruction() override;

    // The run-time class name the message of GetHeadTypes gives.
    virtual QString ClassName() const { return QStringLiteral("TCustomDeclivityCulvertConstruction"); }

    // --- pages and their handlers
    // Passes the main page's foundation type (-1 for none) to the chute and dampener page, when it exists.
    virtual void SyncBasisToHoleFrame(ICulvertParamsPage* sender);
    // Passes the main page's pipe size (0 for none) to the chute and dampener page, when it exists.
    virtual void SyncHoleSizeToHoleFrame(ICulvertParamsPage* sender);
    // Passes the main page's fill height to the chute and dampener page, when it exists.
    void MainParamsChanged(ICulvertParamsPage* frame) override;
    // 2: the main page and the chute and dampener page.
    int32_t GetParamsFrameCount() override { return 2; }
    // 0 the main page, 1 the chute and dampener page (which then receives the main page's fill height,
    // foundation type and pipe size), each made on first request and kept until it is destroyed; null for
    // another index. A page that is not of its kind raises "Страницы параметров варианта не подключены".
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;

    // --- lists and the catalogue
    // The first catalogue row of ChuteType with the size and the chute width within 0.001, a discharge
    // capacity and a gradient limit reaching Discharge and Gradient (within 0.001). False, with Row
    // untouched, when no row matches or the catalogue is missing or empty.
    virtual bool FindChuteCatalogueRecord(TLibraryRow& row, int32_t chuteType, double d, double width,
                                          double discharge, double gradient);
    // The four chute types; D is not used.
    virtual void GetChuteTypes(TCulvertDeclivityChutes& types, double d);
    // The three dampener types.
    virtual void GetDampenerTypes(TCulvertDeclivityDampeners& types, double d);
    // "Нормальный", "Повышенный"; the arguments are not used.
    virtual void GetOutletHeadTypes(int32_t passing, int32_t dampenerType, double d, double discharge,
                                    THeadTypes& types);
    // One width: D.
    virtual void GetChuteWidths(int32_t chuteType, TCulvertDeclivityChuteWidths& widths, double d);
    // Chute type 1: the permitted length of its catalogue row when it has one above 0; otherwise
    // NoLengthLimit.
    virtual double GetMaxChuteLength(int32_t chuteType, double d, double width, double discharge,
                                     double gradient);
    // Chute type 1: one height, the largest of the catalogue row's three plus 0.2 (none without a row);
    // other types none.
    virtual void GetChuteHeights(int32_t chuteType, TCulvertDeclivityChuteHeights& heights, double d,
                                 double width, double discharge, double gradient);

    // --- design rules
    // "Монолитный бетон".
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override;
    // Not offered: raises "Данный метод в классе <class>не поддерживается" (with a blank).
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    double GetMinGradient() override { return 0.0; }
    // A pipe of size D lies on the incline up to the gradient InclinedRise / D (as a ratio).
    static constexpr double InclinedRise = 0.3;
    // The steepest pipe gradient the family lays, per mille: InclinedRise / D of its smallest pipe, up to
    // which the layout still offers a pipe on the incline (the stepped layouts refuse what their steps
    // cannot take up). A design within it is not out of the norm; without diameters the base's 20.
    double GetMaxGradient() override;
    // Eleven rules in order: discharge, foundation, pipe size, pipe count, chute type, chute gradient
    // (0..400), chute length, wall height, chute width, dampener type, outlet head; each failure appends its
    // message ("|" between them) and makes the result false. A null culvert, or a variant that is not a
    // steep-slope one, raises "Неверно задан объект"; a null variant passes.
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override;

protected:
    ICulvertDeclivityMainParamsPage* DeclivityMainFrame() const;

    // The chute and dampener page while it exists.
    ICulvertDeclivityHoleParamsPage* FDeclivityHoleFrame = nullptr;
};
