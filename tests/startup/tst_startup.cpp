/*
 * Starts the program inside a sandboxed registry and checks what the start leaves behind: the
 * data-source entry, the connection in rt::sqlca, the login window, or one message box when the
 * database cannot be reached. A test that starts the program first makes a database folder current
 * through InFolder, because the start-up builds its paths from the current directory, and then
 * calls app.open() for the start alone or startup::run() for the whole run with its exit status.
 * The open windows and rt::sqlca are shared by all tests, so cleanup() resets both after each.
 */
#include "platform/registry.h"
#include "platform/transaction.h"
#include "startup/app.h"
#include "startup/schema.h"
#include "startup/settings.h"
#include "startup/w_login.h"
#include "support/messageboxes.h"
#include "support/registrysandbox.h"
#include "support/testdb.h"
#include "support/windows.h"
#include "support/writesfail.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The last part of the key is the name that DSN=ZQ in DBParm refers to.
const QString DataSource = u"hkey_current_user\\software\\odbc\\odbc.ini\\ZQ"_s;

// An unreadable or missing file gives an empty array, while an existing empty file gives a 32-byte
// hash, so the two stay distinguishable when digests are compared.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// The value names of a key, in the order the store holds them.
QStringList valueNamesInStore(const QString &storePath, const QString &key)
{
    QFile f(storePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    bool inKey = false;
    // A section line such as [a\b] loses its brackets and is compared with the key without regard
    // to case. The lines after it count until the next section line, each giving the text before
    // its first equals sign.
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            inKey = line.mid(1, line.size() - 2).compare(key, Qt::CaseInsensitive) == 0;
        else if (inKey && line.contains(u'='))
            names << line.section(u'=', 0, 0);
    }
    return names;
}

