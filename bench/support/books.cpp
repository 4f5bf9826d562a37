/*
 * Generates a reproducible set of books for a given shape and keeps it as a read-only file in a
 * cache folder. booksFile derives the name from generator version, schema and shape, and calls
 * `generate` only when no such file exists, under a lock and a temporary name. The generator lays
 * out advertisements and consumption lines as events on one time axis and inserts them in that
 * order. BooksCopy gives a benchmark a writable copy of the cached file.
 */
#include "support/books.h"

#include "platform/transaction.h"
#include "startup/schema.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace benchsupport {

namespace {

// Raise whenever the rows made below change, so that cached files of the old kind are not reused.
constexpr int GeneratorVersion = 1;

void check(int rc, sqlite3 *db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("books generator: ") + sqlite3_errmsg(db));
}

// Owns one prepared statement: bind with `text` and `amount`, then call `run` for each row. It
// must be destroyed before its connection is closed.
struct Stmt
{
    Stmt(sqlite3 *db, const char *sql) : db(db) { check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db); }
    ~Stmt() { sqlite3_finalize(s); }
    // SQLite copies the text, as callers pass temporaries that are gone before `run` is called.
    void text(int i, const std::string &v) { sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT); }
    // Amounts go in as the program stores them: whole yuan as an integer, anything else as a real.
    void amount(int i, long long cents)
    {
        // 12300 cents are stored as the integer 123, 12345 cents as the real 123.45.
        if (cents % 100 == 0)
            sqlite3_bind_int64(s, i, cents / 100);
        else
            sqlite3_bind_double(s, i, double(cents) / 100.0);
    }
    void run()
    {
        // The reset makes the statement ready for the next row but keeps its bindings, so callers
        // bind every parameter again each time.
        check(sqlite3_step(s), db);
        sqlite3_reset(s);
    }
    sqlite3 *db;
    sqlite3_stmt *s = nullptr;
};

const char *const Cities[] = {"杭州", "宁波", "温州", "绍兴", "嘉兴", "湖州", "金华", "台州", "丽水", "衢州"};
const char *const Cores[] = {"华信", "金桥", "绿源", "东方", "新世纪", "明德", "悦来", "安康", "锦绣", "顺风",
                             "青禾", "恒通", "天成", "宏达", "聚福", "鸿运", "博雅", "瑞丰", "永盛", "百合"};
const char *const Suffixes[] = {"商贸有限公司", "房地产开发公司", "食品有限公司", "眼镜店", "家电城",
                                "教育培训学校", "酒店", "大药房", "服饰", "汽车销售服务公司"};
const char *const Items[] = {"设计费", "印刷费", "版面费", "喷绘材料", "安装人工", "运输费", "电费", "场地租金",
                             "灯箱制作", "展架", "海报", "横幅", "摄影", "视频剪辑", "配音", "翻译", "版权费",
                             "油墨", "纸张", "吊车租赁", "高空作业", "维修", "保险", "审批费", "杂费",
                             "网络推广", "短信群发", "礼品", "样品", "差旅"};
const char *const Kinds[] = {"户外广告牌", "报纸半版", "电台口播", "宣传单页", "公交车身", "楼宇电梯屏",
                             "网络横幅", "展会易拉宝", "店招", "灯箱"};
const char *const Remarks[] = {"", "", "", "老客户", "需开发票", "加急", "续签", "季度合同", "已付款", "待结算，月底对账"};

// Draws evenly over the entries, so repeating an entry raises its odds: the three empty remarks
// among ten leave about three rows in ten without one.
template<std::size_t N>
const char *pick(const char *const (&list)[N], std::mt19937_64 &random)
{
    return list[random() % N];
}

std::string customerName(int i)
{
    // Treats the number as mixed digits: city fastest, then core, then suffix. Number 213 gives
    // city 3, core 1 and suffix 1. The lists yield 10 * 20 * 10 = 2000 names; from 2000 on a
    // counter is appended, starting with "2号", so names stay distinct.
    constexpr int c = int(std::size(Cities)), k = int(std::size(Cores)), s = int(std::size(Suffixes));
    std::string name = std::string(Cities[i % c]) + Cores[i / c % k] + Suffixes[i / (c * k) % s];
    if (i >= c * k * s)
        name += std::to_string(i / (c * k * s) + 1) + "号";
    return name;
}

// Expects a second within the day, 0 to 86399; 30600 gives 08:30:00.
std::string dateTime(const QDate &day, long long secondOfDay)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02lld:%02lld:%02lld", day.year(), day.month(), day.day(),
                  secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return text;
}

