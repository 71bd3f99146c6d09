/*
 * Shows a construction's parameter pages as tabs after tab 0, which this code leaves in place.
 * SetConstruction drops the old page tabs, builds new ones and hands them the stored inputs; later
 * input changes go straight to the pages. Loading, saving and validating walk FPages in tab order
 * and skip null entries. Selecting a tab validates the pages before it and jumps back to the first
 * one that reports a message.
 */
#include "culverts/pages/CulvertVariantPagesHost.h"

#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/pages/PagesSupport.h"

#include <QEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The size a page needs to show every control: its designed size, grown to the controls that a family
// placed beyond it.
QSize PageExtent(TFrameCulvertVariantParams* page) {
    QRect extent(0, 0, TFrameCulvertVariantParams::PageWidth, TFrameCulvertVariantParams::PageHeight);
    for (QWidget* child : page->findChildren<QWidget*>()) {
        // isVisibleTo tells whether the child would show if the page did, so the extent is right
        // even while the page itself is hidden.
        if (child->isWindow() || !child->isVisibleTo(page))
            continue;
        extent |= QRect(child->mapTo(page, QPoint(0, 0)), child->size());
    }
    // QRect::right() is left + width - 1, hence the + 1: a child at x = 700 with width 60 has
    // right() = 759 and needs a page 760 wide.
    return QSize(extent.right() + 1, extent.bottom() + 1);
}

// A page's tab: the page scrolls inside it when the tab is smaller than the page, so that a host of
// any size (the wizard's page area is narrower and lower than the variant dialog's) reaches every
// control. The page's minimum size is taken again each time the tab is shown or resized.
class TPageTab : public QScrollArea {
public:
    explicit TPageTab(TFrameCulvertVariantParams* page) : FPage(page) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        auto* body = new QWidget;
        body->setObjectName(QStringLiteral("pPageBody"));
        auto* layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        // The tab's body now owns the page, so deleting the tab deletes it too. setParent also
        // hides the page, which is why SetConstruction shows it again.
        page->setParent(body);
        layout->addWidget(page);
        layout->addStretch();
        FitPage();
        setWidget(body);
        pages::FitDropDownsToItems(page);
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Show || e->type() == QEvent::Resize)
            FitPage();
        return QScrollArea::event(e);
    }

private:
    void FitPage() {
        if (FPage && FPage->parentWidget() && isAncestorOf(FPage)) {
            const QSize extent = PageExtent(FPage);
            if (FPage->minimumSize() != extent)
                FPage->setMinimumSize(extent);
        }
    }
    QPointer<TFrameCulvertVariantParams> FPage;
};

} // namespace

TCulvertVariantPagesHost::TCulvertVariantPagesHost(QTabWidget* pages, QObject* parent)
    : QObject(parent), FTabs(pages) {
    connect(FTabs, &QTabWidget::currentChanged, this, [this](int index) { CurrentTabChanged(index); });
}

TCulvertVariantPagesHost::~TCulvertVariantPagesHost() {
    // The pages stay with their construction; only their notifications into this host go.
    for (const auto& page : FPages)
        if (page) {
            // Both callbacks capture this host, so a page that outlives it must not keep them.
            page->OnShow = nullptr;
            page->OnHide = nullptr;
        }
}

TFrameCulvertVariantParams* TCulvertVariantPagesHost::Page(int32_t index) const {
    return index >= 0 && index < PageCount() ? FPages[size_t(index)].data() : nullptr;
}

// The page lies inside the tab's scrolled body, so it is found by ancestry; a null page or one
// outside the tabs gives -1.
int TCulvertVariantPagesHost::TabOf(const TFrameCulvertVariantParams* page) const {
    for (int i = 1; i < FTabs->count(); ++i)
        if (FTabs->widget(i) && page && FTabs->widget(i)->isAncestorOf(page))
            return i;
    return -1;
}

void TCulvertVariantPagesHost::FreePageTabs() {
    // Freeing a tab frees its page; the page's destroy notification tells its construction.
    FPages.clear();
    const QSignalBlocker blocker(FTabs);
    while (FTabs->count() > 1) {
        // removeTab does not delete the widget, so it is fetched first and deleted by hand.
        QWidget* tab = FTabs->widget(FTabs->count() - 1);
        FTabs->removeTab(FTabs->count() - 1);
        delete tab;
    }
}

