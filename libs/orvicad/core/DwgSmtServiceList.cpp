/*
 * Names and classes sit at equal positions in two parallel lists, searched in registration order,
 * so the first of two equal names wins.
 */
#include "orvicad/core/DwgSmtServiceList.h"

const TDwgSmtServiceClass* TDwgSmtServiceList::FindService(const QString& name) const {
    const QString key = name.toUpper();
    for (qsizetype i = 0; i < FNames.size(); ++i)
        if (FNames[i].compare(key, Qt::CaseInsensitive) == 0)
            return FClasses[size_t(i)];
    return nullptr;
}

void TDwgSmtServiceList::AddService(const QString& name, const TDwgSmtServiceClass* cls) {
    FNames << name.toUpper();
    FClasses.push_back(cls);
}
