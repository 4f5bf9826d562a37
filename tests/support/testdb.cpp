/*
 * Builds a database file with schema and user, then lets tests fill and inspect it. The helpers
 * open a short-lived connection per call, separate from the shared sqlca, so they see only what
 * sqlca has committed. Setup and SQL preparation errors abort the test program through qFatal,
 * while a failed connect is reported to the caller.
 */
#include "support/testdb.h"

#include "platform/transaction.h"
#include "startup/schema.h"

#include <QTest>

#include <sqlite3.h>

namespace testsupport {

namespace {

struct Connection
{
    explicit Connection(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Waits up to 5000 ms for a lock held by another connection, such as sqlca, before giving
        // up with SQLITE_BUSY.
        sqlite3_busy_timeout(db, 5000);
    }
    ~Connection() { sqlite3_close_v2(db); }
    sqlite3 *db = nullptr;
};

} // namespace

TestDb::TestDb()
{
    Connection c(path());
    QString error;
    if (!startup::createSchema(c.db, &error))
        qFatal("schema: %s", qPrintable(error));
    if (!rt::Transaction::InstallUser(c.db, startup::DatabaseUser, QStringLiteral("wmz")))
        qFatal("catalogue could not be written");
}

TestDb::~TestDb()
{
    // Runs before m_dir is destroyed, so the file is released before its folder is removed.
    rt::sqlca.Disconnect();
}

bool TestDb::connect()
{
    const int rc = rt::sqlca.ConnectFile(path(), startup::DatabaseUser, QStringLiteral("wmz"));
    if (rc != 0)
        qWarning("connect failed: %s", qPrintable(rt::sqlca.SQLErrText));
    return rc == 0;
}

void TestDb::insert(const QString &table, const QStringList &columns, const QList<QList<rt::Value>> &rows)
{
    QStringList marks;
    // One placeholder per column: columns a and b give "INSERT INTO t (a,b) VALUES (?,?)".
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u','));
    Connection c(path());
    // One transaction for all rows saves a sync per row and shows other connections either none or
    // all of them.
    sqlite3_exec(c.db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto &row : rows) {
        rt::Statement stmt(c.db, sql);
        if (!stmt.isValid())
            qFatal("insert: %s", sqlite3_errmsg(c.db));
        for (qsizetype i = 0; i < row.size(); ++i)
            stmt.bind(int(i + 1), row[i]);
        if (sqlite3_step(stmt.get()) != SQLITE_DONE)
            qFatal("insert: %s", sqlite3_errmsg(c.db));
    }
    sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr);
}

QList<QList<rt::Value>> TestDb::query(const QString &sql, const QList<rt::Value> &params) const
{
    Connection c(path());
    // Declared after the connection, so it is destroyed before the connection closes.
    rt::Statement stmt(c.db, sql);
    if (!stmt.isValid())
        qFatal("query: %s", sqlite3_errmsg(c.db));
    for (qsizetype i = 0; i < params.size(); ++i)
        stmt.bind(int(i + 1), params[i]);
    QList<QList<rt::Value>> rows;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        QList<rt::Value> row;
        for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i)
            row << stmt.column(i);
        rows << row;
    }
    return rows;
}

rt::Value TestDb::scalar(const QString &sql, const QList<rt::Value> &params) const
{
    const auto rows = query(sql, params);
    return rows.isEmpty() || rows.first().isEmpty() ? rt::Value() : rows.first().first();
}

void TestDb::exec(const QString &sql) const
{
    Connection c(path());
    char *message = nullptr;
    if (sqlite3_exec(c.db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied first because the message belongs to SQLite and is freed on the next line.
        const QByteArray text = message ? QByteArray(message) : QByteArray();
        sqlite3_free(message);
        qFatal("exec: %s", text.constData());
    }
}

} // namespace testsupport
