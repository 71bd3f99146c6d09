// The construction folders of a library source as the families number them: at the root, each family's
// folders keep the numbers of its own range (data/library/README.md), so the numbers there order the
// constructions but need not run on from 01 as the compiler's dump numbers them.
#pragma once

#include "cclc/LibrarySource.h"

#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace librarytest {

// The root folders of a library source ("NN-text"), in the order the compiler takes them.
inline QStringList ConstructionFolders(const QString& source) {
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)-"));
    std::vector<std::pair<qint64, QString>> folders;
    for (const QString& name : QDir(source).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QRegularExpressionMatch m = numbered.match(name);
        if (m.hasMatch())
            folders.emplace_back(m.captured(1).toLongLong(), name);
    }
    std::sort(folders.begin(), folders.end());
    QStringList names;
    for (const auto& [number, name] : folders)
        names << name;
    return names;
}

// The dumped files with the numbers of their root folders taken from Source's root folders in order (the
// I-th folder of the dump gets the number of the I-th folder of the source). Left as dumped when the two
// hold different counts of folders, so that the comparison shows it.
inline cclc::TSourceFiles WithSourceRootNumbers(const cclc::TSourceFiles& dumped, const QString& source) {
    const QStringList folders = ConstructionFolders(source);
    QStringList dumpedFolders;
    for (const auto& [path, bytes] : dumped) {
        const QString root = path.section(QLatin1Char('/'), 0, 0);
        if (path.contains(QLatin1Char('/')) && !dumpedFolders.contains(root))
            dumpedFolders << root;
    }
    // The dump numbers its folders with equal widths, so their names sort as their numbers.
    std::sort(dumpedFolders.begin(), dumpedFolders.end());
    if (dumpedFolders.size() != folders.size())
        return dumped;
    cclc::TSourceFiles renamed;
    for (const auto& [path, bytes] : dumped) {
        const QString root = path.section(QLatin1Char('/'), 0, 0);
        const qsizetype i = dumpedFolders.indexOf(root);
        if (i < 0 || !path.contains(QLatin1Char('/'))) {
            renamed[path] = bytes;
            continue;
        }
        const QString number = folders[i].section(QLatin1Char('-'), 0, 0);
        renamed[number + QLatin1Char('-') + root.section(QLatin1Char('-'), 1) + path.mid(root.size())] =
            bytes;
    }
    return renamed;
}

} // namespace librarytest
