#include "FormsTestSupport.h"

#include "qap/ui/QapFormApp.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <map>
#include <tuple>

namespace {

const QStringList ValueOrder{"Visible", "Left",        "Top",    "Width",         "Height",    "DockPos",
                             "DockRow", "CurrentDock", "Docked", "FloatingWidth", "FloatingX", "FloatingY"};

struct TPlace {
    Qt::ToolBarArea Area;
    int Row;
    int Rank; // place along the row among the toolbars of that row
    bool Floating;
    bool Visible;
    bool operator==(const TPlace&) const = default;
};

void PrintTo(const TPlace& p, std::ostream* os) {
    *os << "{area " << int(p.Area) << ", row " << p.Row << ", rank " << p.Rank << ", floating " << p.Floating
        << ", visible " << p.Visible << "}";
}

// A form with the toolbars of the layout tests, all docked in one top row as built.
class TLayoutForm : public TAppForm {
public:
    TLayoutForm() {
        setObjectName(QStringLiteral("LayoutForm"));
        for (const char* name : {"tbA", "tbB", "tbLeft", "tbFloat", "tbHidden", "tbTagged"}) {
            QToolBar* toolbar =
                NewToolbar(QLatin1String(name), QStringLiteral("Caption ") + QLatin1String(name));
            toolbar->addAction(QStringLiteral("Button of ") + QLatin1String(name));
        }
        SetComponentTag(FindToolbar("tbTagged"), 1);
    }
};

std::map<QString, TPlace> Layout(TAppForm& form) {
    QApplication::processEvents();
    std::map<QString, TPlace> result;
    std::map<std::pair<Qt::ToolBarArea, int>, std::vector<std::pair<int, QString>>> rows;
    for (QToolBar* t : form.Toolbars()) {
        int32_t row = 0, pos = 0;
        form.ToolbarDockPlace(t, row, pos);
        const bool floating = form.IsToolbarFloating(t);
        const Qt::ToolBarArea area = floating ? Qt::NoToolBarArea : form.toolBarArea(t);
        result[t->objectName()] = {area, row, 0, floating, !t->isHidden()};
        if (!floating && !t->isHidden())
            rows[{area, row}].push_back({pos, t->objectName()});
    }
    for (auto& [key, members] : rows) {
        std::sort(members.begin(), members.end());
        for (size_t i = 0; i < members.size(); ++i)
            result[members[i].second].Rank = int(i);
    }
    return result;
}

} // namespace

class ToolbarLayout : public FormsTest {};

TEST_F(ToolbarLayout, SavedValuesComeInOrderAndReadBackToTheSameLayout) {
    std::map<QString, TPlace> saved;
    {
        TLayoutForm form;
        form.show();
        form.DockToolbar(form.FindToolbar("tbA"), Qt::TopToolBarArea, true);
        form.DockToolbar(form.FindToolbar("tbB"), Qt::TopToolBarArea);
        form.DockToolbar(form.FindToolbar("tbLeft"), Qt::LeftToolBarArea);
        form.DockToolbar(form.FindToolbar("tbHidden"), Qt::BottomToolBarArea);
        form.FindToolbar("tbHidden")->hide();
        form.FloatToolbar(form.FindToolbar("tbFloat"), 300, 200, 140);
        saved = Layout(form);
        ASSERT_EQ(saved["tbA"].Row, 1);
        ASSERT_EQ(saved["tbB"].Rank, 1);
        SaveArtefact(&form, "toolbar-layout-saved");
        form.close(); // the close saves the layout
    }
    IQapSettingsKeyEx* formKey = Key("UI\\Toolbars\\LayoutForm");
    ASSERT_NE(formKey, nullptr);
    // Tag 0 toolbars only, in component order, each with the values in the stored order.
    EXPECT_EQ(formKey->GetSubKeyNames(), "MainMenuBar\r\ntbA\r\ntbB\r\ntbLeft\r\ntbFloat\r\ntbHidden");
    IQapSettingsKeyEx* a = Key("UI\\Toolbars\\LayoutForm\\tbA");
    EXPECT_EQ(a->GetValueNames(), ValueOrder.join("\r\n"));
    EXPECT_EQ(a->GetStringValue("CurrentDock", "?"), "TopDock");
    EXPECT_EQ(a->GetInt32Value("DockRow", -1), 1);
    EXPECT_EQ(a->GetInt32Value("Docked", 7), -1); // true is stored as -1
    IQapSettingsKeyEx* floating = Key("UI\\Toolbars\\LayoutForm\\tbFloat");
    EXPECT_EQ(floating->GetStringValue("CurrentDock", "?"), "");
    EXPECT_EQ(floating->GetInt32Value("Docked", 7), 0);
    EXPECT_EQ(floating->GetInt32Value("FloatingX", -1), 300);
    EXPECT_EQ(floating->GetInt32Value("FloatingY", -1), 200);
    EXPECT_EQ(floating->GetInt32Value("FloatingWidth", -1), 140);
    EXPECT_EQ(Key("UI\\Toolbars\\LayoutForm\\tbHidden")->GetInt32Value("Visible", 7), 0);
    EXPECT_EQ(Key("UI\\Toolbars\\LayoutForm\\tbLeft")->GetStringValue("CurrentDock", "?"), "LeftDock");

    // A new form of the same name gets the same layout when shown.
    TLayoutForm again;
    again.FindToolbar("tbTagged")->hide(); // no stored values: stays as the form has it
    again.show();
    std::map<QString, TPlace> restored = Layout(again);
    for (const char* name : {"MainMenuBar", "tbA", "tbB", "tbLeft", "tbFloat", "tbHidden"})
        EXPECT_EQ(restored[name], saved[name]) << name;
    EXPECT_EQ(again.FindToolbar("tbFloat")->pos(), QPoint(300, 200));
    EXPECT_EQ(again.FindToolbar("tbFloat")->width(), 140);
    EXPECT_TRUE(again.FindToolbar("tbTagged")->isHidden());
    SaveArtefact(&again, "toolbar-layout-restored");
    again.FindToolbar("tbFloat")->close();
}

