// The sink list of a multicast event: listeners sit in numbered slots, and firing the event calls each
// of them so that a failing listener neither stops the others nor reaches the raiser.
//
// Advise puts a listener into the lowest empty slot (or a new slot at the end) and returns its cookie,
// the slot index + 1; Unadvise empties that slot without moving the others. Firing takes the number of
// slots once, skips empty slots and calls the listeners in slot order. The list keeps a copy of each
// listener (a shared pointer keeps its sink alive while it is connected) and calls a further copy, so a
// listener may unadvise itself, or advise others, while it runs.
#pragma once

#include "qfc/Exception.h"

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Receives the message of a listener that failed.
using TSinkErrorReporter = std::function<void(const QString& message)>;

template <typename TSink> class TSinkList {
public:
    // Connects Sink and returns its cookie (never 0); a null sink is refused with the cookie 0.
    uint32_t Advise(TSink sink) {
        if constexpr (requires { static_cast<bool>(sink); }) {
            if (!static_cast<bool>(sink))
                return 0;
        }
        for (size_t i = 0; i < FSlots.size(); ++i)
            if (!FSlots[i]) {
                FSlots[i].emplace(std::move(sink));
                return uint32_t(i + 1);
            }
        FSlots.emplace_back(std::move(sink));
        return uint32_t(FSlots.size());
    }

    // Disconnects the listener of Cookie; false when the cookie names no connected listener.
    bool Unadvise(uint32_t cookie) {
        if (cookie == 0 || cookie > FSlots.size() || !FSlots[cookie - 1])
            return false;
        FSlots[cookie - 1].reset();
        return true;
    }

    // Disconnects every listener, from the last slot to the first.
    void Clear() {
        while (!FSlots.empty())
            FSlots.pop_back();
    }

    // Slots, empty ones included.
    int32_t SlotCount() const { return int32_t(FSlots.size()); }
    // Connected listeners.
    int32_t SinkCount() const {
        int32_t n = 0;
        for (const auto& slot : FSlots)
            n += slot ? 1 : 0;
        return n;
    }
    // The listener in slot Index, or nothing for an empty slot or an index outside the slots.
    std::optional<TSink> Sink(int32_t index) const {
        if (index < 0 || index >= SlotCount())
            return std::nullopt;
        return FSlots[size_t(index)];
    }

    // Calls Invoke(listener) for every connected listener. Invoke returns true to go on and false to stop
    // the firing. A listener that raises an exception has its message passed to Report (when given) and
    // the next listener is called.
    template <typename F> void Fire(F&& invoke, const TSinkErrorReporter& report = {}) const {
        const size_t count = FSlots.size();
        for (size_t i = 0; i < count && i < FSlots.size(); ++i) {
            if (!FSlots[i])
                continue;
            TSink sink = *FSlots[i];
            try {
                if (!invoke(sink))
                    return;
            } catch (const Exception& e) {
                if (report)
                    report(e.Message());
            } catch (const std::exception& e) {
                if (report)
                    report(QString::fromUtf8(e.what()));
            }
        }
    }

private:
    std::vector<std::optional<TSink>> FSlots;
};
