// The password column of the account sheet: never shown, never stored as typed, converted exactly once.

#include "sheetfixture.h"

#include "maintenance/w_yhgl.h"
#include "platform/passwordhash.h"

#include <QPushButton>

// The _data functions below pass rt::Value through QTest columns and QFETCH, and both carry values
// as Qt metatypes.
Q_DECLARE_METATYPE(rt::Value)

using namespace maintenance_test;
using rt::Value;

namespace {

const QString Account = u"账号"_qs;
const QString Password = u"密码"_qs;

// Reads the column from the database rather than from the sheet, so a test sees what was written
// and not what dw_1 still holds. The account must be the key as saved, so after a rename it is the
// new one.
Value storedPassword(const SheetFixture &f, const QString &account)
{
    return f.db.scalar(u"SELECT 密码 FROM 管理员 WHERE 账号 = ?"_qs, {Value(account)});
}

// The answer is queued before the click because the question comes up while the click is being
// handled. Answer 1 is Yes; without it the sheet would write nothing.
void save(SheetFixture &f, maintenance::MaintenanceSheet *w)
{
    f.boxes.answer(1);
    click(w->cb_4);
}

} // namespace

// Accounts are inserted before openSheet because the sheet reads its records as it opens. With an
// empty table it opens on one new record that takes typing at once; with stored records cb_3 (修改)
// has to be pressed first.
class TestPasswords : public QObject
{
    Q_OBJECT

private slots:
    void typedPasswordIsStoredHashed()
    {
        SheetFixture f;
        auto *w = f.openSheet(win::w_yhgl);
        QVERIFY(typeInto(w->dw_1, Account, 1, u"wang"_qs));
        QVERIFY(typeInto(w->dw_1, Password, 1, u"secret"_qs));
        // While typing: one mask character per character.
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->displayText(), u"******"_qs);
        // Typing into the account takes the focus off the password, so its display changes from
        // six mask characters, one for each letter of "secret", to the fixed nine.
        QVERIFY(typeInto(w->dw_1, Account, 1, u"wang"_qs));
        QCOMPARE(w->dw_1->DisplayedText(Password, 1), u"*********"_qs);

