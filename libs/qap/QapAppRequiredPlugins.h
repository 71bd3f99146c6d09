// The plug-ins a program cannot work without, and the check that they are loaded. The list is empty
// unless the program fills it.
#pragma once

#include <QStringList>
#include <cstdint>

class IList;

class TAppRequiredPlugins {
public:
    // Class identifiers of the required plug-ins in braced text form; letter case does not matter.
    QStringList RequiredIds;

    int32_t GetCount() const { return int32_t(RequiredIds.size()); }
    // True when every required identifier is the PluginId of a plug-in in Plugins. Every entry of
    // Plugins must be a plug-in: an entry without IQapApplicationPlugin raises "Interface not
    // supported", and an error of a plug-in's PluginId reaches the caller.
    bool CheckLoaded(IList* plugins) const;
};
