/*
 * Exercises a tree of named settings keys and typed values kept in memory. TMemorySettings
 * supplies the root key, and a test builds its own instance, so nothing carries over between
 * tests. Paths are split at backslashes, names match without regard to case, and the subkeys and
 * values of a key compete for the same names. The typed getters and setters work on the same items
 * that GetValue hands out, so a change made through one shows through the other.
 */
#include "qfc/QfcConsts.h"
#include "qfc/Settings.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

const std::string PathError = "Некорректно задан путь к объекту";
const std::string FormatError = "Данный объект имеют формат отличный от запрашиваемого";

// The least settings object: owns a root key and stores nothing.
class TMemorySettings : public TQfcObject, public IQapSettings {
public:
    // The root has no parent key and receives the address of this object as its settings, which is
    // what GetParent and Settings lead back to.
    TMemorySettings() : FRoot(new TSettingsKey(nullptr, this)) {}
    // The key refers back to this object, so the root is released while the object is still whole,
    // before its members and bases are torn down.
    ~TMemorySettings() override { FRoot.reset(); }
    TIntfPtr<IObject> GetParent() const override { return nullptr; }
    TIntfPtr<IQapSettingsKey> RootKey() const override { return TIntfPtr<IQapSettingsKey>(FRoot.get()); }
    // Gives the concrete class, so tests can call the typed methods without a cast.
    TSettingsKey& Root() { return *FRoot; }
    void Save() override {}
    void Load() override {}

private:
    TIntfPtr<TSettingsKey> FRoot;
};

} // namespace

TEST(Settings, CreateAndOpenPaths) {
    TMemorySettings settings;
    TSettingsKey& root = settings.Root();
    TIntfPtr<IQapSettingsKey> toolbars = root.CreateSubKey("UI\\Toolbars");
    // The path created two levels, but the count covers direct children, so the root sees just
    // "UI".
    EXPECT_EQ(root.SubKeyCount(), 1);
    EXPECT_EQ(toolbars->Name(), "Toolbars");
    EXPECT_EQ(root.CreateSubKey("UI\\Toolbars").get(), toolbars.get());
    // Creating an existing path returns the key already there; case and one trailing backslash
    // make no difference.
    EXPECT_EQ(root.CreateSubKey("ui\\TOOLBARS\\").get(), toolbars.get());
    EXPECT_EQ(root.OpenSubKey("ui\\toolbars").get(), toolbars.get());
    // A leading backslash makes OpenSubKey start at the root, even when it is called on a nested
    // key.
    EXPECT_EQ(toolbars->OpenSubKey("\\UI").get(), root.OpenSubKey("UI").get());
    // A well-formed path that leads nowhere yields null; an error is kept for malformed paths.
    EXPECT_FALSE(root.OpenSubKey("UI\\Missing"));
    EXPECT_EQ(toolbars->Settings().get(), static_cast<IQapSettings*>(&settings));
    EXPECT_EQ(root.GetParent().get(), static_cast<IObject*>(&settings));
    EXPECT_EQ(toolbars->GetParent().get(), static_cast<IObject*>(root.OpenSubKey("UI").get()));

    struct Bad {
        const char* path;
        bool create;
    };
    // Creating and opening differ in what they accept: a trailing backslash is fine for
    // CreateSubKey but an error for OpenSubKey, and a leading one is the reverse.
    const Bad bad[] = {
        {"", true}, {"\\UI", true}, {"UI\\\\X", true}, {"A:B", true}, {"A*", true},
        {"", false}, {"UI\\", false}, {"U?I", false},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.path);
        EXPECT_EQ(ErrorOf([&] {
                      if (b.create)
                          root.CreateSubKey(b.path);
                      else
                          root.OpenSubKey(b.path);
                  }),
                  PathError);
    }
    // A failure part-way keeps the levels created before it.
    EXPECT_EQ(ErrorOf([&] { root.CreateSubKey("New\\Level\\Bad|"); }), PathError);
    EXPECT_TRUE(root.OpenSubKey("New\\Level"));
}

TEST(Settings, TypedValues) {
    TMemorySettings settings;
    TIntfPtr<IQapSettingsKey> key = settings.Root().CreateSubKey("Environment");
    // The cast yields a raw pointer that adds no reference, so key must stay alive as long as ex
    // is used.
    auto* ex = dynamic_cast<IQapSettingsKeyEx*>(key.get());
    ASSERT_NE(ex, nullptr);

    EXPECT_EQ(ex->GetInt32Value("Missing", 7), 7);
    EXPECT_EQ(ex->GetStringValue("Missing", "d"), "d");
    EXPECT_TRUE(ex->GetBoolValue("Missing", true));
    EXPECT_EQ(ex->GetBinaryValue("Missing", Hex("01")), Hex("01"));

    ex->SetDoubleValue("Scale", 0.5);
    EXPECT_EQ(ex->GetDoubleValue("Scale", 0), 0.5);
    // The value is found despite the different case, but it holds a double. A type mismatch raises
    // instead of falling back to the default.
    EXPECT_EQ(ErrorOf([&] { ex->GetInt32Value("scale", 1); }), FormatError);

    ex->SetBoolValue("Flag", true);
    // True is stored as the integer -1.
    EXPECT_EQ(key->GetValue("Flag", nullptr)->GetAsInteger(), -1);
    EXPECT_TRUE(ex->GetBoolValue("flag", false));
    ex->SetBoolValue("Flag", false);
    EXPECT_FALSE(ex->GetBoolValue("Flag", true));
    // Any non-zero integer reads as true, 256 included.
    ex->SetInt32Value("Flag", 256);
    EXPECT_TRUE(ex->GetBoolValue("Flag", false));

    ex->SetInt32Value("Mixed", 3);
    // Writing another type replaces the old one: the item held the integer 3 and now holds text.
    ex->SetStringValue("Mixed", QStringLiteral("Текст"));
    EXPECT_EQ(ex->GetStringValue("MIXED", ""), QStringLiteral("Текст"));
    ex->SetBinaryValue("Blob", Hex("00 01 02"));
    EXPECT_EQ(ex->GetBinaryValue("Blob", {}), Hex("00 01 02"));

    key->CreateSubKey("Sub");
    // A name taken by a subkey can be neither read nor written as a value. The reverse clash also
    // fails, with a different message for creating than for opening.
    EXPECT_EQ(ErrorOf([&] { ex->GetInt32Value("Sub", 1); }), PathError);
    EXPECT_EQ(ErrorOf([&] { ex->SetInt32Value("Sub", 1); }), PathError);
    EXPECT_EQ(ErrorOf([&] { key->CreateSubKey("Mixed"); }), "Interface not supported");
    EXPECT_EQ(ErrorOf([&] { key->OpenSubKey("Mixed"); }), PathError);
}

