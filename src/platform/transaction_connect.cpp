/*
 * Turns the data source named in DBParm into a database file, user and password, then hands them
 * to ConnectFile. Whichever way Connect leaves, an earlier connection has been ended.
 */
#include "platform/registry.h"
#include "platform/transaction.h"

#include <QRegularExpression>

namespace rt {

namespace {

const QString DataSourceRoot = QStringLiteral("hkey_current_user\\software\\odbc\\odbc.ini\\");

// The items of ConnectString='DSN=ZQ;UID=…' as name → value, names in upper case.
QHash<QString, QString> connectItems(const QString &dbparm)
{
    QHash<QString, QString> items;
    static const QRegularExpression re(QStringLiteral("ConnectString\\s*=\\s*'([^']*)'"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto match = re.match(dbparm);
    if (!match.hasMatch())
        return items;
    for (const QString &part : match.captured(1).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        // Cut at the first equals sign, so "PWD=a=b" gives the value "a=b"; a part without a name
        // is dropped, and a repeated name keeps its last value.
        if (eq > 0)
            items.insert(part.left(eq).trimmed().toUpper(), part.mid(eq + 1).trimmed());
    }
    return items;
}

} // namespace

int Transaction::Connect()
{
    const auto items = connectItems(DBParm);
    const QString dsn = items.value(QStringLiteral("DSN"));
    if (dsn.isEmpty()) {
        // Disconnect clears the error, so the message has to be set after it.
        Disconnect();
        setError(QStringLiteral("No data source named in DBParm"));
        return SQLCode;
    }
    const QString key = DataSourceRoot + dsn;
    QString file, user, password;
    if (RegistryGet(key, QStringLiteral("DatabaseFile"), file) != 1 || file.isEmpty()) {
        Disconnect();
        setError(QStringLiteral("Data source %1 is not defined").arg(dsn));
        return SQLCode;
    }
    RegistryGet(key, QStringLiteral("Uid"), user);
    RegistryGet(key, QStringLiteral("PWD"), password);
    // The connect string may name the user and password itself; they win over the data source's.
    user = items.value(QStringLiteral("UID"), user);
    // An item that is present but empty also wins: "PWD=" gives an empty password, not the
    // registry's.
    password = items.value(QStringLiteral("PWD"), password);
    return ConnectFile(file, user, password);
}

} // namespace rt
