// What the user interface supplies to the culvert families, in one registry keyed by a family key
// ("round", ...) or by a construction class GUID: the layout chooser that answers a variant's layout
// question with the family's layout dialog, and a construction class's own parameter pages. A variant
// asks for the chooser of its construction's class, else of its family; a construction takes its class's
// own page of an index where one is registered, else the common page (CulvertsParamsPages.h). The UI
// registers one chooser (one layout frame) per family at start; tests register their own. The registry holds
// no widgets, so the model stays free of them.
#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class ICulvertParamsPage;
class TCulvertVariant;

// A variant's layout question.
struct TCulvertLayoutQuestion {
    QUuid Construction;   // the class GUID of the variant's construction (null when it has none)
    QString Family;       // the variant's family key
    int32_t Kind = 0;     // which of the family's layout dialogs, numbered by the family
    int32_t Argument = 0; // what that dialog offers, as the family defines it
};

// The question of Variant (its construction's class GUID) of a family.
TCulvertLayoutQuestion CulvertLayoutQuestion(const TCulvertVariant& variant, const QString& family,
                                             int32_t kind, int32_t argument = 0);

// The one interface every family's layout dialog answers.
class ICulvertLayoutChooser {
public:
    virtual ~ICulvertLayoutChooser() = default;
    // The layout option the user confirmed, as the variant's LayoutSections takes it; nothing when the
    // choice was cancelled or the chooser has no such question.
    virtual std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) = 0;
};

// A construction's own page of an index, or null where the common page of that index serves.
using TCulvertOwnParamsPages = std::function<std::unique_ptr<ICulvertParamsPage>(int32_t index)>;

// Installs the chooser of a family or of a construction class (null uninstalls) and returns the one
// installed before. The registry does not own it.
ICulvertLayoutChooser* SetCulvertLayoutChooser(const QString& family, ICulvertLayoutChooser* chooser);
ICulvertLayoutChooser* SetCulvertLayoutChooser(const QUuid& construction, ICulvertLayoutChooser* chooser);
// The chooser of Construction's class, else of Family; null when neither has one.
ICulvertLayoutChooser* FindCulvertLayoutChooser(const QUuid& construction, const QString& family);
// Asks the chooser found for the question; nothing (as a cancel) without one.
std::optional<int32_t> AskCulvertLayout(const TCulvertLayoutQuestion& question);

// Installs the own pages of a construction class (empty ones uninstall) and returns those installed
// before. A family registers them for each of its classes that brings pages of its own.
TCulvertOwnParamsPages SetCulvertOwnParamsPages(const QUuid& construction, TCulvertOwnParamsPages pages);
// The own page of Index for Construction's class; null when it supplies none.
std::unique_ptr<ICulvertParamsPage> NewCulvertOwnParamsPage(const QUuid& construction, int32_t index);
