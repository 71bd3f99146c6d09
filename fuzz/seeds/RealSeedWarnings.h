// The warnings each real project among the fuzz seeds is meant to carry. A design a road engineer makes
// carries none of the program's warnings but those named here beside its construction (by the first
// group of the construction's GUID), each named by the start of its text after the warning prefix. The
// seed generator keeps only such designs, and tests/fuzz_seeds checks the committed projects by it.
#pragma once

#include "culverts/model/CulvertsMessages.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace realseeds {

struct TNamedWarnings {
    QString Id;
    QStringList Starts;
};

// The seeds that exercise a warning, and why their design keeps it.
inline const std::vector<TNamedWarnings>& NamedWarnings() {
    static const std::vector<TNamedWarnings> named{
        // The steep-slope pipes are designed with the catalogue's pipe of 1.0 m, some 21 to 30 m long
        // under the embankments: the advice on a small hole under a long pipe, which a road below
        // category II (this one is of category III) may leave, 1 m being allowed up to 30 m there.
        {QStringLiteral("fde54800"), {QStringLiteral("При длине трубы больше или равной")}},
        {QStringLiteral("1baf954f"), {QStringLiteral("При длине трубы больше или равной")}},
        // The box culvert's first layout (whole sections) overshoots the embankment's base by more than
        // 1.5 m under every embankment: the practical-length advice.
        {QStringLiteral("2cb26441"), {QStringLiteral("Практическая длина трубы длиннее")}},
    };
    return named;
}

// The warnings of Warnings (lines of TCulvertVariant::CheckWarnings) not named for the construction Id.
inline QStringList UnnamedWarnings(const QString& id, const QStringList& warnings,
                                   const std::vector<TNamedWarnings>& named = NamedWarnings()) {
    QStringList starts;
    for (const TNamedWarnings& n : named)
        if (n.Id.compare(id, Qt::CaseInsensitive) == 0)
            starts += n.Starts;
    const QString prefix = culvertsmsg::WarningPrefix();
    QStringList unnamed;
    for (const QString& line : warnings) {
        const QString text = line.startsWith(prefix) ? line.mid(prefix.size()) : line;
        bool isNamed = false;
        for (const QString& start : starts)
            isNamed = isNamed || text.startsWith(start);
        if (!isNamed)
            unnamed << line;
    }
    return unnamed;
}

} // namespace realseeds
