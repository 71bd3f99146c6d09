/*
 * Tests a receiver that connects to an event source and passes one event number on to a handler,
 * and a silencer that wraps a sink and hides its status. TSource raises events through a real
 * connection point, TRefusingSource offers a point that never connects anyone, and TSink logs its
 * calls and can fail on demand. TReceiverFixture wires a source to a receiver listening for event
 * 201. Connect looks up the point by source and event interface, so both must be set first, and
 * setting either again drops the connection.
 */
#include "qfc/QfcComEventReceiver.h"
#include "qfc/QfcErrorHandler.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

// The two ids differ in the last byte only. TSource has a point for the first and none for the
// second.
const QUuid IID_Events{0x1D1B5B5E, 0x2A42, 0x4C37, 0x9E, 0x61, 0x45, 0x0B, 0x7D, 0x2C, 0x11, 0x01};
const QUuid IID_OtherEvents{0x1D1B5B5E, 0x2A42, 0x4C37, 0x9E, 0x61, 0x45, 0x0B, 0x7D, 0x2C, 0x11, 0x02};

// The messages are compared letter by letter, and the verb is spelled with е here but with ё in
// the next one. Neither spelling can be changed to match the other.
const QString NoPoint = QStringLiteral("Не удается найти точку подключения для указанного IID события");
const QString NoConnection = QStringLiteral("Не удаётся подключиться к источнику событий");

// An event source with one dispatch connection point, for IID_Events.
class TSource : public TQfcObject, public virtual IConnectionPointContainer {
public:
    // Sources live on the stack, so their lifetime must not follow reference counts; objects
    // created with new pass true instead.
    TSource() : TQfcObject(false), FPoints(this) {
        Point = FPoints.CreateConnectionPoint<IDispatch>(IID_Events);
    }
    std::vector<IConnectionPoint*> EnumConnectionPoints() const override {
        return FPoints.EnumConnectionPoints();
    }
    IConnectionPoint* FindConnectionPoint(const QUuid& iid) const override {
        return FPoints.FindConnectionPoint(iid);
    }
    void Raise(int32_t dispId, const TErrorHandlerProc& report = {}) {
        RaiseDispatchEvent(*Point, dispId, report);
    }

    TConnectionPoints FPoints;
    // Refers to the point created in FPoints and does not own it.
    TConnectionPoint<IDispatch>* Point;
};

// A point that accepts nobody: its cookie is always 0.
class TRefusingPoint : public IConnectionPoint {
public:
    QUuid GetConnectionInterface() const override { return IID_Events; }
    IConnectionPointContainer* GetConnectionPointContainer() const override { return nullptr; }
    uint32_t Advise(IInterface*) override { return 0; }
    bool Unadvise(uint32_t) override { return false; }
};

class TRefusingSource : public TQfcObject, public virtual IConnectionPointContainer {
public:
    TRefusingSource() : TQfcObject(false) {}
    std::vector<IConnectionPoint*> EnumConnectionPoints() const override { return {&FPoint}; }
    IConnectionPoint* FindConnectionPoint(const QUuid&) const override { return &FPoint; }
    // Mutable because the const lookup methods have to hand out a non-const pointer to it.
    mutable TRefusingPoint FPoint;
};

// A plain dispatch sink that logs the calls and answers with a given status or exception.
class TSink : public TQfcObject, public virtual IDispatch {
public:
    TSink(QStringList& log, QString name) : TQfcObject(false), FLog(log), FName(std::move(name)) {}
    // The call is logged first, so it shows even when it fails. A non-empty Failure takes
    // precedence over Status.
    int32_t Invoke(int32_t dispId, const QUuid&, int32_t, uint16_t, const QVariantList&, QVariant*) override {
        FLog << QStringLiteral("%1 %2").arg(FName).arg(dispId);
        if (!Failure.isEmpty())
            throw Exception(Failure);
        return Status;
    }
    IDispatch* QueryEventInterface(const QUuid& iid) override { return iid == IID_Events ? this : nullptr; }
    int32_t Status = hresult::S_OK;
    QString Failure;

private:
    // A reference to the test's list, which therefore has to outlive the sink.
    QStringList& FLog;
    QString FName;
};

struct TReceiverFixture {
    TSource source;
    // Declared after source, so it is destroyed first, while the source it refers to still exists.
    TComEventReceiver receiver;
    QStringList calls;

    TReceiverFixture() {
        receiver.SetSource(&source);
        receiver.SetEventIid(IID_Events);
        receiver.SetDispId(201);
        // The handler captures this, so a fixture must stay where it was built and not be copied.
        receiver.OnEvent = [this](TComEventReceiver* sender, int32_t, uint16_t, const QVariantList&,
                                  QVariant*) {
            EXPECT_EQ(sender, &receiver);
            calls << QStringLiteral("handler");
        };
    }
};

} // namespace

TEST(ComEventReceiver, HearsOnlyItsOwnEventNumber) {
    TReceiverFixture f;
    // Cookie 0 means not connected.
    EXPECT_EQ(f.receiver.Cookie(), 0u);
    f.receiver.Connect();
    EXPECT_NE(f.receiver.Cookie(), 0u);
    EXPECT_EQ(f.source.Point->SinkCount(), 1);
    const uint32_t cookie = f.receiver.Cookie();
    f.receiver.Connect(); // connected: nothing
    EXPECT_EQ(f.receiver.Cookie(), cookie);
    EXPECT_EQ(f.source.Point->SinkCount(), 1);

    // The direct neighbours 200 and 202 reach the receiver through the same point but not its
    // handler, so exactly one call is logged.
    f.source.Raise(200);
    f.source.Raise(201);
    f.source.Raise(202);
    EXPECT_EQ(f.calls, QStringList{"handler"});
    // Any call answers S_OK, and without a handler nothing is called.
    EXPECT_EQ(f.receiver.Invoke(7, {}, 0, DISPATCH_METHOD, {}, nullptr), hresult::S_OK);
    f.receiver.OnEvent = nullptr;
    EXPECT_EQ(f.receiver.Invoke(201, {}, 0, DISPATCH_METHOD, {}, nullptr), hresult::S_OK);
    EXPECT_EQ(f.calls.size(), 1);
}