void TCulvertVariantPagesHost::SetConstruction(TCulvertConstruction* construction) {
    // Read before FreePageTabs leaves only tab 0. The index is restored below if it still exists:
    // 3 is kept with 5 tabs but becomes 0 with 3 tabs.
    const int active = FTabs->currentIndex();
    FreePageTabs();
    FConstruction = construction;
    if (construction) {
        const QSignalBlocker blocker(FTabs);
        const int32_t count = construction->GetParamsFrameCount();
        for (int32_t i = 0; i < count; ++i) {
            TFrameCulvertVariantParams* page = AsParamsFrame(construction->GetParamsFrame(i));
            if (!page)
                continue;
            page->SetConstruction(construction);
            auto* tab = new TPageTab(page);
            tab->setObjectName(QStringLiteral("tsParams%1").arg(i));
            const int index = FTabs->addTab(tab, page->Caption());
            if (page->PageVisible())
                page->QWidget::setVisible(true);
            FTabs->setTabVisible(index, page->PageVisible());
            page->OnShow = [this](TFrameCulvertVariantParams* sender) { PageVisibilityChanged(sender); };
            page->OnHide = [this](TFrameCulvertVariantParams* sender) { PageVisibilityChanged(sender); };
            // Skipped frames leave no gap, so FPages[n] sits on tab n + 1, which CurrentTabChanged
            // relies on. If frame 1 of 3 is no parameter page, frames 0 and 2 get tabs 1 and 2,
            // named tsParams0 and tsParams2.
            FPages.emplace_back(page);
        }
    }
    // Inputs set earlier reached only the pages of that time, so the new ones get them here.
    for (const auto& page : FPages)
        if (page)
            PushInputs(*page);
    {
        const QSignalBlocker blocker(FTabs);
        FTabs->setCurrentIndex(active >= 0 && active < FTabs->count() ? active : 0);
    }
    if (OnConstructionChange)
        OnConstructionChange();
}

void TCulvertVariantPagesHost::PushInputs(TFrameCulvertVariantParams& page) {
    // Clears Updating on every way out, including an exception from a setter.
    struct UpdatingGuard {
        bool& Flag;
        ~UpdatingGuard() { Flag = false; }
    } guard{page.Updating};
    page.Updating = true;
    page.SetRoadHeight(FRoadHeight);
    page.SetDefaultCamberCoef(FDefaultCamberCoef);
    page.SetDefaultDeepeningCoef(FDefaultDeepeningCoef);
    page.SetDischarge(FDischarge);
    page.SetFlowRegime(FFlowRegime);
    page.SetSoilType(FSoilType);
    page.SetGroundSection(FGroundSection);
    page.SetDesignSection(FDesignSection);
}

// Stores an input and passes it to every page.
#define VELTA_HOST_INPUT(Setter, Type, Field)                                                                \
    void TCulvertVariantPagesHost::Setter(Type value) {                                                      \
        Field = value;                                                                                       \
        for (const auto& page : FPages)                                                                      \
            if (page)                                                                                        \
                page->Setter(value);                                                                         \
    }
// The stored value also serves pages built later, through PushInputs. The two sections are kept as
// bare pointers, so they must outlive their use here or be replaced first.
VELTA_HOST_INPUT(SetRoadHeight, double, FRoadHeight)
VELTA_HOST_INPUT(SetDefaultCamberCoef, double, FDefaultCamberCoef)
VELTA_HOST_INPUT(SetDefaultDeepeningCoef, double, FDefaultDeepeningCoef)
VELTA_HOST_INPUT(SetDischarge, double, FDischarge)
VELTA_HOST_INPUT(SetFlowRegime, int32_t, FFlowRegime)
VELTA_HOST_INPUT(SetSoilType, int32_t, FSoilType)
VELTA_HOST_INPUT(SetGroundSection, TSection*, FGroundSection)
VELTA_HOST_INPUT(SetDesignSection, TSection*, FDesignSection)
#undef VELTA_HOST_INPUT

void TCulvertVariantPagesHost::LoadFromVariant(TQfcObject* variant) {
    for (const auto& page : FPages)
        if (page)
            page->LoadFromVariant(variant);
}

void TCulvertVariantPagesHost::SaveToVariant(TQfcObject* variant) {
    for (const auto& page : FPages)
        if (page)
            page->SaveToVariant(variant);
}

// Returns the first message of a visible page, or an empty string when none objects.
QString TCulvertVariantPagesHost::Validate() {
    QString message;
    for (const auto& page : FPages) {
        if (!page || !page->PageVisible())
            continue;
        page->Validate(message);
        if (!message.isEmpty())
            break;
    }
    return message;
}

void TCulvertVariantPagesHost::PageVisibilityChanged(TFrameCulvertVariantParams* page) {
    const int tab = TabOf(page);
    if (tab > 0)
        FTabs->setTabVisible(tab, page->PageVisible());
    if (OnPagesChange)
        OnPagesChange();
}

void TCulvertVariantPagesHost::CurrentTabChanged(int index) {
    if (FValidatingTabs)
        return;
    // The pages on tabs 1 .. index - 1, hidden ones included, in order.
    for (int tab = 1; tab < index; ++tab) {
        // Selecting tab 4 checks tabs 1 to 3; if tab 2 objects, the user lands on tab 2 and tab 3
        // is not asked. Going back from 4 to 2 checks only tab 1.
        auto* page = tab - 1 < PageCount() ? Page(tab - 1) : nullptr;
        if (!page)
            continue;
        QString message;
        page->Validate(message);
        if (message.isEmpty())
            continue;
        MessageDlg(message, TMsgDlgType::mtInformation, mbOK, FTabs);
        // setCurrentIndex emits currentChanged at once; the flag stops that nested call from
        // validating the earlier pages again.
        FValidatingTabs = true;
        FTabs->setCurrentIndex(tab);
        FValidatingTabs = false;
        return;
    }
}
