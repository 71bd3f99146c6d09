// The culvert project: the unit of work, one ".vtc" file with a name, a comment, the display precisions
// and the culverts with their variants. The project owns its culverts list and its own copy of the
// constructions library, read from the installation's "Support/CulvertConstructions.ccl". The projects
// collection opens a project file into a new project and makes it the application's active project.
//
// Project file (little-endian; wide texts as an int32 byte count and UTF-16LE):
//   header, 128 bytes: "VTCF", int32 header version (6 written; above 6 unsupported), zeros;
//   int32 body version (6 written; above 6 damaged), name, comments, int32 CoordPrec, DistPrec,
//   ElevPrec, GradePrec, byte RoundGrades, int32 culvert count, the culvert records (TCulvert).
// Every body version up to 6 has this layout; older files differ only inside the culvert and variant
// records, which carry their own versions.
//
// The display precisions travel with the file but are process-wide (CulvertPrecisions): a load that
// succeeds sets them, unless the project is loaded only to be looked at; a load that fails leaves them
// as they were.
#pragma once

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsIntf.h"
#include "qfc/QfcIntf.h"
#include "qvtap/QvtapVeltaProject.h"
#include "qvtap/QvtapVeltaProjects.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class IStream;
class TCulvertConstructions;

class TCulvertProject : public TVeltaProject,
                        public virtual ICulvertProject,
                        public virtual IPersistentObject,
                        public ICulvertsOwner {
public:
    using TNotifyEvent = std::function<void(TCulvertProject* sender)>;

    // Name and comments "Новый проект", no culverts, the library loaded from the support folder
    // (GetSupportDir). A library that cannot be loaded, or a support folder that cannot be found, is
    // shown in the error box and the project is made all the same, with an empty library.
    TCulvertProject();
    // The same with the library read from LibraryFileName.
    explicit TCulvertProject(const QString& libraryFileName);
    // The same sharing a library already loaded (projects loaded only to be looked at read it once).
    explicit TCulvertProject(std::shared_ptr<TCulvertConstructions> library);
    // Frees the culverts (without the list's clear event), then the library.
    ~TCulvertProject() override;

    TNotifyEvent OnNameChange;
    TNotifyEvent OnCommentsChange;
    TNotifyEvent OnBeforeLoad;
    TNotifyEvent OnAfterLoad;
    TNotifyEvent OnBeforeSave;
    TNotifyEvent OnAfterSave;

    TCulverts& GetCulverts() const { return *FCulverts; }
    TCulvertConstructions& Library() const { return *FLibrary; }
    const std::shared_ptr<TCulvertConstructions>& SharedLibrary() const { return FLibrary; }

    // Whether a load sets the process-wide precisions (true). A project loaded only to be looked at
    // (the open-project window's preview) is loaded with false.
    bool LoadsProcessPrecisions() const { return FLoadsProcessPrecisions; }
    void SetLoadsProcessPrecisions(bool value) { FLoadsProcessPrecisions = value; }

    // Reads the project file FileName whole and loads it (LoadFromStream). A file that cannot be
    // opened raises the file error before anything changes.
    void LoadFromFile(const QString& fileName);

    // --- IVeltaProject
    QString Name() const override { return FName; }
    // An unchanged text does nothing; otherwise an empty text is stored as "Без имени" and OnNameChange
    // fires.
    void SetName(const QString& value) override;
    QString Comments() const override { return FComments; }
    // Stores and always fires OnCommentsChange.
    void SetComments(const QString& value) override;
    // Writes the file through a temporary file in its folder. Only when that is complete, the present
    // file (if any) becomes the backup (the extension ".~" + the old extension without its dot:
    // "a.vtc" -> "a.~vtc", replacing an older backup) and the new file takes its place. A failure raises
    // and leaves the file and its backup as they were; a backup that cannot be made does not stop the
    // save.
    void SaveAs(const QString& fileName) override;

    // --- ICulvertProject
    TIntfPtr<ICulverts> Culverts() override;

    // --- IPersistentObject: the project file. Loading fires OnBeforeLoad, checks the header, clears the
    // culverts and reads the body into the project (the list's clear and add events fire); any failure
    // raises "Ошибка загрузки данных модуля проектирования водопропускных сооружений!\r\n" followed by
    // the failure's message, with OnAfterLoad not fired, the culverts read so far left in the project
    // and the process-wide precisions untouched. Saving fires OnBeforeSave and OnAfterSave around the
    // file's bytes; the version argument is handed to every culvert record.
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    int32_t ObjectVersion() const override { return FileVersion; }

    static constexpr int32_t FileVersion = 6;
    static constexpr int32_t HeaderSize = 128;
    // The version argument SaveAs hands to the records.
    static constexpr int32_t SaveAsVersion = 2;

    // --- ICulvertsOwner
    IObject* GetCulvertsParent() override;
    TCulvertConstructions* GetCulvertsLibrary() override { return FLibrary.get(); }

private:
    void Fire(const TNotifyEvent& event) {
        if (event)
            event(this);
    }
    void LoadBody(IStream& stream);

    std::unique_ptr<TCulverts> FCulverts;
    std::shared_ptr<TCulvertConstructions> FLibrary;
    QString FName;
    QString FComments;
    bool FLoadsProcessPrecisions = true;
};

// The application's projects collection of the culvert program.
class TCulvertProjects : public TVeltaProjects {
public:
    // Opens FileName into a new project (which loads its library) and, only when the whole file has
    // loaded, makes it the application's active project: the previous one is freed and the
    // active-project event fires after the new project's load events. A file that cannot be opened or
    // loaded raises; the active project and the precisions then stay as they were. The result is always
    // null: callers take the active project.
    TIntfPtr<IVeltaProject> Open(const QString& fileName) override;
};

// The name of the backup SaveAs keeps of FileName: its extension replaced by ".~" and the old extension
// without its dot ("a.vtc" -> "a.~vtc"; "a" -> "a.~").
QString ProjectBackupFileName(const QString& fileName);

// Fault injection for tests: SaveAs asks the installed callback before each file step; when it answers
// true the step fails as the file system would make it fail (Write: the temporary file takes half the
// bytes; Backup: the backup copy cannot be made; Replace: the temporary file cannot take the file's
// place). Returns the previous callback.
enum class TProjectFileStep { Write, Backup, Replace };
using TProjectFileFault = std::function<bool(TProjectFileStep step, const QString& filePath)>;
TProjectFileFault SetProjectFileFault(TProjectFileFault fault);
