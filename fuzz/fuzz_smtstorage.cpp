// The semantic storage: the bytes are a "SEMF" stream loaded into a new storage, which is then used as
// a drawing uses it: every stored value of every object read by its node's path, a new object made and
// given values, and the storage saved; what was saved loads again.
#include "FuzzSupport.h"

#include "orvicad/core/SmtStorage.h"
#include "qfc/Exception.h"
#include "qfc/QfcDataItem.h"
#include "qfc/Stream.h"

#include <vector>

namespace {

// The paths of the schema's nodes, root first, at most Limit of them.
void CollectPaths(const TSmtNode* node, std::vector<QString>& paths, size_t limit) {
    if (!node || paths.size() >= limit)
        return;
    paths.push_back(node->GetPath().isEmpty() ? QStringLiteral("\\") : node->GetPath());
    for (int32_t i = 0; i < node->ChildCount() && paths.size() < limit; ++i)
        CollectPaths(node->GetChild(i), paths, limit);
}

void ReadValues(TSmtStorage& storage, int64_t id, const std::vector<QString>& paths) {
    for (const QString& path : paths) {
        try {
            TSmtEntry entry;
            storage.GetObjectEntry(id, path, entry);
            if (TDataItem* data = entry.GetData())
                (void)data->ToString();
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
            // A path the schema refuses.
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    try {
        TSmtStorage storage;
        TMemoryStream in(fuzzsupport::Bytes(data, size));
        storage.LoadFromStream(in);

        std::vector<QString> paths;
        CollectPaths(storage.RootNode(), paths, 64);
        for (int32_t i = 0; i < storage.ObjectCount() && i < 64; ++i)
            ReadValues(storage, storage.GetObject(i)->GetId(), paths);

        const int64_t id = storage.CreateObject();
        int32_t k = 0;
        for (const QString& path : paths) {
            TDataItem value;
            value.SetAsInteger(++k);
            try {
                storage.SetObjectData(id, path, value);
            } catch (const Exception& e) {
                fuzzsupport::Refused(e);
                // A node that takes no value.
            }
        }
        ReadValues(storage, id, paths);
        storage.DeleteObject(id);

        TMemoryStream saved;
        storage.SaveToStream(saved);
        saved.SetPosition(0);
        TSmtStorage again;
        try {
            again.LoadFromStream(saved);
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
            fuzzsupport::Fail("a saved semantic storage does not load again");
        }
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A clean refusal.
    }
    return 0;
}
