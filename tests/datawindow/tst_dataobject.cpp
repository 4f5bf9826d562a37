/*
 * Tests how a DataObject is loaded from JSON, described and modified. One slot walks all
 * definitions under the resource folder and prepares their SQL on a test database; the others use
 * a few named test objects or short JSON texts, many of them built by minimal. Failures of the
 * tested calls come back as a null object or a message text, and the checks read these. Qt Test
 * runs a data-driven slot once for each row made by the slot of the same name ending in _data.
 */
#include "datawindow/dataobject.h"
#include "datawindow/datastore.h"
#include "platform/transaction.h"
#include "support/testdb.h"

#include <QDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>

using rt::DataObject;

namespace {

// A small valid object; each validation case breaks one thing in it.
QByteArray minimal(const QString &columnExtra = {}, const QString &rootExtra = {}, const QString &objects = {})
{
    // The delimiter J is needed because "char(10)" contains the two characters that would end a
    // plain raw string. The caller supplies the commas: columnExtra follows another key and starts
    // with one, rootExtra stands before "columns" and ends with one. arg with several texts fills
    // the places in one pass, so a percent sign inside an argument is not taken for a place.
    return QString::fromUtf8(R"J({ "name": "t", "source": { "external": true }, %2
        "columns": [ { "name": "a", "type": "char(10)" %1 } ],
        "bands": { "detail": { "height": 80, "objects": [ %3 ] } } })J")
        .arg(columnExtra, rootExtra, objects)
        .toUtf8();
}

} // namespace

