/*
 * Checks how a settings tree is stored in the registry and read back, by looking at the raw bytes
 * of the values as well as at what the tree returns. Tests work from two sides: NewSettings gives
 * a tree bound to KeyPath, while RegistryHive opens the same hive directly to prepare or inspect
 * it. A prepared hive is saved before the tree loads it. Both hives are redirected into the
 * fixture's temporary folder, and the warnings that loading gives are collected in FWarnings.
 */
#include "qap/QapRegistrySettings.h"

#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryKey.h"
#include "qfc/Exception.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

const QString KeyPath = QStringLiteral("Software\\Kestronix\\Velta-Culvert\\3.1\\Settings");

class RegistrySettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        // Both variables must be set before a test opens a hive, or it would work on the hives of
        // the user running the tests.
        qputenv("XDG_CONFIG_HOME", FDir.path().toUtf8());
        qputenv("VELTA_MACHINE_HIVE", FDir.filePath("machine.reg").toUtf8());
        FPreviousWarning = TQapRegistrySettings::WarningHandler();
        // WarningHandler returns a reference to shared state, so this assignment takes effect for
        // every settings object. The lambda holds this fixture, which is why TearDown must put the
        // previous handler back.
        TQapRegistrySettings::WarningHandler() = [this](const QString& m) { FWarnings << m; };
    }
    void TearDown() override { TQapRegistrySettings::WarningHandler() = FPreviousWarning; }

    // Each call gives an independent object whose tree stays empty until Load or a setter fills
    // it. Root key and path are set here because Load and Save refuse an empty path.
    static std::unique_ptr<TQapRegistrySettings> NewSettings(HKEY root = HKEY_CURRENT_USER) {
        auto settings = std::make_unique<TQapRegistrySettings>(nullptr);
        settings->RootHKey = root;
        settings->KeyPath = KeyPath;
        return settings;
    }

    QTemporaryDir FDir;
    QStringList FWarnings;
    std::function<void(const QString&)> FPreviousWarning;
};

} // namespace

TEST_F(RegistrySettings, SaveThenLoadRoundTrips) {
    {
        auto settings = NewSettings();
        TSettingsKey& root = settings->Root();
        root.SetInt32Value("Count", 2);
        root.SetBoolValue("Flag", true);
        // One call with a path of two parts creates both levels.
        TIntfPtr<IQapSettingsKey> env = root.CreateSubKey(QStringLiteral("Environment\\Каталоги"));
        auto* ex = dynamic_cast<IQapSettingsKeyEx*>(env.get());
        ex->SetDoubleValue("Scale", 0.001);
        ex->SetStringValue(QStringLiteral("Имя"), QStringLiteral("Труба \"1\"\r\nвторая строка"));
        ex->SetBinaryValue("Blob", Hex("00 ff 10"));
        root.CreateSubKey("A\r\nB")->CreateSubKey("Empty");
        root.SetInt32Value("Last", 3); // a value after the sub-keys
        settings->Save();
    }

    // Each value is exactly its data-item record.
    const RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
    // The bytes are read past the settings classes, so a change of the stored format shows even if
    // saving and loading still agree with each other.
    const RegistryKey* key = hive.OpenKey(KeyPath);
    ASSERT_NE(key, nullptr);
    // The last four bytes hold the value in little-endian order: 02 00 00 00 is 2. A true flag is
    // stored below as ff ff ff ff, not as 1.
    EXPECT_EQ(key->ReadBinary("Count"), Hex("01 00 00 00 00 00 00 00 02 00 00 00"));
    EXPECT_EQ(key->ReadBinary("Flag"), Hex("01 00 00 00 00 00 00 00 ff ff ff ff"));
    EXPECT_EQ(key->ValueKind("Count"), RegKind::Binary);

    // A fresh object, so whatever it returns comes from the hive and not from the tree that was
    // saved.
    auto settings = NewSettings();
    settings->Load();
    TSettingsKey& root = settings->Root();
    EXPECT_EQ(root.GetValueNames(), "Count\r\nFlag\r\nLast");
    // Names are joined with line breaks, and one key has a line break in its own name, so two keys
    // read as three lines.
    EXPECT_EQ(root.GetSubKeyNames(), "Environment\r\nA\r\nB");
    EXPECT_EQ(root.GetInt32Value("count", 0), 2);
    EXPECT_TRUE(root.GetBoolValue("Flag", false));
    // Lookup ignores letter case for Cyrillic names too.
    TIntfPtr<IQapSettingsKey> env = root.OpenSubKey(QStringLiteral("environment\\КАТАЛОГИ"));
    ASSERT_TRUE(env);
    auto* ex = dynamic_cast<IQapSettingsKeyEx*>(env.get());
    EXPECT_EQ(ex->GetDoubleValue("Scale", 0), 0.001);
    EXPECT_EQ(ex->GetStringValue(QStringLiteral("Имя"), ""), QStringLiteral("Труба \"1\"\r\nвторая строка"));
    EXPECT_EQ(ex->GetBinaryValue("Blob", {}), Hex("00 ff 10"));
    EXPECT_TRUE(root.OpenSubKey("A\r\nB\\Empty"));
    EXPECT_TRUE(FWarnings.isEmpty()) << FWarnings.join("\n").toStdString();
}

