/*
 * Checks what rt::MessageBox shows and returns, first with the real Qt box and then with calls
 * answered by testsupport::MessageBoxes. A call that opens the real box blocks until the box
 * closes, so a BoxProbe has to be armed beforehand: its timer fires inside the box's own event
 * loop, copies texts and buttons, then ends the box. The test compares those copies after the call
 * has returned.
 */
#include "platform/messagebox.h"
#include "support/messageboxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Looks at the real box once it is up, then presses `press` (or closes it with Esc when null).
struct BoxProbe
{
    QString title, text;
    QStringList buttons;
    QString defaultButton;
    QString press;

    void arm()
    {
        // A zero timer fires only once an event loop runs, which here is the modal box's. The
        // probe is captured by pointer and must outlive the MessageBox call.
        QTimer::singleShot(0, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            QAbstractButton *target = nullptr;
            for (QAbstractButton *b : box->buttons()) {
                // Qt's Chinese texts carry their mnemonic as "是(&Y)".
                const QString shown = QString(b->text()).remove(QRegularExpression(u"\\(&.\\)"_s));
                buttons << shown;
                if (shown == press)
                    target = b;
            }
            // Sorted so that the comparison does not depend on Qt's button order; 否 (U+5426) comes
            // before 是 (U+662F).
            std::sort(buttons.begin(), buttons.end());
            defaultButton = box->defaultButton() ? QString(box->defaultButton()->text()).remove(QRegularExpression(u"\\(&.\\)"_s)) : QString();
            // Ending the box comes last, after everything has been read from it.
            if (target)
                target->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
    }
};

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(rt::LoadQtTranslation()); }

    void confirmationSpeaksChinese_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("yes") << u"是"_s << 1;
        QTest::newRow("no") << u"否"_s << 2;
        // A null press matches no label, so the probe sends Esc, which must give 2 like 否.
        QTest::newRow("escape counts as no") << QString() << 2;
    }
    void confirmationSpeaksChinese()
    {
        QFETCH(QString, press);
        QFETCH(int, result);
        BoxProbe probe;
        probe.press = press;
        probe.arm();
        QCOMPARE(rt::MessageBox(u"提示"_s, u"您确定要保存当前信息吗?"_s, rt::Question, rt::YesNo, 2), result);
        QCOMPARE(probe.title, u"提示"_s);
        QCOMPARE(probe.text, u"您确定要保存当前信息吗?"_s);
        QCOMPARE(probe.buttons, (QStringList{u"否"_s, u"是"_s}));
        QCOMPARE(probe.defaultButton, u"否"_s);
    }

    void noticeHasOneButton()
    {
        BoxProbe probe;
        probe.arm();
        QCOMPARE(rt::MessageBox(u"提示"_s, u"保存成功"_s), 1);
        QCOMPARE(probe.buttons.size(), 1);
        QCOMPARE(probe.buttons.first(), u"确定"_s);
    }

    void handlerAnswersAndRecords()
    {
        testsupport::MessageBoxes boxes;
        // Only one answer is set: the first call takes 1, the second, identical one falls back to
        // its default button, 2.
        boxes.answer(1);
        QCOMPARE(rt::MessageBox(u"提示"_s, u"删除?"_s, rt::Question, rt::YesNo, 2), 1);
        QCOMPARE(rt::MessageBox(u"提示"_s, u"删除?"_s, rt::Question, rt::YesNo, 2), 2);
        QCOMPARE(rt::MessageBox(u"系统提示"_s, u"完成"_s), 1);
        QCOMPARE(boxes.count(), 3);
        QCOMPARE(boxes.last().title, u"系统提示"_s);
        QCOMPARE(boxes.boxes().first().buttons, rt::YesNo);
        QCOMPARE(boxes.boxes().first().defaultButton, 2);
    }

    void recorderRestoresThePreviousHandler()
    {
        testsupport::MessageBoxes outer;
        {
            // While inner lives it takes the calls, so "a" is missing from outer's list.
            testsupport::MessageBoxes inner;
            rt::MessageBox(u"提示"_s, u"a"_s);
            QCOMPARE(inner.count(), 1);
        }
        rt::MessageBox(u"提示"_s, u"b"_s);
        QCOMPARE(outer.texts(), QStringList{u"b"_s});
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
