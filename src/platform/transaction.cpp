/*
 * Runs one SQLite connection: prepared statements that bind and read typed values, a write
 * transaction, and results reported through SQLCode and SQLErrText. ConnectFile opens a file and
 * checks the user before the connection counts as made. With AutoCommit off, a write passes
 * through BeginWrite, which opens the transaction and sets m_writeOpen; Commit, Rollback and
 * Disconnect end it through endTransaction, which tells the enlisted writers the outcome.
 * m_writeOpen is only this object's own view, so it is compared with sqlite3_get_autocommit,
 * because SQLite can roll back by itself.
 */
#include "platform/transaction.h"

#include "platform/events.h"
#include "platform/passwordhash.h"

#include <QGuiApplication>

#include <sqlite3.h>

#include <algorithm>

#include <utility>

namespace rt {

Transaction sqlca;

Statement::Statement(sqlite3 *db, QStringView sql)
{
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // Without this test a self-assignment would finalize the very statement it is meant to keep.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

bool Statement::bind(int index, const Value &value)
{
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case Value::Kind::Null:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case Value::Kind::Text: {
        const QByteArray utf8 = value.text().toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone at the end
        // of this case, before the statement is stepped.
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Long:
    case Value::Kind::Bool:
        rc = sqlite3_bind_int64(m_stmt, index, value.kind() == Value::Kind::Bool ? value.toBool() : value.toLong());
        break;
    case Value::Kind::Decimal: {
        // Stored as a number; the value is exact to the cent at the scales the program uses.
        const Decimal d = value.toDecimal();
        // A whole amount goes in as an integer, anything else as a double: a raw value of 3 ×
        // Decimal::One binds 3, one of 2.5 × Decimal::One binds 2.5.
        if (d.raw() % Decimal::One == 0)
            rc = sqlite3_bind_int64(m_stmt, index, d.raw() / Decimal::One);
        else
            rc = sqlite3_bind_double(m_stmt, index, d.toDouble());
        break;
    }
    case Value::Kind::Double:
        rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
        break;
    case Value::Kind::Date:
    case Value::Kind::DateTime:
    case Value::Kind::Time: {
        QString text;
        if (value.kind() == Value::Kind::Date)
            text = value.date().toString(QStringLiteral("yyyy-MM-dd"));
        else if (value.kind() == Value::Kind::DateTime)
            text = value.dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else
            text = value.time().toString(QStringLiteral("HH:mm:ss"));
        const QByteArray utf8 = text.toUtf8();
        rc = sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    return rc == SQLITE_OK;
}

Value Statement::column(int index) const
{
    // The type comes from the stored value, not from what was bound: a bound Bool reads back as an
    // integer, a date as text. Blobs take the default branch with the texts.
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return Value(std::int64_t(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(m_stmt, index));
    case SQLITE_NULL:
        return Value();
    default: {
        // The text is fetched before its length, since fetching may convert the value and so
        // change the byte count.
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index));
        return Value(QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, index)));
    }
    }
}

Transaction::~Transaction()
{
    Disconnect();
}

