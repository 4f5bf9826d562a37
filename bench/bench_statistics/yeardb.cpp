#include "yeardb.h"

#include "platform/transaction.h"
#include "startup/schema.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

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

    // As the books grow: advertisements registered one after another through the year, each with its
    // consumption lines booked with it (0 to 10 of them, a million in all).
    std::vector<qint64> times(Advertisements);
    for (qint64 &t : times)
        t = qint64(random() % quint64(secondsInYear));
    std::sort(times.begin(), times.end());
    std::vector<int> lines(Advertisements, 0);
    for (int i = 0; i < ConsumptionLines; ++i)
        ++lines[std::size_t(random() % Advertisements)];

    rt::Statement ad(db, u"INSERT INTO 广告 (广告编号, 广告名称, 所属客户, 金额, 登记时间, 备注) VALUES (?, ?, ?, ?, ?, '')");
    rt::Statement line(db, u"INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES (?, ?, ?)");
    for (int i = 0; i < Advertisements; ++i) {
        const QString number = QStringLiteral("G%1").arg(i, 7, 10, QLatin1Char('0'));
        ad.bind(1, number);
        ad.bind(2, QStringLiteral("广告") + number);
        ad.bind(3, QStringLiteral("客户%1").arg(random() % 400, 3, 10, QLatin1Char('0')));
        ad.bind(4, *rt::Decimal::parse(cents(10000 + std::int64_t(random() % 2000000))));
        ad.bind(5, start.addSecs(times[std::size_t(i)]));
        check(sqlite3_step(ad.get()), db);
        sqlite3_reset(ad.get());
        for (int k = 0; k < lines[std::size_t(i)]; ++k) {
            line.bind(1, number);
            line.bind(2, items.at(qsizetype(random() % quint64(items.size()))));
            line.bind(3, *rt::Decimal::parse(cents(std::int64_t(random() % 300000))));
            check(sqlite3_step(line.get()), db);
            sqlite3_reset(line.get());
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close_v2(db);
}

} // namespace

QString yearDatabase()
{
    static QString path;
    static std::unique_ptr<QTemporaryDir> dir;
    if (path.isEmpty()) {
        path = qEnvironmentVariable("PENNADEX_BENCH_DB");
        if (path.isEmpty()) {
            dir = std::make_unique<QTemporaryDir>();
            path = dir->filePath(QStringLiteral("ZQ.db"));
        }
        if (!QFileInfo::exists(path))
            generate(path);
    }
    return path;
}

} // namespace benchstats
