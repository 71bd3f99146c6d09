/*
 * Lays out a variant's views and tables on a sheet and redraws them when the content has to be
 * moved or the paper enlarged. DrawElements lets the variant draw each checked element at its
 * origin and report the extents it took; Build compares the union of those extents with the paper,
 * asks the caller what to do and shifts origins and extents together. The origins outlive a build,
 * so clearing Relayout after the first placing is what lets a second pass, or a later build, reuse
 * the places.
 */
#include "CulvertsDraftSheet.h"

#include "CulvertsCulvertVariant.h"
#include "CulvertsReconstructingCulvertVariant.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"

#include <algorithm>
#include <cmath>

void TDraftSheet::DrawFrames(TDwgMaker& maker, double W, double H) {
    // Y grows upwards from the lower-left corner. For a sheet of 840 x 594 the inner frame runs
    // from (20, 5) to (835, 589).
    maker.Rectangle(0, 0, W, H, 0);
    maker.Rectangle(FrameLeft, FrameMargin, W - FrameMargin, H - FrameMargin, 0);
}

void TDraftSheet::Build(TDrawing& drawing, TCulvertVariant& variant, TSettings& settings, const TAsk& ask) {
    // The second pass draws the elements at the places the first one decided and asks nothing.
    for (bool asking = true;; asking = false) {
        bool rebuild = false;
        // Each pass starts from an empty drawing, so the second replaces what the first drew
        // instead of adding to it.
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = settings.TextHeight;
        const double W = settings.PaperWidth;
        const double H = settings.PaperHeight;
        if (BeforeElement)
            BeforeElement(deNone, maker);
        DrawFrames(maker, W, H);
        DrawElements(maker, variant, settings);
        if (asking) {
            // The union covers the stored extents of unchecked elements too; after a new layout
            // these are points at their origins.
            double minX = FExtents[0].Left, minY = FExtents[0].Bottom;
            double maxX = FExtents[0].Right, maxY = FExtents[0].Top;
            for (const TCadFrame& e : FExtents) {
                minX = std::min(minX, e.Left);
                minY = std::min(minY, e.Bottom);
                maxX = std::max(maxX, e.Right);
                maxY = std::max(maxY, e.Top);
            }
            double width = W, height = H;
            bool enlarged = false;
            // 35 is ContentLeft plus Gap and 20 is twice ContentTop, so a sheet of 840 x 594 has
            // room for 805 x 574. Without an ask callback the answer counts as no.
            if ((maxX - minX > W - 35 + Tolerance || maxY - minY > H - 20 + Tolerance) && ask &&
                ask(qEnlarge)) {
                // Rounded up to whole steps: content 875 wide needs 910, which is 4.33 steps of
                // 210, so the width becomes 1050.
                width = std::ceil((maxX - minX + 35) / SheetStepX) * SheetStepX;
                height = std::ceil((maxY - minY + 20) / SheetStepY) * SheetStepY;
                // Written back to the caller's settings, from which the second pass reads the
                // paper size again.
                settings.PaperWidth = width;
                settings.PaperHeight = height;
                enlarged = true;
                // Needed even if nothing has to move, because the frames drawn in this pass still
                // have the old size.
                rebuild = true;
            }
            // Width and height are already the new ones if the sheet was enlarged, otherwise those
            // of the settings.
            const bool inside = minX >= ContentLeft - Tolerance && maxX <= width - Gap + Tolerance &&
                                minY >= ContentTop - Tolerance && maxY <= height - ContentTop + Tolerance;
            if (!inside && (enlarged || (ask && ask(qMove)))) {
                // Centres the content between ContentLeft and width - Gap. With width 1050 and
                // content from 25 to 900, dx is (1050 - 35 - 925) / 2 + 25 = 70; the content then
                // spans 95 to 970, with 70 to spare on both sides.
                const double dx = (width - 35 - (minX + maxX)) / 2 + ContentLeft;
                const double dy = (height - 20 - (minY + maxY)) / 2 + ContentTop;
                // One shift for all elements keeps their places relative to each other.
                for (int32_t e = 0; e < DraftElementCount; ++e)
                    MoveElement(TDraftElement(e), dx, dy);
                rebuild = true;
            }
        }
        // Only an asking pass can set rebuild, so the loop ends after two passes at the latest.
        if (!rebuild)
            return;
    }
}

