// Hears the family application's active-project changes while it lives: Changed runs on each. It stops
// hearing when destroyed (a late notice reaches nobody), and leaves an application that is already gone
// alone, since its connection point went with it. Without a family application it hears nothing.
#pragma once

#include "qfc/QfcObject.h"

#include <cstdint>
#include <functional>

class TVeltaApplication;

class TActiveProjectListener {
public:
    explicit TActiveProjectListener(std::function<void()> changed);
    ~TActiveProjectListener();
    TActiveProjectListener(const TActiveProjectListener&) = delete;
    TActiveProjectListener& operator=(const TActiveProjectListener&) = delete;

private:
    class TSink;
    TIntfPtr<TSink> FSink;
    TVeltaApplication* FApplication = nullptr;
    uint32_t FCookie = 0;
};
