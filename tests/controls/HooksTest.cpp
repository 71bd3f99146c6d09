/*
 * Checks that recording message boxes take over while they live, and that the application's
 * exception handler reports through whichever boxes are installed. Recorders nest like a stack,
 * each one restoring its predecessor when destroyed.
 */
#include "controls/ApplicationErrors.h"
#include "controls/MessageBoxes.h"
#include "qfc/Exception.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(MessageBoxes, RecordingBoxesAnswerAndUninstallThemselves) {
    {
        TRecordingMessageBoxes boxes;
        boxes.Answers = {mrNo};
        EXPECT_EQ(
            MessageDlg(QStringLiteral("Сохранить?"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel),
            mrNo);
        // The only queued answer is used up, so the recorder falls back on a button that was
        // offered: yes here, OK in the next call.
        EXPECT_EQ(MessageDlg(QStringLiteral("Ещё?"), TMsgDlgType::mtConfirmation, mbYes | mbNo), mrYes);
        EXPECT_EQ(MessageDlg(QStringLiteral("Готово"), TMsgDlgType::mtInformation, mbOK | mbCancel), mrOk);
        EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"Сохранить?", "Ещё?", "Готово"}));
        EXPECT_EQ(&GetMessageBoxes(), &boxes);
        {
            TRecordingMessageBoxes inner;
            EXPECT_EQ(&GetMessageBoxes(), &inner);
        }
        EXPECT_EQ(&GetMessageBoxes(), &boxes);
    }
    EXPECT_EQ(dynamic_cast<TRecordingMessageBoxes*>(&GetMessageBoxes()), nullptr);
}

TEST(ApplicationErrors, DefaultHandlingDropsAbortsAndShowsErrors) {
    TRecordingMessageBoxes boxes;
    // An abort is dropped silently, so its text must be missing from the list below, while library
    // and standard exceptions are both shown.
    HandleApplicationException(EAbort(QStringLiteral("Число превышает максимально допустимое")));
    HandleApplicationException(Exception(QStringLiteral("Ошибка чтения")));
    HandleApplicationException(std::runtime_error("disk full"));
    EXPECT_EQ(boxes.Texts(), (std::vector<QString>{"Ошибка чтения", "disk full"}));
    EXPECT_EQ(boxes.Shown[0].Type, TMsgDlgType::mtError);
}