TEST(Settings, NamesOrderAndDeletion) {
    TMemorySettings settings;
    TSettingsKey& root = settings.Root();
    root.CreateSubKey("A");
    root.SetInt32Value("C", 1);
    root.CreateSubKey("B");
    // Names are joined by CR LF with no break at the end, and the value "C" is left out of the
    // subkey list.
    EXPECT_EQ(root.GetSubKeyNames(), "A\r\nB");
    EXPECT_EQ(root.GetValueNames(), "C");
    EXPECT_EQ(root.ValueCount(), 1);
    EXPECT_EQ(TSettingsKey(nullptr, &settings).GetSubKeyNames(), "");

    root.DeleteValue("missing", false);
    EXPECT_EQ(ErrorOf([&] { root.DeleteValue("missing", true); }), PathError);
    // False silences a missing name, but naming a subkey still raises.
    EXPECT_EQ(ErrorOf([&] { root.DeleteValue("A", false); }), PathError);
    root.DeleteValue("c", true);
    EXPECT_EQ(root.ValueCount(), 0);

    TIntfPtr<IQapSettingsKey> a = root.OpenSubKey("A");
    a->CreateSubKey("Deep\\Deeper");
    // A key is deleted together with the levels below it.
    root.DeleteSubKey("a");
    EXPECT_EQ(root.GetSubKeyNames(), "B");
    EXPECT_FALSE(root.OpenSubKey("A"));
    root.DeleteSubKey("A", false);
    EXPECT_EQ(ErrorOf([&] { root.DeleteSubKey("A"); }), PathError);
}

TEST(Settings, GetValueIsLiveAndSetValueCopies) {
    TMemorySettings settings;
    TSettingsKey& root = settings.Root();
    root.SetInt32Value("Count", 1);
    TIntfPtr<IDataItem> live = root.GetValue("Count", nullptr);
    live->SetAsInteger(5);
    EXPECT_EQ(root.GetInt32Value("Count", 0), 5);

    TDataItem fallback;
    // The fallback itself comes back, not a copy of it, and no item is created.
    EXPECT_EQ(root.GetValue("Missing", &fallback).get(), static_cast<IDataItem*>(&fallback));

    TDataItem source;
    source.SetAsString("copy");
    root.SetValue("Copied", &source);
    source.SetAsString("changed");
    EXPECT_EQ(root.GetStringValue("Copied", ""), "copy");

    TQfcObject notAnItem;
    EXPECT_EQ(ErrorOf([&] { root.SetValue("Other", &notAnItem); }), "Interface not supported");
    EXPECT_EQ(root.GetInt32Value("Other", 9), 0); // created before the check, holding 0

    EXPECT_EQ(ErrorOf([&] { root.SetValue("A\\B", &source); }), "Недопустимое имя объекта");
    EXPECT_EQ(ErrorOf([&] { root.SetInt32Value("A:B", 1); }), "Недопустимое имя объекта");
    // The order is that of creation, since sorting would put "Copied" before "Count". The two
    // refused names left no entry behind.
    EXPECT_EQ(root.GetValueNames(), "Count\r\nCopied\r\nOther");
}

TEST(Settings, ValueHeldAcrossItsDeletionStaysUsable) {
    QStringList reports;
    auto previous = SetAssertionHandler([&](const QString& m) { reports << m; });
    TIntfPtr<IDataItem> held;
    {
        // The settings object is destroyed at the end of this block while held still refers to the
        // deleted item.
        TMemorySettings settings;
        settings.Root().SetInt32Value("Count", 7);
        held = settings.Root().GetValue("Count", nullptr);
        settings.Root().DeleteValue("Count", true);
        EXPECT_EQ(settings.Root().ValueCount(), 0);
    }
    SetAssertionHandler(previous);
    // One report covers both the deletion and the later destruction of the settings.
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.value(0).contains("TDataItem")) << reports.join('\n').toStdString();
    // The item the client holds is still the value it read, and releasing it frees it.
    EXPECT_EQ(held->GetAsInteger(), 7);
    held->SetAsInteger(8);
    held.reset();
}
