/*
 * Asks the user for a file or folder through one replaceable chooser. The Choose functions pack
 * their arguments into a TFileChoice and pass it to Ask, which calls the installed chooser, or the
 * Qt dialogs when none is installed, and hands the answer on only if it is a real one. Two text
 * helpers turn filter pairs into Qt's form and complete names that lack a suffix. The installed
 * chooser is a process-wide pointer.
 */
#include "controls/FileChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace {

// The toolkit's file dialogs.
class TQtFileChooser : public IFileChooser {
public:
    bool Choose(QWidget* parent, const TFileChoice& choice, QString& chosen) override {
        // Without a parent the dialog is placed over the active window, so that it still belongs
        // to a window of the application.
        QFileDialog dialog(parent ? parent : QApplication::activeWindow(), choice.Caption);
        switch (choice.Kind) {
        case TFileChoice::Open:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case TFileChoice::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            if (!choice.OverwritePrompt)
                dialog.setOption(QFileDialog::DontConfirmOverwrite);
            break;
        case TFileChoice::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        QString suffix = choice.DefaultSuffix;
        // A folder choice ignores the filter, since only directories are listed.
        if (!choice.Filter.isEmpty() && choice.Kind != TFileChoice::Folder) {
            const QStringList filters = FileChoiceFilterToQt(choice.Filter).split(QStringLiteral(";;"));
            dialog.setNameFilters(filters);
            // An index outside the list, such as the default -1, leaves the dialog on its first
            // filter.
            if (choice.FilterIndex >= 0 && choice.FilterIndex < filters.size())
                dialog.selectNameFilter(filters[choice.FilterIndex]);
            if (choice.OnTypeChange)
                QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
                    suffix = choice.OnTypeChange(int(filters.indexOf(filter)));
                    dialog.setDefaultSuffix(suffix);
                });
        }
        if (!suffix.isEmpty())
            dialog.setDefaultSuffix(suffix);
        if (!choice.FileName.isEmpty()) {
            const QFileInfo info(choice.FileName);
            if (choice.Kind == TFileChoice::Folder)
                dialog.setDirectory(choice.FileName);
            else {
                // QFileInfo gives "." as the path of a bare name such as "a.txt"; the dialog then
                // keeps its own starting directory. "data/a.txt" opens in "data" with "a.txt"
                // selected.
                if (!info.path().isEmpty() && info.path() != QStringLiteral("."))
                    dialog.setDirectory(info.path());
                dialog.selectFile(info.fileName());
            }
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosen = dialog.selectedFiles().constFirst();
        if (choice.Kind == TFileChoice::Save)
            chosen = WithDefaultSuffix(chosen, suffix);
        return true;
    }
};

TQtFileChooser& QtFileChooser() {
    static TQtFileChooser chooser;
    return chooser;
}

// Not owned: whoever installs a chooser must keep it alive until another one, or nullptr, is
// installed.
IFileChooser* Installed = nullptr;

// The chooser writes to a local, because it may set its output and still report a cancel, as
// TRecordingFileChooser does with an empty answer. The caller's chosen changes only on success.
bool Ask(QWidget* parent, const TFileChoice& choice, QString& chosen) {
    QString answer;
    if (!GetFileChooser().Choose(parent, choice, answer) || answer.isEmpty())
        return false;
    chosen = answer;
    return true;
}

} // namespace

IFileChooser& GetFileChooser() {
    return Installed ? *Installed : QtFileChooser();
}

IFileChooser* SetFileChooser(IFileChooser* chooser) {
    return std::exchange(Installed, chooser);
}

bool ChooseOpenFile(const QString& caption, const QString& fileName, const QString& filter, QString& chosen,
                    QWidget* parent) {
    TFileChoice choice;
    choice.Kind = TFileChoice::Open;
    choice.Caption = caption;
    choice.FileName = fileName;
    choice.Filter = filter;
    return Ask(parent, choice, chosen);
}

bool ChooseSaveFile(const QString& caption, const QString& fileName, const QString& filter,
                    const QString& defaultSuffix, QString& chosen, QWidget* parent) {
    TFileChoice choice;
    choice.Kind = TFileChoice::Save;
    choice.Caption = caption;
    choice.FileName = fileName;
    choice.Filter = filter;
    choice.DefaultSuffix = defaultSuffix;
    if (!Ask(parent, choice, chosen))
        return false;
    // Covers choosers that return the name as typed. A name that already got its suffix in the Qt
    // chooser passes through unchanged.
    chosen = WithDefaultSuffix(chosen, defaultSuffix);
    return true;
}

bool ChooseFolder(const QString& caption, const QString& folder, QString& chosen, QWidget* parent) {
    TFileChoice choice;
    choice.Kind = TFileChoice::Folder;
    choice.Caption = caption;
    choice.FileName = folder;
    return Ask(parent, choice, chosen);
}

// Takes the parts two at a time: "asmx|*.asmx;*.xml" becomes "asmx (*.asmx *.xml)", since Qt
// separates patterns by spaces and filters by ";;". An empty filter gives an empty text, and the
// empty part after a trailing "|" is dropped.
QString FileChoiceFilterToQt(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that shows its patterns already ("Текстовые файлы (*.txt)") keeps them once.
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        filters << (parts[i].endsWith(shown) ? parts[i] : parts[i] + QLatin1Char(' ') + shown);
    }
    // A lone description without its pattern is taken as the pattern itself.
    if (parts.size() % 2 == 1 && !parts.constLast().isEmpty())
        filters << parts.constLast();
    return filters.join(QStringLiteral(";;"));
}

// Only the part after the last dot of the file name counts: "out.d/report" with "txt" becomes
// "out.d/report.txt", while "v1.2" already has the suffix "2" and stays as it is.
QString WithDefaultSuffix(const QString& name, const QString& suffix) {
    if (suffix.isEmpty() || name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + QLatin1Char('.') + suffix;
}

TRecordingFileChooser::TRecordingFileChooser() : FPrevious(SetFileChooser(this)) {}

// Puts back what the constructor found, so nested recorders must be destroyed in reverse order of
// creation.
TRecordingFileChooser::~TRecordingFileChooser() {
    SetFileChooser(FPrevious);
}

// The question is recorded even when the queue is empty. An empty answer is still taken from the
// queue, so each queued entry serves one question.
bool TRecordingFileChooser::Choose(QWidget*, const TFileChoice& choice, QString& chosen) {
    Asked.push_back(choice);
    if (Answers.empty())
        return false;
    chosen = Answers.front();
    Answers.pop_front();
    return !chosen.isEmpty();
}
