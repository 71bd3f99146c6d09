/*
 * Checks registry hives end to end: trees of keys and values are built in memory, saved as export
 * text, read back, and compared by bytes or as a flat list of lines. The fixture points the
 * environment at a temporary folder before a test opens a hive, so the paths worked out for the
 * user and machine roots lead there. It also collects the warnings that loading raises and lets a
 * test make a chosen file operation fail. Hand-written and damaged texts go straight to disk
 * through the file helpers, which bypass the hive code. Both hooks and the environment are
 * process-wide, so they are put back after each test.
 */
#include "platform/registry/RegistryHive.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
// The AddressSanitizer run-time calls these hooks at every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
// Decides at compile time whether the allocation hooks and the body of the test that uses them
// exist; without it that test only reports itself as skipped.
#define VELTA_MALLOC_HOOKS 1
#endif

using namespace platform;
using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

// A file that cannot be opened yields a marker text instead of an empty array, so a comparison
// tells a missing file from an empty one and the failure message shows which it was.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Creates the parent folders first, so a test can place a file anywhere below its temporary
// folder. The bytes go out without text translation, which keeps CRLF and invalid UTF-8 as given.
// The file is closed when the helper returns, so a hive opened next sees the whole content. A
// failed ASSERT leaves only this helper, not the test that called it.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every key and value of a tree, names unescaped, in enumeration order.
QStringList Dump(const RegistryKey& key) {
    // Lists a key's own values before going down into its sub-keys, depth first. The order is part
    // of the result, so two dumps are equal only if both the content and the enumeration order
    // agree.
    QStringList lines;
    lines << QStringLiteral("key [%1]").arg(key.Path());
    for (const QString& name : key.ValueNames()) {
        // The kind picks the one reader that accepts the value and also marks the text: quotes for
        // a string, percent signs for an expandable one, decimal for a DWORD, spaced hex for the
        // rest. A DWORD 0x2a under the name Count gives "  value [Count] kind 4 = 42".
        const RegKind kind = key.ValueKind(name);
        QString data;
        if (kind == RegKind::String)
            data = QLatin1Char('"') + key.ReadString(name) + QLatin1Char('"');
        else if (kind == RegKind::DWord)
            data = QString::fromLatin1(QByteArray::number(key.ReadDWord(name)));
        else if (kind == RegKind::ExpandString)
            data = QLatin1Char('%') + key.ReadString(name) + QLatin1Char('%');
        else
            data = QString::fromLatin1(key.ReadBinary(name).toHex(' '));
        lines << QStringLiteral("  value [%1] kind %2 = %3").arg(name).arg(uint32_t(kind)).arg(data);
    }
    // The names come from the key itself, so opening them is expected to succeed and the result is
    // dereferenced without a check.
    for (const QString& name : key.SubKeyNames())
        lines << Dump(*key.OpenKey(name));
    return lines;
}

const QByteArray Header = "Windows Registry Editor Version 5.00\n\n";

// Gives each test its own temporary folder, environment and warning list, since GoogleTest builds
// a new fixture object for each test.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        // If the folder could not be made, the test body is skipped but TearDown still runs. The
        // list of saved variables is then empty, so nothing in the environment is changed.
        ASSERT_TRUE(FDir.isValid());
        // The old values are saved before the first one is overwritten. The optional keeps "not
        // set" apart from "set to an empty text", because the two are restored by different calls.
        for (const char* name : {"XDG_CONFIG_HOME", "VELTA_MACHINE_HIVE", "HOME"})
            FSavedEnvironment.push_back(
                {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path("config")));
        qputenv("VELTA_MACHINE_HIVE", QFile::encodeName(Path("etc/machine.reg")));
        qputenv("HOME", QFile::encodeName(Path("home")));
        // The handler holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed; TearDown does that.
        SetRegistryWarningHandler([this](const QString& message) { FWarnings << message; });
    }

    void TearDown() override {
        for (const auto& [name, value] : FSavedEnvironment) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
        SetRegistryWarningHandler({});
        // A fault set by a test may hold references to that test's local variables, which are gone
        // by now. Clearing it here also keeps it from failing file operations in the next test.
        SetHiveFileFault({});
    }

    QString Path(const QString& relative) const { return FDir.filePath(relative); }
    // The path expected below the XDG_CONFIG_HOME that SetUp sets. It is spelled out rather than
    // asked of the hive code, so the tests notice if the location changes.
    QString UserFile() const { return Path("config/Kestronix/Velta-Culvert/user.reg"); }

    QTemporaryDir FDir;
    QStringList FWarnings;
    // The names are pointers to string literals, which live as long as the program, so storing the
    // bare pointer is enough.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> FSavedEnvironment;
};

} // namespace

