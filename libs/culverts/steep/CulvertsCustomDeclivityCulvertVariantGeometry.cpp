// The slope-aware lengths, head levels and slope points of a steep-slope variant, and its chute and
// dampener rows of the constructions library.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// Rows match on size and capacity within this.
constexpr double RowTolerance = 0.00001;

// This key and those below must match the library tree's node keys exactly: a step whose key finds
// no child is passed over in silence, so a wrong key shows up only later, as a row taken from
// another node or not found.
const QUuid ChuteSections = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
// Indexed directly by FInletHeadType, so the order of the two entries is significant: 0 takes the
// first, 1 the second.
const QUuid InletHeads[2] = {QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}"),
                             QUuid::fromString(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}")};
const QUuid Foundations[4] = {
    QUuid::fromString(u"{C76012B5-09C9-4F47-B95B-EA6ECE2FAD0A}"),
    QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}"),
    QUuid::fromString(u"{793F6EB4-FC69-4D6A-BC32-1851B845B600}"),
    QUuid::fromString(u"{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}"),
};
const QUuid Dampeners = QUuid::fromString(u"{2F2C7304-5360-4B34-B5B3-B404989AFF88}");
// Numbered from 1 through StepNumbered, unlike the two arrays above: dampener type 3 takes the
// entry at index 2.
const QUuid DampenerTypes[3] = {
    QUuid::fromString(u"{E962C4B0-FDC7-441F-A6E7-934A3629C151}"),
    QUuid::fromString(u"{10F26800-9DA5-4B3C-97E3-0301F0ADF193}"),
    QUuid::fromString(u"{0C0D1ADE-83AF-4E2A-B913-7FFC7EF6B755}"),
};
const QUuid DampenerRows = QUuid::fromString(u"{48AF665D-F78D-45E6-AE54-06C79FCD232A}");
const QUuid DampenerHeads = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");
const QUuid DampenerSpecification = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");

// A walk from a first node that must exist; each further step keeps the node when its child is absent.
class TWalk {
public:
    // A null construction raises the same message as an absent first node, so code after a
    // successful walk start may dereference the construction.
    TWalk(const TCulvertConstruction* construction, const QUuid& first) {
        FNode = construction ? construction->FindChild(first) : nullptr;
        if (!FNode)
            throw Exception(culvertsmsg::BadData());
    }
    // The child of Guids[Key], when the key has an entry and the child exists.
    template <size_t N> TWalk& Step(const QUuid (&guids)[N], int32_t key) {
        // The lower bound matters because a head type can be -1; such a key leaves the walk where
        // it is instead of reading before the array.
        if (key >= 0 && key < int32_t(N))
            Step(guids[key]);
        return *this;
    }
    // The child of Guids[Number - 1] for a type numbered from 1 (a stored number of any value).
    template <size_t N> TWalk& StepNumbered(const QUuid (&guids)[N], int32_t number) {
        // A type of 0 (none chosen) makes no step, so the next step searches the children of the
        // node above the types.
        if (number >= 1 && number <= int32_t(N))
            Step(guids[number - 1]);
        return *this;
    }
    TWalk& Step(const QUuid& guid) {
        if (const TNode* child = FNode->FindChild(guid))
            FNode = child;
        return *this;
    }
    // The first row with the size D and a capacity (the double at 8) reaching Limit into Row.
    void Find(TLibraryRow& row, double d, double limit) const {
        // A node without a table, or with rows too short, ends in the same "not found" message as
        // a table without a match.
        const TArray* table = FNode->GetTable();
        // The key columns and what the caller reads must lie inside the rows.
        if (table && table->RecSize() >= std::max(16, row.Needed())) {
            QByteArray bytes(table->RecSize(), '\0');
            TLibraryRow candidate(16);
            for (int32_t i = 0; i < table->RowCount(); ++i) {
                table->GetRecord(i, bytes.data());
                candidate.SetBytes(bytes);
                // The first fit in table order wins, not the closest one. With a limit of 5.0 and
                // capacities 4, 6, 8 for the size, the row with 6 is taken; were 8 stored before
                // 6, it would be 8. The caller's row is written only on a match.
                if (std::fabs(candidate.Double(0) - d) <= RowTolerance &&
                    candidate.Double(8) - limit >= -RowTolerance) {
                    row.SetBytes(bytes);
                    return;
                }
            }
        }
        throw Exception(culvertsmsg::RecordNotFound());
    }

private:
    // Borrowed from the construction's tree and never null once the constructor has returned,
    // which Step and Find rely on.
    const TNode* FNode = nullptr;
};

} // namespace

// --------------------------------------------------------------------------------------------- rows

