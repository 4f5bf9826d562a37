#pragma once

#include "platform/value.h"

#include <QList>
#include <QString>

#include <QElapsedTimer>

#include <initializer_list>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rt {

// A prepared statement that is finalized with its owner.
class Statement
{
public:
    Statement() = default;
    Statement(sqlite3 *db, QStringView sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }
    // Binds by position (1-based); texts as UTF-8, decimals as their exact text, dates as ISO texts.
    bool bind(int index, const Value &value);
    // A column of the current row as the storage class SQLite holds it.
    Value column(int index) const;

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// A writer that keeps an undo of what it marked saved until the write transaction ends: a commit
// keeps the writes, a rollback (or a commit that fails) puts the writer back as it was before.
class TransactionParticipant
{
public:
    virtual ~TransactionParticipant() = default;
    virtual void transactionEnded(bool committed) = 0;
};

// The transaction object: the one database connection every data window and embedded statement uses.
// With AutoCommit off the first write opens a write transaction that lasts until Commit or Rollback;
// reads never hold one open.
class Transaction
{
public:
    Transaction() = default;
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    QString DBMS;
    QString DBParm;
    bool AutoCommit = false;
    int SQLCode = 0;          // 0 success, 100 no row, -1 failure
    qint64 SQLNRows = 0;
    QString SQLErrText;

    // Reads the data source named in DBParm from the registry store and opens its database file.
    int Connect();
    int Disconnect();
    int Commit();
    int Rollback();

    // Opens an existing database file without ever creating it; the data source's user and password
    // are checked against the file's catalogue. 0 on success, -1 with SQLErrText set.
    int ConnectFile(const QString &path, const QString &user, const QString &password);
    bool IsConnected() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }   // Not owned by the caller.

    // A mark of the file as this connection sees it: two marks are equal only when no other
    // connection has committed and this one has neither written nor ended a transaction in between,
    // so rows read at the first mark would read the same at the second. Empty when not connected.
    struct ChangeMark
    {
        quint64 connection = 0;
        qint64 dataVersion = 0;   // PRAGMA data_version: commits of other connections
        qint64 ownWrites = 0;     // rows this connection changed
        quint64 ownEnds = 0;      // commits and rollbacks of this connection
        bool operator==(const ChangeMark &) const = default;
    };
    ChangeMark changeMark() const;

    // Called by every writer before its first statement: opens the write transaction when none is open.
    // False, with SQLErrText set, when it cannot be opened, or when the database already undid the open
    // one after an I/O error (writing on would commit statement by statement).
    bool BeginWrite();
    bool InWriteTransaction() const { return m_writeOpen; }
    // Told once how the open write transaction ended; a participant gone by then is skipped.
    void Enlist(std::weak_ptr<TransactionParticipant> participant);

    // How long a writer waits for another program's lock before it gives up (milliseconds); the busy
    // pointer shows while it waits.
    void SetBusyTimeout(int milliseconds);
    int BusyTimeout() const { return m_busyTimeout; }

    // Embedded singleton SELECT ... INTO with bound parameters. On success fills `into` and sets SQLCode 0;
    // no row: SQLCode 100; failure: -1. The targets keep their values unless a row was read.
    int SelectInto(QStringView sql, std::initializer_list<Value> params, std::initializer_list<Value *> into);
    // An embedded statement that changes rows (opens the write transaction first). Returns SQLCode.
    int Execute(QStringView sql, std::initializer_list<Value> params = {});

    void setError(const QString &text);
    // SQLCode −1 and SQLErrText the database's last error, in words the operator can act on.
    void setDatabaseError();
    void clearError();

    // The engine's own catalogue of database users, kept in the file beside the program's tables.
    // Writes (or replaces) `user` with a salted hash of `password`; used when a database file is made.
    static bool InstallUser(sqlite3 *db, const QString &user, const QString &password);

private:
    bool checkUser(const QString &user, const QString &password);
    int endTransaction(bool commit);
    Statement prepare(QStringView sql, std::initializer_list<Value> params);
    static int onBusy(void *transaction, int count);

    sqlite3 *m_db = nullptr;
    bool m_writeOpen = false;
    quint64 m_connection = 0;   // a new number for every connection opened
    quint64 m_ends = 0;
    mutable qint64 m_unknownVersions = 0;
    int m_busyTimeout = 5000;
    QElapsedTimer m_busySince;
    std::vector<std::weak_ptr<TransactionParticipant>> m_participants;
};

// The database's last error on `db` as the operator reads it: what happened in Chinese, then the
// engine's own message. Never holds a password (the engine's messages name no values).
QString DatabaseErrorText(sqlite3 *db, int busyTimeoutMs = 0);

// The runtime's own database error box: `what` failed (a sentence naming the action and the window),
// then the database's message.
void DatabaseErrorBox(const QString &what, const QString &detail);

// The one shared transaction object.
extern Transaction sqlca;

} // namespace rt
