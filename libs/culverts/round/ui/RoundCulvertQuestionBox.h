// The round variants' Yes/No question answered by the user: a confirmation box (question icon, Yes and
// No) through the user interface's message boxes.
#pragma once

#include "culverts/round/RoundCulvertQuestion.h"

class TRoundCulvertQuestionBox : public IRoundCulvertQuestion {
public:
    // True when the user pressed Yes.
    bool AskYesNo(const QString& text) override;
};

// Installs one question box for the process (the application calls it at start).
void InstallRoundCulvertQuestion();