class TestDataObject : public QObject
{
    Q_OBJECT

private slots:
    // Every definition the program or the tests carry loads, names itself after its file, finds its
    // drop-down children, and its SQL prepares against the schema with one result column per column.
    void everyResourceObjectLoadsAndPrepares()
    {
        // Declared outside the loop so that the database lives as long as the statements prepared
        // through rt::sqlca below.
        testsupport::TestDb db;
        QVERIFY(db.connect());
        const QStringList files = QDir(QStringLiteral(":/dataobjects")).entryList({QStringLiteral("*.json")});
        // Without this an empty resource folder would pass, since the loop would check nothing.
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            // Cuts the five characters of ".json", so "test_ds_ad.json" is loaded as "test_ds_ad".
            const QString name = file.chopped(5);
            QString error;
            auto obj = DataObject::load(name, &error);
            // A failed check leaves the slot at once, so the first bad definition hides those
            // after it; the message has to say what went wrong.
            QVERIFY2(obj, qPrintable(error));
            QCOMPARE(obj->name, name);
            for (const rt::DwColumn &c : obj->columns)
                if (c.edit.kind == rt::DwEditStyle::Kind::DropDownDataWindow) {
                    // The child is loaded as an object of its own, and both the column it shows
                    // and the column it supplies must exist there. This runs before the external
                    // test below, so drop-downs of external objects are checked too.
                    auto child = DataObject::load(c.edit.dataObject, &error);
                    QVERIFY2(child, qPrintable(name + QStringLiteral(": ") + error));
                    QVERIFY2(child->columnIndex(c.edit.displayColumn) >= 0, qPrintable(name));
                    QVERIFY2(child->columnIndex(c.edit.dataColumn) >= 0, qPrintable(name));
                }
            // An external object gets its rows from the program and has no SQL to prepare.
            if (obj->external)
                continue;
            rt::Statement stmt(rt::sqlca.handle(), obj->sql);
            QVERIFY2(stmt.isValid(), qPrintable(name + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(rt::sqlca.handle()))));
            // SQLite gives the column count of a prepared statement without running it, so no rows
            // are needed in the test database.
            QCOMPARE(sqlite3_column_count(stmt.get()), int(obj->columns.size()));
            // Compares two yes-or-no answers, not two counts: SQL with parameters needs declared
            // arguments, and declared arguments need SQL that uses some.
            QCOMPARE(sqlite3_bind_parameter_count(stmt.get()) > 0, !obj->arguments.isEmpty());
            // Every named parameter is one of the object's retrieval arguments.
            for (int p = 1; p <= sqlite3_bind_parameter_count(stmt.get()); ++p) {
                const char *param = sqlite3_bind_parameter_name(stmt.get(), p);
                // SQLite numbers parameters from 1 and returns null for a nameless one; those, and
                // names with another prefix, are passed over.
                if (!param || param[0] != ':')
                    continue;
                // SQLite keeps the colon in the name, so ":bh" becomes "bh" to match the argument
                // list.
                const QString argName = QString::fromUtf8(param + 1);
                const bool declared = std::any_of(obj->arguments.begin(), obj->arguments.end(),
                                                  [&](const rt::DwArgument &a) { return a.name == argName; });
                QVERIFY2(declared, qPrintable(name + QStringLiteral(": no argument ") + argName));
            }
        }
    }

    // Three objects share the work: test_ds_lines covers arguments, update data and a code table,
    // test_ds_ad covers drop-down, mask and layout properties, and test_ds_list covers groups and
    // band order.
    void readsEveryPart()
    {
        QString error;
        auto obj = DataObject::load(QStringLiteral("test_ds_lines"), &error);
        // Guards the dereferences that follow: on a null object the slot ends here with the
        // loader's message.
        QVERIFY2(obj, qPrintable(error));
        QCOMPARE(obj->presentation, QStringLiteral("grid"));
        QVERIFY(!obj->external);
        QCOMPARE(obj->arguments.size(), 1);
        QCOMPARE(obj->arguments[0].name, QStringLiteral("bh"));
        QCOMPARE(obj->arguments[0].kind, rt::ColumnKind::Char);
        QCOMPARE(obj->updateTable, QStringLiteral("广告消耗"));
        QCOMPARE(obj->updateKeys, QStringList{QStringLiteral("编号")});
        const rt::DwColumn *id = obj->column(u"编号");
        // The key column is updatable although it is hidden and not editable, so these properties
        // have to be read independently of each other. The leading id stops the chain when the
        // column was not found.
        QVERIFY(id && id->key && id->updatable && !id->editable() && !id->visible);
        QCOMPARE(id->kind, rt::ColumnKind::Long);
        QCOMPARE(id->dbColumn(), QStringLiteral("编号"));
        const rt::DwColumn *name = obj->column(u"消耗名称");
        QCOMPARE(name->width, 50);
        QCOMPARE(name->tag, QStringLiteral("y"));
        QCOMPARE(name->edit.kind, rt::DwEditStyle::Kind::DropDownList);
        const auto table = name->edit.codeTable();
        QCOMPARE(table.size(), 2);
        QCOMPARE(table[1].first, QStringLiteral("制作"));
        QCOMPARE(obj->column(u"金额")->scale, 2);
        QCOMPARE(obj->column(u"金额")->format, QStringLiteral("0.00"));
        const rt::DwBand *detail = obj->band(u"detail");
        // The colour of this band is computed by an expression instead of being a fixed value, and
        // the loader has to tell the two apart.
        QVERIFY(detail && detail->color.isExpression());
        QCOMPARE(detail->height, 84);

        auto ad = DataObject::load(QStringLiteral("test_ds_ad"), &error);
        QVERIFY(ad);
        const rt::DwColumn *cust = ad->column(u"所属客户");
        QCOMPARE(cust->edit.styleName(), QStringLiteral("dddw"));
        QCOMPARE(cust->edit.percentWidth, 120);
        QCOMPARE(ad->column(u"金额")->edit.mask, QStringLiteral("###,###.00"));
        // The expected value is built at run time because the initial value is the current day at
        // 00:00, not a date fixed in the definition.
        QCOMPARE(ad->column(u"登记时间")->initialValue(), rt::Value(QDateTime(QDate::currentDate(), QTime(0, 0))));
        const rt::DwObjectDef *field = ad->object(u"广告编号");
        QVERIFY(field);
        QCOMPARE(field->type, QStringLiteral("column"));
        QCOMPARE(field->border, 5);
        QCOMPARE(field->font.face, QStringLiteral("宋体"));
        QCOMPARE(field->background.value, 16777215);
        // Asked of the object placed in the band, not of the column as in the lines above, since
        // both can be looked up under the same name.
        QCOMPARE(ad->object(u"登记时间")->format, QStringLiteral("yyyy-mm-dd"));

        auto list = DataObject::load(QStringLiteral("test_ds_list"), &error);
        QVERIFY(list);
        QCOMPARE(list->groups.size(), 1);
        QCOMPARE(list->groups[0].by, QStringList{QStringLiteral("广告编号")});
        QCOMPARE(list->suppress.size(), 3);
        QStringList order;
        for (const rt::DwBand &b : list->bands)
            order << b.name;
        // The list must follow the layout from top to bottom, with the header and trailer of group
        // 1 enclosing the detail band.
        QCOMPARE(order, (QStringList{"header", "header.1", "detail", "trailer.1", "summary"}));
        // The expression is kept as written, including its doubled blanks.
        QCOMPARE(list->object(u"compute_1")->expression, QStringLiteral("sum(  金额  for group 1 )"));
    }

    // Each row pairs a faulty definition with a fragment of the expected message, so the rest of
    // the wording may change freely. The fragment should name the fault, or a refusal for some
    // other reason would pass unnoticed.
    void refusesBadDefinitions_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("not json") << QByteArray("{ \"name\": ") << "not valid JSON";
        QTest::newRow("unknown root key") << minimal({}, R"("colour": 1,)") << "unknown key \"colour\"";
        QTest::newRow("unknown column key") << minimal(R"(, "widht": 3)") << "unknown key \"widht\"";
        QTest::newRow("column without type")
            << QByteArray(R"({ "name": "t", "source": { "external": true }, "columns": [ { "name": "a" } ] })")
            << "needs its \"type\"";
        QTest::newRow("unknown type")
            << QByteArray(R"({ "name": "t", "source": { "external": true }, "columns": [ { "name": "a", "type": "varchar2" } ] })")
            << "unknown column type";
        QTest::newRow("char without width")
            << QByteArray(R"({ "name": "t", "source": { "external": true }, "columns": [ { "name": "a", "type": "char" } ] })")
            << "width";
        // The band is 80 high, so 80 is the first y outside it; the case pins the limit itself.
        QTest::newRow("object below its band")
            << minimal({}, {}, R"({ "type": "text", "name": "t_1", "x": 0, "y": 80, "width": 10, "height": 10 })")
            << "outside its band";
        QTest::newRow("object above its band")
            << minimal({}, {}, R"({ "type": "text", "name": "t_1", "x": 0, "y": -4, "width": 10, "height": 10 })")
            << "outside its band";
        QTest::newRow("unknown object type")
            << minimal({}, {}, R"({ "type": "button", "name": "b", "x": 0, "y": 0 })") << "unknown object type";
        QTest::newRow("unknown object key")
            << minimal({}, {}, R"({ "type": "text", "name": "t_1", "x": 0, "y": 0, "txt": "a" })")
            << "unknown key \"txt\"";
        // The object carries no separate column key, so its name "b" is what gets looked up among
        // the columns, where there is just "a".
        QTest::newRow("column object without column")
            << minimal({}, {}, R"({ "type": "column", "name": "b", "x": 0, "y": 0 })") << "no column \"b\"";
        QTest::newRow("two objects one name")
            << minimal({}, {}, R"({ "type": "text", "name": "x", "x": 0, "y": 0 }, { "type": "text", "name": "x", "x": 0, "y": 0 })")
            << "second object";
        QTest::newRow("unknown band")
            << QByteArray(R"({ "name": "t", "source": { "external": true }, "columns": [], "bands": { "middle": { "height": 1 } } })")
            << "unknown band";
        // The definition has no groups at all, so the number 1 in "trailer.1" points at nothing.
        QTest::newRow("trailer of a missing group")
            << QByteArray(R"({ "name": "t", "source": { "external": true }, "columns": [], "bands": { "trailer.1": { "height": 1 } } })")
            << "no such group";
        // The message expected is the one about the missing displaycolumn, so this case does not
        // need an object called d_x.
        QTest::newRow("dddw without columns") << minimal(R"(, "edit": { "style": "dddw", "dataobject": "d_x" })")
                                              << "displaycolumn";
        QTest::newRow("unknown edit style") << minimal(R"(, "edit": { "style": "spinner" })") << "unknown edit style";
        QTest::newRow("unknown edit key") << minimal(R"(, "edit": { "style": "edit", "limt": 3 })") << "unknown key \"limt\"";
        QTest::newRow("sql and external")
            << QByteArray(R"({ "name": "t", "source": { "external": true, "sql": "SELECT 1" }, "columns": [] })")
            << "external";
        // An update key has to be one of the declared columns; here there is "a" but the key asks
        // for "b".
        QTest::newRow("update of unknown key")
            << QByteArray(R"({ "name": "t", "source": { "sql": "SELECT 1" }, "update": { "table": "x", "keys": ["b"] }, "columns": [ { "name": "a", "type": "long" } ] })")
            << "no column \"b\"";
        // "a" and "A" count as the same name, so column names are compared without regard to case.
        QTest::newRow("two columns one name")
            << QByteArray(R"({ "name": "t", "source": { "external": true }, "columns": [ { "name": "a", "type": "long" }, { "name": "A", "type": "long" } ] })")
            << "second column";
        // The replacement turns the column into "type": "long", "initial": "x", a text that is no
        // number. It relies on the exact spelling of "char(10)" in minimal; if that changed, the
        // definition would stay valid and the case would fail.
        QTest::newRow("initial not of the type") << minimal({}, {}, {}).replace("\"char(10)\"", "\"long\", \"initial\": \"x\"")
                                                 << "does not fit";
        QTest::newRow("group on unknown column")
            << QByteArray(R"({ "name": "t", "source": { "external": true }, "columns": [], "groups": [ { "by": ["z"] } ] })")
            << "no column \"z\"";
    }
    void refusesBadDefinitions()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        QString error;
        // fromJson must both return nothing and fill in the message, which the next check searches
        // with regard to case.
        QVERIFY(!DataObject::fromJson(json, &error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // Shows that the base text loads unchanged, so a refused variant of it is refused for the part
    // that was altered.
    void acceptsTheMinimalForm()
    {
        QString error;
        QVERIFY2(DataObject::fromJson(minimal(), &error), qPrintable(error));
        // An object that runs past its band's bottom is drawn clipped, not refused.
        const QByteArray overflowing =
            minimal({}, {}, QString::fromUtf8(R"({ "type": "text", "name": "t_1", "x": 0, "y": 70, "width": 10, "height": 76 })"));
        // The object starts at 70 and ends at 146 in a band 80 high. Its start lies inside, which
        // is enough here, while a start at 80 is refused.
        QVERIFY2(DataObject::fromJson(overflowing, &error), qPrintable(error));
        QVERIFY(!DataObject::load(QStringLiteral("no_such_object"), &error));
    }

    // Two answers must stay distinct: "!" means that the object, property or column number does
    // not exist, and "?" means that it exists but has no value. So 备注.tag gives "?" while
    // 所属客户_t.tag gives "!".
    void describe_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        const QString ad = QStringLiteral("test_ds_ad");
        const QString lines = QStringLiteral("test_ds_lines");
        QTest::newRow("column count") << ad << "DataWindow.Column.Count" << "6";
        QTest::newRow("name by number") << ad << "#5.name" << "登记时间";
        QTest::newRow("coltype by number") << ad << "#4.coltype" << "decimal(2)";
        // The object has six columns, numbered from 1, so 7 is the first number without one.
        QTest::newRow("number past the last") << ad << "#7.name" << "!";
        QTest::newRow("coltype") << ad << "登记时间.coltype" << "datetime";
        QTest::newRow("column tag") << ad << "广告编号.tag" << "y";
        QTest::newRow("column without tag") << ad << "备注.tag" << "?";
        QTest::newRow("header text") << ad << "广告编号_t.text" << "广告编号:";
        QTest::newRow("header without tag") << ad << "广告编号_t.tag" << "?";
        QTest::newRow("header tag") << ad << "广告名称_t.tag" << "名称";
        QTest::newRow("missing object text") << ad << "所属客户_t.text" << "!";
        QTest::newRow("missing object tag") << ad << "所属客户_t.tag" << "!";
        QTest::newRow("unknown property") << ad << "广告编号.colour" << "!";
        // A column without a format of its own answers with a fixed word instead of "?".
        QTest::newRow("general format") << ad << "备注.format" << "[general]";
        QTest::newRow("format") << lines << "金额.format" << "0.00";
        QTest::newRow("edit style") << ad << "备注.edit.style" << "edit";
        QTest::newRow("editmask style") << ad << "金额.edit.style" << "editmask";
        QTest::newRow("mask") << ad << "金额.editmask.mask" << "###,###.00";
        QTest::newRow("limit") << ad << "广告编号.edit.limit" << "50";
        QTest::newRow("dddw style") << ad << "所属客户.edit.style" << "dddw";
        QTest::newRow("dddw display") << ad << "所属客户.dddw.displaycolumn" << "客户名称";
        QTest::newRow("dddw data") << ad << "所属客户.dddw.datacolumn" << "客户名称";
        QTest::newRow("dddw name") << ad << "所属客户.dddw.name" << "test_ds_customers";
        QTest::newRow("ddlb style") << lines << "消耗名称.edit.style" << "ddlb";
        // Entries end with a slash, the last one too, and a tab parts the two halves of each.
        QTest::newRow("code table") << lines << "消耗名称.values" << "印刷\t印刷/制作\t制作/";
        QTest::newRow("no code table") << lines << "金额.values" << "?";
        QTest::newRow("x of a column") << ad << "金额.x" << "320";
        QTest::newRow("border") << ad << "广告编号.border" << "5";
        // A hidden column answers "0", while the key property below answers with a word; callers
        // comparing texts depend on each form.
        QTest::newRow("hidden") << lines << "编号.visible" << "0";
        QTest::newRow("tab order") << lines << "消耗名称.tabsequence" << "10";
        QTest::newRow("key") << lines << "编号.key" << "yes";
        // The SQL comes back with :bh still in place, not with a value filled in.
        QTest::newRow("select") << lines << "DataWindow.Table.Select" << "SELECT 编号, 广告编号, 消耗名称, 金额 FROM 广告消耗 WHERE 广告编号 = :bh ORDER BY 编号";
        QTest::newRow("update table") << lines << "DataWindow.Table.UpdateTable" << "广告消耗";
        QTest::newRow("band height") << lines << "DataWindow.Detail.Height" << "84";
        // Requests are parted by a blank and the answers by a line break, in the order asked.
        QTest::newRow("two at once") << ad << "#1.name #2.name" << "广告编号\n广告名称";
        QTest::newRow("case of property") << ad << "登记时间.ColType" << "datetime";
    }
    void describe()
    {
        QFETCH(QString, object);
        QFETCH(QString, request);
        QFETCH(QString, answer);
        auto obj = DataObject::load(object);
        // Ends the row here if the object did not load, before it is dereferenced.
        QVERIFY(obj);
        QCOMPARE(obj->describe(request), answer);
    }

    void modify()
    {
        auto obj = DataObject::load(QStringLiteral("test_ds_lines"));
        QVERIFY(obj);
        // An empty result means success. In the request ~t stands for a tab, as the answer checked
        // next shows.
        QCOMPARE(obj->modify(u"消耗名称.Values='甲~t1/乙~t2/'"), QString());
        QCOMPARE(obj->describe(u"消耗名称.values"), QStringLiteral("甲\t1/乙\t2/"));
        // One call carries two assignments, one in double and one in single quotes; the blank
        // inside "总 额" must not be taken for the gap between them.
        QCOMPARE(obj->modify(u"金额_t.text=\"总 额\" 消耗名称.x='30'"), QString());
        QCOMPARE(obj->describe(u"金额_t.text"), QStringLiteral("总 额"));
        QCOMPARE(obj->object(u"消耗名称")->x, 30);
        // A bad part refuses the whole request and changes nothing.
        QVERIFY(!obj->modify(u"金额_t.text='x' 消耗名称.x='left'").isEmpty());
        // The first half of the refused request was valid by itself, so the unchanged text shows
        // that no part takes effect when another fails.
        QCOMPARE(obj->describe(u"金额_t.text"), QStringLiteral("总 额"));
        QVERIFY(!obj->modify(u"nothing.x=1").isEmpty());
        // The closing quote is missing, so the value has no end and the request must be refused.
        QVERIFY(!obj->modify(u"金额_t.text='open").isEmpty());
        // A loaded object is a copy: changing it leaves the next load as the file says.
        QCOMPARE(DataObject::load(QStringLiteral("test_ds_lines"))->describe(u"金额_t.text"), QStringLiteral("金额"));
    }
};

// Creates a QCoreApplication, so the tests run without a display. The include after it brings in
// the meta-object code that a Q_OBJECT class defined in a .cpp file needs.
QTEST_GUILESS_MAIN(TestDataObject)
#include "tst_dataobject.moc"
