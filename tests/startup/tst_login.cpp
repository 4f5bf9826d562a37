/*
 * Drives the login window by keys and clicks against a small account table. Enter in the account
 * edit looks the account up and either moves on to the password or empties the edit. The password
 * check is started by the first button or by Enter in the password edit; success closes the login
 * window and opens the frame, failure shows a message and leaves the window open. The database is
 * shared by the tests, while the login window and the message recorder are made anew for each.
 */
#include "platform/passwordhash.h"
#include "platform/transaction.h"
#include "startup/w_login.h"
#include "startup/window_picture_mdi.h"
#include "support/messageboxes.h"
#include "support/registrysandbox.h"
#include "support/testdb.h"
#include "support/windows.h"

#include <QApplication>
#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestLogin : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::RegistrySandbox> registry;
    std::unique_ptr<testsupport::TestDb> db;
    std::unique_ptr<testsupport::MessageBoxes> boxes;
    // Not owned. A successful login closes the window, so from then on the tests ask win::w_login
    // and no longer go through this pointer.
    startup::w_login *w = nullptr;
    QString previousFolder;

    // Types into an edit as the operator does (text beyond ASCII arrives as one edit, as from an input method).
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(edit, text);
        } else {
            edit->insert(text);
            emit edit->textEdited(edit->text());
        }
    }
    void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    qint64 accounts() const { return db->scalar(u"SELECT count(*) FROM 管理员"_s).toLong(); }

