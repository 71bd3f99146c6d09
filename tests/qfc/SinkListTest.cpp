/*
 * Checks a listener list in which Advise returns a one-based cookie and Unadvise empties a slot
 * without moving the others. Fire passes the listeners in slot order to a callback whose boolean
 * result says whether to go on, and hands the text of an exception to an optional reporter.
 * Because slots stay in place, a listener can disconnect itself in the middle of a firing.
 */
#include "qfc/QfcSinkList.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {
using TCall = std::function<void(QStringList& log)>;
} // namespace

TEST(SinkList, CookiesReuseTheLowestEmptySlot) {
    TSinkList<std::shared_ptr<int>> list;
    // Null is refused with cookie 0 and takes no slot, so the first real listener gets cookie 1.
    EXPECT_EQ(list.Advise(nullptr), 0u);
    const uint32_t a = list.Advise(std::make_shared<int>(1));
    const uint32_t b = list.Advise(std::make_shared<int>(2));
    const uint32_t c = list.Advise(std::make_shared<int>(3));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(c, 3u);
    EXPECT_TRUE(list.Unadvise(b));
    EXPECT_FALSE(list.Unadvise(b));
    EXPECT_FALSE(list.Unadvise(0));
    EXPECT_FALSE(list.Unadvise(9));
    // The emptied slot still counts as a slot: three slots, two sinks. Sink takes a zero-based
    // index, so cookie 2 is found at index 1.
    EXPECT_EQ(list.SlotCount(), 3);
    EXPECT_EQ(list.SinkCount(), 2);
    EXPECT_FALSE(list.Sink(1).has_value());
    EXPECT_EQ(list.Advise(std::make_shared<int>(4)), 2u);
    // The first dereference opens the optional, the second the shared pointer.
    EXPECT_EQ(**list.Sink(1), 4);
    list.Clear();
    EXPECT_EQ(list.SlotCount(), 0);
}

TEST(SinkList, AFailingListenerIsReportedAndTheOthersStillRun) {
    TSinkList<TCall> list;
    list.Advise([](QStringList& log) { log << "first"; });
    list.Advise([](QStringList&) { throw Exception(QStringLiteral("сбой")); });
    list.Advise([](QStringList&) { throw std::runtime_error("std failure"); });
    list.Advise([](QStringList& log) { log << "last"; });
    QStringList log, reported;
    list.Fire(
        [&](const TCall& call) {
            call(log);
            return true;
        },
        [&](const QString& message) { reported << message; });
    EXPECT_EQ(log, (QStringList{"first", "last"}));
    // Both the library's Exception and a standard exception are caught, and their messages arrive
    // in slot order.
    EXPECT_EQ(reported, (QStringList{QStringLiteral("сбой"), "std failure"}));

    // Without a reporter the failure is dropped; returning false stops the firing.
    log.clear();
    list.Fire([&](const TCall& call) {
        call(log);
        return false;
    });
    EXPECT_EQ(log, (QStringList{"first"}));
}

TEST(SinkList, AListenerMayDisconnectItselfAndAddOthersWhileFiring) {
    TSinkList<TCall> list;
    QStringList log;
    uint32_t self = 0;
    // The lambda captures self by reference because the cookie is known only once Advise has
    // returned; it is set well before Fire runs the lambda.
    self = list.Advise([&](QStringList& l) {
        l << "self";
        list.Unadvise(self);
        list.Advise([](QStringList& l2) { l2 << "late"; }); // takes the freed slot, after this one
    });
    list.Advise([](QStringList& l) { l << "second"; });
    list.Fire([&](const TCall& call) {
        call(log);
        return true;
    });
    EXPECT_EQ(log, (QStringList{"self", "second"})); // slot 1 holds "late" only after the firing passed it
    log.clear();
    list.Fire([&](const TCall& call) {
        call(log);
        return true;
    });
    EXPECT_EQ(log, (QStringList{"late", "second"}));
}