int Transaction::Disconnect()
{
    if (m_db) {
        // Rolled back while the connection is still open, so that enlisted writers hear of it and
        // can undo. endTransaction may set an error; the clearError below wipes it.
        if (m_writeOpen)
            endTransaction(false);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_writeOpen = false;
    m_participants.clear();
    clearError();
    return 0;
}

void Transaction::Enlist(std::weak_ptr<TransactionParticipant> participant)
{
    // Held weakly, so enlisting keeps no writer alive. Duplicates are not filtered: a writer
    // enlisted twice before the end is called twice.
    m_participants.push_back(std::move(participant));
}

void Transaction::SetBusyTimeout(int milliseconds)
{
    m_busyTimeout = std::max(0, milliseconds);
}

// Waits in short steps until the timeout; the first wait shows the busy pointer, which the event loop
// takes away again once the waiting statement has finished.
int Transaction::onBusy(void *transaction, int count)
{
    auto *t = static_cast<Transaction *>(transaction);
    // SQLite counts the calls for one wait from 0, so the clock starts afresh with each new lock
    // conflict.
    if (count == 0) {
        t->m_busySince.start();
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            SetPointer(HourGlass);
    }
    const qint64 left = t->m_busyTimeout - t->m_busySince.elapsed();
    // Returning 0 stops the wait and the blocked call fails with SQLITE_BUSY. A timeout of 0 gets
    // here on the first call.
    if (left <= 0)
        return 0;
    // Three short naps catch a lock that is soon released, then longer ones follow, cut to the
    // time left: at 4990 of 5000 ms it sleeps 10 ms, not 20.
    sqlite3_sleep(int(std::min<qint64>(left, count < 3 ? 2 : 20)));
    return 1;
}

void Transaction::setDatabaseError()
{
    setError(DatabaseErrorText(m_db, m_busyTimeout));
}

void Transaction::setError(const QString &text)
{
    SQLCode = -1;
    SQLErrText = text;
}

void Transaction::clearError()
{
    SQLCode = 0;
    SQLErrText.clear();
}

bool Transaction::BeginWrite()
{
    if (!m_db) {
        setError(QStringLiteral("Not connected"));
        return false;
    }
    // Autocommit is on only outside a transaction, so both together mean SQLite has rolled back.
    // m_writeOpen stays set, and further writes are refused until Commit or Rollback acknowledges
    // the loss.
    if (m_writeOpen && sqlite3_get_autocommit(m_db)) {
        // The database undid the transaction after an I/O error; writing on would commit piecemeal.
        setError(QStringLiteral("前面的写入出错，数据库已撤销了这次还没提交的全部修改。"));
        return false;
    }
    if (m_writeOpen || AutoCommit)
        return true;
    // IMMEDIATE takes the write lock now, so a conflict with another program shows here, before
    // any row has changed, and not halfway through the writes.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setDatabaseError();
        return false;
    }
    m_writeOpen = true;
    return true;
}

int Transaction::Commit()
{
    return endTransaction(true);
}

int Transaction::Rollback()
{
    return endTransaction(false);
}

