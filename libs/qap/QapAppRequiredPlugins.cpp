/*
 * Gathers the PluginId texts of the loaded plug-ins, then looks for each required identifier among
 * them, so extra plug-ins do not matter.
 */
#include "qap/QapAppRequiredPlugins.h"

#include "qap/QapApplicationPlugin.h"
#include "qap/QapPlugins.h"
#include "qfc/QfcConsts.h"

bool TAppRequiredPlugins::CheckLoaded(IList* plugins) const {
    QStringList loaded;
    // A null list counts as empty, so the check then passes only without required identifiers.
    const int32_t count = plugins ? plugins->Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        TIntfPtr<IObject> item = plugins->Item(i);
        IQapApplicationPlugin* plugin = IntfCast<IQapApplicationPlugin>(item.get());
        if (plugin == nullptr)
            throw EIntfCastError();
        loaded << ClassIdText(plugin->PluginId());
    }
    for (const QString& id : RequiredIds)
        if (!loaded.contains(id, Qt::CaseInsensitive))
            return false;
    return true;
}
