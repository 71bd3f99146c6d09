/*
 * Makes the objects the host application tests load: the class identifier decides between a
 * working plug-in, one that throws in Init or Deinit, an object that is no plug-in, and nothing.
 * Each plug-in counts its calls and can log them to a list supplied by the test, which reads the
 * results through the probe interface.
 */
#include "TestPlugin.h"

#include "TestPluginProbe.h"
#include "qap/QapApplicationInfo.h"
#include "qfc/Exception.h"

namespace {

class TTestPlugin : public TQfcObject, public virtual IQapApplicationPlugin, public virtual ITestPluginProbe {
public:
    TTestPlugin(const QUuid& id, const QString& name) : TQfcObject(true), FId(id), FName(name) {}

    QUuid PluginId() const override { return FId; }
    QString PluginName() const override { return FName; }
    TIntfPtr<IQapApplicationInfo> PluginInfo() const override {
        TQapVersionResource resource;
        resource.SetFileVersion(1, 2, 3, 4);
        resource.ProductName = FName;
        return TIntfPtr<IQapApplicationInfo>(new TQapApplicationInfo(true, resource));
    }
    // The call is counted and logged before the throw, so a failed start still shows as one call.
    // Deinit works the same way.
    void Init(IQapApplication* application) override {
        ++FInitCount;
        FApplication = application;
        if (FLog)
            *FLog << "init " + FName;
        if (FId == testplugin::InitFails)
            throw Exception(QStringLiteral("init failed"));
    }
    void Deinit() override {
        ++FDeinitCount;
        if (FLog)
            *FLog << "deinit " + FName;
        if (FId == testplugin::DeinitFails)
            throw Exception(QStringLiteral("deinit failed"));
    }

    IQapApplication* InitApplication() const override { return FApplication; }
    int InitCount() const override { return FInitCount; }
    int DeinitCount() const override { return FDeinitCount; }
    // The list is borrowed: the test must keep it alive or pass null, which turns logging off.
    void SetLog(QStringList* log) override { FLog = log; }

private:
    const QUuid FId;
    const QString FName;
    IQapApplication* FApplication = nullptr;
    int FInitCount = 0;
    int FDeinitCount = 0;
    QStringList* FLog = nullptr;
};

} // namespace

TIntfPtr<IInterface> TTestPluginLibrary::CreatePluginObject(const QUuid& classId) {
    if (classId == testplugin::Good)
        return TIntfPtr<IInterface>(new TTestPlugin(classId, QStringLiteral("good")));
    if (classId == testplugin::InitFails)
        return TIntfPtr<IInterface>(new TTestPlugin(classId, QStringLiteral("init-fails")));
    if (classId == testplugin::DeinitFails)
        return TIntfPtr<IInterface>(new TTestPlugin(classId, QStringLiteral("deinit-fails")));
    if (classId == testplugin::NotAPlugin)
        return TIntfPtr<IInterface>(new TQfcObject(true));
    // For other identifiers the host reports that the library did not create the object.
    return nullptr;
}