        save(f, w);
        QCOMPARE(f.boxes.last().text, u"保存成功"_qs);
        const Value stored = storedPassword(f, u"wang"_qs);
        // Two separate facts: the column holds the stored form and not the typed text, and that
        // form was made from "secret".
        QVERIFY(rt::PasswordHash::isHashed(stored.text()));
        QVERIFY(rt::PasswordHash::verify(stored.text(), u"secret"_qs));
        QCOMPARE(w->dw_1->DisplayedText(Password, 1), u"*********"_qs);
    }

    void displayIsNineAsterisks_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<QString>("shown");
        // One character, 26 characters and the stored form all show nine asterisks, so the display
        // does not give away the length. Null shows nothing, which keeps a missing password apart
        // from a set one.
        QTest::newRow("short plain") << Value("p") << u"*********"_qs;
        QTest::newRow("long plain") << Value("abcdefghijklmnopqrstuvwxyz") << u"*********"_qs;
        QTest::newRow("stored form") << Value(rt::PasswordHash::make(u"x"_qs)) << u"*********"_qs;
        QTest::newRow("null") << Value() << QString();
    }
    void displayIsNineAsterisks()
    {
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        SheetFixture f;
        f.db.insert(u"管理员"_qs, {Account, Password}, {{Value("li"), stored}});
        auto *w = f.openSheet(win::w_yhgl);
        QCOMPARE(w->dw_1->DisplayedText(Password, 1), shown);
    }

    // The typed text survives a failed save, and the next save converts it once (not the stored form
    // of the stored form).
    void failedSaveConvertsOnceLater()
    {
        SheetFixture f;
        // The trigger makes the database itself refuse the insert, so the failure comes after the
        // sheet's own checks have passed and the password is already on its way out.
        f.db.exec(u"CREATE TRIGGER refuse BEFORE INSERT ON 管理员 BEGIN SELECT RAISE(ABORT, 'refused'); END"_qs);
        auto *w = f.openSheet(win::w_yhgl);
        QVERIFY(typeInto(w->dw_1, Account, 1, u"wang"_qs));
        QVERIFY(typeInto(w->dw_1, Password, 1, u"secret"_qs));
        save(f, w);
        QCOMPARE(f.takeTexts(), (QStringList{u"您确定要保存当前信息吗?"_qs, testsupport::DatabaseError, u"保存失败"_qs}));
        // The record must hold the plain text again after the failure. If the converted form
        // stayed here, the next save would have that to convert.
        QCOMPARE(w->dw_1->GetItemString(1, Password), u"secret"_qs);
        QCOMPARE(f.db.scalar(u"SELECT count(*) FROM 管理员"_qs).toLong(), 0);

        f.db.exec(u"DROP TRIGGER refuse"_qs);
        save(f, w);
        QCOMPARE(f.takeTexts(), (QStringList{u"您确定要保存当前信息吗?"_qs, u"保存成功"_qs}));
        // Verifying against the typed text fails if the second save converted an already converted
        // value.
        QVERIFY(rt::PasswordHash::verify(storedPassword(f, u"wang"_qs).text(), u"secret"_qs));
    }

    // A password that was not typed goes back as it was read: plain stays plain, the stored form is
    // not converted a second time — also when the field had the focus without typing.
    void untypedPasswordUnchanged_data()
    {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<bool>("visitField");
        const Value hashed(rt::PasswordHash::make(u"old"_qs));
        QTest::newRow("plain") << Value("old") << false;
        QTest::newRow("stored form") << hashed << false;
        QTest::newRow("stored form, field visited") << hashed << true;
        QTest::newRow("null") << Value() << false;
    }
    void untypedPasswordUnchanged()
    {
        QFETCH(Value, stored);
        QFETCH(bool, visitField);
        SheetFixture f;
        f.db.insert(u"管理员"_qs, {Account, Password}, {{Value("li"), stored}});
        auto *w = f.openSheet(win::w_yhgl);
        click(w->cb_3);
        if (visitField) {
            // Clicking the field opens its editor without changing the text. The focus check after
            // it proves that the visit took place, otherwise this row would test the same as the
            // one before it.
            QTest::mouseClick(w->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier,
                              w->dw_1->ObjectRect(Password, 1).center());
            QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        }
        // The account is changed so that the save has an update to write for this record; the
        // password travels in a row that is modified, though not in its own column.
        QVERIFY(typeInto(w->dw_1, Account, 1, u"li2"_qs));
        save(f, w);
        QCOMPARE(f.boxes.last().text, u"保存成功"_qs);
        // Compared with the value that was inserted, not verified against "old": a plain password
        // that had been converted would still verify, and the null row has nothing to verify.
        QVERIFY(storedPassword(f, u"li2"_qs) == stored);
    }

    // An emptied password is an empty password in the stored form; a new account never given one
    // keeps none.
    void emptyAndMissingPasswords()
    {
        SheetFixture f;
        f.db.insert(u"管理员"_qs, {Account, Password}, {{Value("li"), Value("old")}});
        auto *w = f.openSheet(win::w_yhgl);
        click(w->cb_3);
        QVERIFY(typeInto(w->dw_1, Password, 1, QString()));
        save(f, w);
        QCOMPARE(f.takeTexts().last(), u"保存成功"_qs);
        QVERIFY(rt::PasswordHash::verify(storedPassword(f, u"li"_qs).text(), QString()));

        click(w->cb_1);
        // "li" is row 1, so the record added by cb_1 is row 2. Its password field is left alone.
        QVERIFY(typeInto(w->dw_1, Account, 2, u"zhao"_qs));
        save(f, w);
        QCOMPARE(f.takeTexts().last(), u"保存成功"_qs);
        QVERIFY(storedPassword(f, u"zhao"_qs).isNull());
        // The null password alone does not show that the account was stored; the count does.
        QCOMPARE(f.db.scalar(u"SELECT count(*) FROM 管理员 WHERE 账号 = 'zhao'"_qs).toLong(), 1);
    }

    // 删除 writes every pending change too: a password typed into another record goes out hashed.
    void deleteWritesTypedPasswordsHashed()
    {
        SheetFixture f;
        f.db.insert(u"管理员"_qs, {Account, Password}, {{Value("li"), Value("a")}, {Value("wang"), Value("b")}});
        auto *w = f.openSheet(win::w_yhgl);
        click(w->cb_3);
        w->dw_1->ScrollToRow(2);
        QVERIFY(typeInto(w->dw_1, Password, 2, u"new2"_qs));
        // 删除 acts on the current record. Going back to row 1 leaves the typed password pending in
        // row 2, which is then written together with the delete of "li".
        w->dw_1->ScrollToRow(1);
        f.boxes.answer(1);
        click(w->cb_2);
        QCOMPARE(f.boxes.last().text, u"删除成功"_qs);
        QCOMPARE(f.db.scalar(u"SELECT count(*) FROM 管理员"_qs).toLong(), 1);
        QVERIFY(rt::PasswordHash::verify(storedPassword(f, u"wang"_qs).text(), u"new2"_qs));
    }
};

QTEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
