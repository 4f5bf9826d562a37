#pragma once

#include "platform/value.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

struct sqlite3;

namespace testsupport {

// A fresh database file in its own temporary folder, with the schema and the engine catalogue
// (user "dba", password "wmz"). connect() binds the shared transaction object sqlca to it.
class TestDb
{
public:
    TestDb();
    ~TestDb();

    QString folder() const { return m_dir.path(); }
    QString path() const { return m_dir.filePath(QStringLiteral("ZQ.db")); }

    // Connects sqlca to the file; fails the calling test when it cannot.
    bool connect();
    // Inserts rows into a table: columns named once, one list of values per row.
    void insert(const QString &table, const QStringList &columns, const QList<QList<rt::Value>> &rows);
    // Runs a statement on a connection of its own (as another program would) and returns its rows.
    QList<QList<rt::Value>> query(const QString &sql, const QList<rt::Value> &params = {}) const;
    // The single value of a one-row, one-column query; null when there is no row.
    rt::Value scalar(const QString &sql, const QList<rt::Value> &params = {}) const;
    void exec(const QString &sql) const;

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
