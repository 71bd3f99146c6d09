/*
 * Holds the installed question as a bare pointer without owning it; the returned predecessor lets
 * an installer restore it before its own object dies.
 */
#include "culverts/round/RoundCulvertQuestion.h"

namespace {
IRoundCulvertQuestion* Installed = nullptr;
}

IRoundCulvertQuestion* RoundCulvertQuestion() {
    return Installed;
}

IRoundCulvertQuestion* SetRoundCulvertQuestion(IRoundCulvertQuestion* question) {
    IRoundCulvertQuestion* previous = Installed;
    Installed = question;
    return previous;
}

bool AskRoundCulvertQuestion(const QString& text) {
    return Installed && Installed->AskYesNo(text);
}
