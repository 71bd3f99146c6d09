/*
 * Loads the SHP fonts of one folder into an owned list and looks them up by name. The list, the
 * default font's name and the default font's pointer depend on each other: FontByName falls back
 * on the pointer, and SelectDefaultFont sets it through FontByName and moves its font to the
 * front. One process-wide manager is created on demand or replaced as a whole.
 */
#include "orvicad/symbology/FontManager.h"

#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/OwnedItems.h"
#include "qfc/Exception.h"
#include "qfc/QfcErrorHandler.h"

#include "orvicad/core/OrvicadObject.h"
#include "qfc/QfcUtils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>

TFontManager::TFontManager(const QString& folder) : FFolder(folder) {
    QDir dir(folder);
    if (!folder.isEmpty() && dir.exists()) {
        QStringList names = dir.entryList(QStringList{QStringLiteral("*.shp")},
                                          QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
        // Names that differ only in case, such as a.shp and A.shp, are equal in upper case; the
        // second comparison gives them a fixed order too. Order matters because FontByName takes
        // the last match.
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            const int c = QString::compare(a.toUpper(), b.toUpper(), Qt::CaseSensitive);
            return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
        });
        for (const QString& name : names) {
            auto font = std::make_unique<TCadFont>();
            try {
                font->LoadFromFile(dir.filePath(name));
            } catch (const Exception& e) {
                // A font that does not compile is left out, and said so through the error hook.
                CallQfcErrorHandler(orvicadmsg::FontNotLoaded(dir.filePath(name), e.Message()));
                continue;
            } catch (const std::exception& e) {
                CallQfcErrorHandler(
                    orvicadmsg::FontNotLoaded(dir.filePath(name), QString::fromUtf8(e.what())));
                continue;
            }
            FFonts.push_back(std::move(font));
        }
    }
    FDefaultFontName = QStringLiteral("TXT");
    SelectDefaultFont();
}

TFontManager::~TFontManager() {
    // Removing from the back leaves the default font, at index 0, until last, so no new default is
    // selected on the way.
    while (!FFonts.empty())
        RemoveFont(FFonts.back().get());
}

TCadFont* TFontManager::GetFont(int32_t index) const {
    return OwnedItemAt(FFonts, index);
}

QString TFontManager::GetFontName(int32_t index) const {
    return GetFont(index)->Name();
}

TCadFont* TFontManager::FontByName(const QString& name) const {
    const QString wanted = name.toUpper();
    for (auto it = FFonts.rbegin(); it != FFonts.rend(); ++it)
        if ((*it)->Name().toUpper() == wanted)
            return it->get();
    return FDefaultFont;
}

void TFontManager::SetDefaultFontName(const QString& name) {
    FDefaultFontName = name;
    SelectDefaultFont();
}

void TFontManager::SelectDefaultFont() {
    // With no font of that name, FontByName returns the current default, which then simply stays.
    // The other branch is reached only while no default is set, at start or after its removal.
    if (TCadFont* font = FontByName(FDefaultFontName)) {
        FDefaultFont = font;
        const auto it = std::find_if(FFonts.begin(), FFonts.end(), [&](const auto& f) { return f.get() == font; });
        std::iter_swap(FFonts.begin(), it);
    } else {
        FDefaultFont = FFonts.empty() ? nullptr : FFonts.front().get();
    }
}

void TFontManager::RemoveFont(TCadFont* font) {
    const auto it = std::find_if(FFonts.begin(), FFonts.end(), [&](const auto& f) { return f.get() == font; });
    if (it == FFonts.end())
        return;
    std::unique_ptr<TCadFont> owned = std::move(*it);
    FFonts.erase(it);
    if (FDefaultFont == font) {
        // Cleared first, since FontByName would otherwise return the font being removed as its
        // fallback.
        FDefaultFont = nullptr;
        SelectDefaultFont();
    }
}

TCadFont& TFontManager::TextFont(const QString& name) {
    TCadFont* font = FontByName(name);
    return font ? *font : FEmptyFont;
}

QString DefaultFontsFolder() {
    const QString program = GetModuleLongFileName();
    return QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/../Fonts"));
}

namespace {
std::unique_ptr<TFontManager>& ManagerInstance() {
    static std::unique_ptr<TFontManager> instance;
    return instance;
}
} // namespace

TFontManager* GetFontManager() {
    auto& instance = ManagerInstance();
    if (!instance)
        instance = std::make_unique<TFontManager>(DefaultFontsFolder());
    return instance.get();
}

void ResetFontManager(const QString& folder) {
    auto& instance = ManagerInstance();
    // The old manager and its fonts are freed before the new one loads, so pointers taken from
    // them must be fetched again.
    instance.reset();
    instance = std::make_unique<TFontManager>(folder);
}
