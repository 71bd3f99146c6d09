// A Yes/No question the round variants ask while they work (the berm rule of the long-length layout).
// The variant asks the installed question; the user interface (culverts_round_ui) installs one that shows
// a confirmation box, tests install their own. Without one installed every question is answered No.
#pragma once

#include <QString>

class IRoundCulvertQuestion {
public:
    virtual ~IRoundCulvertQuestion() = default;
    // Text (its lines separated by "\n") with the question icon and the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
};

// The installed question (null when none), and the installation, which returns the one before.
IRoundCulvertQuestion* RoundCulvertQuestion();
IRoundCulvertQuestion* SetRoundCulvertQuestion(IRoundCulvertQuestion* question);
// Asks the installed question; No without one.
bool AskRoundCulvertQuestion(const QString& text);
