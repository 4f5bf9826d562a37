/*
 * Checks an account and a password against 管理员 and then hands over to the main frame. The account
 * field runs a count query that moves the focus on or clears the field; the login button reads the
 * stored password afresh, so it does not depend on that earlier check. passwordMatches decides
 * without touching the window or the database. Both queries report through rt::sqlca, whose
 * SQLCode is read before another statement can replace it.
 */
#include "startup/w_login.h"

#include "platform/events.h"
#include "platform/messagebox.h"
#include "platform/passwordhash.h"
#include "platform/transaction.h"
#include "startup/window_picture_mdi.h"

namespace startup {

namespace {

// Trim removes blanks only, not tabs or other white space.
QString trimBlanks(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    // For "  ab " begin stops at 2 and end at 4, which leaves "ab"; a text of blanks alone moves
    // begin up to end and gives an empty result.
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

bool passwordMatches(const QString &typed, const QString &stored, bool storedIsNull)
{
    // Tested first because a null may arrive here as an empty text, which an empty typed password
    // would equal.
    if (storedIsNull)
        return false;
    if (rt::PasswordHash::isHashed(stored))
        return rt::PasswordHash::verify(stored, typed);
    return typed == stored;
}

w_login::w_login() : rt::Window(rt::WindowKind::Main)
{
    setWindowTitle(QStringLiteral("系统登陆"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Resize(1984, 1176);
    setFixedSize(size());
    SetCentered(true);

    const QFont font = rt::Font(QStringLiteral("宋体"), 10);
    sle_2 = new rt::SingleLineEdit(this, "sle_2", 768, 772, 462, 92);
    sle_1 = new rt::SingleLineEdit(this, "sle_1", 763, 628, 466, 92);
    cb_2 = rt::CommandButton(this, "cb_2", QStringLiteral("退出"), 910, 948, 242, 92);
    cb_1 = rt::CommandButton(this, "cb_1", QStringLiteral("登陆"), 581, 948, 229, 92);
    p_1 = new rt::Picture(this, "p_1", 0, 0, 1970, 1168);
    p_1->SetOriginalSize(true);
    p_1->SetPictureName(QStringLiteral(":/assets/login.png"));
    // The picture is created after the fields and buttons, and Qt stacks later children on top, so
    // without this it would cover them.
    p_1->lower();
    for (QWidget *w : {static_cast<QWidget *>(sle_2), static_cast<QWidget *>(sle_1), static_cast<QWidget *>(cb_2),
                       static_cast<QWidget *>(cb_1)})
        w->setFont(font);
    sle_2->SetPassword(true);
    sle_1->setFrame(true);
    sle_2->setFrame(true);
    setTabOrder(sle_1, sle_2);
    setTabOrder(sle_2, cb_1);
    setTabOrder(cb_1, cb_2);

    sle_1->modified = [this] { sle_1_modified(); };
    sle_2->modified = [this] { rt::TriggerEvent(cb_1); };
    connect(cb_1, &QPushButton::clicked, this, [this] { cb_1_clicked(); });
    connect(cb_2, &QPushButton::clicked, this, [this] { rt::Close(this); });
}

void w_login::onOpen()
{
    sle_1->setFocus(Qt::OtherFocusReason);
}

void w_login::sle_1_modified()
{
    rt::Value ll_cz(std::int64_t(0));
    rt::sqlca.SelectInto(u"SELECT count(账号) FROM 管理员 WHERE 账号 = ?", {rt::Value(sle_1->text())}, {&ll_cz});
    // A count yields a row even when no account matches, so SQLCode 0 shows that the query ran and
    // the count shows whether the account exists.
    if (rt::sqlca.SQLCode == 0 && ll_cz.toLong() > 0) {
        sle_2->setFocus(Qt::OtherFocusReason);
        return;
    }
    rt::MessageBox(QStringLiteral("提示"), QStringLiteral("无此用户账号"));
    sle_1->setText(QString());
    sle_1->setFocus(Qt::OtherFocusReason);
}

void w_login::cb_1_clicked()
{
    const QString ls_id = trimBlanks(sle_1->text());
    const QString ls_pwd = trimBlanks(sle_2->text());
    rt::Value pwd{QString()};
    rt::sqlca.SelectInto(u"SELECT 密码 FROM 管理员 WHERE 账号 = ?", {rt::Value(ls_id)}, {&pwd});
    const bool found = rt::sqlca.SQLCode == 0;
    // A value stored as a number by another program still compares as its text.
    const QString stored = pwd.kind() == rt::Value::Kind::Text ? pwd.text()
                           : pwd.isNumber()                    ? QString::number(pwd.toLong())
                                                               : QString();
    // An unknown account and a wrong password end in the same message, and the window stays open
    // for another try.
    if (!found || !passwordMatches(ls_pwd, stored, pwd.isNull())) {
        rt::MessageBox(QStringLiteral("提示"), QStringLiteral("密码不正确"));
        return;
    }
    rt::Open(win::window_picture_mdi, nullptr);
    if (auto *frame = win::window_picture_mdi.get())
        frame->setpicture(QStringLiteral("back.bmp"), true);
    rt::Close(this);
}

} // namespace startup
