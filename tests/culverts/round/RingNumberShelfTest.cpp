// How a ring's diameter number goes on a shelf: a short leader where the number has room inside the ring,
// a longer one allowed where it has none. Without fonts "AAAA" 2.5 high is 10 long; over its line's middle,
// 1 over the line, its far corners stand √(5² + 3.5²) = 6.1033 off the centre, to be 0.3 inside the ring.
#include "culverts/round/RoundRingNumber.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"

#include <gtest/gtest.h>

TEST(RingNumberShelf, ALongerLeaderOnlyWhereTheNumberHasNoRoomInsideItsRing) {
    ResetFontManager(QString());
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    const TCadFrame bounds{-50, 1, 50, 60};
    // A ring of diameter 13 holds it (6.5 − 0.3 ≥ 6.1033); one of 12.6 does not (6.3 − 0.3 < 6.1033).
    const culvertsheet::TNumberShelf roomy = roundsheet::RingNumberShelf(maker, QStringLiteral("AAAA"), 13, bounds);
    EXPECT_DOUBLE_EQ(roomy.Reach, 20);
    EXPECT_DOUBLE_EQ(roomy.Far, 20);
    EXPECT_DOUBLE_EQ(roomy.Bounds.Bottom, 1);
    EXPECT_DOUBLE_EQ(roomy.Bounds.Top, 60);
    const culvertsheet::TNumberShelf tight = roundsheet::RingNumberShelf(maker, QStringLiteral("AAAA"), 12.6, bounds);
    EXPECT_DOUBLE_EQ(tight.Reach, 20);
    EXPECT_DOUBLE_EQ(tight.Far, 35);
}