TEST_F(ToolbarLayout, AMissingToolbarOrAnUnknownDockIsSkipped) {
    TIntfPtr<IQapSettingsKey> formKey = UserRoot()->CreateSubKey("UI\\Toolbars\\LayoutForm");
    auto* gone = dynamic_cast<IQapSettingsKeyEx*>(formKey->CreateSubKey("tbGone").get());
    gone->SetBoolValue("Visible", false);
    auto* badDock = dynamic_cast<IQapSettingsKeyEx*>(formKey->CreateSubKey("tbA").get());
    badDock->SetStringValue("CurrentDock", "MiddleDock");
    badDock->SetBoolValue("Visible", false);
    // A name that is a component but no toolbar.
    formKey->CreateSubKey("ToolbarsMenu");
    auto* left = dynamic_cast<IQapSettingsKeyEx*>(formKey->CreateSubKey("tbB").get());
    left->SetStringValue("CurrentDock", "LeftDock");

    TLayoutForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(Boxes.Shown.empty());
    // The unknown dock leaves tbA in its dock (its visibility is still taken); tbB moves.
    EXPECT_EQ(form.toolBarArea(form.FindToolbar("tbA")), Qt::TopToolBarArea);
    EXPECT_TRUE(form.FindToolbar("tbA")->isHidden());
    EXPECT_EQ(form.toolBarArea(form.FindToolbar("tbB")), Qt::LeftToolBarArea);

    // The next save drops the entries of toolbars the form does not have.
    form.SaveToolbars();
    EXPECT_EQ(Key("UI\\Toolbars\\LayoutForm\\tbGone"), nullptr);
    EXPECT_EQ(Key("UI\\Toolbars\\LayoutForm\\tbTagged"), nullptr);
}

TEST_F(ToolbarLayout, ToolbarMenuListsTheUsersToolbars) {
    TLayoutForm form;
    form.show();
    QMenu* menu = form.ToolbarsMenu();
    QStringList texts;
    for (QAction* item : menu->actions())
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(texts,
              (QStringList{"Строка меню", "Caption tbA", "Caption tbB", "Caption tbLeft", "Caption tbFloat",
                           "Caption tbHidden", "-", "Настройка панелей инструментов..."}));
    EXPECT_TRUE(menu->actions().last()->isEnabled());
    // Unticking a toolbar hides it and saves the layout at once.
    menu->actions()[1]->trigger();
    EXPECT_TRUE(form.FindToolbar("tbA")->isHidden());
    EXPECT_EQ(Key("UI\\Toolbars\\LayoutForm\\tbA")->GetInt32Value("Visible", 7), 0);

    // A form whose toolbars all carry a tag: the separator and a disabled settings item.
    TAppForm tagged;
    tagged.setObjectName("TaggedForm");
    SetComponentTag(tagged.MainMenuBar(), 1);
    QMenu* only = tagged.ToolbarsMenu();
    ASSERT_EQ(only->actions().size(), 2);
    EXPECT_TRUE(only->actions()[0]->isSeparator());
    EXPECT_FALSE(only->actions()[1]->isEnabled());
}
