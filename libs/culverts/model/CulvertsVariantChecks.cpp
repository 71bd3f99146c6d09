// The checks of a variant: information, warnings and errors, each a line of text appended to the
// caller's list, each check returning the number of lines it added. They describe and never stop a
// computation; the project tree calls IsCorrect while it paints, so a check does not raise for data a
// user can make (a ground section without its axis point ends the warnings instead).
//
// Tolerances are those of the display precisions: eps(P) = 10^-P; values within eps compare equal.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double MaxGradient = 250;
constexpr double MaxExtraLength = 1.5;
// Pipe lengths of the hole-size advice: holes of 0.75 m up to the first, holes up to 1.0 m from the
// second on, and the length up to which lower-category roads may take 1.0 m holes.
constexpr double Hole075MaxLength = 15;
constexpr double SmallHoleLongPipe = 20;
constexpr double SmallHoleMaxLength = 30;
// Soil cover over the pipe: public roads, local roads.
constexpr double PublicRoadCover = 0.5;
constexpr double LocalRoadCover = 0.2;
// A ground point at the axis.
constexpr double AxisTolerance = 0.00001;

constexpr double StandardHoleSizes[] = {0.5, 0.75, 0.8, 1.0, 1.2, 1.25, 1.4, 1.5, 1.6, 1.8, 2.0, 2.2,
                                        2.5, 3.0,  3.5, 4.0, 4.5, 5.0,  5.5, 6.0, 6.5, 7.0, 7.5, 8.0};

// Adds lines to a list and counts them.
class TLineSink {
public:
    explicit TLineSink(QStringList& lines) : FLines(lines) {}
    void Add(const QString& line) {
        FLines.append(line);
        ++FCount;
    }
    int32_t Count() const { return FCount; }

private:
    QStringList& FLines;
    int32_t FCount = 0;
};

} // namespace

int32_t TCulvertVariant::GetInfoMessages(QStringList& lines) {
    if (FCalcState == 0)
        lines.append(culvertsmsg::InfoStart());
    else if (FCalcState == 1)
        lines.append(culvertsmsg::InfoLaidOut());
    return 1;
}

int32_t TCulvertVariant::CheckErrors(QStringList& lines) {
    const TCulvertPrecisions& precisions = CulvertPrecisions();
    const QString prefix = culvertsmsg::VariantErrorPrefix();
    TLineSink sink(lines);
    // The culvert's check completes its ground and design sections with their points on the axis, where
    // the fill is read: it runs first, so that the first answer is the one every later call gives. Its
    // lines follow the construction's, as they always did.
    TCulvert* culvert = GetCulvertObject();
    QStringList culvertLines;
    const int32_t culvertCount = culvert ? culvert->CheckErrors(culvertLines) : 0;
    const double fill = CulvertFillHeight(GetChannel());

    if (FName.isEmpty())
        sink.Add(culvertsmsg::CheckNoVariantName());
    if (!(fill >= FHoleHeight))
        sink.Add(prefix + Format(culvertsmsg::CheckFillTooLow(),
                                 {precisions.ElevPrec, GetChannel() - FHoleHeight + fill}));
    if (std::fabs(GetGradient()) > MaxGradient)
        sink.Add(prefix + Format(culvertsmsg::CheckBadGradient(), {MaxGradient, MaxGradient}));

    if (!FConstruction) {
        sink.Add(culvertsmsg::CheckNoConstruction());
        return sink.Count();
    }
    QString messages;
    // The construction's check needs the culvert; a variant outside a culvert has none to check.
    const bool accepted = culvert ? FConstruction->CheckVariant(culvert, this, messages) : true;
    if (!accepted) {
        // One line per message; an empty message between two separators still makes a line, a
        // trailing separator none.
        const QStringList pieces = messages.split(QLatin1Char('|'));
        for (qsizetype i = 0; i < pieces.size(); ++i)
            if (i + 1 < pieces.size() || !pieces[i].isEmpty())
                sink.Add(prefix + pieces[i]);
    }
    const int32_t before = sink.Count();
    lines.append(culvertLines);
    if (accepted && culvertCount == 0 && before == 0 &&
        GetSoilCover() < -PrecisionTolerance(precisions.ElevPrec))
        sink.Add(prefix + Format(culvertsmsg::CheckPipeAboveLayers(),
                                 {precisions.CoordPrec, GetChannel() + GetSoilCover()}));
    return sink.Count() + culvertCount;
}

