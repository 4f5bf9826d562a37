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

void writeDataSource(const QString &li_path)
{
    const QString sep = rt::PathSeparator();
    const QString li_db = li_path + sep + QStringLiteral("ZQ.db");
    const QString li_begin = li_path + sep + QStringLiteral("dbengine.exe -Q");
    const QString li_driver = li_path + sep + QStringLiteral("dbdriver.dll");
    const QString sources = QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\ODBC Data Sources");
    const QString zq = QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\ZQ");

    // The results are not looked at: the connect uses whatever the store holds then.
    rt::RegistrySet(sources, QStringLiteral("ZQ"), rt::RegString, QStringLiteral("ZQ"));
    rt::RegistrySet(zq, QStringLiteral("Driver"), rt::RegString, li_driver);
    rt::RegistrySet(zq, QStringLiteral("Uid"), rt::RegString, QStringLiteral("dba"));
    rt::RegistrySet(zq, QStringLiteral("PWD"), rt::RegString, dataSourcePassword());
    rt::RegistrySet(zq, QStringLiteral("start"), rt::RegString, li_begin);
    rt::RegistrySet(zq, QStringLiteral("DatabaseFile"), rt::RegString, li_db);
    rt::RegistrySet(zq, QStringLiteral("Debug"), rt::RegString, QStringLiteral("no"));
}

bool app::open(const QString &)
{
    const QString li_path = rt::GetCurrentDirectory();
    writeDataSource(li_path);

    rt::sqlca.DBMS = QStringLiteral("ODBC");
    rt::sqlca.AutoCommit = false;
    rt::sqlca.DBParm = QStringLiteral("ConnectString='DSN=ZQ'");
    rt::sqlca.Connect();
    if (rt::sqlca.SQLCode == 0) {
        prepareConnection(rt::sqlca.handle());
        rt::Open(win::w_login, nullptr);
        return true;
    }
    rt::MessageBox(QStringLiteral("提示"), QStringLiteral("数据库不存在或连接失败"));
    return false;
}

int run()
{
    app application;
    if (!application.open())
        return 1;
    return QApplication::exec();
}

} // namespace startup
