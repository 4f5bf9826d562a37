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

} // namespace

bool createSchema(sqlite3 *db, QString *error)
{
    char *message = nullptr;
    if (sqlite3_exec(db, SchemaSql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message);
    sqlite3_free(message);
    return false;
}

} // namespace startup
