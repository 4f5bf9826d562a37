#pragma once

// One database holding every case the yearly statistics must get right.
//
// 2010:
//   A1 张三 03-05 10:00  1000.10  lines 纸张 100.05, 印刷 200.00, 纸张 0.10   (three lines, income once)
//   A2 李四 03-20 00:00   500.00  no lines                                  (income, profit, turnover; no slice)
//   A3 张三 05-01 08:00     0.20  line 人工 1.30                             (negative profit)
//   A7 李四 07-15 12:00   200.00  no lines                                  (income without expenditure)
//   A4 王五 12-31 23:30   300.00  lines 印刷 0.10, 印刷 0.20                 (last half hour of the year)
// 2009-12-31 23:59:59 A6 and 2011-01-01 00:00:00 A5 lie outside 2010; the line of ZZ has no advertisement.
// 2011: only A5 with one item (纸张) → one slice.  2012: March and May only (赵六: 3200 and 1500.5).
// 2031: one advertisement on its last day.

#include "support/testdb.h"

#include "platform/value.h"

namespace statsfixture {

inline rt::Value money(const char *text) { return rt::Value(*rt::Decimal::parse(QString::fromUtf8(text))); }

inline void fillLines(testsupport::TestDb &db)
{
    db.insert(QStringLiteral("广告消耗"), {"广告编号", "消耗名称", "金额"},
              {{"A1", "纸张", money("100.05")},
               {"A1", "印刷", money("200.00")},
               {"A1", "纸张", money("0.10")},
               {"A3", "人工", money("1.30")},
               {"A4", "印刷", money("0.10")},
               {"A4", "印刷", money("0.20")},
               {"A6", "纸张", money("1.00")},
               {"A5", "纸张", money("5.00")},
               {"ZZ", "纸张", money("9.00")}});
}

inline void fill(testsupport::TestDb &db)
{
    db.insert(QStringLiteral("广告"), {"广告编号", "广告名称", "所属客户", "金额", "登记时间", "备注"},
              {{"A1", "甲", "张三", money("1000.10"), "2010-03-05 10:00:00", ""},
               {"A2", "乙", "李四", money("500.00"), "2010-03-20 00:00:00", ""},
               {"A3", "丙", "张三", money("0.20"), "2010-05-01 08:00:00", ""},
               {"A7", "丁", "李四", money("200.00"), "2010-07-15 12:00:00", ""},
               {"A4", "戊", "王五", money("300.00"), "2010-12-31 23:30:00", ""},
               {"A6", "己", "张三", money("77.00"), "2009-12-31 23:59:59", ""},
               {"A5", "庚", "王五", money("999.00"), "2011-01-01 00:00:00", ""},
               {"B1", "辛", "赵六", money("3200"), "2012-03-01 09:00:00", ""},
               {"B2", "壬", "赵六", money("1500.5"), "2012-05-31 23:59:59", ""},
               {"C1", "癸", "钱七", money("88.00"), "2031-12-31 22:00:00", ""}});
    fillLines(db);
}

} // namespace statsfixture