TEST_F(Registry, HiveFilesFollowTheEnvironment) {
    EXPECT_EQ(HivePath(HKEY_CURRENT_USER), UserFile());
    EXPECT_EQ(HivePath(HKEY_LOCAL_MACHINE), Path("etc/machine.reg"));

    // Without XDG_CONFIG_HOME, or with a relative one (invalid by the XDG rule), ~/.config is used.
    for (const char* value : {"", "relative/config"}) {
        SCOPED_TRACE(value);
        // An empty value and a relative one must both lead to the fallback below HOME, which SetUp
        // has pointed into the temporary folder.
        qputenv("XDG_CONFIG_HOME", value);
        EXPECT_EQ(UserHivePath(), Path("home/.config/Kestronix/Velta-Culvert/user.reg"));
    }
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserHivePath(), Path("home/.config/Kestronix/Velta-Culvert/user.reg"));

    // Without VELTA_MACHINE_HIVE: etc/machine.reg in the folder above the program's folder.
    qunsetenv("VELTA_MACHINE_HIVE");
    const QFileInfo machine(MachineHivePath());
    EXPECT_EQ(machine.fileName(), "machine.reg");
    // The expected folder is worked out from the running test program: for a program in
    // /opt/app/bin it would be /opt/app/etc.
    QDir above(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(above.cdUp());
    EXPECT_EQ(machine.absolutePath(), above.filePath("etc"));

    // Both the path lookup and the constructor check the root, so an unsupported one is refused
    // even when the caller names the file explicitly.
    EXPECT_EQ(ErrorOf([] { HivePath(0x80000000u); }), "Unknown registry root key");
    EXPECT_EQ(ErrorOf([&] { RegistryHive(Path("x.reg"), 0x80000003u); }), "Unknown registry root key");
}

