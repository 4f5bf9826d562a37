#pragma once

#include <QString>

namespace startup {

// The program's own settings, read from the registry store under this key and never written by the
// program (README: "Settings").
inline const QString ProgramKey = QStringLiteral("hkey_current_user\\software\\pennadex");

// The password of the database user of the data source; "wmz" unless set.
QString dataSourcePassword();
// The maker's web address, shown in the frame's title and status line.
QString webAddress();

inline const QString DefaultDataSourcePassword = QStringLiteral("wmz");
inline const QString DefaultWebAddress = QStringLiteral("www.pennadex.example");

} // namespace startup