TEST(ComEventReceiver, ChangingSourceOrEventInterfaceDisconnects) {
    TSource other; // outlives the receiver, which keeps a reference to its source
    TReceiverFixture f;
    f.receiver.Connect();
    f.receiver.SetDispId(5); // the number alone does not disconnect
    EXPECT_TRUE(f.receiver.Connected());
    f.receiver.SetSource(&other);
    EXPECT_FALSE(f.receiver.Connected());
    EXPECT_EQ(f.source.Point->SinkCount(), 0);

    f.receiver.Connect();
    EXPECT_EQ(other.Point->SinkCount(), 1);
    // The id is the one already set; setting it disconnects all the same.
    f.receiver.SetEventIid(IID_Events);
    EXPECT_FALSE(f.receiver.Connected());
    EXPECT_EQ(other.Point->SinkCount(), 0);
}

TEST(ComEventReceiver, DestroyingAConnectedReceiverUnadvisesIt) {
    TSource source;
    {
        TComEventReceiver receiver;
        receiver.SetSource(&source);
        receiver.SetEventIid(IID_Events);
        receiver.Connect();
        EXPECT_EQ(source.Point->SinkCount(), 1);
    }
    // The receiver's destructor must have released its slot. Otherwise the Raise below would call
    // into a destroyed object.
    EXPECT_EQ(source.Point->SinkCount(), 0);
    EXPECT_NO_THROW(source.Raise(0));
}

TEST(ComEventReceiver, ConnectionFailuresHaveTheirMessages) {
    // A source without the event interface's point; a source without events at all.
    TReceiverFixture f;
    f.receiver.SetEventIid(IID_OtherEvents);
    EXPECT_EQ(QString::fromStdString(ErrorOf([&] { f.receiver.Connect(); })), NoPoint);
    TComEventReceiver bare;
    EXPECT_EQ(QString::fromStdString(ErrorOf([&] { bare.Connect(); })), NoPoint);

    TRefusingSource refusing;
    TComEventReceiver receiver;
    // Here a point is found, but its Advise returns 0. That gives the second message, while a
    // missing point gives the first.
    receiver.SetSource(&refusing);
    receiver.SetEventIid(IID_Events);
    EXPECT_EQ(QString::fromStdString(ErrorOf([&] { receiver.Connect(); })), NoConnection);
    EXPECT_FALSE(receiver.Connected());
}

TEST(ComEventReceiver, AFailingHandlerIsContained) {
    QStringList reported;
    // The hook is global and the handler writes to a local list, so the previous handler has to be
    // put back before the test ends.
    const TErrorHandlerProc previous = SetQfcErrorHandler([&](const QString& m) { reported << m; });
    TReceiverFixture f;
    f.receiver.OnEvent = [](TComEventReceiver*, int32_t, uint16_t, const QVariantList&, QVariant*) {
        throw Exception("handler failed");
    };
    f.receiver.Connect();
    QStringList raiserErrors;
    // The direct call and the Raise below each run the failing handler once, hence two reports.
    // The receiver answers S_OK both times, so the raiser's own handler hears nothing.
    EXPECT_EQ(f.receiver.Invoke(201, {}, 0, DISPATCH_METHOD, {}, nullptr), hresult::S_OK);
    f.source.Raise(201, [&](const QString& m) { raiserErrors << m; });
    SetQfcErrorHandler(previous);
    EXPECT_EQ(reported, (QStringList{"handler failed", "handler failed"}));
    EXPECT_TRUE(raiserErrors.isEmpty());
}

TEST(DispatchSilencer, DiscardsTheSinkStatusAndReportsItsErrors) {
    TSource source;
    QStringList log;
    TSink failing(log, "a"), throwing(log, "b"), last(log, "c");
    failing.Status = hresult::E_NOTIMPL; // an unknown member, say
    throwing.Failure = QStringLiteral("sink error");
    source.Point->Advise(&failing);
    const uint32_t gone = source.Point->Advise(&last);
    source.Point->Advise(&throwing);
    source.Point->Unadvise(gone);
    source.Point->Advise(&last); // takes the empty slot: a, c, b

    TDispatchSilencer silencer(&failing, IID_Events);
    EXPECT_EQ(silencer.Invoke(1, {}, 0, DISPATCH_METHOD, {}, nullptr), hresult::S_OK);
    // Returns the wrapper and not the wrapped sink, so that calls made through the result still go
    // through the silencer.
    EXPECT_EQ(silencer.QueryEventInterface(IID_Events), &silencer);
    EXPECT_EQ(silencer.QueryEventInterface(IID_OtherEvents), nullptr); // the sink's own answer

    // Removes the "a 1" left by the direct call above.
    log.clear();
    QStringList reported;
    // The E_NOTIMPL answer of "a" is dropped without a report; the exception from "b" is reported,
    // though "b" comes last in slot order.
    source.Raise(9, [&](const QString& m) { reported << m; });
    EXPECT_EQ(log, (QStringList{"a 9", "c 9", "b 9"}));
    EXPECT_EQ(reported, QStringList{"sink error"});
    // The sinks were declared after the source and are destroyed before it, so the point has to
    // let go of them while they still exist.
    source.Point->Clear();
}
