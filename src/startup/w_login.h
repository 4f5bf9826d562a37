#pragma once

#include "platform/controls.h"
#include "platform/window.h"

namespace startup {

// The login window: an account and a password checked against 管理员; on success the frame opens
// with its background picture and the login closes.
class w_login : public rt::Window
{
    Q_OBJECT
public:
    w_login();

    rt::SingleLineEdit *sle_2 = nullptr;
    rt::SingleLineEdit *sle_1 = nullptr;
    QPushButton *cb_2 = nullptr;
    QPushButton *cb_1 = nullptr;
    rt::Picture *p_1 = nullptr;

protected:
    void onOpen() override;

private:
    void sle_1_modified();
    void cb_1_clicked();
};

// Whether a typed password matches the stored 密码: the stored password form verifies the hash, any
// other value compares as text, case counting; a null value matches nothing.
bool passwordMatches(const QString &typed, const QString &stored, bool storedIsNull);

} // namespace startup

namespace win {
inline rt::WindowVar<startup::w_login> w_login;
}
