/*
 * Exercises the nested progress display by recording each hook call as a string and comparing the
 * log with the expected one. Begin and end calls must come in pairs: the outermost pair opens and
 * closes a window or a busy cursor, while inner pairs only move the level. Steps add to the
 * position and a set replaces it, both held between 0 and the maximum. Level, position, maximum
 * and hooks are global, so the fixture has to restore them after each test.
 */
#include "orvicad/core/CadProgress.h"
#include "qfc/Exception.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Installs hooks that record every call, and leaves the progress state as it found it.
class CadProgressTest : public ::testing::Test {
protected:
    // The hooks capture the fixture, so they must not outlive it; TearDown removes them.
    void SetUp() override {
        ProgressBeginHook = [this](int32_t max, int32_t threshold) {
            log.push_back("begin " + std::to_string(max) + " " + std::to_string(threshold));
        };
        ProgressEndHook = [this] { log.push_back("end"); };
        ProgressStepHook = [this](int32_t pos, int32_t max) {
            log.push_back("step " + std::to_string(pos) + " " + std::to_string(max));
        };
        BusyCursorHook = [this](bool on) { log.push_back(on ? "busy on" : "busy off"); };
    }
    void TearDown() override {
        // A test that fails half way can leave levels open, and the next test would then start as
        // a nested progress. They are closed first, while the fixture and its log still exist for
        // any end hook that runs.
        while (ProgressLevel > 0)
            EndProgress();
        ProgressBeginHook = nullptr;
        ProgressEndHook = nullptr;
        ProgressStepHook = nullptr;
        BusyCursorHook = nullptr;
        ApplicationTerminating = false;
    }

    Log log;
};

struct Scenario {
    const char* name;
    std::function<void()> run;
    // This is the complete log of the scenario, so an extra call fails the test just as a missing
    // one does.
    Log expected;
};

TEST_F(CadProgressTest, HooksAreCalledInOrderOnlyForTheOuterProgress) {
    const std::vector<Scenario> scenarios = {
        {"window progress",
         [] {
             BeginProgress(10);
             StepProgress(3);
             StepProgress(4);
             EndProgress();
         },
         {"begin 10 0", "step 3 10", "step 7 10", "end"}},
        {"threshold at the maximum still opens the window",
         [] {
             // The window opens unless the maximum is below the threshold, so equal values still
             // open it.
             BeginProgressEx(100, 100);
             StepProgress(1);
             EndProgress();
         },
         {"begin 100 100", "step 1 100", "end"}},
        {"threshold above the maximum: busy cursor only, steps show nothing",
         [] {
             BeginProgressEx(50, 100);
             StepProgress(1);
             SetProgress(20, 50);
             EndProgress();
         },
         {"busy on", "busy off"}},
        {"nothing to show",
         [] {
             // A maximum of 0 opens neither window nor cursor, but it does take a level and so
             // needs its own end call.
             BeginProgress(0);
             StepProgress(1);
             SetProgress(1, 5);
             EndProgress();
         },
         {}},
        {"nested pairs only count the level",
         [] {
             BeginProgress(10);
             BeginProgress(5);
             // At level 2 this step is dropped, not added up. The outer step of 2 further down
             // therefore shows position 2 and not 3.
             StepProgress(1);
             SetProgress(2, 5);
             EndProgress();
             StepProgress(2);
             EndProgress();
         },
         {"begin 10 0", "step 2 10", "end"}},
        {"stepping beyond the maximum stops at the maximum",
         [] {
             BeginProgress(10);
             StepProgress(8);
             StepProgress(8);
             // Adding INT32_MAX to position 10 does not fit in 32 bits, so the sum must not be
             // formed in that type before it is limited. The step back by 20 then ends at 0.
             StepProgress(INT32_MAX);
             StepProgress(-20);
             EndProgress();
         },
         {"begin 10 0", "step 8 10", "step 10 10", "step 10 10", "step 0 10", "end"}},
        {"set progress clamps the position and takes the new maximum",
         [] {
             BeginProgress(10);
             SetProgress(15, 10);
             SetProgress(-3, 10);
             // The maximum passed here stays in force: the position is limited to 20, and the step
             // after it reports 0 of 20, no longer of 10.
             SetProgress(40, 20);
             StepProgress(INT32_MIN);
             EndProgress();
         },
         {"begin 10 0", "step 10 10", "step 0 10", "step 20 20", "step 0 20", "end"}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        log.clear();
        s.run();
        EXPECT_EQ(log, s.expected);
        EXPECT_EQ(ProgressLevel, 0);
    }
}

TEST_F(CadProgressTest, StateFollowsTheOuterProgress) {
    BeginProgress(10);
    StepProgress(4);
    EXPECT_EQ(ProgressPos, 4);
    EXPECT_EQ(ProgressMax, 10);
    EXPECT_FALSE(BusyOnly);
    BeginProgress(3);
    EXPECT_EQ(ProgressLevel, 2);
    // The inner maximum of 3 is ignored, so the outer display keeps its scale.
    EXPECT_EQ(ProgressMax, 10);
    EndProgress();
    EndProgress();
    EXPECT_EQ(ProgressLevel, 0);

    // The maximum 5 is below the threshold 6, which selects the busy cursor.
    BeginProgressEx(5, 6);
    EXPECT_TRUE(BusyOnly);
    SetProgress(3, 5);
    EXPECT_EQ(ProgressPos, 3); // kept, though not shown
    EndProgress();
}

TEST_F(CadProgressTest, MissingHooksAreNotCalled) {
    ProgressBeginHook = nullptr;
    BeginProgress(10); // no window hook: the busy cursor instead
    // Without a window hook the cursor stands in, but steps still reach the step hook. They are
    // held back only when the threshold chose the cursor.
    StepProgress(1);
    ProgressStepHook = nullptr;
    StepProgress(1);
    EndProgress();
    EXPECT_EQ(log, (Log{"busy on", "step 1 10", "busy off"}));

    log.clear();
    BusyCursorHook = nullptr;
    ProgressEndHook = nullptr;
    // No hook that this call could use is left, since the begin hook was cleared above. The level
    // is still counted, and must return to 0.
    BeginProgressEx(1, 2);
    EndProgress();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ProgressLevel, 0);
}