void TDraftSheet::DrawElements(TDwgMaker& maker, TCulvertVariant& v, const TSettings& settings) {
    const double sx = settings.HorizontalScale;
    const double sy = settings.VerticalScale;
    auto* reconstruction = dynamic_cast<TReconstructingCulvertVariant*>(&v);
    // A copy, so dropping the dismantled blocks for a variant of another class leaves the caller's
    // choice as it was.
    std::array<bool, DraftElementCount> checked = settings.Checked;
    checked[deDismantledBlocks] = checked[deDismantledBlocks] && reconstruction != nullptr;
    // Draws one element at (X, Y), its upper-left corner.
    auto draw = [&](TDraftElement e, double x, double y) {
        TCadFrame& r = FExtents[size_t(e)];
        if (BeforeElement)
            BeforeElement(e, maker);
        switch (e) {
        case deLongSection:
            v.DrawLongSection(maker, r, x, y, sx, sy);
            break;
        case dePlan:
            v.DrawPlan(maker, true, x, y, sx, sy, r);
            break;
        case deInletFacade:
            v.DrawInletFacade(maker, r, x, y, sy);
            break;
        case deCrossSection:
            v.DrawCrossSection(maker, r, x, y, sy);
            break;
        case deMainIndicators:
            v.DrawMainIndicatorsTable(maker, r, x, y);
            break;
        case deBlockSpecification:
            v.DrawBlockSpecificationTable(maker, r, x, y);
            break;
        case deDismantledBlocks:
            // The pointer is not null here: the element stays checked only if the cast succeeded.
            reconstruction->DrawDismantledBlocksTable(maker, r, x, y);
            break;
        case deWorksQuantities:
            v.DrawWorksQuantitiesTable(maker, r, x, y);
            break;
        case dePitchingWorks:
            v.DrawPitchingWorksTable(maker, r, x, y);
            break;
        default:
            break;
        }
    };
    if (Relayout) {
        const double H = settings.PaperHeight;
        // Places an element at (X, Y): drawn when checked, else the point there.
        auto place = [&](TDraftElement e, double x, double y) {
            FOrigins[size_t(e)] = {x, y};
            FExtents[size_t(e)] = {x, y, x, y};
            if (checked[e])
                draw(e, x, y);
        };
        // These are references, so the lines below read the extents as they stand after each place
        // call has drawn its element. The order of the calls therefore matters: an element must be
        // placed before another is positioned from it.
        const TCadFrame& slit = FExtents[deLongSection];
        const TCadFrame& front = FExtents[deInletFacade];
        place(deLongSection, ContentLeft, H - ContentTop);
        place(dePlan, ContentLeft, slit.Bottom - Gap);
        place(deInletFacade, slit.Right + Gap, H - ContentTop);
        place(deCrossSection, slit.Right + Gap, front.Bottom - Gap);
        // The tables start right of the wider of the two views, so both must have been placed by
        // now.
        const double tablesX = std::max(front.Right, FExtents[deCrossSection].Right) + Gap;
        place(deMainIndicators, tablesX, H - ContentTop);
        // Each table hangs one Gap below the bottom of the previous one. An unchecked table has no
        // height but still costs its Gap: placed at y = 500, it puts the next one at 490.
        place(deWorksQuantities, tablesX, FExtents[deMainIndicators].Bottom - Gap);
        place(dePitchingWorks, tablesX, FExtents[deWorksQuantities].Bottom - Gap);
        place(deBlockSpecification, tablesX, FExtents[dePitchingWorks].Bottom - Gap);
        place(deDismantledBlocks, tablesX, FExtents[deBlockSpecification].Bottom - Gap);
        // From now on the stored origins are used until a caller sets the flag again.
        Relayout = false;
        return;
    }
    for (int32_t e = 0; e < DraftElementCount; ++e)
        if (checked[e])
            draw(TDraftElement(e), FOrigins[size_t(e)].X, FOrigins[size_t(e)].Y);
}

void TDraftSheet::MoveElement(TDraftElement element, double dx, double dy) {
    // The origin has to follow the extents, since the next drawing starts from the origin and
    // would otherwise undo the move.
    TCadFrame& r = FExtents[size_t(element)];
    r.Left += dx;
    r.Right += dx;
    r.Bottom += dy;
    r.Top += dy;
    FOrigins[size_t(element)].X += dx;
    FOrigins[size_t(element)].Y += dy;
}

TDraftSheet::TDraftElement TDraftSheet::ElementAt(const TCadPos& pos) const {
    TDraftElement found = deNone;
    for (int32_t e = 0; e < DraftElementCount; ++e) {
        const TCadFrame& r = FExtents[size_t(e)];
        // Strict comparisons also rule out point-sized extents, so an element that was placed but
        // not drawn cannot be hit.
        if (pos.X > r.Left && pos.X < r.Right && pos.Y > r.Bottom && pos.Y < r.Top)
            found = TDraftElement(e);
    }
    return found;
}