TEST_F(RegistrySettings, MissingKeyGivesAnEmptyTreeAndLoadReplacesTheTree) {
    auto settings = NewSettings(HKEY_LOCAL_MACHINE);
    settings->Root().SetInt32Value("Stale", 1);
    settings->Load();
    // A missing key is no error, and the value set before the load is gone: Load replaces the tree
    // and does not merge into it.
    EXPECT_EQ(settings->Root().Count(), 0);
}

TEST_F(RegistrySettings, DamagedValuesAreSkippedWithAWarning) {
    {
        RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
        RegistryKey& key = hive.CreateKey(KeyPath);
        // Four bytes end before the value begins, so reading this record runs out of data.
        key.WriteBinary("Short", Hex("01 00 00 00"));
        key.WriteDWord("Dword", 5);
        key.WriteBinary("Good", Hex("01 00 00 00 00 00 00 00 07 00 00 00"));
        // A longer record with a different first number is still accepted and gives 9.
        key.WriteBinary("Old", Hex("10 00 00 00 00 00 00 00 09 00 00 00 00 00 00 00"));
        // Differs from a good record in its second number, which the loader does not know.
        key.WriteBinary("Kind", Hex("01 00 00 00 09 00 00 00"));
        // The text record holds the length 1 and then one UTF-16 unit, 41 00, which is "A". It
        // shows that damage in the parent key does not stop the sub-keys from loading.
        key.CreateKey("Sub").WriteBinary("Inner", Hex("01 00 00 00 02 00 00 00 01 00 00 00 41 00"));
        hive.Save();
    }
    auto settings = NewSettings();
    settings->Load();
    TSettingsKey& root = settings->Root();
    EXPECT_EQ(root.GetValueNames(), "Good\r\nOld");
    EXPECT_EQ(root.GetInt32Value("Good", 0), 7);
    EXPECT_EQ(root.GetInt32Value("Old", 0), 9);
    EXPECT_EQ(dynamic_cast<IQapSettingsKeyEx&>(*root.OpenSubKey("Sub")).GetStringValue("Inner", ""), "A");
    // One warning for each of Short, Dword and Kind, in the order they were written. The load
    // itself does not throw.
    ASSERT_EQ(FWarnings.size(), 3);
    EXPECT_TRUE(FWarnings[0].contains("Short") && FWarnings[0].contains("Stream read error"));
    EXPECT_TRUE(FWarnings[1].contains("Invalid data type for 'Dword'"));
    EXPECT_TRUE(FWarnings[2].contains(QStringLiteral("Неизвестный формат данных")));
}

TEST_F(RegistrySettings, NamesTheHiveKeepsApartAndTheTreeDoesNotAreKeptAsideAndSavedBack) {
    const QByteArray one = Hex("01 00 00 00 00 00 00 00 01 00 00 00");
    const QByteArray two = Hex("01 00 00 00 00 00 00 00 02 00 00 00");
    {
        RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
        RegistryKey& key = hive.CreateKey(KeyPath);
        key.WriteBinary("i", one);
        key.WriteBinary(QStringLiteral("ı"), two);    // dotless i: another name for the hive
        key.WriteDWord("Mark", 7);                    // not a record: skipped, and not kept
        key.CreateKey("i").WriteBinary("Inner", one); // a sub-key named like a value
        // Repeats the clash in a sub-key that is deleted later, to see what becomes of values kept
        // aside for it.
        RegistryKey& gone = key.CreateKey("Gone");
        gone.WriteBinary("i", one);
        gone.WriteBinary(QStringLiteral("ı"), two);
        hive.Save();
    }
    auto settings = NewSettings();
    settings->Load();
    TSettingsKey& root = settings->Root();
    // The tree takes both spellings as one name and the first one read wins, hence the 1 below.
    // The sub-key "i" is left out as well, because a value already has that name.
    EXPECT_EQ(root.GetValueNames(), "i");
    EXPECT_EQ(root.GetSubKeyNames(), "Gone");
    EXPECT_EQ(root.GetInt32Value("I", 0), 1);
    ASSERT_EQ(FWarnings.size(), 4) << FWarnings.join("\n").toStdString();
    EXPECT_TRUE(FWarnings[0].contains(QStringLiteral("\"ı\"")) && FWarnings[0].contains("\"i\""));
    EXPECT_TRUE(FWarnings[1].contains("Mark"));
    EXPECT_TRUE(FWarnings[2].contains(QStringLiteral("\\i\" не загружен")));
    EXPECT_TRUE(FWarnings[3].contains(QStringLiteral("\"ı\" раздела")) && FWarnings[3].contains("Gone"));

    // Saved after a change: the value the tree holds is written, the ones kept aside come back as they
    // were; those of a key the tree no longer has go with it.
    root.SetInt32Value("i", 5);
    root.DeleteSubKey("Gone");
    settings->Save();
    {
        const RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
        const RegistryKey* key = hive.OpenKey(KeyPath);
        ASSERT_NE(key, nullptr);
        // Mark is absent, since the save rewrites the key and a skipped value is not kept.
        EXPECT_EQ(key->ValueNames(), (QStringList{"i", QStringLiteral("ı")}));
        EXPECT_EQ(key->ReadBinary("i"), Hex("01 00 00 00 00 00 00 00 05 00 00 00"));
        EXPECT_EQ(key->ReadBinary(QStringLiteral("ı")), two);
        EXPECT_EQ(key->SubKeyNames(), QStringList{"i"});
        EXPECT_EQ(key->OpenKey("i")->ReadBinary("Inner"), one);
    }
    // And the next load finds the same.
    FWarnings.clear();
    settings->Load();
    EXPECT_EQ(settings->Root().GetInt32Value("i", 0), 5);
    // Two of the four warnings remain, for the value "ı" and the sub-key "i"; Mark and Gone are no
    // longer in the hive.
    EXPECT_EQ(FWarnings.size(), 2);
}

