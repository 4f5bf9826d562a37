// The four maintenance sheets through their real widgets: the enabled flags after every script, every
// notice and question, and what reaches the database.

#include "sheetfixture.h"

#include "maintenance/w_gggl.h"
#include "maintenance/w_khgl.h"
#include "maintenance/w_xhgl.h"
#include "maintenance/w_yhgl.h"

#include "platform/controls.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace maintenance_test;
using rt::Value;

namespace {

// What the operator sees of each sheet, written out here so that a wrong text in the program shows.
struct Sheet
{
    // A plain literal, so it stays valid as a test row name after the temporary list from sheets()
    // is gone.
    const char *name;
    QString title;
    // Compared with the window's Width() and Height(), with a tolerance of 4.
    int width, height;
    // table and key also go straight into SQL text in keys(), so they must be the database's own
    // names.
    QString dataObject, table, key;
    QString keyEmpty, duplicate, deleteQuestion;
    QStringList columns;            // of the table, the key first
    QList<QList<Value>> stored;     // two records, in the order the database returns them
    // Empty where the key is the only required column. The script steps use that to decide whether
    // a name has to be typed too.
    QString nameColumn;             // a second required column (w_gggl)
};

// The position in this list is the "which" of the tests: 0 w_yhgl, 1 w_khgl, 2 w_xhgl, 3 w_gggl.
// open() and isOpen() switch on the same numbers and some tests index the list directly, so a new
// sheet goes at the end and into both switches, ahead of their default.
QList<Sheet> sheets()
{
    return {
        {"w_yhgl", u"用户信息管理"_qs, 1792, 696, u"dw_yhgl"_qs, u"管理员"_qs, u"账号"_qs, u"账号不能为空"_qs,
         u"账号重复"_qs, u"您确定要删除当前账号吗?"_qs, {u"账号"_qs, u"密码"_qs},
         {{Value("zhang"), Value("p1")}, {Value("li"), Value("p2")}}, {}},
        {"w_khgl", u"客户信息管理"_qs, 1911, 796, u"dw_khgl"_qs, u"客户信息"_qs, u"客户名称"_qs,
         u"客户名称不能为空"_qs, u"客户名称重复"_qs, u"您确定要删除当前客户信息吗?"_qs,
         {u"客户名称"_qs, u"联系电话"_qs, u"地址"_qs},
         {{Value("客户甲"), Value("111"), Value("东街")}, {Value("客户乙"), Value("222"), Value("西街")}}, {}},
        {"w_xhgl", u"消耗信息管理"_qs, 1911, 532, u"dw_xhgl"_qs, u"消耗"_qs, u"消耗名称"_qs, u"消耗名称不能为空"_qs,
         u"消耗名称重复"_qs, u"您确定要删除当前消耗名称吗?"_qs, {u"消耗名称"_qs}, {{Value("纸张")}, {Value("油墨")}}, {}},
        {"w_gggl", u"广告管理"_qs, 1911, 1292, u"dw_gggl"_qs, u"广告"_qs, u"广告编号"_qs, u"广告编号不能为空"_qs,
         u"广告编号重复"_qs, u"您确定要删除当前广告业务吗?"_qs,
         {u"广告编号"_qs, u"广告名称"_qs, u"所属客户"_qs, u"金额"_qs, u"登记时间"_qs, u"备注"_qs},
         {{Value("A001"), Value("春季广告"), Value("客户甲"), Value(rt::Decimal::fromInt(100)),
           Value(QDateTime(QDate(2026, 1, 5), QTime(0, 0))), Value("一")},
          {Value("A002"), Value("夏季广告"), Value("客户乙"), Value(rt::Decimal::fromInt(200)),
           Value(QDateTime(QDate(2026, 6, 5), QTime(0, 0))), Value("二")}},
         u"广告名称"_qs},
    };
}

// Numbers follow sheets(). Anything outside 0 to 2 opens w_gggl, so a wrong index does not show up
// here as an error.
maintenance::MaintenanceSheet *open(SheetFixture &f, int which)
{
    switch (which) {
    case 0: return f.openSheet(win::w_yhgl);
    case 1: return f.openSheet(win::w_khgl);
    case 2: return f.openSheet(win::w_xhgl);
    default: return f.openSheet(win::w_gggl);
    }
}

// Asks the window variable instead of a pointer kept by the test, which must not be used once the
// sheet has closed.
bool isOpen(int which)
{
    switch (which) {
    case 0: return win::w_yhgl.IsValid();
    case 1: return win::w_khgl.IsValid();
    case 2: return win::w_xhgl.IsValid();
    default: return win::w_gggl.IsValid();
    }
}

// E or D for dw_1, 添加, 删除, 修改, 保存 (退出 is never disabled).
QString flags(const maintenance::MaintenanceSheet *w)
{
    // One letter for each control in the order above. "DEEED" is browsing: the record is locked,
    // 添加, 删除 and 修改 can be pressed, 保存 cannot. "EEEDE" is the state after 修改.
    QString s;
    for (const QWidget *c : {static_cast<const QWidget *>(w->dw_1), static_cast<const QWidget *>(w->cb_1),
                             static_cast<const QWidget *>(w->cb_2), static_cast<const QWidget *>(w->cb_3),
                             static_cast<const QWidget *>(w->cb_4)})
        s += c->isEnabled() ? u'E' : u'D';
    // A disabled 退出 lengthens the string, so it fails against the five-letter expectations without
    // a sixth letter in each of them.
    return w->cb_5->isEnabled() ? s : s + u"!退出"_qs;
}

QStringList keys(const SheetFixture &f, const Sheet &s)
{
    QStringList list;
    // Ordered by rowid, which is the order of insertion here, so a renamed record keeps its place.
    // Table and column names cannot be bound as parameters and are put into the text.
    for (const auto &row : f.db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(s.key, s.table)))
        list << (row.first().isNull() ? u"<null>"_qs : row.first().text());
    return list;
}

