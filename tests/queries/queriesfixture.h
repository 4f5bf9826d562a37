#pragma once

// A database with a few advertisements and consumption lines, a list data window over it, and the
// filter dialog opened on that list and driven from the hook that runs once it is open.

#include "queries/w_filter.h"
#include "datawindow/datastore.h"
#include "datawindow/datawindow.h"
#include "platform/message.h"
#include "platform/transaction.h"
#include "platform/window.h"
#include "support/messageboxes.h"
#include "support/testdb.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace queriestest {

using namespace Qt::StringLiterals;

struct Ad
{
    QString bh, name, customer;
    rt::Value amount;
    QString time;
    rt::Value remark;
};

inline QList<Ad> someAds()
{
    return {{u"A001"_s, u"abc 报纸"_s, u"甲公司"_s, rt::Value(u"100.00"_s), u"2011-03-01 09:15:00"_s, rt::Value(u"50%"_s)},
            {u"A002"_s, u"电视 abcd"_s, u"乙公司"_s, rt::Value(u"250.50"_s), u"2011-03-01 17:40:10"_s, rt::Value()},
            {u"A003"_s, u"广播"_s, u"甲公司"_s, rt::Value(u"15"_s), u"2011-03-02 08:00:00"_s, rt::Value(u"it's ~"_s)},
            {u"A004"_s, u"abc 户外"_s, u"丙公司"_s, rt::Value(u"99.99"_s), u"2011-04-10 12:00:00"_s, rt::Value(u""_s)},
            {u"A005"_s, u"网络"_s, u"乙公司"_s, rt::Value(u"1000"_s), u"2011-03-01 00:00:00"_s, rt::Value(u"50%"_s)}};
}

inline void insertAds(testsupport::TestDb &db, const QList<Ad> &ads)
{
    QList<QList<rt::Value>> rows;
    for (const Ad &a : ads)
        rows << QList<rt::Value>{rt::Value(a.bh), rt::Value(a.name), rt::Value(a.customer), a.amount,
                                 rt::Value(a.time), a.remark};
    db.insert(u"广告"_s, {u"广告编号"_s, u"广告名称"_s, u"所属客户"_s, u"金额"_s, u"登记时间"_s, u"备注"_s}, rows);
}

// Lines in the order read: A001, A002, A001 (three groups), then A003 twice.
inline void insertLines(testsupport::TestDb &db)
{
    db.insert(u"广告消耗"_s, {u"编号"_s, u"广告编号"_s, u"消耗名称"_s, u"金额"_s},
              {{1, u"A001"_s, u"印刷"_s, u"15"_s},
               {2, u"A002"_s, u"制作"_s, u"12.5"_s},
               {3, u"A001"_s, u"发布"_s, u"1000000"_s},
               {4, u"A003"_s, u"印刷"_s, u"3.25"_s},
               {5, u"A003"_s, u"人工"_s, u"0.75"_s},
               {6, u"A999"_s, u"孤行"_s, u"1"_s}});
}

// One database file for a whole test program (making one costs a password hash); every fixture
// empties its tables first.
inline testsupport::TestDb &sharedDb()
{
    static testsupport::TestDb db;
    static const bool connected = db.connect();
    Q_UNUSED(connected);
    for (const char *table : {"管理员", "客户信息", "消耗", "广告", "广告消耗"})
        db.exec(u"DELETE FROM "_s + QString::fromUtf8(table));
    return db;
}

// A list on a window of its own, as a list sheet holds it.
struct ListFixture
{
    testsupport::TestDb &db = sharedDb();
    QWidget window;
    rt::DataWindow *list = nullptr;

    explicit ListFixture(const QString &object, bool withAds = true, bool withLines = false)
    {
        if (withAds)
            insertAds(db, someAds());
        if (withLines)
            insertLines(db);
        window.resize(900, 500);
        list = new rt::DataWindow(&window);
        list->setGeometry(0, 0, 900, 500);
        list->SetDataObject(object);
        list->SetTransObject(rt::sqlca);
        list->Retrieve();
        window.show();
    }

    // The values of a column over the rows in view.
    QStringList column(const QString &name) const
    {
        QStringList out;
        for (long r = 1; r <= list->RowCount(); ++r)
            out << list->GetItemString(r, name);
        return out;
    }
};

// Opens the dialog on `caller` and runs `drive` once it is open; `drive` must leave it by one of its
// ways out. Returns the text handed back.
inline QString runDialog(rt::DataWindow *caller, const std::function<void(queries::w_filter &)> &drive,
                         bool *leftOpen = nullptr)
{
    bool stillOpen = false;
    rt::ResponseWindowHook previous = rt::SetResponseWindowHook([&](rt::Window *w) {
        auto *dialog = qobject_cast<queries::w_filter *>(w);
        if (!dialog)
            return;
        drive(*dialog);
        if (dialog->IsOpen()) {
            stillOpen = true;
            dialog->cb_cancel_clicked();
        }
    });
    rt::Message.StringParm = u"stale"_s;
    rt::OpenWithParm(win::w_filter, static_cast<QObject *>(caller));
    rt::SetResponseWindowHook(previous);
    if (leftOpen)
        *leftOpen = stillOpen;
    return rt::Message.StringParm;
}

// A field of a condition row set as the operator sets it: the value goes in, then the row event runs.
inline void set(queries::w_filter &f, long row, const QString &column, const QString &data)
{
    if (f.dw_filter->GetRow() != row)
        f.dw_filter->ScrollToRow(row);
    f.dw_filter->SetItem(row, column, rt::Value(data));
    f.dw_filter_itemchanged(row, rt::DwObject(f.dw_filter, column), data);
}

// One whole condition row.
inline void condition(queries::w_filter &f, long row, const QString &column, const QString &eq,
                      const QString &value, const QString &logic = QString())
{
    set(f, row, u"filter_colname"_s, column);
    set(f, row, u"filter_eq"_s, eq);
    set(f, row, u"filter_coldata"_s, value);
    if (!logic.isNull())
        set(f, row, u"filter_logic"_s, logic);
}

inline QString cell(const queries::w_filter &f, long row, const char *column)
{
    return f.dw_filter->GetItemString(row, QString::fromUtf8(column));
}

// The value list as (shown, value) pairs.
inline QList<QPair<QString, QString>> valueList(const queries::w_filter &f)
{
    QList<QPair<QString, QString>> out;
    for (long r = 1; r <= f.idw_coldata->RowCount(); ++r)
        out << qMakePair(f.idw_coldata->GetItemString(r, u"col_data"_s),
                         f.idw_coldata->GetItemString(r, u"col_filterdata"_s));
    return out;
}

} // namespace queriestest
