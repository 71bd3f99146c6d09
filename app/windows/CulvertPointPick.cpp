/*
 * Runs one point pick at a time between a requester and the window set as picker. Request stores
 * the callback, locks through the hook and starts the picker; Answer ends the pick, unlocks and
 * calls back. FRunning ties the two together: it refuses a second request and drops an answer that
 * nobody waits for.
 */
#include "CulvertPointPick.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <utility>

TCrsSectionLayer* TCulvertPointPick::Request(TAnswer answer) {
    if (FPicker == nullptr || FRunning)
        return nullptr;
    // Set before the picker starts, so an answer given from within StartPointPick is still
    // delivered.
    FRunning = true;
    FAnswer = std::move(answer);
    if (FLock)
        FLock(true);
    TCrsSectionLayer* layer = nullptr;
    try {
        layer = FPicker->StartPointPick();
    } catch (...) {
        // A failed start must undo the lock and the flag, or every later request would be refused.
        FRunning = false;
        FAnswer = nullptr;
        if (FLock)
            FLock(false);
        throw;
    }
    return layer;
}

void TCulvertPointPick::Answer(const std::optional<TCadPos>& point) {
    if (!FRunning)
        return;
    // Taken first: the requester may start the next pick from its answer.
    FRunning = false;
    TAnswer answer = std::exchange(FAnswer, nullptr);
    if (FLock)
        FLock(false);
    if (answer)
        answer(point);
}

ICulvertPointPicker* TCulvertPointPick::SetPicker(ICulvertPointPicker* picker) {
    return std::exchange(FPicker, picker);
}

TCulvertPointPick::TLockHook TCulvertPointPick::SetLockHook(TLockHook hook) {
    return std::exchange(FLock, std::move(hook));
}

TCulvertPointPick& CulvertPointPick() {
    static TCulvertPointPick service;
    // A page asks for its points through the pages' service.
    static const bool installed = (SetCulvertPagesPointPick(&service), true);
    (void)installed;
    return service;
}

int ExecUntilFinished(QDialog& dialog) {
    QPointer<QDialog> guard(&dialog);
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, [&loop](int result) { loop.exit(result); });
    // A dialog deleted before it finishes would otherwise leave the loop running; the guard is
    // then null and 0 is returned.
    QObject::connect(&dialog, &QObject::destroyed, &loop, [&loop] { loop.exit(0); });
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    const int result = loop.exec(QEventLoop::DialogExec);
    return guard ? guard->result() : result;
}