TEST_F(CadProgressTest, EndClosesWhatTheBeginOpenedWhenHooksChangeMeanwhile) {
    BeginProgress(10);
    ProgressBeginHook = nullptr; // a window is open; its end hook must still run
    EndProgress();
    EXPECT_EQ(log, (Log{"begin 10 0", "end"}));
}

TEST_F(CadProgressTest, NonPositiveMaximumOfSetProgressIsAnAssertionFailure) {
    BeginProgress(10);
    // The maximum is checked before anything is stored, so the failed calls leave it at 10.
    EXPECT_THROW(SetProgress(1, 0), EAssertionFailed);
    EXPECT_THROW(SetProgress(1, -5), EAssertionFailed);
    EXPECT_EQ(ProgressMax, 10);
    BeginProgress(10);
    EXPECT_NO_THROW(SetProgress(1, 0)); // not the outer level: ignored
    EndProgress();
    EndProgress();
}

TEST_F(CadProgressTest, UnbalancedEndDoesNotBreakLaterProgress) {
    // An end without a begin must leave the level at 0. At -1 the next begin would no longer be
    // seen as the outermost one and would open nothing.
    EndProgress();
    EXPECT_EQ(ProgressLevel, 0);
    BeginProgress(3);
    StepProgress(1);
    EndProgress();
    EXPECT_EQ(log, (Log{"begin 3 0", "step 1 3", "end"}));
}

TEST_F(CadProgressTest, GuardClosesTheProgressWhenTheStepHookAborts) {
    ProgressStepHook = [this](int32_t pos, int32_t) {
        log.push_back("step " + std::to_string(pos));
        if (pos == 2)
            throw EAbort();
    };
    auto operation = [] {
        // The exception leaves the loop at the second step. Unwinding destroys the guard, which
        // ends the progress, so the log closes with the end call.
        TProgressGuard guard(5);
        for (int i = 0; i < 5; ++i)
            StepProgress(1);
    };
    EXPECT_THROW(operation(), EAbort);
    EXPECT_EQ(log, (Log{"begin 5 0", "step 1", "step 2", "end"}));
    EXPECT_EQ(ProgressLevel, 0);
}

TEST_F(CadProgressTest, FailingBeginHookLeavesNoOpenLevel) {
    ProgressBeginHook = [](int32_t, int32_t) { throw Exception(QStringLiteral("no window")); };
    // When the constructor throws, the destructor of the guard never runs. The begin call itself
    // must therefore give its level back, or later progress would count as nested.
    EXPECT_THROW(TProgressGuard guard(5), Exception);
    EXPECT_EQ(ProgressLevel, 0);
    // With no level open this does nothing, and the log shows that not even the end hook runs.
    EndProgress();
    EXPECT_TRUE(log.empty());
}

} // namespace
