#include "culverts/model/CulvertsCulvertProject.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qap/QapMessageBox.h"
#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <limits>
#include <unistd.h>
#include <utility>

using culvertstream::RaiseDamaged;

namespace {

const char ProjectTag[4] = {'V', 'T', 'C', 'F'};
const QString LibraryFileName = QStringLiteral("CulvertConstructions.ccl");

// The smallest culvert record: version, two texts, discharge, frost depth, soil, cohesion, flow regime,
// station, angle, two empty sections, selected index and variant count.
constexpr uint64_t MinCulvertBytes = 4 + 4 + 4 + 8 + 8 + 4 + 4 + 4 + 12 + 8 + 8 + 8 + 4 + 4;

TProjectFileFault& FileFault() {
    static TProjectFileFault fault;
    return fault;
}

bool Fails(TProjectFileStep step, const QString& path) {
    return FileFault() && FileFault()(step, path);
}

QString SupportLibraryFile() {
    return GetSupportDir() + QLatin1Char('/') + LibraryFileName;
}

// A name beside Target that no file has yet, for the backup while the save is not complete.
QString FreshSiblingName(const QString& target) {
    for (int i = 0;; ++i) {
        const QString name = target + QStringLiteral(".new%1").arg(i);
        if (!QFileInfo::exists(name))
            return name;
    }
}

// The present file under a second name: a hard link where the file system has them, else a copy.
bool CopyAside(const QString& fileName, const QString& copyName) {
    if (Fails(TProjectFileStep::Backup, fileName))
        return false;
    if (::link(QFile::encodeName(fileName).constData(), QFile::encodeName(copyName).constData()) == 0)
        return true;
    return QFile::copy(fileName, copyName);
}

// Replaces Target by Source in one step (an older Target is dropped).
bool ReplaceFile(const QString& source, const QString& target) {
    return ::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}

// The project file in one piece: the load asks for the bytes that remain at every count and text,
// which memory answers at once and a file with a system call each time. A file that cannot be opened
// raises the file error.
QByteArray ReadProjectFile(const QString& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    const int64_t size = file.GetSize();
    if (size > std::numeric_limits<int32_t>::max())
        throw Exception(culvertsmsg::ProjectLoadError() + culvertsmsg::Damaged());
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    file.ReadBuffer(bytes.data(), size);
    return bytes;
}

} // namespace

TProjectFileFault SetProjectFileFault(TProjectFileFault fault) {
    return std::exchange(FileFault(), std::move(fault));
}

QString ProjectBackupFileName(const QString& fileName) {
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot > slash)
        return fileName.left(dot) + QStringLiteral(".~") + fileName.mid(dot + 1);
    return fileName + QStringLiteral(".~");
}

// --------------------------------------------------------------------------------------- TCulvertProject

TCulvertProject::TCulvertProject() : TCulvertProject(QString()) {}

TCulvertProject::TCulvertProject(const QString& libraryFileName)
    : TVeltaProject(false), FCulverts(std::make_unique<TCulverts>(*this)),
      FLibrary(std::make_shared<TCulvertConstructions>()), FName(culvertsmsg::NewProjectName()),
      FComments(culvertsmsg::NewProjectName()) {
    QString fileName = libraryFileName;
    if (fileName.isEmpty()) {
        try {
            fileName = SupportLibraryFile();
        } catch (const std::exception& e) {
            ShowQapErrorBox(QString::fromUtf8(e.what()));
            return;
        }
    }
    // A failure is shown in the error box and leaves the library empty.
    FLibrary->LoadFromFile(fileName);
}

TCulvertProject::TCulvertProject(std::shared_ptr<TCulvertConstructions> library)
    : TVeltaProject(false), FCulverts(std::make_unique<TCulverts>(*this)), FLibrary(std::move(library)),
      FName(culvertsmsg::NewProjectName()), FComments(culvertsmsg::NewProjectName()) {
    if (!FLibrary)
        FLibrary = std::make_shared<TCulvertConstructions>();
}

TCulvertProject::~TCulvertProject() {
    // The culverts refer to the library's constructions: they go first.
    FCulverts.reset();
    FLibrary.reset();
}

IObject* TCulvertProject::GetCulvertsParent() {
    return static_cast<ICulvertProject*>(this);
}

TIntfPtr<ICulverts> TCulvertProject::Culverts() {
    return TIntfPtr<ICulverts>(FCulverts.get());
}

void TCulvertProject::SetName(const QString& value) {
    if (value == FName)
        return;
    FName = value.isEmpty() ? culvertsmsg::NoName() : value;
    Fire(OnNameChange);
}

void TCulvertProject::SetComments(const QString& value) {
    FComments = value;
    Fire(OnCommentsChange);
}

// ------------------------------------------------------------------------------------------- the file

