#include "yeardb.h"

#include "runtime/transaction.h"
#include "startup/schema.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace benchstats {

namespace {

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        std::fprintf(stderr, "generator: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

QString cents(std::int64_t c)
{
    return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
}

void generate(const QString &path)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
    QString error;
    if (!startup::createSchema(db, &error) || !rt::Transaction::InstallUser(db, startup::DatabaseUser, QStringLiteral("wmz"))) {
        std::fprintf(stderr, "generator: %s\n", qPrintable(error));
        std::abort();
    }
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);

    std::mt19937_64 random(20200101);
    const QStringList items = {"纸张", "印刷", "人工", "运输", "设计", "喷绘", "安装", "电费", "场地", "油墨",
                               "灯箱", "展架", "海报", "横幅", "摄影", "剪辑", "配音", "翻译", "版权", "杂费"};
    const QDateTime start(QDate(Year, 1, 1), QTime(0, 0));
    const qint64 secondsInYear = start.secsTo(QDateTime(QDate(Year + 1, 1, 1), QTime(0, 0)));

    {
        rt::Statement insert(db, u"INSERT INTO 广告 (广告编号, 广告名称, 所属客户, 金额, 登记时间, 备注) VALUES (?, ?, ?, ?, ?, '')");
        for (int i = 0; i < Advertisements; ++i) {
            const QString number = QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0'));
            insert.bind(1, number);
            insert.bind(2, QStringLiteral("广告") + number);
            insert.bind(3, QStringLiteral("客户%1").arg(random() % 400, 3, 10, QLatin1Char('0')));
            insert.bind(4, *rt::Decimal::parse(cents(10000 + std::int64_t(random() % 2000000))));
            insert.bind(5, start.addSecs(qint64(random() % quint64(secondsInYear))));
            check(sqlite3_step(insert.get()), db);
            sqlite3_reset(insert.get());
        }
    }
    {
        rt::Statement insert(db, u"INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES (?, ?, ?)");
        for (int i = 0; i < ConsumptionLines; ++i) {
            insert.bind(1, QStringLiteral("G%1").arg(int(random() % Advertisements), 7, 10, QLatin1Char('0')));
            insert.bind(2, items.at(qsizetype(random() % quint64(items.size()))));
            insert.bind(3, *rt::Decimal::parse(cents(std::int64_t(random() % 300000))));
            check(sqlite3_step(insert.get()), db);
            sqlite3_reset(insert.get());
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close_v2(db);
}

} // namespace

QString yearDatabase()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        generate(dir->filePath(QStringLiteral("ZQ.db")));
    }
    return dir->filePath(QStringLiteral("ZQ.db"));
}

} // namespace benchstats
