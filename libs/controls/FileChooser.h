// File and folder choosers of the whole user interface. Every command that asks the user for a file or
// a folder goes through the one installed IFileChooser, beside the message boxes, so tests install a
// recording one that answers without showing anything.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

// What a chooser is asked.
struct TFileChoice {
    enum TKind { Open, Save, Folder };
    TKind Kind = Open;
    QString Caption;
    // The file or folder proposed.
    QString FileName;
    // Filters as the file dialogs write them: "asmx|*.asmx" pairs of a description and a pattern,
    // separated by "|".
    QString Filter;
    // The suffix a saved name gets when the user typed none (without the dot; empty for none).
    QString DefaultSuffix;
    // Save: ask before a present file is replaced.
    bool OverwritePrompt = true;
    // The filter shown first (0-based; -1: the first).
    int FilterIndex = -1;
    // Called when the user picks another filter (0-based); answers the default suffix from then on.
    std::function<QString(int filterIndex)> OnTypeChange;
};

// Asks the user for a file or a folder.
class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // True with Chosen set when the user chose; false when cancelled.
    virtual bool Choose(QWidget* parent, const TFileChoice& choice, QString& chosen) = 0;
};

// The installed chooser (the toolkit's file dialogs when none is installed).
IFileChooser& GetFileChooser();
// Installs Chooser (nullptr: the toolkit's own again) and returns what was installed before.
IFileChooser* SetFileChooser(IFileChooser* chooser);

// A file to open; false when cancelled (Chosen then unchanged).
bool ChooseOpenFile(const QString& caption, const QString& fileName, const QString& filter, QString& chosen,
                    QWidget* parent = nullptr);
// A file to save; DefaultSuffix is added to a name typed without one.
bool ChooseSaveFile(const QString& caption, const QString& fileName, const QString& filter,
                    const QString& defaultSuffix, QString& chosen, QWidget* parent = nullptr);
bool ChooseFolder(const QString& caption, const QString& folder, QString& chosen, QWidget* parent = nullptr);

// The toolkit's filter text ("asmx (*.asmx);;Все (*)") of a filter of description and pattern pairs.
QString FileChoiceFilterToQt(const QString& filter);
// Name with ".Suffix" appended when its file name has no suffix and Suffix is not empty.
QString WithDefaultSuffix(const QString& name, const QString& suffix);

// A chooser for tests: installs itself for its lifetime, records every question and answers from a
// queue; an empty answer (or an empty queue) is a cancel.
class TRecordingFileChooser : public IFileChooser {
public:
    TRecordingFileChooser();
    ~TRecordingFileChooser() override;
    TRecordingFileChooser(const TRecordingFileChooser&) = delete;
    TRecordingFileChooser& operator=(const TRecordingFileChooser&) = delete;

    bool Choose(QWidget* parent, const TFileChoice& choice, QString& chosen) override;

    std::vector<TFileChoice> Asked;
    std::deque<QString> Answers;

private:
    IFileChooser* FPrevious;
};