void TCulvertProject::SaveToStream(IStream& stream, int32_t version) {
    Fire(OnBeforeSave);
    char header[HeaderSize] = {};
    std::memcpy(header, ProjectTag, sizeof ProjectTag);
    qToLittleEndian<int32_t>(FileVersion, header + 4);
    WriteIStreamBuffer(stream, header, HeaderSize);
    WriteIStreamInt32(stream, FileVersion);
    WriteIStreamWideString(stream, FName);
    WriteIStreamWideString(stream, FComments);
    const TCulvertPrecisions& precisions = CulvertPrecisions();
    WriteIStreamInt32(stream, precisions.CoordPrec);
    WriteIStreamInt32(stream, precisions.DistPrec);
    WriteIStreamInt32(stream, precisions.ElevPrec);
    WriteIStreamInt32(stream, precisions.GradePrec);
    WriteIStreamByte(stream, precisions.RoundGrades ? 1 : 0);
    WriteIStreamInt32(stream, FCulverts->GetCount());
    for (int32_t i = 0; i < FCulverts->GetCount(); ++i)
        FCulverts->GetCulvert(i)->SaveToStream(stream, version);
    Fire(OnAfterSave);
}

void TCulvertProject::LoadFromStream(IStream& stream) {
    try {
        LoadBody(stream);
    } catch (const Exception& e) {
        throw Exception(culvertsmsg::ProjectLoadError() + e.Message());
    } catch (const std::exception& e) {
        throw Exception(culvertsmsg::ProjectLoadError() + QString::fromUtf8(e.what()));
    }
}

void TCulvertProject::LoadBody(IStream& stream) {
    Fire(OnBeforeLoad);
    char header[HeaderSize];
    if (IStreamRemaining(stream) < uint64_t(HeaderSize))
        RaiseDamaged();
    ReadIStreamBuffer(stream, header, HeaderSize);
    if (std::memcmp(header, ProjectTag, sizeof ProjectTag) != 0)
        RaiseDamaged();
    if (qFromLittleEndian<int32_t>(header + 4) > FileVersion)
        throw Exception(culvertsmsg::UnsupportedVersion());
    if (ReadIStreamInt32(stream) > FileVersion)
        RaiseDamaged();
    FCulverts->Clear();
    FName = ReadIStreamWideString(stream);
    FComments = ReadIStreamWideString(stream);
    // Kept aside until the whole file has loaded.
    TCulvertPrecisions precisions;
    precisions.CoordPrec = ReadIStreamInt32(stream);
    precisions.DistPrec = ReadIStreamInt32(stream);
    precisions.ElevPrec = ReadIStreamInt32(stream);
    precisions.GradePrec = ReadIStreamInt32(stream);
    precisions.RoundGrades = ReadIStreamByte(stream) != 0;
    const int32_t count = ReadIStreamInt32(stream);
    if (count < 0 || uint64_t(count) * MinCulvertBytes > IStreamRemaining(stream))
        RaiseDamaged();
    for (int32_t i = 0; i < count; ++i)
        FCulverts->AddCulvert()->LoadFromStream(stream);
    if (FLoadsProcessPrecisions)
        CulvertPrecisions() = precisions;
    Fire(OnAfterLoad);
}

void TCulvertProject::LoadFromFile(const QString& fileName) {
    TMemoryIStream stream(ReadProjectFile(fileName));
    LoadFromStream(stream);
}

void TCulvertProject::SaveAs(const QString& fileName) {
    // The whole file is made in memory first: a failure there touches no file.
    TMemoryIStream stream;
    SaveToStream(stream, SaveAsVersion);
    const QByteArray& bytes = stream.Data();

    QSaveFile file(fileName);
    // Never written in place: a folder where no temporary file can be made fails the save.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    const bool writeFault = Fails(TProjectFileStep::Write, fileName);
    const qsizetype toWrite = writeFault ? bytes.size() / 2 : bytes.size();
    if (file.write(bytes.constData(), toWrite) != toWrite || writeFault) {
        file.cancelWriting();
        throw EWriteError();
    }

    // The present file is kept under a fresh name until the new one has taken its place.
    QString aside;
    if (QFileInfo::exists(fileName)) {
        aside = FreshSiblingName(ProjectBackupFileName(fileName));
        if (!CopyAside(fileName, aside))
            aside.clear(); // the save goes on without a backup
    }
    const bool replaceFault = Fails(TProjectFileStep::Replace, fileName);
    if (replaceFault)
        file.cancelWriting();
    if (replaceFault || !file.commit()) {
        const QString reason = file.errorString();
        if (!aside.isEmpty())
            QFile::remove(aside);
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason));
    }
    if (!aside.isEmpty() && !ReplaceFile(aside, ProjectBackupFileName(fileName)))
        QFile::remove(aside); // the backup stays as it was
}

// -------------------------------------------------------------------------------------- TCulvertProjects

TIntfPtr<IVeltaProject> TCulvertProjects::Open(const QString& fileName) {
    auto* application = dynamic_cast<TVeltaApplication*>(GetVeltaApplication());
    if (!application)
        throw EIntfCastError();
    // A file that cannot be opened fails before a project is made.
    const QByteArray bytes = ReadProjectFile(fileName);
    auto project = std::make_unique<TCulvertProject>();
    TMemoryIStream stream(bytes);
    project->LoadFromStream(stream);
    application->SetActiveProject(std::move(project));
    return nullptr;
}
