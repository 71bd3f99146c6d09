// The point pick: a parameter page asks the working window for a point on the cross-section. The
// request answers the cross-section layer that the page fills with its own lines while the pick
// runs; the answer (a point in drawing units: offset from the road axis and level, or none for a
// cancel) reaches the page once. The main window locks its menus through the lock hook while a pick
// runs.
#pragma once

#include "culverts/pages/CulvertPagesServices.h"
#include "orvicad/core/CadTypes.h"

#include <functional>
#include <optional>

class QDialog;
class TCrsSectionLayer;

// The working window's side: starts a pick and answers the layer the requester may draw into.
class ICulvertPointPicker {
public:
    virtual ~ICulvertPointPicker() = default;
    virtual TCrsSectionLayer* StartPointPick() = 0;
};

// The process's pick service is also the parameter pages' pick service (installed when first used).
class TCulvertPointPick : public ICulvertPagesPointPick {
public:
    using TAnswer = std::function<void(const std::optional<TCadPos>& point)>;
    using TLockHook = std::function<void(bool locked)>;

    // Starts a pick whose answer goes to Answer; null (and no answer ever) when no working window
    // takes picks or a pick already runs.
    TCrsSectionLayer* Request(TAnswer answer);
    TCrsSectionLayer* RequestPointPick(TAnswer answer) override { return Request(std::move(answer)); }
    // The working window's answer: delivered once to the requester, then the lock is released.
    void Answer(const std::optional<TCadPos>& point);
    bool Running() const { return FRunning; }

    // The window that takes picks (null: none); answers the previous one.
    ICulvertPointPicker* SetPicker(ICulvertPointPicker* picker);
    ICulvertPointPicker* Picker() const { return FPicker; }
    // Called with true when a pick starts and false when it ends; answers the previous hook.
    TLockHook SetLockHook(TLockHook hook);

private:
    ICulvertPointPicker* FPicker = nullptr;
    TAnswer FAnswer;
    TLockHook FLock;
    bool FRunning = false;
};

// The process's pick service.
TCulvertPointPick& CulvertPointPick();

// Shows Dialog modally until it finishes (done, accept, reject); hiding it does not end the loop, so
// a page may hide its dialog while the user picks a point and show it again for the answer. Answers
// the dialog's result.
int ExecUntilFinished(QDialog& dialog);
