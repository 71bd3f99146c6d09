/*
 * Checks the file choice functions against a recording chooser that replaces the installed one for
 * as long as it lives. Each request is recorded and takes the next queued answer, and the calling
 * function turns that into a result or a cancel. The text helpers for filters and default suffixes
 * are checked directly.
 */
#include "controls/FileChooser.h"

#include <gtest/gtest.h>

TEST(FileChooser, RecordingChooserAnswersRecordsAndUninstallsItself) {
    {
        TRecordingFileChooser chooser;
        // Answers are used up in order, one per request, whatever its kind.
        chooser.Answers = {QStringLiteral("/p/Труба_1_5_2"), QString(), QStringLiteral("/p/a.vtc"),
                           QStringLiteral("/p/dir")};
        QString chosen = QStringLiteral("unchanged");
        // A typed name without a suffix gets the default one.
        EXPECT_TRUE(ChooseSaveFile(QStringLiteral("3D"), QStringLiteral("culvert3dModel"),
                                   QStringLiteral("asmx|*.asmx"), QStringLiteral("asmx"), chosen));
        EXPECT_EQ(chosen, "/p/Труба_1_5_2.asmx");
        // An empty answer is a cancel and leaves the result alone.
        EXPECT_FALSE(ChooseOpenFile(QString(), QString(), QStringLiteral("*.vtc|*.vtc"), chosen));
        EXPECT_EQ(chosen, "/p/Труба_1_5_2.asmx");
        EXPECT_TRUE(ChooseOpenFile(QString(), QString(), QStringLiteral("*.vtc|*.vtc"), chosen));
        EXPECT_EQ(chosen, "/p/a.vtc");
        EXPECT_TRUE(ChooseFolder(QString(), QStringLiteral("/p"), chosen));
        EXPECT_EQ(chosen, "/p/dir");
        // The queue is empty: cancel.
        EXPECT_FALSE(ChooseFolder(QString(), QStringLiteral("/p"), chosen));

        // Cancelled requests are recorded too: one save, two opens and two folders make five. The
        // assertion stops the test before the indexing below could run past the end.
        ASSERT_EQ(chooser.Asked.size(), 5u);
        EXPECT_EQ(chooser.Asked[0].Kind, TFileChoice::Save);
        EXPECT_EQ(chooser.Asked[0].FileName, "culvert3dModel");
        EXPECT_EQ(chooser.Asked[0].Filter, "asmx|*.asmx");
        EXPECT_EQ(chooser.Asked[0].DefaultSuffix, "asmx");
        EXPECT_EQ(chooser.Asked[1].Kind, TFileChoice::Open);
        EXPECT_EQ(chooser.Asked[3].Kind, TFileChoice::Folder);
        EXPECT_EQ(&GetFileChooser(), &chooser);
    }
    // Leaving the block destroyed the recorder, so the installed chooser must be of another type
    // again.
    EXPECT_EQ(dynamic_cast<TRecordingFileChooser*>(&GetFileChooser()), nullptr);
}

TEST(FileChooser, FiltersAndSuffixes) {
    EXPECT_EQ(FileChoiceFilterToQt(QStringLiteral("asmx|*.asmx")), "asmx (*.asmx)");
    // Descriptions and patterns alternate between the bars, and the semicolon between patterns
    // becomes a space.
    EXPECT_EQ(FileChoiceFilterToQt(QStringLiteral("Проекты|*.vtc|Все|*.*;*")),
              "Проекты (*.vtc);;Все (*.* *)");
    // Descriptions that show their patterns already keep them once.
    EXPECT_EQ(FileChoiceFilterToQt(QStringLiteral("Текстовые файлы (*.txt)|*.txt|Все файлы (*.*)|*.*|Данные|*.dat")),
              "Текстовые файлы (*.txt);;Все файлы (*.*);;Данные (*.dat)");
    // The dot in the folder "a.b" doesn't count as a suffix; only the file name is looked at.
    EXPECT_EQ(WithDefaultSuffix(QStringLiteral("/a.b/name"), QStringLiteral("dxf")), "/a.b/name.dxf");
    EXPECT_EQ(WithDefaultSuffix(QStringLiteral("/a/name.txt"), QStringLiteral("dxf")), "/a/name.txt");
    EXPECT_EQ(WithDefaultSuffix(QStringLiteral("/a/name"), QString()), "/a/name");
}