TEST_F(Registry, SavedFileIsReadableExportTextInTreeOrder) {
    {
        // The inner block destroys the first hive before the file is examined, so the second part
        // can rely only on what Save put on disk.
        RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
        EXPECT_EQ(hive.FilePath(), UserFile());
        RegistryKey& settings = hive.CreateKey("Software\\Kestronix\\Velta-Culvert\\3.1\\Settings");
        settings.WriteBinary("Integer", Hex("01 00 00 00 00 00 00 00 02 00 00 00"));
        // Created before most of the values of its parent are written, yet the saved text must
        // show all values of Settings ahead of the Toolbars section. The reference to Settings
        // also has to stay usable after a sub-key is added.
        RegistryKey& toolbars = settings.CreateKey("Toolbars");
        settings.WriteDWord("Count", 42);
        settings.WriteString("Folder", "C:\\Work \"A\"");
        settings.WriteString("", "default");
        settings.WriteBinary("Empty", QByteArray());
        // 43 bytes are enough to force a wrapped line. The first line takes 21 of them (00 to 14)
        // and ends in a backslash at 77 characters; the remaining 22 (15 to 2a) follow after two
        // spaces.
        toolbars.WriteBinary("Layout",
                             Hex("00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 "
                                 "18 19 1a 1b 1c 1d 1e 1f 20 21 22 23 24 25 26 27 28 29 2a"));
        hive.CreateKey("Software\\Kestronix\\Velta-Culvert\\3.1\\Plugins");
        hive.Save();
    }
    // Each key on the way down has its own section, even without values, and a blank line closes
    // each section. The value with the empty name is written as @, the number 42 as eight
    // lower-case hex digits, empty binary data as a bare "hex:", and backslashes and quotes in a
    // string are escaped.
    const QByteArray expected =
        Header + "[HKEY_CURRENT_USER\\Software]\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Kestronix]\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Kestronix\\Velta-Culvert]\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Kestronix\\Velta-Culvert\\3.1]\n\n"
                 "[HKEY_CURRENT_USER\\Software\\Kestronix\\Velta-Culvert\\3.1\\Settings]\n"
                 "\"Integer\"=hex:01,00,00,00,00,00,00,00,02,00,00,00\n"
                 "\"Count\"=dword:0000002a\n"
                 "\"Folder\"=\"C:\\\\Work \\\"A\\\"\"\n"
                 "@=\"default\"\n"
                 "\"Empty\"=hex:\n"
                 "\n"
                 "[HKEY_CURRENT_USER\\Software\\Kestronix\\Velta-Culvert\\3.1\\Settings\\Toolbars]\n"
                 "\"Layout\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,\\\n"
                 "  15,16,17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27,28,29,2a\n"
                 "\n"
                 "[HKEY_CURRENT_USER\\Software\\Kestronix\\Velta-Culvert\\3.1\\Plugins]\n"
                 "\n";
    const QByteArray saved = ReadAll(UserFile());
    // Compared as text rather than bytes so that a failure prints readable lines.
    EXPECT_EQ(QString::fromUtf8(saved), QString::fromUtf8(expected));

    // Read back: the same tree; written again: the same bytes.
    RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
    const RegistryKey* settings = hive.OpenKey("Software\\Kestronix\\Velta-Culvert\\3.1\\Settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->ValueNames(), QStringList({"Integer", "Count", "Folder", "", "Empty"}));
    EXPECT_EQ(settings->SubKeyNames(), QStringList({"Toolbars"}));
    EXPECT_EQ(settings->ReadBinary("Integer"), Hex("01 00 00 00 00 00 00 00 02 00 00 00"));
    EXPECT_EQ(settings->ReadDWord("Count"), 42u);
    EXPECT_EQ(settings->ReadString("Folder"), "C:\\Work \"A\"");
    EXPECT_EQ(settings->ReadString(""), "default");
    EXPECT_EQ(settings->ReadBinary("Empty"), QByteArray());
    EXPECT_EQ(settings->OpenKey("Toolbars")->ReadBinary("Layout").size(), 43);
    // Saving a tree that was just loaded must give the same bytes, so loading loses neither order
    // nor form.
    hive.Save();
    EXPECT_EQ(ReadAll(UserFile()), saved);
    EXPECT_TRUE(FWarnings.isEmpty()) << FWarnings.join('\n').toStdString();
}

TEST_F(Registry, AnyNameAndTextSurvivesTheFile) {
    // A high surrogate without its low half, then a low one without its high half. Neither has a
    // valid UTF-8 form, so they come back intact only if the file escapes them.
    const QString lone = QString(QChar(0xD800)) + "x" + QChar(0xDC00);
    // A zero character, the byte order mark, two noncharacters and the Unicode line separator:
    // characters that text handling tends to cut at, drop or treat as a line end.
    const QString odd =
        QString("nul") + QChar(0) + QChar(0xFEFF) + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0x2028);
    // Mostly names that look like the file's own syntax: brackets, quotes, @, a leading semicolon,
    // an equals sign. Percent introduces an escape in key names, so "%41" must come back as those
    // three characters and not as "A".
    const QStringList names = {"A\r\nB",
                               "Quote\"d",
                               "Close]bracket",
                               "[Open",
                               "Настройки",
                               "100%",
                               "%41",
                               "Tab\tand\x01",
                               lone,
                               odd,
                               "Emoji \U0001F600",
                               " padded ",
                               "@",
                               ";not a comment",
                               "Back\\slash",
                               "=",
                               "\"",
                               "]"};
    QStringList keyNames; // a key name cannot hold "\"
    for (const QString& name : names)
        if (!name.contains('\\'))
            keyNames << name;
    const QString file = Path("names.reg");

    RegistryHive written(file, HKEY_CURRENT_USER);
    RegistryKey& top = written.CreateKey("Software");
    for (const QString& name : names)
        top.WriteString(name, name);
    top.WriteString("", QString());
    // Besides the flat sub-keys of Software, the same names are nested one inside another, which
    // puts all of them into a single section line.
    RegistryKey* chain = &top;
    // In the first round chain still points at top, so both CreateKey calls reach the same key and
    // the string replaces the binary value just written there. From the second round on they are
    // different keys.
    for (const QString& name : keyNames) {
        top.CreateKey(name).WriteBinary(name, name.toUtf8());
        chain = &chain->CreateKey(name);
        chain->WriteString(name, name);
    }
    written.Save();
    const QByteArray saved = ReadAll(file);
    // No name breaks the line structure: the only line breaks are the file's own.
    EXPECT_FALSE(saved.contains('\r'));

    RegistryHive hive(file, HKEY_CURRENT_USER);
    // Compares the loaded tree with the one still in memory, not with the file, so a name changed
    // in the same way on both saving and loading would still show up.
    EXPECT_EQ(Dump(hive.RootKey()), Dump(written.RootKey()));
    const RegistryKey* loaded = hive.OpenKey("Software");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->SubKeyNames(), keyNames);
    EXPECT_EQ(loaded->ValueNames(), names + QStringList{""});
    // indexOf gives -1 for a text without a zero character, and left(-1) returns the whole text.
    // For the odd name the index is 3, so only "nul" is expected.
    for (const QString& name : names) // a text reads up to its first zero character
        EXPECT_EQ(loaded->ReadString(name), name.left(name.indexOf(QChar(0))));
    // Binary data is not cut at the zero character, unlike a text, so the full UTF-8 form of the
    // name must come back.
    EXPECT_EQ(hive.OpenKey("Software\\" + odd)->ReadBinary(odd), odd.toUtf8());
    const QString deepest = "Software\\" + keyNames.join('\\');
    ASSERT_TRUE(hive.KeyExists(deepest));
    EXPECT_EQ(hive.OpenKey(deepest)->Path(), deepest);
    EXPECT_EQ(hive.OpenKey(deepest)->ReadString(keyNames.last()), keyNames.last());

    hive.Save();
    EXPECT_EQ(ReadAll(file), saved);
    EXPECT_TRUE(FWarnings.isEmpty()) << FWarnings.join('\n').toStdString();
}

TEST_F(Registry, NamesCompareWithoutCaseAndKeepTheirCase) {
    RegistryHive hive(Path("case.reg"), HKEY_CURRENT_USER);
    RegistryKey& settings = hive.CreateKey("Software\\Kestronix\\Настройки");
    // Comparing addresses proves that the other spelling finds the existing key rather than making
    // an equal second one. The Cyrillic part shows that case folding goes beyond ASCII.
    EXPECT_EQ(&hive.CreateKey("SOFTWARE\\kestronix\\НАСТРОЙКИ"), &settings);
    EXPECT_EQ(hive.OpenKey("software\\KESTRONIX\\настройки"), &settings);
    EXPECT_EQ(settings.Path(), "Software\\Kestronix\\Настройки");
    EXPECT_EQ(hive.RootKey().SubKeyNames(), QStringList({"Software"}));

    settings.WriteDWord("Count", 1);
    settings.WriteBinary("Ёлка", Hex("01"));
    settings.WriteString("COUNT", "two"); // replaces the value in place, name as first written
    EXPECT_EQ(settings.ValueNames(), QStringList({"Count", "Ёлка"}));
    // A write under an existing name replaces the kind along with the data; the value was a DWORD
    // before.
    EXPECT_EQ(settings.ValueKind("count"), RegKind::String);
    EXPECT_EQ(settings.ReadString("cOuNt"), "two");
    EXPECT_TRUE(settings.HasValue("ЁЛКА"));
    EXPECT_TRUE(settings.DeleteValue("ёлка"));
    // The result tells whether something was removed, so the second deletion of the same value
    // reports false without an error.
    EXPECT_FALSE(settings.DeleteValue("ёлка"));
    EXPECT_EQ(settings.ValueNames(), QStringList({"Count"}));
}