void TCustomDeclivityCulvertVariant::FindChuteRecord(TLibraryRow& row) {
    TWalk walk(FConstruction, steepguids::Chutes);
    walk.StepNumbered(steepguids::ChuteTypes, FChuteType).Step(ChuteSections).Step(InletHeads, FInletHeadType);
    walk.Step(Foundations, FBasisType);
    // The cap keeps a fill deeper than the construction allows from failing the search: a fill of
    // 7 m with a largest of 6 m looks for a row reaching 6. FConstruction needs no check here,
    // since the walk has already raised without one.
    const double limit =
        std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight));
    walk.Find(row, FHoleHeight, limit);
}

void TCustomDeclivityCulvertVariant::FindDampenerRecord(TLibraryRow& row) {
    TWalk walk(FConstruction, Dampeners);
    walk.StepNumbered(DampenerTypes, FDampenerType).Step(DampenerRows).Find(row, FHoleHeight, CulvertExpense());
}

void TCustomDeclivityCulvertVariant::FindDampenerHeadRecord(TLibraryRow& row) {
    TWalk walk(FConstruction, Dampeners);
    walk.StepNumbered(DampenerTypes, FDampenerType).Step(DampenerHeads).Find(row, FHoleHeight, CulvertExpense());
}

void TCustomDeclivityCulvertVariant::FindDampenerSpecRecord(TLibraryRow& row) {
    TWalk walk(FConstruction, Dampeners);
    walk.StepNumbered(DampenerTypes, FDampenerType)
        .Step(DampenerSpecification)
        .Find(row, FHoleHeight, CulvertExpense());
}

double TCustomDeclivityCulvertVariant::GetDampenerValue() {
    // Checked before the lookup, so another type gets this message whatever rows the library holds
    // for it.
    if (FDampenerType != 3)
        throw Exception(steepmsg::NotDoneYet());
    // 24 bytes, because the double read at byte 16 ends at byte 23.
    TLibraryRow row(24);
    FindDampenerHeadRecord(row);
    return row.Double(16);
}

// ----------------------------------------------------------------------------------------- geometry

double TCustomDeclivityCulvertVariant::GetSectionsLength() {
    // The base sum is 0 before the layout, and the inclined branch tests it so that the bends
    // alone do not report a length. With a sum of 20 and a joint of 0.03 it gives 20 + 2 · 1.03 =
    // 22.06.
    const double sum = TCulvertVariant::GetSectionsLength();
    const double i = GetGradient() / 1000;
    // On the incline the pieces between the heads' level pieces lie along the pipe: the upper bend's
    // inclined piece and its joint, the sections with their joints, the lower bend's inclined piece and
    // the joint before its level piece.
    if (FLayoutType == 3)
        return sum > 0 ? sum + 2 * (BendPiece + GetJointGap()) : 0;
    return sum * std::sqrt(1 + i * i);
}

double TCustomDeclivityCulvertVariant::GetTotalLength() {
    const double i = GetGradient() / 1000;
    // Only the heads are multiplied by k, since the sections already come as a length along the
    // pipe; scaling the whole sum would count the slope twice.
    return (GetInletHeadLength() + GetOutletHeadLength()) * std::sqrt(1 + i * i) + GetSectionsLength();
}

double TCustomDeclivityCulvertVariant::GetUpperHeadLevel() {
    const double i = GetGradient() / 1000;
    const double k = std::sqrt(1 + i * i);
    // A positive gradient rises towards the outlet end, so the inlet head then stands there;
    // otherwise it stands at the inlet end. Dividing by k turns the offset along the pipe into a
    // horizontal one. With gradient -100, channel 100, offset / k 10 and head length 1.5 the level
    // is 100 - 8.5 · (-0.1) = 100.85.
    if (FLayoutType == 3)
        return GetGradient() > 0 ? GetChannel() + (GetOutletEndOffset() / k - GetInletHeadLength()) * i
                                 : GetChannel() - (GetInletEndOffset() / k - GetInletHeadLength()) * i;
    return (GetGradient() > 0 ? GetOutletSlopePoint() : GetInletSlopePoint()).Y;
}

double TCustomDeclivityCulvertVariant::GetLowerHeadLevel() {
    const double i = GetGradient() / 1000;
    const double k = std::sqrt(1 + i * i);
    // The mirror of GetUpperHeadLevel, with the ends exchanged and the outlet head's length. With
    // gradient -100, channel 100, offset / k 10 and head length 2 the level is 100 + 8 · (-0.1) =
    // 99.2.
    if (FLayoutType == 3)
        return GetGradient() > 0 ? GetChannel() - (GetInletEndOffset() / k - GetOutletHeadLength()) * i
                                 : GetChannel() + (GetOutletEndOffset() / k - GetOutletHeadLength()) * i;
    return (GetGradient() > 0 ? GetInletSlopePoint() : GetOutletSlopePoint()).Y;
}

