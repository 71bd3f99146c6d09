// The data module's view of a reconstruction: the flag, the kept ends and the reconstruction events of a
// reconstructing variant, "not a reconstruction" for any other variant.
#include "CulvertReconstruction.h"

#include "culverts/testfamily/TestFamily.h"

#include <gtest/gtest.h>

namespace {

// Both accessors answer false for a variant of another type and for null alike, so a caller may
// pass the current variant without testing it first.
TEST(CulvertReconstruction, OtherVariantsAreNoReconstruction) {
    TTestCulvertVariant plain(nullptr);
    EXPECT_FALSE(IsReconstructionOn(&plain));
    EXPECT_FALSE(IsReconstructionOn(nullptr));
    // The start values show that a false answer leaves both positions as the caller set them:
    // left.X is still 1 and right.Y still 4.
    TCadPos left{1, 2}, right{3, 4};
    EXPECT_FALSE(GetKeptEnds(&plain, left, right));
    EXPECT_EQ(left.X, 1);
    EXPECT_EQ(right.Y, 4);
    // There is no expectation here: the step passes when binding to a variant without these events
    // simply returns.
    BindReconstructionEvents(&plain, [](TCulvertVariant*) {});
}

TEST(CulvertReconstruction, FlagAndKeptEndsComeFromTheVariant) {
    TTestReconstructingVariant v(nullptr);
    EXPECT_FALSE(IsReconstructionOn(&v));
    v.SetIsReconstruction(true);
    v.SetLeftExistingEnd({-10, 100.2});
    v.SetRightExistingEnd({10, 100.0});
    EXPECT_TRUE(IsReconstructionOn(&v));
    TCadPos left, right;
    ASSERT_TRUE(GetKeptEnds(&v, left, right));
    // Compared with the getters, not with -10 and 10, because the kept ends are values of their
    // own beside the existing ends set above.
    EXPECT_EQ(left.X, v.GetLeftKeptEnd().X);
    EXPECT_EQ(left.Y, v.GetLeftKeptEnd().Y);
    EXPECT_EQ(right.X, v.GetRightKeptEnd().X);
    EXPECT_EQ(right.Y, v.GetRightKeptEnd().Y);
}

TEST(CulvertReconstruction, EveryReconstructionEventReachesTheHandlerUntilUnbound) {
    TTestReconstructingVariant v(nullptr);
    std::vector<TCulvertVariant*> calls;
    BindReconstructionEvents(&v, [&calls](TCulvertVariant* sender) { calls.push_back(sender); });
    TReconstructingCulvertVariant::TNotifyEvent* events[] = {
        &v.OnLeftDismantledSectionsChange, &v.OnRightDismantledSectionsChange,
        &v.OnDismantleLeftWingChange,      &v.OnDismantleRightWingChange,
        &v.OnDismantleLeftPortalChange,    &v.OnDismantleRightPortalChange,
        &v.OnLeftWingRecordChange,         &v.OnRightWingRecordChange,
        &v.OnLeftPortalRecordChange,       &v.OnRightPortalRecordChange,
        &v.OnLeftExistingEndChange,        &v.OnRightExistingEndChange};
    for (auto* event : events) {
        // Stops the test before an unbound event would be called.
        ASSERT_TRUE(*event);
        (*event)(&v);
    }
    EXPECT_EQ(calls.size(), std::size(events));
    // A change made through the variant arrives as well.
    calls.clear();
    v.SetDismantleLeftWing(true);
    v.SetRightExistingEnd({5, 99});
    // Two setters give two calls, both with the variant as sender. The setters take values that
    // differ from the ones before, so each is a real change.
    EXPECT_EQ(calls, (std::vector<TCulvertVariant*>{&v, &v}));
    BindReconstructionEvents(&v, nullptr);
    for (auto* event : events)
        EXPECT_FALSE(*event);
}

} // namespace