int Transaction::endTransaction(bool commit)
{
    clearError();
    if (!m_db) {
        setError(QStringLiteral("Not connected"));
        return SQLCode;
    }
    // Counted even when no transaction is open, so a change mark taken earlier no longer matches.
    ++m_ends;
    bool committed = false;
    if (m_writeOpen) {
        if (sqlite3_get_autocommit(m_db)) {
            // Already undone by the database itself (an I/O error or a full disk on the way).
            if (commit)
                setError(QStringLiteral("前面的写入出错，数据库已撤销了这次还没提交的全部修改，什么也没有保存。"));
        } else if (sqlite3_exec(m_db, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK) {
            committed = commit;
        } else {
            // The error text is read first, because the ROLLBACK below would replace the
            // connection's last error.
            setDatabaseError();
            // A COMMIT that failed must not leave the transaction, or its lock, open behind the caller's back.
            if (!sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    // The flag is cleared and the list emptied before anyone is called, so a participant that
    // enlists again from transactionEnded joins a new list and does not disturb the loop.
    m_writeOpen = false;
    // Every writer hears the outcome: kept on a commit, put back as before on anything else.
    const auto participants = std::exchange(m_participants, {});
    for (const auto &weak : participants)
        if (const auto p = weak.lock())
            p->transactionEnded(committed);
    return SQLCode;
}

Transaction::ChangeMark Transaction::changeMark() const
{
    ChangeMark mark;
    if (!m_db)
        return mark;
    mark.connection = m_connection;
    mark.ownWrites = sqlite3_total_changes64(m_db);
    // A rollback does not lower SQLite's total of changed rows. After an insert the total is the
    // same before and after the rollback, though the row is gone; only this count tells the two
    // marks apart.
    mark.ownEnds = m_ends;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        mark.dataVersion = sqlite3_column_int64(st, 0);
    else
        mark.dataVersion = --m_unknownVersions;   // unknown: equal to no other mark
    sqlite3_finalize(st);
    return mark;
}

Statement Transaction::prepare(QStringView sql, std::initializer_list<Value> params)
{
    if (!m_db) {
        setError(QStringLiteral("Not connected"));
        return {};
    }
    // On failure the caller gets an invalid statement with the error already set, so it needs only
    // isValid and SQLCode.
    Statement stmt(m_db, sql);
    if (!stmt.isValid()) {
        setDatabaseError();
        return stmt;
    }
    int i = 1;
    for (const Value &p : params)
        stmt.bind(i++, p);
    return stmt;
}

int Transaction::SelectInto(QStringView sql, std::initializer_list<Value> params, std::initializer_list<Value *> into)
{
    clearError();
    Statement stmt = prepare(sql, params);
    if (!stmt.isValid())
        return SQLCode;
    // Stepped once: further rows are ignored, and the statement is finalized on return, which ends
    // the read.
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_DONE) {
        SQLCode = 100;
        return SQLCode;
    }
    if (rc != SQLITE_ROW) {
        setDatabaseError();
        return SQLCode;
    }
    int c = 0;
    for (Value *target : into) {
        if (target)
            *target = stmt.column(c);
        // Counts null targets too, so a null skips its column: {&a, nullptr, &b} receives columns
        // 0 and 2.
        ++c;
    }
    SQLNRows = 1;
    return SQLCode;
}

int Transaction::Execute(QStringView sql, std::initializer_list<Value> params)
{
    clearError();
    // A statement that fails later leaves the transaction open with the earlier writes in it; the
    // caller chooses between Commit and Rollback.
    if (!BeginWrite())
        return SQLCode;
    Statement stmt = prepare(sql, params);
    if (!stmt.isValid())
        return SQLCode;
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
        setDatabaseError();
        return SQLCode;
    }
    SQLNRows = sqlite3_changes(m_db);
    return SQLCode;
}

int Transaction::ConnectFile(const QString &path, const QString &user, const QString &password)
{
    Disconnect();
    sqlite3 *db = nullptr;
    const QByteArray file = path.toUtf8();
    // One thread uses the connection: SQLite's own mutex would only cost a lock per call.
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        setError(QStringLiteral("Cannot open database file: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
        // SQLite normally hands back a handle even when opening fails. It carries the message read
        // above and still has to be closed.
        sqlite3_close_v2(db);
        return SQLCode;
    }
    // Installed before the first read, so that a file locked by another program is waited for here
    // too.
    sqlite3_busy_handler(db, &Transaction::onBusy, this);
    // A file that is not a database fails here, before anything could be written to it.
    if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        setError(QStringLiteral("Not a database: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close_v2(db);
        return SQLCode;
    }
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // checkUser prepares its query on m_db, so the handle is stored before the user is accepted
    // and taken back if the check fails.
    m_db = db;
    static quint64 connections = 0;
    // Numbers start at 1 and are shared by all Transaction objects, so a mark from an earlier
    // connection, or an empty one with 0, never equals a new one.
    m_connection = ++connections;
    if (!checkUser(user, password)) {
        // Closed directly, because Disconnect would clear the error checkUser has just set.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return SQLCode;
    }
    clearError();
    return SQLCode;
}

namespace {
constexpr auto CatalogueTable = "CREATE TABLE IF NOT EXISTS engine_users (user_name TEXT PRIMARY KEY, password_hash TEXT NOT NULL)";
}

bool Transaction::InstallUser(sqlite3 *db, const QString &user, const QString &password)
{
    if (sqlite3_exec(db, CatalogueTable, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    // user_name is the primary key, so installing an existing name replaces its row and thereby
    // its password.
    Statement stmt(db, u"INSERT OR REPLACE INTO engine_users (user_name, password_hash) VALUES (?, ?)");
    if (!stmt.isValid())
        return false;
    stmt.bind(1, Value(user));
    stmt.bind(2, Value(PasswordHash::make(password)));
    return sqlite3_step(stmt.get()) == SQLITE_DONE;
}

bool Transaction::checkUser(const QString &user, const QString &password)
{
    Statement stmt(m_db, u"SELECT password_hash FROM engine_users WHERE user_name = ?");
    if (!stmt.isValid()) {
        setError(QStringLiteral("The database file has no user catalogue"));
        return false;
    }
    stmt.bind(1, Value(user));
    if (sqlite3_step(stmt.get()) != SQLITE_ROW) {
        setError(QStringLiteral("Unknown database user"));
        return false;
    }
    const Value stored = stmt.column(0);
    // A stored value that is not a recognised hash is refused before verify sees it, with the same
    // message as a wrong password.
    if (stored.kind() != Value::Kind::Text || !PasswordHash::isHashed(stored.text())
        || !PasswordHash::verify(stored.text(), password)) {
        setError(QStringLiteral("Wrong password for the database user"));
        return false;
    }
    return true;
}

} // namespace rt
