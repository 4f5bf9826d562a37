#include "startup/schema.h"

#include <sqlite3.h>

namespace startup {

namespace {

constexpr const char *SchemaSql = R"sql(
CREATE TABLE 管理员 (
    账号 CHAR(50) NOT NULL PRIMARY KEY,
    密码 CHAR(50)
);
CREATE TABLE 客户信息 (
    客户名称 CHAR(100) NOT NULL PRIMARY KEY,
    联系电话 CHAR(50),
    地址 CHAR(50)
);
CREATE TABLE 消耗 (
    消耗名称 CHAR(50) NOT NULL PRIMARY KEY
);
CREATE TABLE 广告 (
    广告编号 CHAR(50) NOT NULL PRIMARY KEY,
    广告名称 CHAR(150),
    所属客户 CHAR(50),
    金额 DECIMAL(18,2),
    登记时间 DATETIME,
    备注 CHAR(50)
);
CREATE TABLE 广告消耗 (
    编号 INTEGER PRIMARY KEY,
    广告编号 CHAR(50),
    消耗名称 CHAR(50),
    金额 DECIMAL(18,2)
);
CREATE INDEX 广告_登记时间 ON 广告 (登记时间);
CREATE INDEX 广告消耗_广告编号 ON 广告消耗 (广告编号);
)sql";

// The statistics read only these indexes, never the tables. The first holds the month of a valid
// registration date (null for a text that is no date), so that a year's advertisements lie together
// already grouped by month and customer; the other two hold each advertisement's lines together, and
// each item's lines together, wherever the lines were booked.
constexpr const char *StatisticsIndexes[][2] = {
    {"广告_统计", "CREATE INDEX IF NOT EXISTS 广告_统计 ON 广告 ((CASE WHEN 登记时间 GLOB "
                  "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND date(substr(登记时间, 1, 10), '+0 days') "
                  "= substr(登记时间, 1, 10) THEN substr(登记时间, 1, 7) END), 所属客户, 登记时间, 广告编号, 金额)"},
    {"广告消耗_统计", "CREATE INDEX IF NOT EXISTS 广告消耗_统计 ON 广告消耗 (广告编号, 金额)"},
    {"广告消耗_名称", "CREATE INDEX IF NOT EXISTS 广告消耗_名称 ON 广告消耗 (消耗名称, 广告编号, 金额)"},
};

// Enough pages for the statistics indexes of a busy year to stay in memory between two presses of 统计.
constexpr const char *CacheSql = "PRAGMA cache_size = -65536";

bool hasIndex(sqlite3 *db, const char *name)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &stmt, nullptr)
        != SQLITE_OK)
        return false;
    sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

} // namespace

bool createSchema(sqlite3 *db, QString *error)
{
    char *message = nullptr;
    bool ok = sqlite3_exec(db, SchemaSql, nullptr, nullptr, &message) == SQLITE_OK;
    for (const auto &index : StatisticsIndexes)
        ok = ok && sqlite3_exec(db, index[1], nullptr, nullptr, &message) == SQLITE_OK;
    if (ok)
        return true;
    if (error)
        *error = QString::fromUtf8(message);
    sqlite3_free(message);
    return false;
}

void prepareConnection(sqlite3 *db)
{
    sqlite3_exec(db, CacheSql, nullptr, nullptr, nullptr);
    if (sqlite3_db_readonly(db, "main") != 0)
        return;
    // A file made before these indexes gets them now; one that cannot take them (another program is
    // writing, the disk is full) is read without them, and the next start tries again.
    for (const auto &index : StatisticsIndexes)
        if (!hasIndex(db, index[0]))
            sqlite3_exec(db, index[1], nullptr, nullptr, nullptr);
}

} // namespace startup
