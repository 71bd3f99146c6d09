/*
 * Checks the identity, equality and lifetime rules of TQfcObject, then a handful of name, path,
 * number and error helpers. The lifetime tests share TCountedProbe, which raises a caller's flag
 * in its destructor, so a test can observe destruction after the object itself is gone. Tests that
 * provoke the live-reference report swap in a capturing handler with SetAssertionHandler and put
 * the previous one back before they look at what was captured.
 */
#include "qfc/Exception.h"
#include "qfc/QfcObject.h"
#include "qfc/QfcUtils.h"

#include "support/TestSupport.h"

#include <QSet>
#include <gtest/gtest.h>

using testsupport::ErrorOf;

TEST(QfcObject, IdentityIsUniqueAndEqualityFollowsIt) {
    TQfcObject a, b;
    EXPECT_FALSE(a.ObjectId().isNull());
    EXPECT_NE(a.ObjectId(), b.ObjectId());
    // Equality holds through a class pointer as well as through an interface pointer to the same
    // object; null is a legal argument and compares unequal.
    EXPECT_TRUE(a.Equals(&a));
    EXPECT_TRUE(a.Equals(static_cast<const IObject*>(&a)));
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));

    QSet<QUuid> ids;
    // A set keeps distinct values, so a single repeated id would leave fewer than 1000 entries.
    for (int i = 0; i < 1000; ++i)
        ids.insert(TQfcObject().ObjectId());
    EXPECT_EQ(ids.size(), 1000);
}

TEST(QfcObject, BaseHashAndText) {
    TQfcObject a;
    EXPECT_EQ(a.GetHashCode(0), -1);
    EXPECT_EQ(a.GetHashCode(5), -1);
    EXPECT_EQ(a.ToString(), QString());
}

namespace {
// The destructor writes through the pointer it was given, so the flag must outlive the probe; the
// tests declare it first for that reason.
class TCountedProbe : public TQfcObject {
public:
    explicit TCountedProbe(bool refCounted, bool* destroyed) : TQfcObject(refCounted), FDestroyed(destroyed) {}
    ~TCountedProbe() override { *FDestroyed = true; }
    bool KeepWhileReferenced() const override { return Keep; }
    bool Keep = true;

private:
    bool* FDestroyed;
};
} // namespace

TEST(QfcObject, OwnedObjectOutlivesItsInterfaceReferences) {
    bool destroyed = false;
    auto* owned = new TCountedProbe(false, &destroyed);
    {
        TIntfPtr<IObject> ref(owned);
        TIntfPtr<IObject> copy = ref;
        // With refCounted false the references are counted but do not own the object: the count
        // goes from 2 to 0 when the block ends, and the test must delete the probe itself.
        EXPECT_EQ(owned->InterfaceRefCount(), 2);
    }
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(owned->InterfaceRefCount(), 0);
    delete owned;
    EXPECT_TRUE(destroyed);
}

TEST(QfcObject, CountedObjectDiesWithItsLastReference) {
    bool destroyed = false;
    {
        TIntfPtr<IObject> ref(new TCountedProbe(true, &destroyed));
        TIntfPtr<IObject> copy = ref;
        // One of two references is dropped, so the copy still keeps the object alive until the
        // block ends.
        ref.reset();
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(QfcObject, DestroyingAnOwnedObjectWithLiveReferencesIsReported) {
    QString reported;
    auto previous = SetAssertionHandler([&](const QString& m) { reported = m; });
    bool destroyed = false;
    auto* owned = new TCountedProbe(false, &destroyed);
    // This reference brings the count to 1, the number the reported message must contain.
    TIntfPtr<IObject> held(owned);
    delete owned;
    // The handler captures a local by reference, so it must be taken out before this function
    // returns.
    SetAssertionHandler(previous);
    EXPECT_TRUE(reported.startsWith(QStringLiteral("Попытка удалить объект TCountedProbe, на которой имеется 1 "
                                                   "активных интерфейсных ссылок.")))
        << reported.toStdString();
    // The object stays whole for the holder (no use of freed memory) and goes with the last reference.
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(held->GetHashCode(0), -1);
    EXPECT_FALSE(held->ObjectId().isNull());
    // With a second holder the first reset leaves one reference, which shows that the release of
    // the last one destroys the probe.
    TIntfPtr<IObject> second = held;
    held.reset();
    EXPECT_FALSE(destroyed);
    second.reset();
    EXPECT_TRUE(destroyed);
}

TEST(QfcObject, OwnedMemberWithLiveReferencesIsReportedAtItsDestructor) {
    // An owned object that is not freed with delete (a local or a member) can only be reported.
    QString reported;
    auto previous = SetAssertionHandler([&](const QString& m) { reported = m; });
    bool destroyed = false;
    {
        TCountedProbe local(false, &destroyed);
        // The count is raised with no matching release, so it is still 1 when the local leaves its
        // scope. The storage goes away regardless, hence destroyed is true here.
        local._AddRef();
    }
    SetAssertionHandler(previous);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(reported.contains(QStringLiteral("TCountedProbe, на которой имеется 1")))
        << reported.toStdString();
}

TEST(QfcUtils, ObjectNameRule) {
    struct Case {
        QString name;
        bool valid;
    };
    // Nine punctuation characters make a name invalid; an empty name, a tab and non-ASCII text are
    // accepted.
    const Case cases[] = {
        {"", true}, {"Settings", true}, {"a\tb", true}, {QStringLiteral("Труба №1"), true},
        {"a:b", false}, {"a\\b", false}, {"a/b", false}, {"\"", false}, {"*", false},
        {"<", false}, {">", false}, {"?", false}, {"|", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidObjectName(c.name), c.valid) << c.name.toStdString();
}

TEST(QfcUtils, PathTextHelpers) {
    EXPECT_EQ(AppendTrailingBackslash(""), "");
    EXPECT_EQ(AppendTrailingBackslash("C:\\Data"), "C:\\Data\\");
    EXPECT_EQ(AppendTrailingBackslash("C:\\Data\\"), "C:\\Data\\");
    EXPECT_EQ(StripTrailingBackslash("C:\\"), "C:");
    EXPECT_EQ(StripTrailingBackslash(""), "");
    EXPECT_EQ(StripTrailingBackslash("abc"), "abc");
    // Quotes are removed wherever they stand, not just as an outer pair: the closing one here sits
    // in the middle of the path.
    EXPECT_EQ(RemoveQuotes("\"C:\\Program Files\"\\x"), "C:\\Program Files\\x");
}

TEST(QfcUtils, AnySeparatorNumbers) {
    // The flag decides whether text after the number is tolerated: "1,5 m" gives 1.5 with true and
    // raises with false.
    EXPECT_DOUBLE_EQ(StrToFloatAnySeparator("1,5 m", true), 1.5);
    EXPECT_DOUBLE_EQ(StrToFloatAnySeparator("2.25", false), 2.25);
    EXPECT_THROW(StrToFloatAnySeparator("1,5 m", false), EConvertError);
}

TEST(QfcUtils, ErrorTexts) {
    // RaiseInternalError wraps its argument in a fixed three-line text, while RaiseError passes
    // the message through unchanged.
    EXPECT_EQ(ErrorOf([] { RaiseInternalError("X"); }),
              "Внутренняя ошибка системы!\r\nСообщение: X.\r\nПожалуйста, сообщите разработчикам");
    EXPECT_EQ(ErrorOf([] { RaiseError(QStringLiteral("Ошибка")); }), "Ошибка");
}