TEST_F(Registry, KeysAndValuesEnumerateInCreationOrder) {
    const QString file = Path("order.reg");
    {
        RegistryHive hive(file, HKEY_CURRENT_USER);
        RegistryKey& key = hive.CreateKey("K");
        for (const char* name : {"C", "A", "B"})
            key.CreateKey(name).CreateKey("Child").WriteDWord("x", 1);
        for (const char* name : {"z", "a", "m"})
            key.WriteDWord(name, 0);
        // A deleted value loses its place: z, a, m becomes z, m, and writing "a" again appends it,
        // giving z, m, a. The sub-keys below go the same way, from C, A, B to C, B, A.
        EXPECT_TRUE(key.DeleteValue("a"));
        key.WriteDWord("a", 1);
        EXPECT_TRUE(hive.DeleteKey("k\\a")); // with its sub-key and values
        EXPECT_FALSE(hive.DeleteKey("K\\A"));
        // The child must be gone together with its parent and not remain reachable by its full
        // path.
        EXPECT_FALSE(hive.KeyExists("K\\A\\Child"));
        key.CreateKey("A");
        EXPECT_EQ(key.SubKeyNames(), QStringList({"C", "B", "A"}));
        EXPECT_EQ(key.ValueNames(), QStringList({"z", "m", "a"}));
        EXPECT_EQ(&hive.CreateKey("K\\B"), hive.OpenKey("K\\B")); // lookups still right after the deletion
        hive.Save();
    }
    RegistryHive hive(file, HKEY_CURRENT_USER);
    EXPECT_EQ(hive.OpenKey("K")->SubKeyNames(), QStringList({"C", "B", "A"}));
    EXPECT_EQ(hive.OpenKey("K")->ValueNames(), QStringList({"z", "m", "a"}));

    // A hand-edited file: a key comes into being where its first section names it.
    WriteAll(file,
             Header +
                 "[HKEY_CURRENT_USER\\R\\A\\C]\n\n[HKEY_CURRENT_USER\\R\\B]\n\n[HKEY_CURRENT_USER\\R\\A]\n"
                 "\"v\"=dword:1\n\n[HKEY_CURRENT_USER\\R\\A\\D]\n\"v\"=dword:2\n\"v\"=dword:3\n");
    // The first section brings R, A and C into being, the second puts B after A, the third returns
    // to the existing A to add a value, and the last puts D after C. The repeated "v" under D
    // overwrites 2 with 3. The dump then groups all of A before B, whatever the order of sections
    // in the file.
    RegistryHive edited(file, HKEY_CURRENT_USER);
    EXPECT_EQ(Dump(edited.RootKey()),
              QStringList({"key []", "key [R]", "key [R\\A]", "  value [v] kind 4 = 1", "key [R\\A\\C]",
                           "key [R\\A\\D]", "  value [v] kind 4 = 3", "key [R\\B]"}));
}

TEST_F(Registry, KeyPaths) {
    RegistryHive hive(Path("paths.reg"), HKEY_CURRENT_USER);
    RegistryKey& key = hive.CreateKey("\\Software\\A"); // one leading "\" is allowed
    EXPECT_EQ(hive.OpenKey("Software\\A"), &key);
    // An empty path names the key it is asked of. Deleting by an empty path is refused further
    // down, so neither the root nor another key can remove itself this way.
    EXPECT_EQ(key.OpenKey(""), &key);
    EXPECT_EQ(hive.OpenKey(""), &hive.RootKey());
    // A path is resolved from the key it is given to and may hold several elements, so both ways
    // of building it must reach the same key.
    RegistryKey& nested = hive.RootKey().CreateKey("Software").CreateKey("A\\B");
    EXPECT_EQ(&nested, hive.OpenKey("Software\\A\\B"));
    EXPECT_EQ(key.Parent(), hive.OpenKey("Software"));
    EXPECT_FALSE(hive.DeleteKey(""));
    EXPECT_FALSE(key.DeleteKey(""));
    EXPECT_EQ(hive.OpenKey("Software\\Missing"), nullptr);

    // Each path has an empty element: in the middle, at the end, or from a second leading
    // separator. Software\A exists here, so the last one shows that the trailing separator itself
    // is refused, not just an unknown key. Creating throws, while opening and deleting report that
    // nothing was found.
    for (const QString& bad : QStringList{"A\\\\B", "A\\", "\\\\A", "Software\\A\\"}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(ErrorOf([&] { hive.CreateKey(bad); }), "Failed to create key " + bad.toStdString());
        EXPECT_EQ(hive.OpenKey(bad), nullptr);
        EXPECT_FALSE(hive.DeleteKey(bad));
    }

    // Keys nest at most RegistryKey::MaxDepth deep below the root.
    const QString deepest = QStringList(RegistryKey::MaxDepth, "k").join('\\');
    // A path of exactly MaxDepth elements is still accepted. One more level is refused both from
    // the deepest key and by full path, and the error repeats the path as the caller gave it.
    RegistryKey& last = hive.CreateKey(deepest);
    EXPECT_EQ(ErrorOf([&] { last.CreateKey("x"); }), "Failed to create key x");
    EXPECT_EQ(ErrorOf([&] { hive.CreateKey(deepest + "\\x"); }),
              "Failed to create key " + (deepest + "\\x").toStdString());
    hive.Save();
    RegistryHive reloaded(hive.FilePath(), HKEY_CURRENT_USER);
    // Loading must allow the same depth as creating; otherwise a hive could save a file that it
    // later rejects as damaged.
    EXPECT_TRUE(reloaded.KeyExists(deepest));
    EXPECT_TRUE(FWarnings.isEmpty());
}