// Call it before the sheet is opened, as the sheet reads its records then.
void seed(SheetFixture &f, const Sheet &s)
{
    f.db.insert(s.table, s.columns, s.stored);
}

// The key a step types: a fresh one, the other stored record's, or nothing.
QString keyFor(const Sheet &s, const QString &what, long row)
{
    if (what == u"NEW")
        return u"新的"_qs;
    // The key must belong to a different record than the one being typed into. In row 1 that is
    // the second stored key; in any other row it is the first. On w_yhgl, DUP in row 1 types "li",
    // and in an added row 3 it types "zhang".
    if (what == u"DUP")
        return s.stored[row == 1 ? 1 : 0][0].text();
    // EMPTY ends here: a null string, which typeInto uses to clear the field.
    return {};
}

} // namespace

// Each test builds its own SheetFixture, so nothing stored by one data row reaches the next.
// Stored records are inserted before the sheet is opened.
class TestSheets : public QObject
{
    Q_OBJECT

private slots:
    // Also serves as the data function of other tests that run once per sheet, so a column added
    // here reaches those as well.
    void design_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < 4; ++i)
            QTest::newRow(sheets()[i].name) << i;
    }
    void design()
    {
        QFETCH(int, which);
        const Sheet s = sheets()[which];
        SheetFixture f;
        seed(f, s);
        auto *w = open(f, which);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), s.title);
        QVERIFY(qAbs(w->Width() - s.width) <= 4);
        QVERIFY(qAbs(w->Height() - s.height) <= 4);
        QCOMPARE(w->dw_1->DataObjectName(), s.dataObject);
        QCOMPARE(w->cb_1->text(), u"添加"_qs);
        QCOMPARE(w->cb_2->text(), u"删除"_qs);
        QCOMPARE(w->cb_3->text(), u"修改"_qs);
        QCOMPARE(w->cb_4->text(), u"保存"_qs);
        QCOMPARE(w->cb_5->text(), u"退出"_qs);
        for (QPushButton *b : {w->cb_1, w->cb_2, w->cb_3, w->cb_4, w->cb_5}) {
            QCOMPARE(b->font().families().value(0), u"宋体"_qs);
            QCOMPARE(b->font().pointSize(), 9);
            // QFontInfo gives the font really used. Comparing it with what rt::Font resolves to
            // makes the check hold on a machine where 宋体 is not installed and another font takes
            // its place.
            QCOMPARE(QFontInfo(b->font()).family(), QFontInfo(rt::Font(u"宋体"_qs, 9)).family());
        }
        // The buttons in one row below the group box that holds dw_1, left to right.
        QVERIFY(w->gb_1->geometry().contains(w->dw_1->geometry()));
        QVERIFY(w->cb_1->y() > w->gb_1->geometry().bottom());
        QVERIFY(w->cb_1->x() < w->cb_2->x() && w->cb_2->x() < w->cb_3->x() && w->cb_3->x() < w->cb_4->x()
                && w->cb_4->x() < w->cb_5->x());
        QVERIFY(w->geometry().width() >= w->cb_5->geometry().right());
        // A fixed sheet with a control menu and no minimise or maximise box.
        QVERIFY(w->sheetFrame());
        const Qt::WindowFlags flags = w->sheetFrame()->windowFlags();
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // Equal minimum and maximum sizes are what keep the frame from being resized.
        QCOMPARE(w->sheetFrame()->minimumSize(), w->sheetFrame()->maximumSize());
        // One record at a time: the first row read is the one shown.
        QCOMPARE(w->dw_1->RowCount(), 2L);
        QCOMPARE(w->dw_1->GetRow(), 1L);
        QCOMPARE(w->dw_1->FirstRowOnPage(), 1L);
        QCOMPARE(w->dw_1->LastRowOnPage(), 1L);
    }

    // Every script of the state table, with every notice and question, over the four sheets. Steps:
    // add, modify, save / save+ (answered No / Yes), delete / delete+, key:NEW|DUP|EMPTY (typed into the
    // current record; NEW and DUP also fill the name where the sheet requires one).
    // Boxes: Q save question, D delete question, K key notice, P duplicate, S 保存成功, F 保存失败,
    // X 删除成功, N 当前无信息可以保存, R 当前没有可删除的记录. Rows: 1 and 2 stored, n the new key.
    void scripts_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("flagsAfter");
        QTest::addColumn<QString>("boxesShown");
        // One character for each record expected in the table, in rowid order. "n2" means that the
        // first record was renamed to the new key and the second is untouched.
        QTest::addColumn<QString>("stored");

        // Plain literals, turned into QString only when the rows are added. The codes are ASCII,
        // so fromLatin1 is enough.
        struct Case
        {
            const char *name;
            bool empty;
            const char *steps, *flags, *boxes, *stored;
        };
        // Neighbouring cases differ in one step to pin one rule. A duplicate after 添加 gives "QP":
        // the sheet finds it and the database is not asked to write. The same key after 修改 gives
        // "QF": the sheet does not look and the database refuses. In "modify then add skips count"
        // an earlier 修改 still has that effect on the added record. In "save after delete finds
        // itself" the record left showing is already stored, so the search for duplicates meets
        // the record's own key and gives "P".
        const Case cases[] = {
            {"open", false, "", "DEEED", "", "12"},
            {"open empty", true, "", "EDEEE", "", ""},
            {"add", false, "add", "EDEEE", "", "12"},
            {"modify", false, "modify", "EEEDE", "", "12"},
            {"add new saved", false, "add key:NEW save+", "DEEED", "QS", "12n"},
            {"add answered No", false, "add key:NEW save", "EDEEE", "Q", "12"},
            {"add empty key", false, "add save+", "EDEEE", "QK", "12"},
            {"add duplicate", false, "add key:DUP save+", "EDEEE", "QP", "12"},
            {"empty table new saved", true, "key:NEW save+", "DEEED", "QS", "n"},
            {"modify unchanged saved", false, "modify save+", "DEEED", "QS", "12"},
            {"modify emptied key", false, "modify key:EMPTY save+", "EEEDE", "QK", "12"},
            {"modify duplicate unchecked", false, "modify key:DUP save+", "EEEDE", "QF", "12"},
            {"modify renamed", false, "modify key:NEW save+", "DEEED", "QS", "n2"},
            {"modify then add skips count", false, "modify add key:DUP save+", "EDEDE", "QF", "12"},
            {"delete", false, "delete+", "DEEED", "DX", "2"},
            {"delete answered No", false, "delete", "DEEED", "D", "12"},
            {"delete after modify", false, "modify delete+", "EEEEE", "DX", "2"},
            {"save after delete finds itself", false, "modify delete+ save+", "EEEEE", "DXQP", "2"},
            {"delete new record", true, "delete+", "EEEEE", "DX", ""},
            {"save with no record", true, "delete+ save+", "EEEEE", "DXN", ""},
            {"delete with no record", true, "delete+ delete+", "EEEEE", "DXR", ""},
            {"delete new from browsing", false, "add key:NEW delete+", "EEEEE", "DX", "12"},
        };
        // The 22 cases run on all four sheets, 88 rows in all. The sheet's name goes in front of
        // the case name to keep the row names distinct.
        for (int i = 0; i < 4; ++i)
            for (const Case &c : cases)
                QTest::addRow("%s: %s", sheets()[i].name, c.name)
                    << i << c.empty << QString::fromLatin1(c.steps) << QString::fromLatin1(c.flags)
                    << QString::fromLatin1(c.boxes) << QString::fromLatin1(c.stored);
    }
    void scripts()
    {
        QFETCH(int, which);
        QFETCH(bool, empty);
        QFETCH(QString, steps);
        QFETCH(QString, flagsAfter);
        QFETCH(QString, boxesShown);
        QFETCH(QString, stored);
        const Sheet s = sheets()[which];
        SheetFixture f;
        if (!empty)
            seed(f, s);
        auto *w = open(f, which);
        QVERIFY(w);
        // An empty table opens with one new record, so the "empty" cases can type a key without
        // pressing 添加.
        QCOMPARE(w->dw_1->RowCount(), empty ? 1L : 2L);

        // The "open" cases have no steps. Without SkipEmptyParts their empty string would give one
        // empty step.
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            if (step.startsWith(u"save") || step.startsWith(u"delete")) {
                // The answer is queued only for "+". A plain "save" or "delete" leaves the
                // question to the fixture's default, which counts as No.
                if (step.endsWith(u'+'))
                    f.boxes.answer(1);
                click(step.startsWith(u"save") ? w->cb_4 : w->cb_2);
            } else if (step == u"add") {
                click(w->cb_1);
            } else if (step == u"modify") {
                click(w->cb_3);
            } else if (step.startsWith(u"key:")) {
                // Read at each step, because 添加 moves to a new record and keyFor() needs the row
                // to pick a key that is not its own.
                const long row = w->dw_1->GetRow();
                QVERIFY(typeInto(w->dw_1, s.key, row, keyFor(s, step.mid(4), row)));
                // On w_gggl a missing name would bring its own notice and hide the one under test.
                // The EMPTY step stops at the key, so no name is needed.
                if (!s.nameColumn.isEmpty() && step != u"key:EMPTY")
                    QVERIFY(typeInto(w->dw_1, s.nameColumn, row, u"新广告"_qs));
            }
        }

        QCOMPARE(flags(w), flagsAfter);
        // The codes D, K and P stand for texts that differ from sheet to sheet; the others are the
        // same on all four.
        const QMap<QChar, QString> box{{u'Q', u"您确定要保存当前信息吗?"_qs}, {u'D', s.deleteQuestion},
                                       {u'K', s.keyEmpty}, {u'P', s.duplicate}, {u'S', u"保存成功"_qs},
                                       {u'F', u"保存失败"_qs}, {u'X', u"删除成功"_qs},
                                       {u'N', u"当前无信息可以保存"_qs}, {u'R', u"当前没有可删除的记录"_qs}};
        QStringList expected;
        for (QChar c : boxesShown) {
            // One F therefore stands for two boxes: "QF" expects the question, the database error
            // and 保存失败, in that order.
            if (c == u'F')   // the runtime's database box comes before the sheet's own notice
                expected << testsupport::DatabaseError;
            expected << box.value(c);
        }
        QCOMPARE(f.boxes.texts(), expected);
        for (const rt::MessageBoxRequest &r : f.boxes.boxes()) {
            // The runtime's box has its own title, so the checks of the sheet's boxes below do not
            // apply to it.
            if (r.title == testsupport::DatabaseError)
                continue;
            QCOMPARE(r.title, u"提示"_qs);
            const bool question = r.text == box[u'Q'] || r.text == s.deleteQuestion;
            QCOMPARE(r.buttons, question ? rt::YesNo : rt::OK);
            if (question) {
                QCOMPARE(r.icon, rt::Question);
                // Button 2 is No, so pressing Enter on a question neither saves nor deletes.
                QCOMPARE(r.defaultButton, 2);
            }
        }

        QStringList expectedKeys;
        // Digits count from 1 and the list from 0. On w_yhgl "n2" becomes 新的 and "li". The row
        // passed for NEW does not matter, since that key is the same for every row.
        for (QChar c : stored)
            expectedKeys << (c == u'n' ? keyFor(s, u"NEW"_qs, 0) : s.stored[c.digitValue() - 1][0].text());
        QCOMPARE(keys(f, s), expectedKeys);
    }

    // After 添加 the typing goes into the new record's first field, whichever field was edited last.
    void addStartsInTheFirstField_data() { design_data(); }
    void addStartsInTheFirstField()
    {
        QFETCH(int, which);
        const Sheet s = sheets()[which];
        SheetFixture f;
        seed(f, s);
        auto *w = open(f, which);
        click(w->cb_3);
        // Leaves the focus in the last column, so that 添加 has to move it. On w_xhgl the last
        // column is also the key, so there only the change of record is tested.
        QVERIFY(typeInto(w->dw_1, s.columns.last(), 1, u"1"_qs));
        click(w->cb_1);
        // Two records are stored, so the added one is the third.
        QCOMPARE(w->dw_1->GetRow(), 3L);
        QCOMPARE(w->dw_1->GetColumnName(), s.key);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(edit && w->dw_1->isAncestorOf(edit));
        // Typed into whatever has the focus, without naming a column; this is what shows where an
        // operator's typing would land.
        typeText(edit, u"新的"_qs);
        QCOMPARE(w->dw_1->GetText(), u"新的"_qs);
    }

    void exitDropsChanges_data() { design_data(); }
    void exitDropsChanges()
    {
        QFETCH(int, which);
        const Sheet s = sheets()[which];
        SheetFixture f;
        auto *w = open(f, which);
        QVERIFY(typeInto(w->dw_1, s.key, 1, u"新的"_qs));
        click(w->cb_5);
        // From here on w may be gone, so the test looks only at the window variable and the
        // database.
        QVERIFY(!isOpen(which));
        QCOMPARE(f.boxes.count(), 0);
        QCOMPARE(keys(f, s), QStringList());
    }

    // A key of blanks is a key; only null and "" are refused.
    void blankKeyPasses()
    {
        const Sheet s = sheets()[2];
        SheetFixture f;
        auto *w = f.openSheet(win::w_xhgl);
        QVERIFY(typeInto(w->dw_1, s.key, 1, u"  "_qs));
        f.boxes.answer(1);
        click(w->cb_4);
        QCOMPARE(f.boxes.texts(), (QStringList{u"您确定要保存当前信息吗?"_qs, u"保存成功"_qs}));
        // Both blanks must come back from the table: the key is neither refused nor trimmed on its
        // way.
        QCOMPARE(keys(f, s), QStringList{u"  "_qs});
    }

    void advertisementNumberThenName_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("notice");
        // With both missing, only the number is reported: the checks run in that order and stop at
        // the first failure.
        QTest::newRow("both empty") << QString() << QString() << u"广告编号不能为空"_qs;
        QTest::newRow("name empty") << u"A009"_qs << QString() << u"广告名称不能为空"_qs;
        QTest::newRow("number empty") << QString() << u"广告"_qs << u"广告编号不能为空"_qs;
    }
    void advertisementNumberThenName()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, notice);
        SheetFixture f;
        auto *w = f.openSheet(win::w_gggl);
        // An empty value is left untyped, so the field keeps what the new record started with
        // instead of a cleared entry.
        if (!number.isEmpty())
            QVERIFY(typeInto(w->dw_1, u"广告编号"_qs, 1, number));
        if (!name.isEmpty())
            QVERIFY(typeInto(w->dw_1, u"广告名称"_qs, 1, name));
        f.boxes.answer(1);
        click(w->cb_4);
        QCOMPARE(f.boxes.texts(), (QStringList{u"您确定要保存当前信息吗?"_qs, notice}));
        QCOMPARE(f.db.scalar(u"SELECT count(*) FROM 广告"_qs).toLong(), 0);
        // A refused save must leave the typed number in the record for the operator to complete.
        QCOMPARE(w->dw_1->GetItemString(1, u"广告编号"_qs), number.isEmpty() ? QString() : number);
    }

    // A new advertisement starts on today; what was typed and picked is stored as it was given.
    void advertisementStoredAsTyped()
    {
        SheetFixture f;
        // Inserted before the sheet opens, so that the customer exists when the sheet is built.
        f.db.insert(u"客户信息"_qs, {u"客户名称"_qs}, {{Value("客户甲")}});
        auto *w = f.openSheet(win::w_gggl);
        QCOMPARE(w->dw_1->GetItemDateTime(1, u"登记时间"_qs).date(), QDate::currentDate());
        QVERIFY(typeInto(w->dw_1, u"广告编号"_qs, 1, u"A100"_qs));
        QVERIFY(typeInto(w->dw_1, u"广告名称"_qs, 1, u"秋季广告"_qs));
        QVERIFY(typeInto(w->dw_1, u"金额"_qs, 1, u"1234.5"_qs));
        // 登记时间 is picked in the date picker.
        rt::SetResponseWindowHook([](rt::Window *picker) { rt::CloseWithReturn(picker, u"2026-03-01 10:20:30"_qs); });
        QTest::mouseClick(w->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w->dw_1->ObjectRect(u"登记时间"_qs, 1).center());
        // The hook is not part of the fixture, so it is removed here to keep it from answering the
        // response windows of later tests.
        rt::SetResponseWindowHook({});
        QVERIFY(typeInto(w->dw_1, u"备注"_qs, 1, u"备注"_qs));
        w->dw_1->SetItem(1, u"所属客户"_qs, Value("客户甲"));
        f.boxes.answer(1);
        click(w->cb_4);
        QCOMPARE(f.boxes.last().text, u"保存成功"_qs);
        const auto rows = f.db.query(u"SELECT 广告名称, 所属客户, 金额, 登记时间, 备注 FROM 广告"_qs);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].text(), u"秋季广告"_qs);
        QCOMPARE(rows[0][1].text(), u"客户甲"_qs);
        // Compared as decimals, so a difference in how the number is written, such as trailing
        // zeros, does not matter.
        QCOMPARE(rows[0][2].toDecimal(), *rt::Decimal::parse(u"1234.5"));
        QCOMPARE(rows[0][3].text(), u"2026-03-01 10:20:30"_qs);
        QCOMPARE(rows[0][4].text(), u"备注"_qs);
    }

    // 所属客户 takes only a customer picked from its list.
    void customerOnlyFromTheList()
    {
        SheetFixture f;
        f.db.insert(u"客户信息"_qs, {u"客户名称"_qs}, {{Value("客户甲")}});
        auto *w = f.openSheet(win::w_gggl);
        const QRect box = w->dw_1->ObjectRect(u"所属客户"_qs, 1);
        QTest::mouseClick(w->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        QWidget *field = QApplication::focusWidget();
        QVERIFY(field);
        typeText(field, u"没有的客户"_qs);
        // Makes the sheet take over whatever the field holds. Without it a null item would only
        // mean that the entry was still pending.
        w->dw_1->AcceptText();
        QVERIFY(w->dw_1->GetItemString(1, u"所属客户"_qs).isNull());
    }

    void defaultAccountGuard_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("typedIntoNew");
        QTest::addColumn<QStringList>("shown");
        // Together the rows show which value the guard looks at. A key typed into a new record
        // counts, and so does the stored key when the record has been renamed but not saved.
        // "Amdin" goes through, so the comparison is exact in letter case.
        QTest::newRow("stored amdin") << u"amdin"_qs << false << QStringList{u"系统默认用户不能删除"_qs};
        QTest::newRow("typed amdin") << u"amdin"_qs << true << QStringList{u"系统默认用户不能删除"_qs};
        QTest::newRow("renamed, not saved") << u"amdin"_qs << false << QStringList{u"系统默认用户不能删除"_qs};
        QTest::newRow("letter case differs")
            << u"Amdin"_qs << false << QStringList{u"您确定要删除当前账号吗?"_qs, u"删除成功"_qs};
    }
    void defaultAccountGuard()
    {
        QFETCH(QString, account);
        QFETCH(bool, typedIntoNew);
        QFETCH(QStringList, shown);
        SheetFixture f;
        // Another account after it, so that no delete here removes the last one.
        if (!typedIntoNew)
            f.db.insert(u"管理员"_qs, {u"账号"_qs, u"密码"_qs}, {{Value(account), Value("x")}, {Value("li"), Value("y")}});
        auto *w = f.openSheet(win::w_yhgl);
        if (typedIntoNew)
            QVERIFY(typeInto(w->dw_1, u"账号"_qs, 1, account));
        // The rename hangs on the name of the data row. If that row is given a name that does not
        // start with "renamed", this block is skipped and the row repeats "stored amdin".
        if (QByteArray(QTest::currentDataTag()).startsWith("renamed")) {
            click(w->cb_3);
            QVERIFY(typeInto(w->dw_1, u"账号"_qs, 1, u"other"_qs));
            QVERIFY(typeInto(w->dw_1, u"密码"_qs, 1, u"pw"_qs));
            // Proves that the new name has reached the record, so a refusal can come only from the
            // stored one.
            QCOMPARE(w->dw_1->GetItemString(1, u"账号"_qs), u"other"_qs);
        }
        f.boxes.answer(1);
        click(w->cb_2);
        QCOMPARE(f.boxes.texts(), shown);
        // Two boxes mean the question and 删除成功; a refusal shows one. For "Amdin" the sheet and the
        // table both go from 2 records to 1; for the typed account they stay at 1 and 0.
        const bool deleted = shown.size() == 2;
        const long stored = typedIntoNew ? 0 : 2;
        QCOMPARE(w->dw_1->RowCount(), (typedIntoNew ? 1L : 2L) - (deleted ? 1 : 0));
        QCOMPARE(f.db.scalar(u"SELECT count(*) FROM 管理员"_qs).toLong(), stored - (deleted ? 1 : 0));
    }

    // The default account renamed and saved is still the last account: deleting it is refused, also
    // when an earlier delete of another account is still pending. With another account left it goes.
    void lastAccountCannotBeDeleted_data()
    {
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<bool>("othersPendingDelete");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the only account") << QStringList{u"amdin"_qs} << false << true;
        QTest::newRow("another one left") << QStringList{u"amdin"_qs, u"li"_qs} << false << false;
        // The table still holds two accounts here while the sheet shows one. A count of the table
        // alone would let the delete through, so the pending one has to be taken into account.
        QTest::newRow("the other one's delete pending") << QStringList{u"amdin"_qs, u"li"_qs} << true << true;
    }
    void lastAccountCannotBeDeleted()
    {
        QFETCH(QStringList, accounts);
        QFETCH(bool, othersPendingDelete);
        QFETCH(bool, refused);
        SheetFixture f;
        for (const QString &a : accounts)
            f.db.insert(u"管理员"_qs, {u"账号"_qs, u"密码"_qs}, {{Value(a), Value("x")}});
        auto *w = f.openSheet(win::w_yhgl);
        click(w->cb_3);
        // Once the new name is saved, the rule about the name "amdin" no longer covers this
        // record, so a refusal further down comes from the rule about the last account.
        QVERIFY(typeInto(w->dw_1, u"账号"_qs, 1, u"renamed"_qs));
        f.boxes.answer(1);
        click(w->cb_4);
        QCOMPARE(f.boxes.texts(), (QStringList{u"您确定要保存当前信息吗?"_qs, u"保存成功"_qs}));
        if (othersPendingDelete) {
            // The other account's delete fails and stays pending.
            w->dw_1->ScrollToRow(2);
            w->dw_1->SetRow(2);
            f.db.exec(u"CREATE TRIGGER keep BEFORE DELETE ON 管理员 BEGIN SELECT RAISE(ABORT, 'kept'); END"_qs);
            f.boxes.clear();
            f.boxes.answer(1);
            click(w->cb_2);
            QCOMPARE(f.boxes.texts(), (QStringList{u"您确定要删除当前账号吗?"_qs, testsupport::DatabaseError, u"删除失败"_qs}));
            // Dropped before the second delete, so the database would accept it and a refusal can
            // come only from the sheet.
            f.db.exec(u"DROP TRIGGER keep"_qs);
            QCOMPARE(w->dw_1->RowCount(), 1L);
        }
        f.boxes.clear();
        f.boxes.answer(1);
        w->dw_1->SetRow(1);
        click(w->cb_2);
        const QStringList shown = refused ? QStringList{u"系统默认用户不能删除"_qs}
                                          : QStringList{u"您确定要删除当前账号吗?"_qs, u"删除成功"_qs};
        QCOMPARE(f.boxes.texts(), shown);
        // Refused, all accounts remain: 1 for the single one, 2 when the other's delete is
        // pending. Otherwise one of the two is gone.
        QCOMPARE(f.db.scalar(u"SELECT count(*) FROM 管理员"_qs).toLong(), refused ? accounts.size() : 1);
    }

    // Several records changed after 修改 go out in one save; only the current one is checked.
    void severalRecordsInOneSave()
    {
        const Sheet s = sheets()[1];
        SheetFixture f;
        seed(f, s);
        auto *w = f.openSheet(win::w_khgl);
        click(w->cb_3);
        QVERIFY(typeInto(w->dw_1, u"联系电话"_qs, 1, u"999"_qs));
        // The first record's change is left pending while the second becomes the current one; the
        // save has to write both.
        w->dw_1->ScrollToRow(2);
        QVERIFY(typeInto(w->dw_1, u"地址"_qs, 2, u"南街"_qs));
        f.boxes.answer(1);
        click(w->cb_4);
        QCOMPARE(f.boxes.last().text, u"保存成功"_qs);
        const auto rows = f.db.query(u"SELECT 联系电话, 地址 FROM 客户信息 ORDER BY rowid"_qs);
        QCOMPARE(rows[0][0].text(), u"999"_qs);
        QCOMPARE(rows[1][1].text(), u"南街"_qs);
    }

    // A save that fails writes nothing, keeps everything typed, and the corrected save writes it all.
    void failedSaveWritesNothing()
    {
        const Sheet s = sheets()[1];
        SheetFixture f;
        seed(f, s);
        auto *w = f.openSheet(win::w_khgl);
        click(w->cb_3);
        QVERIFY(typeInto(w->dw_1, u"联系电话"_qs, 1, u"999"_qs));
        w->dw_1->ScrollToRow(2);
        // After 修改 the sheet does not look for duplicates, so this key gets as far as the database
        // and fails there, along with the valid change to record 1.
        QVERIFY(typeInto(w->dw_1, u"客户名称"_qs, 2, u"客户甲"_qs));   // the first record's key
        f.boxes.answer(1);
        click(w->cb_4);
        QCOMPARE(f.takeTexts(), (QStringList{u"您确定要保存当前信息吗?"_qs, testsupport::DatabaseError, u"保存失败"_qs}));
        // The phone number is still the old one, so the change to record 1 was not kept when
        // record 2 failed: the save is all or nothing.
        QCOMPARE(f.db.scalar(u"SELECT 联系电话 FROM 客户信息 WHERE 客户名称 = '客户甲'"_qs).text(), u"111"_qs);
        QCOMPARE(keys(f, s), (QStringList{u"客户甲"_qs, u"客户乙"_qs}));
        QCOMPARE(w->dw_1->GetItemString(1, u"联系电话"_qs), u"999"_qs);
        QCOMPARE(w->dw_1->GetItemString(2, u"客户名称"_qs), u"客户甲"_qs);
        // The same flags as after 修改, so the operator can correct the key and save again without
        // another step.
        QCOMPARE(flags(w), u"EEEDE"_qs);

        QVERIFY(typeInto(w->dw_1, u"客户名称"_qs, 2, u"客户丙"_qs));
        f.boxes.answer(1);
        click(w->cb_4);
        QCOMPARE(f.takeTexts(), (QStringList{u"您确定要保存当前信息吗?"_qs, u"保存成功"_qs}));
        QCOMPARE(keys(f, s), (QStringList{u"客户甲"_qs, u"客户丙"_qs}));
        QCOMPARE(f.db.scalar(u"SELECT 联系电话 FROM 客户信息 WHERE 客户名称 = '客户甲'"_qs).text(), u"999"_qs);
    }

    // A delete the database refuses stays pending, out of view; the next save that succeeds writes it.
    void failedDeleteStaysPending()
    {
        const Sheet s = sheets()[2];
        SheetFixture f;
        seed(f, s);
        f.db.exec(u"CREATE TRIGGER refuse BEFORE DELETE ON 消耗 BEGIN SELECT RAISE(ABORT, 'refused'); END"_qs);
        auto *w = f.openSheet(win::w_xhgl);
        f.boxes.answer(1);
        click(w->cb_2);
        QCOMPARE(f.takeTexts(), (QStringList{u"您确定要删除当前消耗名称吗?"_qs, testsupport::DatabaseError, u"删除失败"_qs}));
        QCOMPARE(flags(w), u"DEEED"_qs);
        // The sheet and the table differ on purpose at this point: one record in view, two stored.
        QCOMPARE(w->dw_1->RowCount(), 1L);
        QCOMPARE(keys(f, s).size(), 2);

        f.db.exec(u"DROP TRIGGER refuse"_qs);
        // After the failed delete the sheet is browsing and 保存 is disabled. 修改 enables it, and no
        // field needs changing for the pending delete to be written.
        click(w->cb_3);
        f.boxes.answer(1);
        click(w->cb_4);
        QCOMPARE(f.takeTexts(), (QStringList{u"您确定要保存当前信息吗?"_qs, u"保存成功"_qs}));
        QCOMPARE(keys(f, s), QStringList{u"油墨"_qs});
    }

    // Renaming or deleting a record changes no row of another table.
    void renamesTouchNoOtherTable_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("remove");
        QTest::newRow("customer renamed") << 1 << false;
        QTest::newRow("customer deleted") << 1 << true;
        QTest::newRow("item renamed") << 2 << false;
        QTest::newRow("advertisement renamed") << 3 << false;
        QTest::newRow("advertisement deleted") << 3 << true;
    }
    void renamesTouchNoOtherTable()
    {
        QFETCH(int, which);
        QFETCH(bool, remove);
        const Sheet s = sheets()[which];
        SheetFixture f;
        // The accounts are left out, as no data row here uses that sheet.
        for (int i : {1, 2, 3})
            seed(f, sheets()[i]);
        // The line refers to the first advertisement and the first item, and that advertisement
        // names the first customer. These are the records the test renames or deletes, so a change
        // carried over to other tables would show.
        f.db.insert(u"广告消耗"_qs, {u"广告编号"_qs, u"消耗名称"_qs, u"金额"_qs},
                    {{Value("A001"), Value("纸张"), Value(rt::Decimal::fromInt(5))}});
        const auto linesBefore = f.db.query(u"SELECT * FROM 广告消耗"_qs);
        const auto adsBefore = f.db.query(u"SELECT * FROM 广告"_qs);
        auto *w = open(f, which);
        // Serves whichever question comes up, the one for deleting or the one for saving.
        f.boxes.answer(1);
        if (remove) {
            click(w->cb_2);
            QCOMPARE(f.boxes.last().text, u"删除成功"_qs);
        } else {
            click(w->cb_3);
            QVERIFY(typeInto(w->dw_1, s.key, 1, u"改名"_qs));
            click(w->cb_4);
            QCOMPARE(f.boxes.last().text, u"保存成功"_qs);
        }
        QVERIFY(f.db.query(u"SELECT * FROM 广告消耗"_qs) == linesBefore);
        // With w_gggl the advertisements are the table being changed, so only the lines in 广告消耗
        // must stay the same.
        if (which != 3)
            QVERIFY(f.db.query(u"SELECT * FROM 广告"_qs) == adsBefore);
        QCOMPARE(keys(f, s).contains(u"改名"_qs), !remove);
    }

    // In the browsing state the record cannot be edited.
    void browsingTakesNoTyping()
    {
        const Sheet s = sheets()[2];
        SheetFixture f;
        seed(f, s);
        auto *w = f.openSheet(win::w_xhgl);
        QTest::mouseClick(w->dw_1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          w->dw_1->ObjectRect(s.key, 1).center());
        // dw_1 is disabled while browsing, so the click opens no editor and there is nothing to
        // type into.
        QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    }
};

// The .moc file is included after it because TestSheets, a class with Q_OBJECT, is defined in this
// .cpp.
QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
