#pragma once

// What the data store benchmarks share: the advertisement list's definition and its database.

#include "datawindow/dataobject.h"
#include "support/benchdb.h"

#include <sqlite3.h>

#include <cstddef>
#include <memory>

namespace benchdw {

constexpr int AdRows = 100000;

inline const char *const AdSelect = "SELECT 广告编号, 广告名称, 所属客户, 金额, 登记时间, 备注 FROM 广告";

// The six columns of 广告, written back to 广告 by its key.
inline std::shared_ptr<const rt::DataObject> adObject()
{
    static const std::shared_ptr<const rt::DataObject> object = [] {
        const QByteArray json = QByteArray(R"json({
          "name": "bench_ads", "presentation": "grid",
          "source": { "sql": ")json") + AdSelect + QByteArray(R"json(" },
          "update": { "table": "广告", "keys": ["广告编号"] },
          "columns": [
            { "name": "广告编号", "type": "char(50)", "dbname": "广告.广告编号", "key": true, "tab": 10 },
            { "name": "广告名称", "type": "char(150)", "dbname": "广告.广告名称", "tab": 20 },
            { "name": "所属客户", "type": "char(50)", "dbname": "广告.所属客户", "tab": 30 },
            { "name": "金额", "type": "decimal(2)", "dbname": "广告.金额", "tab": 40 },
            { "name": "登记时间", "type": "datetime", "dbname": "广告.登记时间", "tab": 50 },
            { "name": "备注", "type": "char(50)", "dbname": "广告.备注", "tab": 60 } ] })json");
        QString error;
        auto obj = rt::DataObject::fromJson(json, &error);
        if (!obj)
            qFatal("bench_ads: %s", qPrintable(error));
        return std::shared_ptr<const rt::DataObject>(std::move(obj));
    }();
    return object;
}

// 100,000 advertisements in a file of their own, connected to sqlca; made once per run.
inline const benchsupport::BenchDb &adDatabase()
{
    static const benchsupport::BenchDb db(AdRows, 0);
    static const bool connected = db.connect();
    if (!connected)
        qFatal("cannot connect the benchmark database");
    return db;
}

// Steps a SELECT of the six columns of 广告 and reads every column in its own type (金额 fourth),
// touching each text's bytes once: the raw read that the data store's Retrieve is measured against.
inline std::size_t rawRead(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    std::size_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c : {0, 1, 2, 4, 5}) {
            const unsigned char *t = sqlite3_column_text(st, c);
            const int n = sqlite3_column_bytes(st, c);
            sum += std::size_t(n) + (t && n ? t[0] : 0);
        }
        sum += std::size_t(sqlite3_column_double(st, 3));
    }
    sqlite3_finalize(st);
    return sum;
}

} // namespace benchdw