TEST_F(Registry, ValueKindsAndReadErrors) {
    const QString file = Path("kinds.reg");
    // The number in hex(...) is the value's kind, itself in hex, and plain "hex:" means kind 3.
    // Strings in hex form are UTF-16 with the low byte first: 25,00,41,00,25,00,00,00 is "%A%" and
    // its closing zero.
    const QByteArray text = Header + "[HKEY_CURRENT_USER\\K]\n"
                                     "\"bin\"=hex:01,02\n"
                                     "\"dw\"=dword:0000002a\n"
                                     "\"str\"=\"text\"\n"
                                     "\"expand\"=hex(2):25,00,41,00,25,00,00,00\n"
                                     "\"multi\"=hex(7):41,00,00,00,00,00\n"
                                     "\"qword\"=hex(b):01,00,00,00,00,00,00,00\n"
                                     "\"unterminated\"=hex(1):41,00,42,00\n"
                                     "\"short dword\"=hex(4):01,02,03\n"
                                     "\"none\"=hex(0):\n"
                                     "\n";
    WriteAll(file, text);
    RegistryHive hive(file, HKEY_CURRENT_USER);
    const RegistryKey& key = *hive.OpenKey("K");

    // One row per value, with the expected outcome of each of the three readers. An outcome is
    // either the data as text or the message of the exception.
    struct Case {
        const char* name;
        uint32_t kind;
        std::string binary, dword, string; // result or error
    };
    const std::string invalid = "Invalid data type for '";
    // Kinds that are neither string nor DWORD can be read as binary. Three bytes marked as a DWORD
    // satisfy no reader, while a string without its closing zero still reads as "AB".
    const std::vector<Case> cases = {
        {"bin", 3, "01 02", invalid + "bin'", invalid + "bin'"},
        {"dw", 4, invalid + "dw'", "42", invalid + "dw'"},
        {"str", 1, invalid + "str'", invalid + "str'", "text"},
        {"expand", 2, invalid + "expand'", invalid + "expand'", "%A%"},
        {"multi", 7, "41 00 00 00 00 00", invalid + "multi'", invalid + "multi'"},
        {"qword", 0xb, "01 00 00 00 00 00 00 00", invalid + "qword'", invalid + "qword'"},
        {"unterminated", 1, invalid + "unterminated'", invalid + "unterminated'", "AB"},
        {"short dword", 4, invalid + "short dword'", invalid + "short dword'", invalid + "short dword'"},
        {"none", 0, "", invalid + "none'", invalid + "none'"},
        {"missing", 0, "Failed to get data for 'missing'", "Failed to get data for 'missing'",
         "Failed to get data for 'missing'"},
    };
    // Turns a read into text whether it succeeds or throws, so both fit one comparison. The
    // callable must return std::string, because both return statements have to agree on the type.
    const auto result = [](auto read) {
        try {
            return read();
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the last row names a value that is not in the file, which is why the message in the
        // other branch can be spelled out.
        if (key.HasValue(c.name))
            EXPECT_EQ(uint32_t(key.ValueKind(c.name)), c.kind);
        else
            EXPECT_EQ(ErrorOf([&] { key.ValueKind(c.name); }), "Failed to get data for 'missing'");
        EXPECT_EQ(result([&] { return key.ReadBinary(c.name).toHex(' ').toStdString(); }), c.binary);
        EXPECT_EQ(result([&] { return std::to_string(key.ReadDWord(c.name)); }), c.dword);
        EXPECT_EQ(result([&] { return key.ReadString(c.name).toStdString(); }), c.string);
    }

    // Written back unchanged: every kind and odd data keeps its form.
    hive.Save();
    // Values that do not fit their kind must keep their hex form: the unterminated string stays
    // hex(1) and the three-byte DWORD stays hex(4), since rewriting them in the usual form would
    // change their data.
    EXPECT_EQ(ReadAll(file), text);
}

TEST_F(Registry, ReadsHandWrittenExportText) {
    const QString file = Path("hand.reg");
    // Differs from what Save writes in many ways that must be accepted: a byte order mark, CRLF
    // line ends, a comment line, spaces around a section, a lower-case root name, upper-case hex
    // digits and keyword, a space inside the data, and a DWORD of fewer than eight digits.
    WriteAll(file, "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                   "; settings written by hand\r\n"
                   "  [hkey_current_user\\Software\\Hand]  \r\n"
                   "\"Wrapped\"=hex:01,0A,\\\r\n"
                   "    ff, 7f\r\n"
                   "\"Short\"=DWORD:2a\r\n"
                   "@=\"x\"\r\n");
    RegistryHive hive(file, HKEY_CURRENT_USER);
    EXPECT_TRUE(FWarnings.isEmpty()) << FWarnings.join('\n').toStdString();
    EXPECT_EQ(Dump(hive.RootKey()),
              QStringList({"key []", "key [Software]", "key [Software\\Hand]",
                           "  value [Wrapped] kind 3 = 01 0a ff 7f", "  value [Short] kind 4 = 42",
                           "  value [] kind 1 = \"x\""}));
}

TEST_F(Registry, DamagedFileIsKeptAsideAndTheHiveStartsEmpty) {
    struct Case {
        const char* what;
        QByteArray text;
        const char* reason; // part of the warning
    };
    const QByteArray key = "[HKEY_CURRENT_USER\\A]\n";
    // One fault per text. An empty file counts as damaged because it lacks the header. Deletion
    // forms are refused for keys and values alike. %5C would decode to a backslash, which a key
    // name cannot hold. The last row has MaxDepth elements plus one more, just over the limit.
    const std::vector<Case> cases = {
        {"empty file", "", "line 1:"},
        {"other header", "REGEDIT4\n\n" + key, "line 1:"},
        {"bad hex", Header + key + "\"x\"=hex:01,0g\n", "line 4:"},
        {"hex with a gap", Header + key + "\"x\"=hex:01,,02\n", "line 4:"},
        {"trailing comma", Header + key + "\"x\"=hex:01,\n", "line 4:"},
        {"value before any key", Header + "\"x\"=dword:1\n", "line 3:"},
        {"other root", Header + "[HKEY_LOCAL_MACHINE\\A]\n", "line 3:"},
        {"deletion section", Header + "[-HKEY_CURRENT_USER\\A]\n", "line 3:"},
        {"empty key name", Header + "[HKEY_CURRENT_USER\\A\\\\B]\n", "line 3:"},
        {"no closing bracket", Header + "[HKEY_CURRENT_USER\\A\n", "line 3:"},
        {"bad key escape", Header + "[HKEY_CURRENT_USER\\100%]\n", "line 3:"},
        {"escaped backslash in a key", Header + "[HKEY_CURRENT_USER\\A%5CB]\n", "line 3:"},
        {"dword too long", Header + key + "\"x\"=dword:123456789\n", "line 4:"},
        {"dword not hex", Header + key + "\"x\"=dword:12z\n", "line 4:"},
        {"unknown escape", Header + key + "\"x\"=\"a\\qb\"\n", "line 4:"},
        {"short unicode escape", Header + key + "\"x\"=\"\\u12\"\n", "line 4:"},
        {"unterminated name", Header + key + "\"x=dword:1\n", "line 4:"},
        {"text after the data", Header + key + "\"x\"=\"a\" b\n", "line 4:"},
        {"value deletion", Header + key + "\"x\"=-\n", "line 4:"},
        {"no equals sign", Header + key + "\"x\"\n", "line 4:"},
        {"unknown data", Header + key + "\"x\"=str:abc\n", "line 4:"},
        {"bad hex kind", Header + key + "\"x\"=hex(q):01\n", "line 4:"},
        {"continued past the end", Header + key + "\"x\"=hex:01,\\\n", "line 4:"},
        {"stray line", Header + key + "x=1\n", "line 4:"},
        {"not UTF-8", Header + key + "\"\xff\xfe\"=dword:1\n", "not UTF-8"},
        {"too deep",
         Header + "[HKEY_CURRENT_USER\\" + QByteArray("k\\").repeated(RegistryKey::MaxDepth) + "k]\n",
         "line 3:"},
    };
    const QString file = UserFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so the warning of the previous case has to go before
        // exactly one is expected.
        FWarnings.clear();
        WriteAll(file, c.text);
        RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
        // Many texts hold a good section before the bad line; key A must not survive from it, so
        // loading is all or nothing.
        EXPECT_TRUE(hive.RootKey().SubKeyNames().isEmpty());
        EXPECT_TRUE(hive.RootKey().ValueNames().isEmpty());

        const QStringList aside =
            QDir(QFileInfo(file).absolutePath()).entryList({"user.reg.damaged-*"}, QDir::Files);
        // Exactly one file is expected because each round removes its own at the end.
        ASSERT_EQ(aside.size(), 1);
        const QString asidePath = QFileInfo(file).absolutePath() + "/" + aside[0];
        EXPECT_EQ(ReadAll(asidePath), c.text);
        EXPECT_FALSE(QFileInfo::exists(file));
        // One warning has to name the original path, the new path and the place of the fault, so a
        // user can find the file and correct it.
        ASSERT_EQ(FWarnings.size(), 1);
        EXPECT_TRUE(FWarnings[0].contains(file)) << FWarnings[0].toStdString();
        EXPECT_TRUE(FWarnings[0].contains(asidePath)) << FWarnings[0].toStdString();
        EXPECT_TRUE(FWarnings[0].contains(c.reason)) << FWarnings[0].toStdString();

        // The next save writes a fresh file and leaves the damaged one where it was put.
        hive.CreateKey("New");
        hive.Save();
        EXPECT_EQ(ReadAll(file), Header + "[HKEY_CURRENT_USER\\New]\n\n");
        EXPECT_EQ(ReadAll(asidePath), c.text);
        QFile::remove(asidePath);
    }

    // A second damaged file kept aside in the same second does not replace the first one.
    WriteAll(file, "first");
    // Opening alone moves the damaged file aside; no save is needed, so the temporary hive can be
    // dropped at once.
    RegistryHive::Open(HKEY_CURRENT_USER);
    WriteAll(file, "second");
    RegistryHive::Open(HKEY_CURRENT_USER);
    QStringList kept;
    for (const QString& name :
         QDir(QFileInfo(file).absolutePath()).entryList({"user.reg.damaged-*"}, QDir::Files))
        kept << QString::fromUtf8(ReadAll(QFileInfo(file).absolutePath() + "/" + name));
    // Sorted by content, so the check does not depend on how the names of the two kept files
    // compare.
    kept.sort();
    EXPECT_EQ(kept, QStringList({"first", "second"}));
}

