/*
 * Tests the two global error hooks and the connection point that delivers application events.
 * HookGuard installs a recording handler for a hook and puts the old one back, while TContainer
 * supplies a single point and TListener logs its name or fails. The tests then check which sinks
 * Advise accepts, how cookies relate to slots, who keeps a sink alive, and that Fire goes on to
 * the later sinks after one throws.
 */
#include "qap/QapApplication.h"
#include "qap/QapErrorHandler.h"
#include "qfc/QfcConnectionPoints.h"
#include "qfc/QfcErrorHandler.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

using testsupport::ErrorOf;

namespace {

// A listener of the application's events that writes its name to a log, or fails with a message.
class TListener : public TQfcObject, public virtual IQapApplicationEvents {
public:
    TListener(QStringList& log, QString name, QString failure = {})
        : TQfcObject(true), FLog(log), FName(std::move(name)), FFailure(std::move(failure)) {}
    void ActiveWindowChanged() override {
        FLog << FName;
        // The text "std" selects a plain std::runtime_error, other non-empty text is thrown as an
        // Exception with that message, and empty text means success. The name is logged before
        // either throw.
        if (FFailure == "std")
            throw std::runtime_error("std failure");
        if (!FFailure.isEmpty())
            throw Exception(FFailure);
    }

private:
    QStringList& FLog;
    QString FName;
    QString FFailure;
};

class TContainer : public TQfcObject, public virtual IConnectionPointContainer {
public:
    TContainer() : TQfcObject(false), FPoints(this) {
        FPoint = FPoints.CreateConnectionPoint<IQapApplicationEvents>(IID_IQapApplicationEvents);
    }
    std::vector<IConnectionPoint*> EnumConnectionPoints() const override { return FPoints.EnumConnectionPoints(); }
    IConnectionPoint* FindConnectionPoint(const QUuid& iid) const override { return FPoints.FindConnectionPoint(iid); }

    TConnectionPoints FPoints;
    TConnectionPoint<IQapApplicationEvents>* FPoint;
};

template <typename Set> class HookGuard {
public:
    // The setter returns the handler it replaces, so one call both installs the new one and
    // remembers the old one. The list is captured by reference and has to outlive the guard.
    HookGuard(Set set, QStringList& log) : FSet(set), FPrevious(set([&log](const QString& m) { log << m; })) {}
    // Restores the remembered handler however the scope is left, even if the test has replaced the
    // handler in between.
    ~HookGuard() { FSet(FPrevious); }

private:
    Set FSet;
    TErrorHandlerProc FPrevious;
};

} // namespace

TEST(ErrorHooks, EachHookCallsItsOwnHandlerAndNothingWithoutOne) {
    QStringList app, qfc;
    {
        HookGuard appGuard(&SetAppErrorHandler, app);
        HookGuard qfcGuard(&SetQfcErrorHandler, qfc);
        CallAppErrorHandler("to the application");
        CallQfcErrorHandler(QStringLiteral("к основе"));
        EXPECT_EQ(app, QStringList{"to the application"});
        EXPECT_EQ(qfc, QStringList{QStringLiteral("к основе")});

        // A handler that fails itself does not break the code that reports through it.
        SetAppErrorHandler([](const QString&) { throw Exception("handler failure"); });
        EXPECT_NO_THROW(CallAppErrorHandler("lost"));

        SetAppErrorHandler({});
        SetQfcErrorHandler({});
        EXPECT_NO_THROW(CallAppErrorHandler("dropped"));
        EXPECT_NO_THROW(CallQfcErrorHandler("dropped"));
    }
    // Each list still holds its one message: neither "lost" nor "dropped" reached it.
    EXPECT_EQ(app.size(), 1);
    EXPECT_EQ(qfc.size(), 1);
}