void generate(const QString &path, const BooksShape &shape)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
    // Closes the database on every way out, exceptions included. Being declared before the
    // statements, it is destroyed after them.
    struct Closer
    {
        sqlite3 *db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    QString error;
    if (!startup::createSchema(db, &error))
        throw std::runtime_error(error.toStdString());
    if (!rt::Transaction::InstallUser(db, startup::DatabaseUser, QStringLiteral("wmz")))
        throw std::runtime_error("books generator: engine user");
    check(sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-400000; BEGIN",
                       nullptr, nullptr, nullptr),
          db);

    // The seed comes from the shape, so the same shape gives the same rows as long as the order of
    // the draws is kept.
    std::mt19937_64 random(0x5eed0000u + unsigned(shape.advertisements) + unsigned(shape.years));
    // One customer for 500 advertisements, but at least 50: 200,000 advertisements give 400.
    const int customers = std::max(50, shape.advertisements / 500);
    {
        Stmt customer(db, "INSERT INTO 客户信息 (客户名称, 联系电话, 地址) VALUES (?, ?, ?)");
        for (int i = 0; i < customers; ++i) {
            customer.text(1, customerName(i));
            customer.text(2, "0571-8" + std::to_string(1000000 + random() % 9000000));
            customer.text(3, std::string(Cities[i % std::size(Cities)]) + "市解放路" + std::to_string(1 + random() % 500) + "号");
            customer.run();
        }
        Stmt item(db, "INSERT INTO 消耗 (消耗名称) VALUES (?)");
        for (const char *name : Items) {
            item.text(1, name);
            item.run();
        }
    }

    // Registration moments over the whole years, in order; a few customers bring most of the work.
    const QDate first(shape.lastYear - shape.years + 1, 1, 1);
    // Counts to 1 January after the last year, so leap days are included: 2020 alone gives 366.
    const long long days = first.daysTo(QDate(shape.lastYear + 1, 1, 1));
    std::vector<long long> registered(std::size_t(shape.advertisements));
    // Seconds since midnight of the first day, with the time of day between 08:00:00 and 19:59:59.
    // Sorting them afterwards makes a lower index mean an earlier registration.
    for (long long &t : registered)
        t = (long long)(random() % std::uint64_t(days)) * 86400 + 8 * 3600 + (long long)(random() % (12 * 3600));
    std::sort(registered.begin(), registered.end());

    // Every line is booked one day to six weeks after its advertisement; the file receives rows in
    // the order of those moments.
    struct Event
    {
        long long at;
        int ad;
        bool line;
    };
    std::vector<Event> events;
    events.reserve(std::size_t(shape.advertisements) + std::size_t(shape.lines));
    for (int i = 0; i < shape.advertisements; ++i)
        events.push_back({registered[std::size_t(i)], i, false});
    for (int i = 0; i < shape.lines && shape.advertisements > 0; ++i) {
        const int ad = int(random() % std::uint64_t(shape.advertisements));
        // The shift within the day runs from -18000 to 17999 seconds, so the shortest delay is
        // 86400 - 18000 = 68400 seconds, or 19 hours. It is always positive, so a line never comes
        // before its advertisement.
        const long long delay = (1 + (long long)(random() % 42)) * 86400 + (long long)(random() % 36000) - 18000;
        events.push_back({registered[std::size_t(ad)] + delay, ad, true});
    }
    // A stable sort keeps advertisements with equal moments in index order.
    std::stable_sort(events.begin(), events.end(), [](const Event &a, const Event &b) { return a.at < b.at; });

    // Filled as each advertisement is inserted and read by its lines later; this relies on the
    // order of the events.
    std::vector<std::string> numbers(std::size_t(shape.advertisements));
    std::vector<int> perYear(std::size_t(shape.years), 0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Stmt ad(db, "INSERT INTO 广告 (广告编号, 广告名称, 所属客户, 金额, 登记时间, 备注) VALUES (?, ?, ?, ?, ?, ?)");
    Stmt line(db, "INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES (?, ?, ?)");
    for (const Event &e : events) {
        if (e.line) {
            // The item below is drawn by squaring a number in [0, 1): 0.5 becomes 0.25, times 30
            // items gives index 7, so half of the lines fall on roughly the first quarter of the
            // list.
            line.text(1, numbers[std::size_t(e.ad)]);
            // The common costs come up far more often than the rare ones.
            line.text(2, Items[std::size_t(std::pow(unit(random), 2.0) * double(std::size(Items)))]);
            // About three in ten are whole amounts from 1 to 3000 yuan; the rest run from 0.50 to
            // 3000.49 yuan.
            line.amount(3, random() % 10 < 3 ? (1 + (long long)(random() % 3000)) * 100 : 50 + (long long)(random() % 300000));
            line.run();
            continue;
        }
        const QDate day = first.addDays(e.at / 86400);
        const int year = day.year();
        char number[32];
        // Numbers count up separately in each year, so the first of 2020 is GG2020000001. The
        // moments lie within the generated years, which keeps the index into `perYear` in range.
        std::snprintf(number, sizeof number, "GG%04d%06d", year, ++perYear[std::size_t(year - first.year())]);
        numbers[std::size_t(e.ad)] = number;
        // The power favours low numbers: with 400 customers, a draw of 0.5 gives customer 123 and
        // not 200.
        const int customer = int(std::pow(unit(random), 1.7) * customers);
        ad.text(1, number);
        // Picks the core by the same arithmetic as customerName, so the title begins with the core
        // of its own customer's name. Customer 123 has core 12 in both.
        ad.text(2, std::string(Cores[customer / int(std::size(Cities)) % std::size(Cores)]) + pick(Kinds, random));
        ad.text(3, customerName(customer));
        // About four in ten are whole hundreds from 500 to 30,400 yuan; the rest run from 500.00
        // to 29,999.99 yuan.
        ad.amount(4, random() % 10 < 4 ? (5 + (long long)(random() % 300)) * 10000 : 50000 + (long long)(random() % 2950000));
        ad.text(5, dateTime(day, e.at % 86400));
        ad.text(6, pick(Remarks, random));
        ad.run();
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
}

// Distinguishes files made with another schema: the statements that make it, hashed.
QByteArray schemaKey()
{
    // Builds the schema in memory and hashes its statements sorted by name, so the order of
    // creation does not matter, while a changed table or index gives another key and with it
    // another file name.
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    startup::createSchema(db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)", -1,
                       &stmt, nullptr);
    QByteArray text;
    // The assignment copies the text, which SQLite frees when the statement is finalized.
    if (sqlite3_step(stmt) == SQLITE_ROW)
        text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(10);
}

} // namespace

