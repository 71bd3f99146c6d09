// What every construction's variant check does alike: the checks of its two objects and the "|"-joined
// message text of the tests that failed.
#pragma once

#include "culverts/model/CulvertsMessages.h"
#include "qfc/Exception.h"

#include <QLatin1Char>
#include <QString>

class TCulvert;
class TCulvertVariant;

// Appends Text to Messages, after a '|' unless Messages is empty.
inline void AppendCheckMessage(QString& messages, const QString& text) {
    if (!messages.isEmpty())
        messages += QLatin1Char('|');
    messages += text;
}

// The failed tests of one check: each Fail appends its text to the messages and fails the check.
class TCheckMessages {
public:
    explicit TCheckMessages(QString& messages) : FMessages(messages) {}
    void Fail(const QString& text) {
        AppendCheckMessage(FMessages, text);
        FPassed = false;
    }
    bool Passed() const { return FPassed; }

private:
    QString& FMessages;
    bool FPassed = true;
};

// The steps a check starts with: no culvert raises "Неверно задан объект"; the messages are cleared; no
// variant gives nullptr (nothing to check, the check passes); a variant that is not a TVariant raises
// "Неверно задан объект". Otherwise the variant as a TVariant.
template <class TVariant>
TVariant* CheckedVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) {
    if (!culvert)
        throw Exception(culvertsmsg::BadObject());
    messages.clear();
    if (!variant)
        return nullptr;
    auto* checked = dynamic_cast<TVariant*>(variant);
    if (!checked)
        throw Exception(culvertsmsg::BadObject());
    return checked;
}