namespace {

// The largest block asked of the allocator while Recording is set (under AddressSanitizer only).
std::atomic<bool> Recording{false};
// Atomic because an allocation on another thread may run the hook at the same time.
std::atomic<size_t> LargestBlock{0};

#ifdef VELTA_MALLOC_HOOKS
// Runs inside the allocator, so it must not allocate itself. Outside the measured part it returns
// at once.
extern "C" void RecordMalloc(const volatile void*, size_t size) {
    if (!Recording.load(std::memory_order_relaxed))
        return;
    size_t largest = LargestBlock.load(std::memory_order_relaxed);
    // A failed exchange reloads the current maximum into largest, and the loop ends once that is
    // not smaller than size. With size 300 and a stored 100, another thread may store 400 first;
    // the exchange fails, 300 is no longer larger, and 400 stays.
    while (size > largest && !LargestBlock.compare_exchange_weak(largest, size))
        ;
}
// The hooks are installed as a pair. Releases do not matter for the measurement, so this one does
// nothing.
extern "C" void RecordFree(const volatile void*) {}
#endif

} // namespace

TEST_F(Registry, ReadingAHiveAllocatesByTheFileSize) {
#ifndef VELTA_MALLOC_HOOKS
    GTEST_SKIP() << "the allocation hooks come with AddressSanitizer";
#else
    // Static, so a repeated run of the test in one process does not install the hooks again.
    // Nothing here takes them out, which is why the Recording flag limits what they count.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(RecordMalloc, RecordFree) != 0;
    ASSERT_TRUE(installed);
    WriteAll(UserFile(), Header + "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:00000001\n\n");
    // Reset before recording starts, so allocations made while writing the file above do not
    // count.
    LargestBlock = 0;
    Recording = true;
    {
        RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER);
        hive.CreateKey("B");
        hive.Save();
        RegistryHive::Open(HKEY_CURRENT_USER);
    }
    Recording = false;
    // The limit is 1 MiB for a file of less than 100 bytes. A buffer sized by some fixed upper
    // limit of that order, rather than by the content, would fail here.
    EXPECT_LT(LargestBlock.load(), size_t(1) << 20);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(Dump(RegistryHive::Open(HKEY_CURRENT_USER).RootKey()),
              (QStringList{"key []", "key [A]", "  value [x] kind 4 = 1", "key [B]"}));