QString booksFile(const BooksShape &shape)
{
    QString cache = qEnvironmentVariable("PENNADEX_BENCH_CACHE");
    if (cache.isEmpty())
        cache = QDir::temp().filePath(QStringLiteral("pennadex-bench"));
    QDir().mkpath(cache);
    // A shape of 200,000 advertisements and 1,000,000 lines over one year ending in 2020 gives
    // books-v1-, the schema key, then -200000x1000000-1y2020.db.
    const QString name = QStringLiteral("books-v%1-%2-%3x%4-%5y%6.db")
                             .arg(GeneratorVersion)
                             .arg(QString::fromLatin1(schemaKey()))
                             .arg(shape.advertisements)
                             .arg(shape.lines)
                             .arg(shape.years)
                             .arg(shape.lastYear);
    const QString path = QDir(cache).filePath(name);
    if (QFile::exists(path))
        return path;
    // Two benchmark programs started together make the file once.
    QLockFile lock(path + QStringLiteral(".lock"));
    // Zero means that a lock never goes stale through age alone; otherwise a second program could
    // take it over during a long generation.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("books generator: cannot lock " + path.toStdString());
    // Asked again under the lock, because another program may have finished the file while this
    // one waited.
    if (QFile::exists(path))
        return path;
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    std::fprintf(stderr, "Making %s …\n", qPrintable(path));
    generate(partial, shape);
    // The cached file is shared by later runs, so it is made read-only before it gets its final
    // name; whoever wants to write takes a BooksCopy.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(partial, path))
        throw std::runtime_error("books generator: cannot keep " + path.toStdString());
    return path;
}

BooksCopy::BooksCopy(const BooksShape &shape)
{
    if (!QFile::copy(booksFile(shape), path()))
        throw std::runtime_error("books generator: cannot copy the cached file");
    // The copy inherits the read-only permissions of the cached file, so the owner's write access
    // is restored.
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool BooksCopy::connect(rt::Transaction &transaction) const
{
    return transaction.ConnectFile(path(), startup::DatabaseUser, QStringLiteral("wmz")) == 0;
}

bool BooksCopy::connect() const
{
    return connect(rt::sqlca);
}

} // namespace benchsupport
