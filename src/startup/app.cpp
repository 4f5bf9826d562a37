/*
 * Starts and ends a run of the program. The open event writes the data source for the current
 * directory, connects sqlca through it and shows the login window, each step only if the one
 * before succeeded. The event loop follows, and the app object's destructor disconnects at the
 * end. A QApplication must already exist when run is called, since notices and windows need it.
 */
#include "startup/app.h"

#include "platform/events.h"
#include "platform/messagebox.h"
#include "platform/registry.h"
#include "platform/transaction.h"
#include "platform/window.h"
#include "startup/schema.h"
#include "startup/settings.h"
#include "startup/w_login.h"

#include <QApplication>

namespace startup {

app::app()
{
    AppName = QStringLiteral("app");
}

app::~app()
{
    // Nothing is written on the way out.
    rt::sqlca.Disconnect();
}

bool writeDataSource(const QString &li_path)
{
    const QString sep = rt::PathSeparator();
    const QString li_db = li_path + sep + QStringLiteral("ZQ.db");
    const QString li_begin = li_path + sep + QStringLiteral("dbengine.exe -Q");
    const QString li_driver = li_path + sep + QStringLiteral("dbdriver.dll");
    const QString sources = QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\ODBC Data Sources");
    const QString zq = QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\ZQ");

    const struct
    {
        // Refers to one of the two key strings above, which outlive this table; name and value are
        // held as copies.
        const QString &key;
        QString name, value;
    } values[] = {
        {sources, QStringLiteral("ZQ"), QStringLiteral("ZQ")},
        {zq, QStringLiteral("Driver"), li_driver},
        {zq, QStringLiteral("Uid"), QStringLiteral("dba")},
        {zq, QStringLiteral("PWD"), dataSourcePassword()},
        {zq, QStringLiteral("start"), li_begin},
        {zq, QStringLiteral("DatabaseFile"), li_db},
        {zq, QStringLiteral("Debug"), QStringLiteral("no")},
    };
    // Stops at the first failure. Entries already written stay in place, so a false result can
    // leave a mix of new and old values.
    for (const auto &v : values)
        if (rt::RegistrySet(v.key, v.name, rt::RegString, v.value) != 1)
            return false;
    return true;
}

bool app::open(const QString &)
{
    // The database, engine and driver paths all derive from this, so the program has to be started
    // with its own folder as the working directory.
    const QString li_path = rt::GetCurrentDirectory();
    // A data source that could not be written may name another folder's database: never connect then.
    if (!writeDataSource(li_path)) {
        rt::MessageBox(QStringLiteral("提示"), QStringLiteral("数据库不存在或连接失败"));
        return false;
    }

    rt::sqlca.DBMS = QStringLiteral("ODBC");
    rt::sqlca.AutoCommit = false;
    // The DSN has to match the name that writeDataSource registers; change both together.
    rt::sqlca.DBParm = QStringLiteral("ConnectString='DSN=ZQ'");
    rt::sqlca.Connect();
    if (rt::sqlca.SQLCode == 0) {
        // Comes before the login window, so that whatever the window runs finds the connection
        // prepared.
        prepareConnection(rt::sqlca.handle());
        rt::Open(win::w_login, nullptr);
        return true;
    }
    rt::MessageBox(QStringLiteral("提示"), QStringLiteral("数据库不存在或连接失败"));
    return false;
}

int run()
{
    // Lives until run returns, so the disconnect comes after the event loop has ended, and also
    // when open fails.
    app application;
    if (!application.open())
        return 1;
    return QApplication::exec();
}

} // namespace startup
