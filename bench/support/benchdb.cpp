/*
 * Generates benchmark databases from a seeded random generator and hands out connections to them.
 * BenchDb creates a file in its temporary directory, adds schema and engine user, lets fillBooks
 * insert the rows, and closes its handle; `connect` then opens the file anew through a transaction
 * object. The application helper stands apart from this and serves programs that have not made an
 * application object themselves.
 */
#include "support/benchdb.h"

#include "platform/transaction.h"
#include "startup/schema.h"

#include <QApplication>

#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

namespace benchsupport {

namespace {

// Lets the three codes of a call that went well pass, since sqlite3_step reports SQLITE_DONE or
// SQLITE_ROW and not SQLITE_OK; anything else throws with the connection's message.
void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

const char *const Words[] = {"春季", "夏季", "秋季", "冬季", "促销", "招牌", "灯箱", "海报", "横幅", "展架",
                             "新品", "开业", "周年", "会员", "户外", "车身", "电梯", "报纸", "网络", "电台"};
const char *const Items[] = {"印刷", "制作", "安装", "设计", "运输", "租金", "电费", "人工"};

} // namespace

void fillBooks(sqlite3 *db, int ads, int lines, unsigned seed)
{
    // The rows depend on the sequence of draws, so adding, removing or moving a call to `rng`
    // changes everything after it for the same seed.
    std::mt19937 rng(seed);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt *ad = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO 广告 VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &ad, nullptr), db);
    for (int i = 0; i < ads; ++i) {
        char id[32], customer[32], when[32];
        std::snprintf(id, sizeof id, "A%06d", i);
        std::string name;
        for (int w = 0, n = 2 + int(rng() % 3); w < n; ++w)
            name += Words[rng() % 20];
        std::snprintf(customer, sizeof customer, "客户%03u", unsigned(rng() % 200));
        const int day = int(rng() % 365);
        // Day 59 gives month 2 and day 4, day 364 gives month 12 and day 1. The day of the month
        // stays within 1 to 28, so the date exists in every month.
        const int month = 1 + day / 31 % 12, dom = 1 + day % 28;
        std::snprintf(when, sizeof when, "2011-%02d-%02d %02u:%02u:%02u", month, dom, unsigned(rng() % 24),
                      unsigned(rng() % 60), unsigned(rng() % 60));
        const double amount = double(rng() % 5000000) / 100.0;
        // The buffers live for one pass of the loop, so SQLite is told to copy them; the literals
        // further down can be bound without a copy.
        sqlite3_bind_text(ad, 1, id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ad, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(ad, 3, customer, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ad, 4, amount);
        sqlite3_bind_text(ad, 5, when, -1, SQLITE_TRANSIENT);
        // A reset keeps old bindings, so the NULL has to be bound explicitly or the previous row's
        // remark would be stored again.
        if (rng() % 3 == 0)
            sqlite3_bind_null(ad, 6);
        else
            sqlite3_bind_text(ad, 6, rng() % 2 ? "已付款" : "待结算，月底对账", -1, SQLITE_STATIC);
        check(sqlite3_step(ad), db);
        sqlite3_reset(ad);
    }
    sqlite3_finalize(ad);
    sqlite3_stmt *line = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES (?1, ?2, ?3)", -1, &line,
                             nullptr),
          db);
    // With no advertisements there is nothing to refer to, and the modulo below would divide by
    // zero; the loop is then skipped.
    for (int i = 0; i < lines && ads > 0; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "A%06d", int(rng() % unsigned(ads)));
        sqlite3_bind_text(line, 1, id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 2, Items[rng() % 8], -1, SQLITE_STATIC);
        sqlite3_bind_double(line, 3, double(rng() % 100000) / 100.0);
        check(sqlite3_step(line), db);
        sqlite3_reset(line);
    }
    sqlite3_finalize(line);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

BenchDb::BenchDb(int ads, int lines, unsigned seed)
{
    // The temporary directory is a member and exists before this body runs, so `path` is already
    // usable.
    sqlite3 *db = nullptr;
    const QByteArray file = path().toUtf8();
    check(sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
    QString error;
    if (!startup::createSchema(db, &error))
        throw std::runtime_error(error.toStdString());
    if (!rt::Transaction::InstallUser(db, startup::DatabaseUser, QStringLiteral("wmz")))
        throw std::runtime_error("engine user");
    fillBooks(db, ads, lines, seed);
    sqlite3_close_v2(db);
}

bool BenchDb::connect(rt::Transaction &transaction) const
{
    return transaction.ConnectFile(path(), startup::DatabaseUser, QStringLiteral("wmz")) == 0;
}

bool BenchDb::connect() const
{
    return connect(rt::sqlca);
}

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // Set before the application is constructed, because Qt picks its platform at that moment. The
    // arguments are static since QApplication keeps referring to them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    // Never destroyed: at exit the SQL module's globals may already be gone when the application's
    // clean-up would reach for them.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
}

} // namespace benchsupport
