// Connection points: how an object raises events to any number of listeners. Each outgoing event
// interface of an object is one connection point; the object answers IConnectionPointContainer to
// find them. A listener (sink) is an object that implements the event interface; it connects with
// Advise, which keeps a counted reference to it, and disconnects with Unadvise.
//
// Raising an event calls every connected sink in slot order (TSinkList). A sink that fails neither
// stops the others nor reaches the raiser: its message goes to the error hook the raiser names. What a
// sink does with the call is never seen by the raiser.
#pragma once

#include "qfc/QfcConsts.h"
#include "qfc/QfcErrorHandler.h"
#include "qfc/QfcIntAutoIntfObject.h"
#include "qfc/QfcSinkList.h"

#include <QUuid>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class IConnectionPointContainer;

// One event interface of an object and the sinks connected to it.
class IConnectionPoint {
public:
    virtual ~IConnectionPoint() = default;
    // The identifier of the event interface.
    virtual QUuid GetConnectionInterface() const = 0;
    virtual IConnectionPointContainer* GetConnectionPointContainer() const = 0;
    // Connects Sink and returns its cookie (never 0). A sink that does not implement the event interface
    // is refused with EOleError E_NOINTERFACE ("Interface not supported"), a null one with E_POINTER.
    virtual uint32_t Advise(IInterface* sink) = 0;
    // Disconnects the sink of Cookie; false when the cookie names no connected sink.
    virtual bool Unadvise(uint32_t cookie) = 0;
};

// An object that raises events: its connection points, one per event interface.
class IConnectionPointContainer : public virtual IInterface {
public:
    virtual std::vector<IConnectionPoint*> EnumConnectionPoints() const = 0;
    // The point of the event interface Iid, or null when the object raises no such events.
    virtual IConnectionPoint* FindConnectionPoint(const QUuid& iid) const = 0;
};

// The connection point of the event interface I (an abstract class deriving from IInterface).
template <typename I> class TConnectionPoint : public IConnectionPoint {
public:
    TConnectionPoint(IConnectionPointContainer* container, const QUuid& iid) : FContainer(container), FIid(iid) {}

    QUuid GetConnectionInterface() const override { return FIid; }
    IConnectionPointContainer* GetConnectionPointContainer() const override { return FContainer; }

    uint32_t Advise(IInterface* sink) override {
        if (sink == nullptr)
            RaiseNullObject();
        I* events = dynamic_cast<I*>(sink);
        if (events == nullptr)
            throw EOleError(qfcmsg::SIntfNotSupported(), hresult::E_NOINTERFACE);
        return FSinks.Advise(TIntfPtr<I>(events));
    }
    bool Unadvise(uint32_t cookie) override { return FSinks.Unadvise(cookie); }

    // Slots, empty ones included (a disconnected sink leaves its slot empty), and connected sinks.
    int32_t SlotCount() const { return FSinks.SlotCount(); }
    int32_t SinkCount() const { return FSinks.SinkCount(); }
    // The sink in slot Index; null for an empty slot or an index outside the slots.
    TIntfPtr<I> Sink(int32_t index) const {
        auto sink = FSinks.Sink(index);
        return sink ? *sink : TIntfPtr<I>();
    }

    // Raises an event: Call(sink) for every connected sink in slot order. An exception of a sink is
    // passed to Report (an error hook) and the next sink is called.
    template <typename F> void Fire(F&& call, const TErrorHandlerProc& report) const {
        FSinks.Fire(
            [&](const TIntfPtr<I>& sink) {
                call(*sink);
                return true;
            },
            [&](const QString& message) { qfc::CallErrorHandler(report, message); });
    }

    // Disconnects every sink.
    void Clear() { FSinks.Clear(); }

private:
    IConnectionPointContainer* FContainer;
    const QUuid FIid;
    TSinkList<TIntfPtr<I>> FSinks;
};

// The connection points of one object, which owns this container and answers
// IConnectionPointContainer through it. The points live until freed or until the container ends.
class TConnectionPoints {
public:
    explicit TConnectionPoints(IConnectionPointContainer* container) : FContainer(container) {}
    TConnectionPoints(const TConnectionPoints&) = delete;
    TConnectionPoints& operator=(const TConnectionPoints&) = delete;
    // The points are freed from the last created to the first.
    ~TConnectionPoints() {
        while (!FPoints.empty())
            FPoints.pop_back();
    }

    // A new point for the event interface I with the identifier Iid.
    template <typename I> TConnectionPoint<I>* CreateConnectionPoint(const QUuid& iid) {
        auto point = std::make_unique<TConnectionPoint<I>>(FContainer, iid);
        TConnectionPoint<I>* result = point.get();
        FPoints.push_back(std::move(point));
        return result;
    }
    // Frees Point (with its connections); a point that is not here is left alone.
    void FreeConnectionPoint(IConnectionPoint* point) {
        auto it = std::find_if(FPoints.begin(), FPoints.end(), [point](const auto& p) { return p.get() == point; });
        if (it != FPoints.end())
            FPoints.erase(it);
    }

    std::vector<IConnectionPoint*> EnumConnectionPoints() const {
        std::vector<IConnectionPoint*> result;
        for (const auto& p : FPoints)
            result.push_back(p.get());
        return result;
    }
    IConnectionPoint* FindConnectionPoint(const QUuid& iid) const {
        for (const auto& p : FPoints)
            if (p->GetConnectionInterface() == iid)
                return p.get();
        return nullptr;
    }

private:
    IConnectionPointContainer* FContainer;
    std::vector<std::unique_ptr<IConnectionPoint>> FPoints;
};
