// What the operator reads when the database refuses: one wording per kind of failure, and the box.

#include "platform/messagebox.h"
#include "platform/transaction.h"

#include <sqlite3.h>

namespace rt {

// Reads the connection's last error, so it must be called before another SQLite call on db
// replaces it.
QString DatabaseErrorText(sqlite3 *db, int busyTimeoutMs)
{
    if (!db)
        return QStringLiteral("没有连接数据库。");
    QString what;
    // The low byte of an extended code is its primary code: 778, a failed write, is 3 × 256 + 10
    // and so falls under SQLITE_IOERR, which is 10.
    switch (sqlite3_extended_errcode(db) & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // The wait is shown in seconds with up to three significant digits: 5000 ms reads 5, 2500
        // reads 2.5. With 0 no waiting time is mentioned.
        what = busyTimeoutMs > 0
                   ? QStringLiteral("数据库正被另一个程序使用，等了 %1 秒仍未让出。请等对方用完后再试。")
                         .arg(double(busyTimeoutMs) / 1000.0, 0, 'g', 3)
                   : QStringLiteral("数据库正被另一个程序使用。请等对方用完后再试。");
        break;
    case SQLITE_FULL: what = QStringLiteral("磁盘已满，数据库文件写不下。请腾出磁盘空间后再试。"); break;
    case SQLITE_IOERR: what = QStringLiteral("读写数据库文件时出错（磁盘或文件系统的故障）。"); break;
    case SQLITE_READONLY: what = QStringLiteral("数据库文件不能写入（只读）。"); break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: what = QStringLiteral("数据库文件已损坏。"); break;
    case SQLITE_CANTOPEN: what = QStringLiteral("打不开数据库文件。"); break;
    case SQLITE_CONSTRAINT: what = QStringLiteral("数据不符合数据库的规则（例如键值重复或缺少必填的值）。"); break;
    case SQLITE_NOMEM: what = QStringLiteral("内存不足。"); break;
    case SQLITE_ERROR: what = QStringLiteral("数据库不接受这条语句（文件里的表或列与程序要的不符）。"); break;
    default: what = QStringLiteral("数据库出错。"); break;
    }
    return what + QStringLiteral("（数据库的信息：%1）").arg(QString::fromUtf8(sqlite3_errmsg(db)));
}

void DatabaseErrorBox(const QString &what, const QString &detail)
{
    MessageBox(QStringLiteral("数据库错误"), detail.isEmpty() ? what : what + QStringLiteral("\n\n") + detail, StopSign);
}

} // namespace rt