double TCustomDeclivityCulvertVariant::GetUpperTopLevel() {
    return GetUpperHeadLevel() + GetInSlopePitchingHeight();
}

TCadPos TCustomDeclivityCulvertVariant::GetSlopeEndPointC(uint8_t side) {
    const double i = GetGradient() / 1000;
    const double k = std::sqrt(1 + i * i);
    const bool rising = GetGradient() > 0;
    // The side names a physical end, while the head standing there depends on the gradient's sign,
    // so setback, level and height must all come from the same head. The setback moves the corner
    // towards the road axis: subtracted on the right, added on the left.
    if (side != 0)
        return rising ? TCadPos{GetOutletEndOffset() / k - GetInletHeadSetback(),
                                GetUpperHeadLevel() + GetInletStructureHeight()}
                      : TCadPos{GetOutletEndOffset() / k - GetOutletHeadSetback(),
                                GetLowerHeadLevel() + GetOutletStructureHeight()};
    return rising ? TCadPos{-GetInletEndOffset() / k + GetOutletHeadSetback(),
                            GetLowerHeadLevel() + GetOutletStructureHeight()}
                  : TCadPos{-GetInletEndOffset() / k + GetInletHeadSetback(),
                            GetUpperHeadLevel() + GetInletStructureHeight()};
}

TCadPos TCustomDeclivityCulvertVariant::GetSlopeEndPointB(uint8_t side) {
    const TSegment2D slope = side != 0 ? GetOutletSlope() : GetInletSlope();
    TCadPos p = GetSlopeEndPointC(side);
    const double dy = slope.P1.Y - slope.P2.Y;
    // A level slope line meets no level: the corner's own X stays.
    if (dy != 0)
        p.X = slope.P1.X - (slope.P1.X - slope.P2.X) / dy * (slope.P1.Y - p.Y);
    return p;
}

TCadPos TCustomDeclivityCulvertVariant::GetSlopeEndPoint(uint8_t side) {
    const TSegment2D slope = side != 0 ? GetOutletSlope() : GetInletSlope();
    const bool rising = GetGradient() > 0;
    TCadPos p;
    // The lower head is at side 0 when the gradient is positive and at side 1 otherwise, a zero
    // gradient included; it takes the outlet pitching height, the upper head the inlet one.
    p.Y = (rising && side == 0) || (!rising && side != 0) ? GetLowerHeadLevel() + GetOutSlopePitchingHeight()
                                                          : GetUpperHeadLevel() + GetInSlopePitchingHeight();
    const double dy = slope.P1.Y - slope.P2.Y;
    p.X = dy != 0 ? slope.P2.X + (slope.P1.X - slope.P2.X) * (p.Y - slope.P2.Y) / dy : slope.P2.X;
    return p;
}

// ------------------------------------------------------------------------------ the chute and dampener

TCadPos TCustomDeclivityCulvertVariant::ChuteJoint() {
    const double i = GetGradient() / 1000, k = std::sqrt(1 + i * i);
    // The station is signed, so the level below needs no case for the end. With channel 50 and
    // offset / k 10, gradient 100 gives x = 10 and gradient -100 gives x = -10; both give level
    // 51.
    const double x = GetGradient() > 0 ? GetOutletEndOffset() / k : -GetInletEndOffset() / k;
    return {x, GetChannel() + i * x};
}

TCadPos TCustomDeclivityCulvertVariant::DampenerJoint() {
    const double i = GetGradient() / 1000, k = std::sqrt(1 + i * i);
    const double setback = GetOutletHeadSetback();
    // The end opposite to ChuteJoint's, moved towards the axis by the setback. With gradient 100,
    // channel 50, offset / k 10 and setback 0.3, x is -9.7 and the level 49.03.
    const double x = GetGradient() > 0 ? -(GetInletEndOffset() / k - setback) : GetOutletEndOffset() / k - setback;
    return {x, GetChannel() + i * x};
}

bool TCustomDeclivityCulvertVariant::LowChuteWall() const {
    return FChuteWallHeight <= 1.0;
}

double TCustomDeclivityCulvertVariant::ChuteWallClass() const {
    return FChuteWallHeight + 0.2 < 1.2 ? 1.2 : 1.5;
}

// A length of 10 gives 9 / 2.03 = 4.43, so 4 blocks; a length of up to 1 m gives none.
int32_t TCustomDeclivityCulvertVariant::ChuteBlockCount() const {
    // Halves to even, as the current rounding mode does.
    const double blocks = std::nearbyint(std::max(0.0, FChuteLength - 1) / 2.03);
    // Tested while still a double, because converting a value outside the int32 range is
    // undefined.
    if (!std::isfinite(blocks) || blocks > 10000)
        throw Exception(culvertsmsg::BadData());
    return int32_t(blocks);
}
