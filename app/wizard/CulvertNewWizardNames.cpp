#include "CulvertNewWizardNames.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "qfc/SysUtils.h"

QString NewCulvertName(const TPicket& station) {
    return QStringLiteral("ПК ") + QString::number(station.Km) + QStringLiteral("+") + FloatToStr(station.M);
}

QString NewVariantName(const TCulvert& culvert) {
    const TCulvertVariants& variants = culvert.GetVariants();
    auto taken = [&](const QString& name) {
        const QString upper = name.toUpper();
        for (int32_t i = 0; i < variants.GetCount(); ++i)
            if (variants.GetVariant(i)->Name().toUpper() == upper)
                return true;
        return false;
    };
    const QString base = QStringLiteral("Конструкция");
    // Each number is tried once: a name that is taken moves on to the next number (at most one more
    // than there are variants), so the search ends.
    QString name = base;
    for (int32_t n = 2; taken(name); ++n)
        name = base + QStringLiteral(" ") + QString::number(n);
    return name;
}
