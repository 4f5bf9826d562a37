/*
 * Fills a database with sample customers, consumption names and a year of orders with their costs,
 * one INSERT at a time. The customer and item lists go in first and the orders draw from the same
 * arrays, so the names in them match stored rows. A generator with a fixed seed makes the choices,
 * so an added or removed draw changes the rows after it. The first failing insert ends the run
 * with false and leaves the earlier rows to the caller's transaction.
 */
#include "newdb.h"

#include "platform/transaction.h"

#include <QDate>
#include <QRandomGenerator>

#include <sqlite3.h>

namespace newdb {

namespace {

// Parameters count from 1 in SQLite, and an INSERT that returns no rows finishes with SQLITE_DONE.
// `error` may be null.
bool insert(sqlite3 *db, QStringView sql, std::initializer_list<rt::Value> values, QString *error)
{
    rt::Statement stmt(db, sql);
    int i = 1;
    for (const rt::Value &v : values)
        stmt.bind(i++, v);
    if (stmt.isValid() && sqlite3_step(stmt.get()) == SQLITE_DONE)
        return true;
    if (error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    return false;
}

// One / 100 is the raw value of one cent, so cents(12350) is 123.50 without passing through
// floating point.
rt::Decimal cents(qint64 c)
{
    return rt::Decimal::fromRaw(c * (rt::Decimal::One / 100));
}

} // namespace

bool fillDemo(sqlite3 *db, QString *error)
{
    struct Customer
    {
        const char *name, *shortName, *phone, *address;
    };
    static const Customer customers[] = {
        {"华信商贸有限公司", "华信", "0571-88231456", "杭州市西湖区文三路88号"},
        {"金桥房地产开发公司", "金桥地产", "0571-86012233", "杭州市滨江区江南大道1200号"},
        {"绿源食品有限公司", "绿源食品", "0575-85126677", "绍兴市越城区解放北路36号"},
        {"东方眼镜店", "东方眼镜", "13805712468", "杭州市上城区解放路152号"},
        {"新世纪家电城", "新世纪", "0571-87654321", "杭州市拱墅区莫干山路410号"},
        {"明德教育培训学校", "明德教育", "13906715532", "杭州市西湖区教工路21号"},
        {"悦来酒店", "悦来", "0571-85510987", "杭州市上城区延安路301号"},
        {"安康大药房", "安康", "0571-88990011", "杭州市下城区体育场路77号"},
        {"锦绣服饰", "锦绣", "13757120098", "杭州市上城区清河坊街12号"},
        {"顺风汽车销售服务公司", "顺风汽车", "0571-89011234", "杭州市余杭区临平大道500号"},
        {"青禾茶业", "青禾", "13616527890", "杭州市西湖区龙井路9号"},
        {"恒通通信器材店", "恒通", "0571-86543210", "杭州市拱墅区湖墅南路203号"},
    };
    static const char *items[] = {"设计费", "印刷费", "版面费", "喷绘材料", "安装人工", "运输费", "电费", "场地租金"};
    static const char *kinds[] = {"户外广告牌", "报纸半版", "电台口播", "宣传单页", "公交车身", "楼宇电梯屏", "网络横幅", "展会易拉宝"};
    static const char *remarks[] = {"", "", "老客户", "需开发票", "加急", "续签", "季度合同", ""};

    for (const Customer &c : customers)
        if (!insert(db, u"INSERT INTO 客户信息 (客户名称, 联系电话, 地址) VALUES (?, ?, ?)",
                    {rt::Value(c.name), rt::Value(c.phone), rt::Value(c.address)}, error))
            return false;
    for (const char *item : items)
        if (!insert(db, u"INSERT INTO 消耗 (消耗名称) VALUES (?)", {rt::Value(item)}, error))
            return false;

    QRandomGenerator random(2026);
    int number = 0;
    for (int month = 1; month <= 12; ++month) {
        // Busier before the spring festival and in the autumn.
        const int count = 6 + int(random.bounded(5)) + (month == 1 || month >= 9 ? 3 : 0);
        // bounded(5) gives 0 to 4, so a month has 6 to 10 orders, or 9 to 13 in January and from
        // September on.
        for (int k = 0; k < count; ++k) {
            ++number;
            // The number runs on through the months, which keeps the ids distinct: the seventh
            // order is GG20260007.
            const QString id = QStringLiteral("GG2026%1").arg(number, 4, 10, QLatin1Char('0'));
            const Customer &customer = customers[random.bounded(int(std::size(customers)))];
            const char *kind = kinds[random.bounded(int(std::size(kinds)))];
            // In cents: 800 to 24799 whole units, and fifty cents more in about one order of four.
            const qint64 amount = (800 + random.bounded(24000)) * 100 + (random.bounded(4) == 0 ? 50 : 0);
            const QDate day(2026, month, 1 + int(random.bounded(QDate(2026, month, 1).daysInMonth())));
            const QDateTime when(day, QTime(8 + int(random.bounded(10)), int(random.bounded(60)), int(random.bounded(60))));
            const QString name = QString::fromUtf8(customer.shortName) + QString::fromUtf8(kind);
            if (!insert(db, u"INSERT INTO 广告 (广告编号, 广告名称, 所属客户, 金额, 登记时间, 备注) VALUES (?, ?, ?, ?, ?, ?)",
                        {rt::Value(id), rt::Value(name), rt::Value(customer.name), rt::Value(cents(amount)),
                         rt::Value(when), rt::Value(remarks[random.bounded(int(std::size(remarks)))])},
                        error))
                return false;
            // The costs of an order stay below what it brings in.
            const int lines = 1 + int(random.bounded(4));
            qint64 left = amount * 7 / 10;
            for (int l = 0; l < lines && left > 1000; ++l) {
                // An even share of what is left, cut to whole units, less 0 to 4 units. For an
                // order of 1000.00, 700.00 may be spent; the first of three lines is 23333 cents,
                // cut to 23300, and a draw of 2 makes it 231.00.
                const qint64 cost = (left / (lines - l)) / 100 * 100 - random.bounded(5) * 100;
                if (cost <= 0)
                    break;
                left -= cost;
                if (!insert(db, u"INSERT INTO 广告消耗 (广告编号, 消耗名称, 金额) VALUES (?, ?, ?)",
                            {rt::Value(id), rt::Value(items[random.bounded(int(std::size(items)))]),
                             rt::Value(cents(cost))},
                            error))
                    return false;
            }
        }
    }
    return true;
}

} // namespace newdb