TEST(ConnectionPoints, ASinkMustOfferTheEventInterface) {
    TContainer container;
    IConnectionPoint* point = container.FindConnectionPoint(IID_IQapApplicationEvents);
    ASSERT_EQ(point, container.FPoint);
    EXPECT_EQ(point->GetConnectionInterface(), IID_IQapApplicationEvents);
    EXPECT_EQ(point->GetConnectionPointContainer(), &container);
    // An unknown interface id gives null, not an error.
    EXPECT_EQ(container.FindConnectionPoint(QUuid::createUuid()), nullptr);
    EXPECT_EQ(container.EnumConnectionPoints(), std::vector<IConnectionPoint*>{point});

    TIntfPtr<IObject> notASink(new TQfcObject(true));
    // Caught by hand because the error code is checked here as well as the message.
    try {
        point->Advise(notASink.get());
        FAIL() << "a sink without the event interface was connected";
    } catch (const EOleError& e) {
        EXPECT_EQ(e.ErrorCode(), hresult::E_NOINTERFACE);
        EXPECT_EQ(e.Message(), "Interface not supported");
    }
    EXPECT_EQ(ErrorOf([&] { point->Advise(nullptr); }), "Invalid pointer");
    // Neither refused sink may leave a slot behind.
    EXPECT_EQ(container.FPoint->SlotCount(), 0);
}

TEST(ConnectionPoints, ConnectedSinksAreKeptAliveAndFreedSlotsAreReused) {
    TContainer container;
    QStringList log;
    // Kept as a plain pointer just to read the count later. It adds no reference, so it is valid
    // only while the sink is connected.
    TListener* raw = new TListener(log, "a");
    uint32_t first = 0;
    {
        TIntfPtr<IQapApplicationEvents> sink(raw);
        first = container.FPoint->Advise(sink.get());
    }
    // The point's reference keeps the sink alive after the client has let go of it.
    EXPECT_EQ(raw->InterfaceRefCount(), 1);
    TIntfPtr<IQapApplicationEvents> b(new TListener(log, "b"));
    // A cookie is the slot index plus one: slot 0 gives 1 and slot 1 gives 2, which leaves 0 free
    // to mean no connection.
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(container.FPoint->Advise(b.get()), 2u);
    // Drops the last reference to "a", so raw must not be used from here on. A second Unadvise
    // with the same cookie finds an empty slot and returns false.
    EXPECT_TRUE(container.FPoint->Unadvise(first));
    EXPECT_FALSE(container.FPoint->Unadvise(first));
    EXPECT_FALSE(container.FPoint->Sink(0));
    EXPECT_EQ(container.FPoint->Sink(1).get(), b.get());
    TIntfPtr<IQapApplicationEvents> c(new TListener(log, "c"));
    // The freed slot 0 is taken again and with it cookie 1, so an old cookie can come to name a
    // different sink.
    EXPECT_EQ(container.FPoint->Advise(c.get()), 1u);
    // Fire follows slot order, not the order of connecting: "c" sits in slot 0 and hears the event
    // before "b".
    container.FPoint->Fire([](IQapApplicationEvents& s) { s.ActiveWindowChanged(); }, {});
    EXPECT_EQ(log, (QStringList{"c", "b"}));
}

TEST(ConnectionPoints, AFailingSinkGoesToTheNamedHookAndTheOthersStillHearTheEvent) {
    TContainer container;
    QStringList log, reported;
    for (auto [name, failure] : {std::pair<QString, QString>{"first", ""},
                                 {"second", QStringLiteral("Слушатель сломан")},
                                 {"third", "std"},
                                 {"fourth", ""}}) {
        TIntfPtr<IQapApplicationEvents> sink(new TListener(log, name, failure));
        container.FPoint->Advise(sink.get());
    }
    container.FPoint->Fire([](IQapApplicationEvents& s) { s.ActiveWindowChanged(); },
                           [&](const QString& m) { reported << m; });
    EXPECT_EQ(log, (QStringList{"first", "second", "third", "fourth"}));
    // Both kinds of exception arrive as plain text in the order of the sinks, and the handler
    // passed to Fire is the one that receives them.
    EXPECT_EQ(reported, (QStringList{QStringLiteral("Слушатель сломан"), "std failure"}));
}
