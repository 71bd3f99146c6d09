// The host side of the parameter pages: the steps every host of the pages keeps (the variant frame and
// its wizard). It drives a page control whose first tab is the host's own name-and-comment tab and
// puts the selected construction's pages on the tabs after it:
// - selecting a construction frees the previous pages' tabs, takes the new construction's pages in
//   order, parents each into a new tab (hidden when the page is), pushes the culvert inputs into every
//   page (with Updating set) and restores the active tab index;
// - loading and saving a variant run every page in page order; validating asks the visible pages in
//   order and stops at the first message;
// - activating a tab validates the pages to its left and goes back to the first that fails;
// - a page that hides or shows itself hides or shows its tab.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QTabWidget;
class QWidget;
class TCulvertConstruction;
class TFrameCulvertVariantParams;
class TQfcObject;
class TSection;

class TCulvertVariantPagesHost : public QObject {
    Q_OBJECT
public:
    // Pages is the page control; its tab 0 belongs to the host's owner and is never freed.
    explicit TCulvertVariantPagesHost(QTabWidget* pages, QObject* parent = nullptr);
    ~TCulvertVariantPagesHost() override;

    // The construction whose pages are shown (none: only the first tab).
    TCulvertConstruction* Construction() const { return FConstruction; }
    void SetConstruction(TCulvertConstruction* construction);

    // The pages of the selected construction, in page order (none without a construction).
    int32_t PageCount() const { return int32_t(FPages.size()); }
    TFrameCulvertVariantParams* Page(int32_t index) const;

    // --- the culvert's inputs: each is stored and passed to every page
    void SetRoadHeight(double value);
    void SetDefaultCamberCoef(double value);
    void SetDefaultDeepeningCoef(double value);
    void SetDischarge(double value);
    void SetFlowRegime(int32_t value);
    void SetSoilType(int32_t value);
    void SetGroundSection(TSection* section);
    void SetDesignSection(TSection* section);

    // Every page's LoadFromVariant / SaveToVariant in page order (the owner selects the variant's
    // construction first and checks it before saving).
    void LoadFromVariant(TQfcObject* variant);
    void SaveToVariant(TQfcObject* variant);
    // The first message of the visible pages in page order; empty when all are complete.
    QString Validate();

    // The construction selection was processed.
    std::function<void()> OnConstructionChange;
    // A page became visible or hidden.
    std::function<void()> OnPagesChange;

private:
    void FreePageTabs();
    void PushInputs(TFrameCulvertVariantParams& page);
    void PageVisibilityChanged(TFrameCulvertVariantParams* page);
    void CurrentTabChanged(int index);
    int TabOf(const TFrameCulvertVariantParams* page) const;

    QTabWidget* FTabs;
    TCulvertConstruction* FConstruction = nullptr;
    // The pages on tabs 1.., watched so that a page freed elsewhere is not used.
    std::vector<QPointer<TFrameCulvertVariantParams>> FPages;
    bool FValidatingTabs = false;

    double FRoadHeight = 0;
    double FDefaultCamberCoef = 0;
    double FDefaultDeepeningCoef = 0;
    double FDischarge = 0;
    int32_t FFlowRegime = 0;
    int32_t FSoilType = 0;
    TSection* FGroundSection = nullptr;
    TSection* FDesignSection = nullptr;
};