private slots:
    // One database for the whole run (every password check costs a hash); a fresh login window per test.
    void initTestCase()
    {
        registry = std::make_unique<testsupport::RegistrySandbox>();
        db = std::make_unique<testsupport::TestDb>();
        // Four kinds of stored password: a hash, plain text, null and empty. loginCases() has rows
        // for each of them, and several tests expect the table to hold exactly these 4 accounts.
        db->insert(u"管理员"_s, {u"账号"_s, u"密码"_s},
                   {{u"amdin"_s, rt::PasswordHash::make(u"pass 1"_s)},
                    {u"plain"_s, u"Secret"_s},
                    {u"nullpw"_s, rt::Value()},
                    {u"emptypw"_s, u""_s}});
        QVERIFY(db->connect());
        previousFolder = QDir::currentPath();
        QDir::setCurrent(db->folder());
    }
    void cleanupTestCase()
    {
        // Leaves the database's folder before the object that provides it is destroyed.
        QDir::setCurrent(previousFolder);
        db.reset();
        registry.reset();
    }
    void init()
    {
        // In place before the window opens, so that a message shown during opening is recorded
        // too.
        boxes = std::make_unique<testsupport::MessageBoxes>();
        QCOMPARE(rt::Open(win::w_login, nullptr), 1);
        w = win::w_login.get();
        QVERIFY(w);
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void cleanup()
    {
        // Closes the login window or, after a successful login, the frame that took its place. The
        // recorder goes last, so it is still there for a message shown while closing.
        testsupport::closeAllWindows();
        boxes.reset();
    }

    void opensEmptyWithTheFocusInTheAccount()
    {
        QCOMPARE(w->windowTitle(), u"系统登陆"_s);
        QCOMPARE(w->Width(), 1984);
        QCOMPARE(w->Height(), 1176);
        QVERIFY(w->sle_1->text().isEmpty());
        QVERIFY(w->sle_2->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w->sle_1);
        QCOMPARE(w->sle_2->echoMode(), QLineEdit::Password);
        // With a default button, Enter in an edit could press it. Here Enter has to reach the
        // edit's own check instead.
        QVERIFY(!w->cb_1->isDefault() && !w->cb_2->isDefault());
        // The picture is ours, at its natural size, behind the edits.
        QVERIFY(w->p_1->hasPicture());
        QCOMPARE(w->p_1->size(), QSize(431, 292));
        // Sibling widgets are painted in the order of children(), so the lower index puts the
        // picture behind the edit.
        QVERIFY(w->children().indexOf(w->p_1) < w->children().indexOf(w->sle_2));
    }

    void tabOrder()
    {
        QCOMPARE(w->sle_1->nextInFocusChain(), w->sle_2);
        QCOMPARE(w->sle_2->nextInFocusChain(), w->cb_1);
        QCOMPARE(w->cb_1->nextInFocusChain(), w->cb_2);
    }

    void knownAccountMovesToThePassword()
    {
        type(w->sle_1, u"amdin"_s);
        enter(w->sle_1);
        QCOMPARE(boxes->count(), 0);
        QCOMPARE(QApplication::focusWidget(), w->sle_2);
        // One asterisk per typed character.
        QTest::keyClicks(w->sle_2, u"pass 1"_s);
        QCOMPARE(w->sle_2->displayText(), u"******"_s);
    }

    void unknownAccountIsEmptied_data()
    {
        QTest::addColumn<QString>("account");
        QTest::newRow("unknown") << u"nobody"_s;
        // The check sends the text as typed: blanks around a name are part of it.
        QTest::newRow("with blanks") << u" amdin"_s;
        // These texts would change the meaning of a statement they were pasted into. Passed as a
        // value, each is just the name of an account that does not exist, and the row count taken
        // before has to be the same afterwards. The percent sign would match any account if the
        // lookup compared by pattern.
        QTest::newRow("quote") << u"' OR '1'='1"_s;
        QTest::newRow("percent") << u"%"_s;
        QTest::newRow("semicolon") << u"x'; DELETE FROM 管理员; --"_s;
    }
    void unknownAccountIsEmptied()
    {
        QFETCH(QString, account);
        const qint64 before = accounts();
        type(w->sle_1, account);
        enter(w->sle_1);
        QCOMPARE(boxes->texts(), QStringList{u"无此用户账号"_s});
        QCOMPARE(boxes->last().title, u"提示"_s);
        QVERIFY(w->sle_1->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w->sle_1);
        QCOMPARE(accounts(), before);
    }

    void veryLongAccountIsOnlyLookedUp()
    {
        const QString account(10000, u'账');
        type(w->sle_1, account);
        enter(w->sle_1);
        QCOMPARE(boxes->texts(), QStringList{u"无此用户账号"_s});
        // The failed lookup has emptied the edit, so the text is put back. setText() followed by
        // the button takes the other path, the password check, which answers with its own message.
        w->sle_1->setText(account);
        QTest::mouseClick(w->cb_1, Qt::LeftButton);
        QCOMPARE(boxes->last().text, u"密码不正确"_s);
        QCOMPARE(accounts(), 4);
    }

    void loginCases_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("hashed, right") << u"amdin"_s << u"pass 1"_s << true;
        // Spaces at both ends of an entry are dropped, in the account as well as in the password,
        // so "  pass 1  " passes as "pass 1". A tab is not dropped: the rows with one fail,
        // whichever edit it is in.
        QTest::newRow("hashed, blanks around") << u"amdin"_s << u"  pass 1  "_s << true;
        QTest::newRow("hashed, wrong") << u"amdin"_s << u"pass 2"_s << false;
        // The password is left empty here because the hash is made at run time; loginCases() fills
        // it in from the table.
        QTest::newRow("hashed, the stored text itself") << u"amdin"_s << QString() << false;
        QTest::newRow("account with blanks") << u"  amdin "_s << u"pass 1"_s << true;
        QTest::newRow("plain, right") << u"plain"_s << u"Secret"_s << true;
        QTest::newRow("plain, other case") << u"plain"_s << u"secret"_s << false;
        QTest::newRow("plain, blanks around") << u"plain"_s << u" Secret "_s << true;
        QTest::newRow("plain, tab is no blank") << u"plain"_s << u"Secret\t"_s << false;
        QTest::newRow("plain, leading tab in the password") << u"plain"_s << u"\tSecret"_s << false;
        QTest::newRow("leading tab in the account") << u"\tplain"_s << u"Secret"_s << false;
        // A null password matches no entry, not even an empty one, while a stored empty password
        // does match the empty entry.
        QTest::newRow("null password, empty entry") << u"nullpw"_s << QString() << false;
        QTest::newRow("null password, any entry") << u"nullpw"_s << u"x"_s << false;
        QTest::newRow("empty password, empty entry") << u"emptypw"_s << QString() << true;
        QTest::newRow("both empty") << QString() << QString() << false;
        QTest::newRow("unknown account") << u"nobody"_s << u"pass 1"_s << false;
        QTest::newRow("quote in account") << u"' OR 1=1 --"_s << u"x"_s << false;
        QTest::newRow("percent as account") << u"%"_s << u"Secret"_s << false;
        QTest::newRow("quote in password") << u"plain"_s << u"' OR '1'='1"_s << false;
    }
    void loginCases()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, succeeds);
        // Entering the stored hash itself must not log in. The tag is tested as well because other
        // rows have an empty password on purpose and must keep it.
        if (password.isEmpty() && QTest::currentDataTag() == u"hashed, the stored text itself"_s)
            password = db->scalar(u"SELECT 密码 FROM 管理员 WHERE 账号 = 'amdin'"_s).text();
        // Set directly and without Enter, so the account lookup does not empty an unknown name
        // before the button is clicked.
        w->sle_1->setText(account);
        w->sle_2->setText(password);
        QTest::mouseClick(w->cb_1, Qt::LeftButton);
        if (succeeds) {
            QCOMPARE(boxes->texts(), QStringList());
            QVERIFY(!win::w_login);
            QVERIFY(win::window_picture_mdi);
        } else {
            QCOMPARE(boxes->last().text, u"密码不正确"_s);
            QCOMPARE(boxes->last().title, u"提示"_s);
            QVERIFY(win::w_login);
            QVERIFY(!win::window_picture_mdi);
            // Unlike the account lookup, a failed password check leaves both entries as they were,
            // blanks and tabs included.
            QCOMPARE(w->sle_1->text(), account);
            QCOMPARE(w->sle_2->text(), password);
        }
        QCOMPARE(accounts(), 4);
    }

    void enterInThePasswordLogsInOnce()
    {
        type(w->sle_1, u"plain"_s);
        enter(w->sle_1);
        type(w->sle_2, u"wrong"_s);
        enter(w->sle_2);
        QCOMPARE(boxes->texts(), QStringList{u"密码不正确"_s});
        // Unchanged text: the second Enter does nothing.
        enter(w->sle_2);
        QCOMPARE(boxes->count(), 1);
        // Takes the last letter away and types it again, so the text is "wrong" as before. The
        // check still runs a second time: what counts is that the edit was changed, not that its
        // text differs from the one checked last.
        QTest::keyClick(w->sle_2, Qt::Key_Backspace);
        QTest::keyClicks(w->sle_2, u"g"_s);
        enter(w->sle_2);
        QCOMPARE(boxes->count(), 2);
        w->sle_2->clear();
        QTest::keyClicks(w->sle_2, u"Secret"_s);
        enter(w->sle_2);
        QVERIFY(!win::w_login);
        QVERIFY(win::window_picture_mdi);
    }

    void successLeavesExactlyTheFrame()
    {
        type(w->sle_1, u"amdin"_s);
        enter(w->sle_1);
        type(w->sle_2, u"pass 1"_s);
        enter(w->sle_2);
        QCOMPARE(boxes->count(), 0);
        // Lets events still pending from the change of windows run before the open windows are
        // counted.
        QCoreApplication::processEvents();
        const auto windows = testsupport::openWindows();
        QCOMPARE(windows.size(), 1);
        auto *frame = win::window_picture_mdi.get();
        QCOMPARE(windows.first(), frame);
        QTRY_VERIFY(frame->windowState() & Qt::WindowMaximized);
        QCOMPARE(frame->mdipicturename, u"back.bmp"_s);
        QVERIFY(frame->mdiisfullscreen);
    }

    void readsSeeWhatAnotherProgramCommits()
    {
        type(w->sle_1, u"amdin"_s);
        enter(w->sle_1);
        // The lookups leave no transaction open: another program can write at once ...
        db->exec(u"INSERT INTO 管理员 (账号, 密码) VALUES ('later', 'pw')"_s);
        w->sle_1->clear();
        type(w->sle_1, u"later"_s);
        enter(w->sle_1);
        // ... and the next read sees it.
        QCOMPARE(boxes->count(), 0);
        QVERIFY(!rt::sqlca.InWriteTransaction());
        // Puts the table back to the 4 accounts that the other tests count on.
        db->exec(u"DELETE FROM 管理员 WHERE 账号 = 'later'"_s);
    }

    void exitLeavesNoWindow()
    {
        // Leaving by the second button opens no frame either, so the list of open windows has to
        // be empty.
        QTest::mouseClick(w->cb_2, Qt::LeftButton);
        QVERIFY(!win::w_login);
        QVERIFY(testsupport::openWindows().isEmpty());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
