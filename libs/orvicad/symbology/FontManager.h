// The font manager: every SHP font of the fonts folder, compiled at start, and the default font.
#pragma once

#include "orvicad/symbology/CadFont.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TFontManager {
public:
    // Compiles every "*.shp" file of Folder (names matched without regard to case and taken in the order
    // of their upper-cased names, so that the default font does not depend on the file system); a file
    // that fails to compile is skipped. A missing folder gives a manager without fonts. The default font
    // name is "TXT".
    explicit TFontManager(const QString& folder);
    ~TFontManager();
    TFontManager(const TFontManager&) = delete;
    TFontManager& operator=(const TFontManager&) = delete;

    const QString& Folder() const { return FFolder; }
    int32_t Count() const { return int32_t(FFonts.size()); }
    // Index outside the list: EListError.
    TCadFont* GetFont(int32_t index) const;
    QString GetFontName(int32_t index) const;
    // The last font whose name equals Name without regard to case; the default font when none does;
    // none when there are no fonts.
    TCadFont* FontByName(const QString& name) const;
    // The default font, always at index 0; none when there are no fonts.
    TCadFont* GetDefaultFont() const { return FDefaultFont; }
    const QString& DefaultFontName() const { return FDefaultFontName; }
    // Stores the name and selects the default font again (a name no font has keeps the current one).
    void SetDefaultFontName(const QString& name);
    // Makes FontByName(DefaultFontName) the default font and moves it to index 0; otherwise the font at
    // index 0, or none.
    void SelectDefaultFont();
    // Removes the font from the list and frees it; the default font is selected again when it was the
    // default.
    void RemoveFont(TCadFont* font);
    // The font to measure and draw a text with: FontByName, or an empty font when there are no fonts at
    // all, so that such texts measure nothing and draw nothing.
    TCadFont& TextFont(const QString& name);

private:
    QString FFolder;
    TCadFont* FDefaultFont = nullptr;
    std::vector<std::unique_ptr<TCadFont>> FFonts;
    QString FDefaultFontName;
    TCadFont FEmptyFont;
};

// The fonts folder of the installation: "Fonts" in the folder above the program's own, beside
// "Hats" and "Support".
QString DefaultFontsFolder();
// The process-wide manager, created on first use from DefaultFontsFolder().
TFontManager* GetFontManager();
// Replaces the process-wide manager with one that loads from Folder (start-up and tests).
void ResetFontManager(const QString& folder);