TEST_F(RegistrySettings, SaveRecreatesTheKeyAndKeepsOtherKeys) {
    {
        RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
        hive.CreateKey(KeyPath + "\\Obsolete").WriteBinary("X", Hex("01 00 00 00 00 00 00 00 01 00 00 00"));
        hive.CreateKey("Software\\Other").WriteString("Keep", "me");
        hive.Save();
    }
    auto settings = NewSettings();
    // The tree is never loaded, so it knows nothing of Obsolete, and the save drops what the tree
    // does not hold.
    settings->Root().SetStringValue("New", "v");
    settings->Save();
    const RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
    EXPECT_FALSE(hive.KeyExists(KeyPath + "\\Obsolete"));
    EXPECT_TRUE(hive.OpenKey(KeyPath)->HasValue("New"));
    EXPECT_EQ(hive.OpenKey("Software\\Other")->ReadString("Keep"), "me");
}

TEST_F(RegistrySettings, EmptyKeyPathFailsBeforeTouchingTheRegistry) {
    TQapRegistrySettings settings(nullptr);
    EXPECT_EQ(ErrorOf([&] { settings.Load(); }),
              "Assertion failure (Libs\\Qap\\Settings\\QapRegistrySettings, line 136)");
    EXPECT_EQ(ErrorOf([&] { settings.Save(); }),
              "Assertion failure (Libs\\Qap\\Settings\\QapRegistrySettings, line 193)");
    // Both calls fail before a hive file is created.
    EXPECT_FALSE(QFile::exists(UserHivePath()));
}

TEST_F(RegistrySettings, FailedSaveIsReportedAndKeepsTheOldFile) {
    auto settings = NewSettings();
    settings->Root().SetInt32Value("A", 1);
    // Puts a valid file on disk, so there is something the failed save could spoil.
    settings->Save();
    QFile file(UserHivePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Returns true for the save operation alone, so opening the hive still works and just the
    // write fails.
    auto previous = SetHiveFileFault([](HiveFileOperation op, const QString&) { return op == HiveFileOperation::Save; });
    settings->Root().SetInt32Value("A", 2);
    EXPECT_THROW(settings->Save(), Exception);
    // Put back at once, so the fault does not reach later saves.
    SetHiveFileFault(previous);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(RegistrySettings, ItemsAndKeysHeldByClientsOutliveLoadAndTheSettings) {
    QStringList reports;
    // The handler refers to the local list, so it has to be replaced again before the test ends.
    auto previous = SetAssertionHandler([&](const QString& m) { reports << m; });
    auto settings = NewSettings();
    settings->Root().SetInt32Value("Count", 3);
    TIntfPtr<IDataItem> item = settings->Root().GetValue("Count", nullptr);
    TIntfPtr<IQapSettingsKey> key = settings->Root().CreateSubKey("Environment");
    // A plain pointer into the object that key holds; it is valid only while key keeps that
    // object.
    auto* keyEx = dynamic_cast<IQapSettingsKeyEx*>(key.get());
    keyEx->SetInt32Value("Inner", 4);

    // A load replaces the tree; the item the client holds stays readable.
    settings->Load();
    EXPECT_EQ(settings->Root().Count(), 0);
    EXPECT_EQ(item->GetAsInteger(), 3);
    item.reset();

    // The settings object freed while a key of its tree is held: reported, and the key still works.
    key = settings->Root().CreateSubKey("Environment");
    // Assigning key released the earlier sub-key, so the pointer must be taken again from the new
    // one.
    keyEx = dynamic_cast<IQapSettingsKeyEx*>(key.get());
    keyEx->SetInt32Value("Inner", 5);
    settings.reset();
    EXPECT_EQ(keyEx->GetInt32Value("Inner", 0), 5);
    EXPECT_TRUE(key->Settings());
    // Released while the collecting handler is still set, so a report made at this point would be
    // counted too.
    key.reset();
    SetAssertionHandler(previous);
    // One report for the item that was held while its tree was replaced, then one for the settings
    // object freed while its key was held.
    ASSERT_EQ(reports.size(), 2) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports[0].contains("TDataItem"));
    EXPECT_TRUE(reports[1].contains("TQapRegistrySettings"));
}
