/*
 * Puts the round variants' Yes/No questions to the user in a message box.
 */
#include "culverts/round/ui/RoundCulvertQuestionBox.h"

#include "controls/MessageBoxes.h"

bool TRoundCulvertQuestionBox::AskYesNo(const QString& text) {
    // Any result but mrYes counts as No.
    return MessageDlg(text, TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

void InstallRoundCulvertQuestion() {
    static TRoundCulvertQuestionBox question;
    SetRoundCulvertQuestion(&question);
}
