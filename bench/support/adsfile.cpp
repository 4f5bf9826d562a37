/*
 * Returns the path of a cached database for a given number of advertisements and builds it on the
 * first request. The build goes through schema, engine user and rows in that order, and any step
 * that fails throws before the file gets its final name.
 */
#include "support/adsfile.h"

#include "support/benchdb.h"

#include "platform/transaction.h"
#include "startup/schema.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <stdexcept>

namespace benchsupport {

QString adsFile(int ads)
{
    const QString folder = qEnvironmentVariableIsSet("PENNADEX_BENCH_CACHE")
                               ? qEnvironmentVariable("PENNADEX_BENCH_CACHE")
                               : QDir::tempPath() + QStringLiteral("/pennadex-bench");
    QDir().mkpath(folder);
    // The count is part of the name, so each size has its own file. A change to the rows needs a
    // new version here, or old files would be reused.
    const QString path = folder + QStringLiteral("/ads-%1-v1.db").arg(ads);
    if (QFile::exists(path))
        return path;
    // Made under another name and renamed when complete, so an interrupted run leaves no half file.
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(partial.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    QString error;
    if (!startup::createSchema(db, &error))
        throw std::runtime_error(error.toStdString());
    if (!rt::Transaction::InstallUser(db, startup::DatabaseUser, QStringLiteral("wmz")))
        throw std::runtime_error("engine user");
    fillBooks(db, ads, 0);
    // Closed before the rename, so that no connection still holds the partial name.
    sqlite3_close_v2(db);
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot keep the generated file");
    return path;
}

} // namespace benchsupport