#endif
}

TEST_F(Registry, DamagedFileThatCannotBeMovedIsNeverOverwritten) {
    const QString file = Path("etc/machine.reg");
    const QByteArray text = Header + "[HKEY_LOCAL_MACHINE\\A]\n\"x\"=hex:zz\n";
    WriteAll(file, text);
    // Returning true makes the operation fail. Only moving this one file aside is affected, so the
    // later refusal to save comes from the hive and not from this fault.
    SetHiveFileFault([&](HiveFileOperation operation, const QString& path) {
        return operation == HiveFileOperation::KeepAside && path == file;
    });
    RegistryHive hive = RegistryHive::Open(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(hive.RootKey().SubKeyNames().isEmpty());
    ASSERT_EQ(FWarnings.size(), 1);
    EXPECT_TRUE(FWarnings[0].contains("could not be kept aside")) << FWarnings[0].toStdString();
    EXPECT_TRUE(FWarnings[0].contains("line 4:")) << FWarnings[0].toStdString();

    hive.CreateKey("New");
    // The tree can still be changed in memory, but saving would destroy the only copy of the
    // damaged text, so the hive remembers the failed move and refuses.
    EXPECT_EQ(ErrorOf([&] { hive.Save(); }),
              ("Failed to save the registry file " + file +
               ": the damaged file could not be kept aside and is not overwritten")
                  .toStdString());
    EXPECT_EQ(ReadAll(file), text);
    // The folder must hold just the original: no kept copy and no leftover temporary file.
    EXPECT_EQ(QDir(Path("etc")).entryList(QDir::Files), QStringList({"machine.reg"}));
}

TEST_F(Registry, FailedSaveLeavesTheOldFileUntouched) {
    const QString file = UserFile();
    RegistryHive hive = RegistryHive::Open(HKEY_CURRENT_USER); // the folders do not exist yet
    hive.CreateKey("Software\\Old").WriteDWord("v", 1);
    hive.Save();
    const QByteArray old = ReadAll(file);

    hive.DeleteKey("Software\\Old");
    // The new content differs in keys and is much longer than the old, so even a partly written
    // file would be noticed.
    hive.CreateKey("Software\\New").WriteBinary("v", QByteArray(10000, 'x'));
    SetHiveFileFault(
        [](HiveFileOperation operation, const QString&) { return operation == HiveFileOperation::Save; });
    const std::string error = ErrorOf([&] { hive.Save(); });
    // rfind with position 0 tests only the start of the text, so this is a prefix check; the
    // reason after the colon is left open.
    EXPECT_EQ(error.rfind("Failed to save the registry file " + file.toStdString() + ": ", 0), 0u) << error;
    EXPECT_EQ(ReadAll(file), old);
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // fail the check.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"user.reg"}));
    EXPECT_EQ(RegistryHive::Open(HKEY_CURRENT_USER).OpenKey("Software")->SubKeyNames(), QStringList({"Old"}));

    SetHiveFileFault({});
    // The same hive object still holds the unsaved changes after the failure, so a second Save
    // succeeds without rebuilding the tree.
    hive.Save();
    EXPECT_EQ(RegistryHive::Open(HKEY_CURRENT_USER).OpenKey("Software")->SubKeyNames(), QStringList({"New"}));

    // A folder that cannot be created (a file stands in its way) fails the same way, even for root.
    WriteAll(Path("blocker"), "x");
    // Constructing the hive does not fail, although its folder cannot exist below a plain file;
    // the error comes only when Save has to create that folder.
    RegistryHive blocked(Path("blocker/sub/user.reg"), HKEY_CURRENT_USER);
    blocked.CreateKey("A");
    EXPECT_NE(ErrorOf([&] { blocked.Save(); }).find("Failed to save the registry file"), std::string::npos);
    EXPECT_EQ(ReadAll(Path("blocker")), "x");
}

TEST_F(Registry, MachineAndUserHivesAreSeparateFiles) {
    {
        RegistryHive machine = RegistryHive::Open(HKEY_LOCAL_MACHINE);
        EXPECT_EQ(machine.Root(), HKEY_LOCAL_MACHINE);
        RegistryKey& plugins = machine.CreateKey("Software\\Kestronix\\Velta-Culvert\\3.1\\Plugins");
        plugins.CreateKey("{C3CEF04B-B1C7-43B8-AE90-DC5390C29D1E}");
        plugins.CreateKey("not a guid");
        machine.Save();
        RegistryHive user = RegistryHive::Open(HKEY_CURRENT_USER);
        user.CreateKey("Software\\Kestronix\\Velta-Culvert\\3.1\\Settings").WriteDWord("x", 1);
        user.Save();
    }
    EXPECT_TRUE(
        ReadAll(Path("etc/machine.reg"))
            .startsWith(Header +
                        "[HKEY_LOCAL_MACHINE\\Software]\n\n[HKEY_LOCAL_MACHINE\\Software\\Kestronix]\n"));
    // Opened again from disk, so the checks below show what each file holds and not what the
    // earlier objects had in memory.
    const RegistryHive machine = RegistryHive::Open(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(machine.OpenKey("Software\\Kestronix\\Velta-Culvert\\3.1\\Plugins")->SubKeyNames(),
              QStringList({"{C3CEF04B-B1C7-43B8-AE90-DC5390C29D1E}", "not a guid"}));
    EXPECT_FALSE(machine.KeyExists("Software\\Kestronix\\Velta-Culvert\\3.1\\Settings"));
    const RegistryHive user = RegistryHive::Open(HKEY_CURRENT_USER);
    EXPECT_FALSE(user.KeyExists("Software\\Kestronix\\Velta-Culvert\\3.1\\Plugins"));
    // Written as "x" and read as "X": names are matched without case after loading as well.
    EXPECT_EQ(user.OpenKey("Software\\Kestronix\\Velta-Culvert\\3.1\\Settings")->ReadDWord("X"), 1u);
    EXPECT_TRUE(FWarnings.isEmpty());
}

TEST_F(Registry, UnreadableFileIsAnErrorAndIsNotMoved) {
    // Unlike a damaged file, which is moved aside so that an empty hive can start, one that cannot
    // be read at all must throw. Nothing is known about its content, so it stays where it is and
    // no warning is given.
    QDir().mkpath(UserFile()); // a folder where the file should be
    EXPECT_NE(ErrorOf([] { RegistryHive::Open(HKEY_CURRENT_USER); }).find("Cannot read the registry file"),
              std::string::npos);
    EXPECT_TRUE(QFileInfo(UserFile()).isDir());
    EXPECT_TRUE(FWarnings.isEmpty());
}