int32_t TCulvertVariant::CheckWarnings(QStringList& lines) {
    const TCulvertPrecisions& precisions = CulvertPrecisions();
    const QString prefix = culvertsmsg::WarningPrefix();
    const double distEps = PrecisionTolerance(precisions.DistPrec);
    const double elevEps = PrecisionTolerance(precisions.ElevPrec);
    TLineSink sink(lines);
    const double g = GetGradient();

    if (FConstruction) {
        const double gradePrec = PrecisionTolerance(precisions.GradePrec);
        if (CompareValue(std::fabs(g), FConstruction->GetMinGradient(), gradePrec) < 0 ||
            CompareValue(std::fabs(g), FConstruction->GetMaxGradient(), gradePrec) > 0)
            sink.Add(culvertsmsg::CheckGradientOutOfNorm());
    }

    // Without a ground point at the axis the checks below have nothing to measure against. The
    // culvert's own check completes the ground section with that point or reports the section, so the
    // warnings end here rather than raising.
    TCulvert* culvert = GetCulvertObject();
    if (!culvert)
        return sink.Count();
    std::optional<double> groundLevel;
    const TSection& ground = culvert->EgSection();
    for (int32_t i = 0; i < ground.RowCount() && !groundLevel; ++i) {
        const TSectionRec p = ground.GetPoint(i);
        if (std::fabs(p.X) <= AxisTolerance)
            groundLevel = p.Y;
    }
    if (!groundLevel)
        return sink.Count();

    // The checks change no data, so the variant's errors are asked for once.
    const bool variantErrors = HasErrors();
    if (!variantErrors && GetFoundationBottomLevel() > *groundLevel)
        sink.Add(culvertsmsg::CheckFoundationAboveGround());

    if (!variantErrors) {
        auto sameSize = [&](double size) { return CompareValue(FHoleHeight, size, distEps) == 0; };
        if (sameSize(0.5))
            sink.Add(culvertsmsg::CheckHole050());
        else if (sameSize(0.75))
            sink.Add(prefix + Format(culvertsmsg::CheckHole075(), {precisions.DistPrec, Hole075MaxLength}));
        else if (CompareValue(FHoleHeight, 1.0, distEps) <= 0 &&
                 CompareValue(GetEndsLength(), SmallHoleLongPipe, distEps) >= 0)
            sink.Add(prefix +
                     Format(culvertsmsg::CheckHoleLongPipe(), {precisions.DistPrec, SmallHoleLongPipe,
                                                               precisions.DistPrec, SmallHoleMaxLength}));
        else if (std::find(std::begin(StandardHoleSizes), std::end(StandardHoleSizes), FHoleHeight) ==
                 std::end(StandardHoleSizes))
            sink.Add(culvertsmsg::CheckHoleNonStandard());
    }

    if (FConstruction && FCalcState > 0 && !FConstruction->IsCorrugated()) {
        const double extra = GetTotalLength() - GetEndsLength();
        if (CompareValue(extra, MaxExtraLength, distEps) > 0)
            sink.Add(prefix + Format(culvertsmsg::CheckExtraLength(), {precisions.DistPrec, extra}));
    }

    // The slope pitching at both ends and the soil cover, only on sound data.
    if (!culvert->HasErrors() && !variantErrors) {
        const double s = g / 1000;
        const double k = std::sqrt(1 + s * s);
        // Where the required top of the slope pitching (H above the pipe bottom) meets the slope line.
        auto pitchingTop = [&](const TSegment2D& line, double height) {
            const TCadPos a = line.P1;
            const TCadPos b = line.P2;
            const double y0 = GetChannel() + height / k;
            const double u = s * (b.X - a.X) - b.Y + a.Y;
            const double x =
                std::fabs(u) <= 0.00001 ? a.X : ((a.X - b.X) * (y0 - a.Y) + a.X * (a.Y - b.Y)) / u;
            return TCadPos{x, y0 + s * x};
        };
        const TSegment2D left = GetInletSlope();
        if (!(left.P1 == left.P2)) {
            const double height = g > 0 ? GetOutSlopePitchingHeight() : GetInSlopePitchingHeight();
            const TCadPos top = pitchingTop(left, height);
            const TCadPos b = left.P2;
            if (CompareValue(b.Y, top.Y, elevEps) < 0 || CompareValue(b.X, top.X, elevEps) < 0)
                sink.Add(prefix + Format(culvertsmsg::CheckLeftPitching(),
                                         {precisions.CoordPrec, std::max(top.X - b.X, 0.0),
                                          precisions.CoordPrec, std::max(top.Y - b.Y, 0.0)}));
        }
        const TSegment2D right = GetOutletSlope();
        if (!(right.P1 == right.P2)) {
            const double height = g > 0 ? GetInSlopePitchingHeight() : GetOutSlopePitchingHeight();
            const TCadPos top = pitchingTop(right, height);
            const TCadPos b = right.P2;
            if (CompareValue(b.Y, top.Y, elevEps) < 0 || CompareValue(b.X, top.X, elevEps) > 0)
                sink.Add(prefix + Format(culvertsmsg::CheckRightPitching(),
                                         {precisions.CoordPrec, std::max(b.X - top.X, 0.0),
                                          precisions.CoordPrec, std::max(top.Y - b.Y, 0.0)}));
        }

        const double cover = GetSoilCover();
        if (cover > -elevEps) {
            auto channelText = [&](double level) {
                return Format(culvertsmsg::CheckSoilCoverChannel(), {precisions.ElevPrec, level});
            };
            if (LocalRoadCover - cover > elevEps)
                sink.Add(prefix +
                         Format(culvertsmsg::CheckSoilCoverTwoLimits(),
                                {precisions.DistPrec, PublicRoadCover,
                                 channelText(GetChannel() - PublicRoadCover + cover), precisions.DistPrec,
                                 LocalRoadCover, channelText(GetChannel() - LocalRoadCover + cover)}));
            else if (PublicRoadCover - cover > elevEps)
                sink.Add(prefix + Format(culvertsmsg::CheckSoilCoverOneLimit(),
                                         {precisions.DistPrec, PublicRoadCover,
                                          channelText(GetChannel() - (PublicRoadCover - cover))}));
        }
    }

    if (FConstruction && FBasisType >= 0) {
        const double excess = CulvertFillHeight(GetChannel()) -
                              FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight);
        if (excess > elevEps)
            sink.Add(prefix + Format(culvertsmsg::CheckFillTooHigh(),
                                     {FConstruction->GetName(), precisions.ElevPrec, GetChannel() + excess}));
    }
    return sink.Count();
}

bool TCulvertVariant::HasErrors() {
    QStringList scratch;
    return CheckErrors(scratch) > 0;
}

bool TCulvertVariant::IsCorrect() {
    QStringList scratch;
    if (CheckWarnings(scratch) > 0)
        return false;
    return CheckErrors(scratch) == 0;
}
