/*
 * Keeps two process-wide tables, one keyed by family and one by construction class, whose entries
 * pair a layout chooser with a creator of parameter pages. Setters go through one exchange routine
 * that hands back the previous value, so a caller can restore it later. Lookups try the
 * construction's entry before the family's, while page creators are kept by construction only.
 * Choosers are held as plain pointers, so each must outlive its registration.
 */
#include "culverts/model/CulvertsFamilyDialogs.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsParamsPages.h"

#include <QHash>
#include <utility>

namespace {

struct TEntry {
    ICulvertLayoutChooser* Chooser = nullptr;
    TCulvertOwnParamsPages Pages;
    // True once neither field is set; clearing the chooser of an entry that still has pages must
    // not drop those pages.
    bool Empty() const { return !Chooser && !Pages; }
};

// The entries by family key and by construction class.
QHash<QString, TEntry>& ByFamily() {
    // Built on the first call, so registration works even during another file's static
    // initialisation.
    static QHash<QString, TEntry> entries;
    return entries;
}

QHash<QUuid, TEntry>& ByConstruction() {
    static QHash<QUuid, TEntry> entries;
    return entries;
}

template <typename TKey, typename TValue>
TValue Exchange(QHash<TKey, TEntry>& entries, const TKey& key, TValue TEntry::*field, TValue value) {
    // Inserts an empty entry for an unknown key; uninstalling there returns an empty value and the
    // entry is removed again below.
    TEntry& entry = entries[key];
    // Moved out first, because removing the entry destroys it and leaves the reference dangling.
    TValue previous = std::exchange(entry.*field, std::move(value));
    if (entry.Empty())
        entries.remove(key);
    return previous;
}

// The entry of a key; null when it has none.
template <typename TKey> const TEntry* EntryOf(const QHash<TKey, TEntry>& entries, const TKey& key) {
    // The pointer goes into the table itself, so it holds only until the table next changes.
    auto it = entries.constFind(key);
    return it == entries.constEnd() ? nullptr : &*it;
}

} // namespace

TCulvertLayoutQuestion CulvertLayoutQuestion(const TCulvertVariant& variant, const QString& family,
                                             int32_t kind, int32_t argument) {
    const TCulvertConstruction* construction = variant.Construction();
    return {construction ? construction->GetClassGUID() : QUuid(), family, kind, argument};
}

ICulvertLayoutChooser* SetCulvertLayoutChooser(const QString& family, ICulvertLayoutChooser* chooser) {
    return Exchange(ByFamily(), family, &TEntry::Chooser, chooser);
}

ICulvertLayoutChooser* SetCulvertLayoutChooser(const QUuid& construction, ICulvertLayoutChooser* chooser) {
    return Exchange(ByConstruction(), construction, &TEntry::Chooser, chooser);
}

ICulvertLayoutChooser* FindCulvertLayoutChooser(const QUuid& construction, const QString& family) {
    // An entry with only pages has a null chooser and falls through to the family.
    if (const TEntry* entry = EntryOf(ByConstruction(), construction); entry && entry->Chooser)
        return entry->Chooser;
    if (const TEntry* entry = EntryOf(ByFamily(), family); entry && entry->Chooser)
        return entry->Chooser;
    return nullptr;
}

std::optional<int32_t> AskCulvertLayout(const TCulvertLayoutQuestion& question) {
    if (ICulvertLayoutChooser* chooser = FindCulvertLayoutChooser(question.Construction, question.Family))
        return chooser->ChooseLayout(question);
    return std::nullopt;
}

TCulvertOwnParamsPages SetCulvertOwnParamsPages(const QUuid& construction, TCulvertOwnParamsPages pages) {
    return Exchange(ByConstruction(), construction, &TEntry::Pages, std::move(pages));
}

std::unique_ptr<ICulvertParamsPage> NewCulvertOwnParamsPage(const QUuid& construction, int32_t index) {
    // The creator is copied before it runs, so that it may change the registry.
    const TEntry* entry = EntryOf(ByConstruction(), construction);
    // A missing entry and one holding only a chooser both give an empty function here.
    const TCulvertOwnParamsPages creator = entry ? entry->Pages : nullptr;
    return creator ? creator(index) : nullptr;
}