// Changes the current directory for a start and goes back afterwards.
struct InFolder
{
    // The member is initialised before the body runs, so it holds the old directory and not the
    // new one.
    explicit InFolder(const QString &folder) : previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    // The tests declare this object after the temporary folder. It is therefore destroyed first,
    // and the process has left the folder by the time that is removed.
    ~InFolder() { QDir::setCurrent(previous); }
    QString previous;
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // A window left open would be counted by the next test that looks at openWindows().
        testsupport::closeAllWindows();
        rt::sqlca.Disconnect();
    }

    void successfulStartOpensOnlyTheLogin()
    {
        testsupport::RegistrySandbox registry;
        testsupport::TestDb db;
        testsupport::MessageBoxes boxes;
        // Must come before open(), which looks for ZQ.db in the current directory.
        InFolder in(db.folder());
        startup::app app;
        QCOMPARE(app.AppName, u"app"_s);
        QVERIFY(app.open());
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(rt::sqlca.SQLCode, 0);
        QCOMPARE(rt::sqlca.DBMS, u"ODBC"_s);
        QCOMPARE(rt::sqlca.AutoCommit, false);
        QCOMPARE(rt::sqlca.DBParm, u"ConnectString='DSN=ZQ'"_s);
        const auto windows = testsupport::openWindows();
        QCOMPARE(windows.size(), 1);
        // Comparing the pointers shows that the one open window is the login itself and not some
        // other window.
        QCOMPARE(windows.first(), win::w_login.get());
    }

    void dataSourceIsWrittenInOrder()
    {
        testsupport::RegistrySandbox registry;
        testsupport::TestDb db;
        testsupport::MessageBoxes boxes;
        InFolder in(db.folder());
        startup::app app;
        QVERIFY(app.open());
        // Asks the process for its folder instead of using db.folder(), since a temporary path
        // that runs through a symbolic link can be reported in another form.
        const QString path = QDir::toNativeSeparators(QDir::currentPath());
        QCOMPARE(registry.value(u"hkey_current_user\\software\\odbc\\odbc.ini\\ODBC Data Sources"_s, u"ZQ"_s), u"ZQ"_s);
        QCOMPARE(registry.value(DataSource, u"Driver"_s), path + u"/dbdriver.dll"_s);
        QCOMPARE(registry.value(DataSource, u"Uid"_s), u"dba"_s);
        QCOMPARE(registry.value(DataSource, u"PWD"_s), u"wmz"_s);
        QCOMPARE(registry.value(DataSource, u"start"_s), path + u"/dbengine.exe -Q"_s);
        QCOMPARE(registry.value(DataSource, u"DatabaseFile"_s), path + u"/ZQ.db"_s);
        QCOMPARE(registry.value(DataSource, u"Debug"_s), u"no"_s);
        // Comparing whole lists checks the order and also fails on an additional value.
        QCOMPARE(valueNamesInStore(registry.storePath(), DataSource),
                 (QStringList{u"Driver"_s, u"Uid"_s, u"PWD"_s, u"start"_s, u"DatabaseFile"_s, u"Debug"_s}));
        // The data-source entry comes first.
        QFile f(registry.storePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The bracket after ZQ makes the search match the section line of that key.
        QVERIFY(text.indexOf(u"ODBC Data Sources"_s) < text.indexOf(u"odbc.ini\\ZQ]"_s));
    }

    void settingsAreReadNeverWritten()
    {
        testsupport::RegistrySandbox registry;
        testsupport::MessageBoxes boxes;
        // Nothing is stored yet, so both functions must give their defaults. The second pair of
        // calls below shows that a stored value is picked up without a restart.
        QCOMPARE(startup::dataSourcePassword(), u"wmz"_s);
        QCOMPARE(startup::webAddress(), startup::DefaultWebAddress);
        rt::RegistrySet(startup::ProgramKey, u"DataSourcePassword"_s, u"abc"_s);
        rt::RegistrySet(startup::ProgramKey, u"WebAddress"_s, u"www.example.org"_s);
        QCOMPARE(startup::dataSourcePassword(), u"abc"_s);
        QCOMPARE(startup::webAddress(), u"www.example.org"_s);
        testsupport::TestDb db;
        InFolder in(db.folder());
        startup::app app;
        // The result is not checked, because only the registry entries matter here and they are
        // written before the connection is tried.
        app.open();
        // The start-up hands the setting on as the data source's password and leaves the setting alone.
        QCOMPARE(registry.value(DataSource, u"PWD"_s), u"abc"_s);
        QCOMPARE(registry.value(startup::ProgramKey, u"DataSourcePassword"_s), u"abc"_s);
        // The two names set above must still be the only ones under the program's key.
        QCOMPARE(valueNamesInStore(registry.storePath(), startup::ProgramKey),
                 (QStringList{u"DataSourcePassword"_s, u"WebAddress"_s}));
    }

    void unreachableDatabase_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("no database file") << u"missing"_s;
        QTest::newRow("not a database") << u"garbage"_s;
        QTest::newRow("empty file") << u"empty"_s;
        QTest::newRow("wrong data-source password") << u"password"_s;
        QTest::newRow("database user other than dba") << u"user"_s;
        // This situation matches neither InstallUser branch below, so the file has its tables but
        // no database user at all.
        QTest::newRow("no user catalogue") << u"nocatalogue"_s;
    }
    void unreachableDatabase()
    {
        QFETCH(QString, situation);
        testsupport::RegistrySandbox registry;
        testsupport::MessageBoxes boxes;
        QTemporaryDir folder;
        const QString file = folder.filePath(u"ZQ.db"_s);
        if (situation == u"garbage") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // An SQLite file starts with a fixed header text, so these 4096 equal bytes cannot be
            // taken for one.
            f.write(QByteArray(4096, 'x'));
        } else if (situation == u"empty") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (situation != u"missing") {
            sqlite3 *db = nullptr;
            sqlite3_open(file.toUtf8().constData(), &db);
            // The remaining three situations share a sound schema and differ only in the user
            // installed afterwards.
            QVERIFY(startup::createSchema(db));
            if (situation == u"password")
                rt::Transaction::InstallUser(db, u"dba"_s, u"other"_s);
            else if (situation == u"user")
                rt::Transaction::InstallUser(db, u"sa"_s, u"wmz"_s);
            // Closed before the digest is taken, so that the digest covers the finished file and
            // no connection of the test is in the way.
            sqlite3_close(db);
        }
        const bool existed = QFile::exists(file);
        // For the missing file this is empty, and it must be empty again after the start.
        const QByteArray before = digest(file);

        InFolder in(folder.path());
        // The exit status of the whole run, as main returns it.
        QCOMPARE(startup::run(), 1);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, u"提示"_s);
        QCOMPARE(boxes.last().text, u"数据库不存在或连接失败"_s);
        QCOMPARE(boxes.last().buttons, rt::OK);
        QVERIFY(testsupport::openWindows().isEmpty());
        QVERIFY(!win::w_login);
        // SQLite creates a missing file when opened with its default flags. A failed start must
        // not do that, nor change a byte of an existing file or leave a journal beside it.
        QCOMPARE(QFile::exists(file), existed);
        QCOMPARE(digest(file), before);
        QVERIFY(!QFile::exists(file + u"-journal"_s));
        QVERIFY(!rt::sqlca.IsConnected());
    }

    void errorTextNeverHoldsThePassword()
    {
        testsupport::RegistrySandbox registry;
        testsupport::MessageBoxes boxes;
        testsupport::TestDb db;
        rt::RegistrySet(startup::ProgramKey, u"DataSourcePassword"_s, u"Sesame-7781"_s);
        InFolder in(db.folder());
        startup::app app;
        QVERIFY(!app.open());
        // Without a message the next check would hold for no reason, so one has to be there first.
        QVERIFY(!rt::sqlca.SQLErrText.isEmpty());
        QVERIFY(!rt::sqlca.SQLErrText.contains(u"Sesame-7781"_s));
    }

    void latestStartNamesItsFolder()
    {
        testsupport::RegistrySandbox registry;
        testsupport::MessageBoxes boxes;
        testsupport::TestDb first, second;
        {
            // The inner block destroys the first app object and restores the directory before the
            // second start begins.
            InFolder in(first.folder());
            startup::app app;
            QVERIFY(app.open());
        }
        testsupport::closeAllWindows();
        InFolder in(second.folder());
        startup::app app;
        QVERIFY(app.open());
        QCOMPARE(registry.value(DataSource, u"DatabaseFile"_s),
                 QDir::toNativeSeparators(QDir::currentPath()) + u"/ZQ.db"_s);
        // The connection is to the second file.
        QVERIFY(rt::sqlca.IsConnected());
        // Asks SQLite for the file it really opened. Both paths are made canonical so that
        // symbolic links cannot make equal files look different.
        QCOMPARE(QFileInfo(QString::fromUtf8(sqlite3_db_filename(rt::sqlca.handle(), "main"))).canonicalFilePath(),
                 QFileInfo(second.path()).canonicalFilePath());
    }

    void unwritableStoreStopsTheStart()
    {
        testsupport::RegistrySandbox registry;
        testsupport::MessageBoxes boxes;
        testsupport::TestDb first, second;
        {
            InFolder in(first.folder());
            startup::app app;
            QVERIFY(app.open());
        }
        testsupport::closeAllWindows();
        // The first start connected successfully. Without this disconnect the last check could see
        // that connection instead of the result of the second start.
        rt::sqlca.Disconnect();
        // Started from another folder with a database of its own while the store cannot be written: the
        // store still names the first folder's file, which must never be opened instead.
        InFolder in(second.folder());
        int status = 0;
        {
            // The block limits the failing writes to this one run, and the status is carried out
            // of it for the checks.
            testsupport::WritesFail fail;
            status = startup::run();
        }
        QCOMPARE(status, 1);
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().title, u"提示"_s);
        QCOMPARE(boxes.last().text, u"数据库不存在或连接失败"_s);
        QVERIFY(!win::w_login);
        QVERIFY(testsupport::openWindows().isEmpty());
        QVERIFY(!rt::sqlca.IsConnected());
    }

    // A corrupt store is kept as registry.ini.bad and the settings in it still count.
    void corruptStoreKeepsItsSettings()
    {
        testsupport::RegistrySandbox registry;
        testsupport::MessageBoxes boxes;
        testsupport::TestDb db;
        rt::RegistrySet(startup::ProgramKey, u"WebAddress"_s, u"www.example.org"_s);
        QFile f(registry.storePath());
        QVERIFY(f.open(QIODevice::Append));
        // The line has neither a bracket nor an equals sign, so it is neither a key nor a value.
        f.write("not a line of a store\n");
        f.close();
        // Reads the damaged bytes before the start, as the reference for the .bad file. The file
        // object ends with the lambda, so the store is closed again when the start reads it.
        const QByteArray corrupt = [&] {
            QFile r(registry.storePath());
            return r.open(QIODevice::ReadOnly) ? r.readAll() : QByteArray();
        }();
        InFolder in(db.folder());
        startup::app app;
        QVERIFY(app.open());
        QCOMPARE(boxes.count(), 0);
        QFile bad(registry.storePath() + u".bad"_s);
        QVERIFY(bad.open(QIODevice::ReadOnly));
        QCOMPARE(bad.readAll(), corrupt);
        QCOMPARE(startup::webAddress(), u"www.example.org"_s);
        QCOMPARE(registry.value(DataSource, u"DatabaseFile"_s), QDir::toNativeSeparators(QDir::currentPath()) + u"/ZQ.db"_s);
    }

    void connectOpensTheDataSourceOfDBParm()
    {
        testsupport::RegistrySandbox registry;
        testsupport::TestDb db;
        // Only the file, the user and the password are stored here, so connecting needs none of
        // the other values that the start-up writes.
        rt::RegistrySet(u"hkey_current_user\\software\\odbc\\odbc.ini\\OTHER"_s, u"DatabaseFile"_s, db.path());
        rt::RegistrySet(u"hkey_current_user\\software\\odbc\\odbc.ini\\OTHER"_s, u"Uid"_s, u"dba"_s);
        rt::RegistrySet(u"hkey_current_user\\software\\odbc\\odbc.ini\\OTHER"_s, u"PWD"_s, u"wmz"_s);
        rt::sqlca.DBParm = u"ConnectString='DSN=OTHER'"_s;
        QCOMPARE(rt::sqlca.Connect(), 0);
        rt::sqlca.DBParm = u"ConnectString='DSN=NONE'"_s;
        // A name without an entry must fail, although the connection before it succeeded, and the
        // error must give that name.
        QCOMPARE(rt::sqlca.Connect(), -1);
        QVERIFY(rt::sqlca.SQLErrText.contains(u"NONE"_s));
        // With no data source named there must be no fallback to an earlier one.
        rt::sqlca.DBParm = QString();
        QCOMPARE(rt::sqlca.Connect(), -1);
    }

    void runEndsWhenTheLastWindowCloses()
    {
        testsupport::RegistrySandbox registry;
        testsupport::MessageBoxes boxes;
        testsupport::TestDb db;
        InFolder in(db.folder());
        // Queued now but fired only once run() has its event loop going, when the login window
        // exists. The click closes the last window and so ends the run.
        QTimer::singleShot(0, [] { QTest::mouseClick(win::w_login->cb_2, Qt::LeftButton); });
        // If the click does not end the run, this does after five seconds, and 99 then fails the
        // comparison with 0 instead of leaving the test hanging.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        QCOMPARE(startup::run(), 0);
        QVERIFY(testsupport::openWindows().isEmpty());
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
