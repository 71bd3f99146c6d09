/*
 * Checks that an exception thrown by a listener's BeforeUpdate does not break the container's
 * update bracket: its text reaches the installed error handler once, and the same listener still
 * gets AfterUpdate.
 */
#include "orvicad/core/OrvicadObject.h"
#include "qfc/QfcErrorHandler.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {
class TFailingSink : public ICompoundObjectEvents {
public:
    explicit TFailingSink(QStringList& log) : FLog(log) {}
    void BeforeUpdate() override { throw Exception(QStringLiteral("Сбой до изменения")); }
    void AfterUpdate() override { FLog << "after"; }

private:
    QStringList& FLog;
};
} // namespace

TEST(OrvicadContainer, AFailingUpdateListenerGoesToTheFoundationErrorHook) {
    QStringList reported, log;
    const TErrorHandlerProc previous = SetQfcErrorHandler([&](const QString& m) { reported << m; });
    {
        TOrvicadContainer container(nullptr);
        container.UpdateEventsPoint().Advise(std::make_shared<TFailingSink>(log));
        container.BeginUpdate();
        container.EndUpdate();
    }
    // The handler captures a local list by reference, so the previous handler goes back before
    // that list dies.
    SetQfcErrorHandler(previous);
    EXPECT_EQ(reported, QStringList{QStringLiteral("Сбой до изменения")});
    EXPECT_EQ(log, QStringList{"after"});
}
