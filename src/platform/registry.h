#pragma once

// The registry store: string values under keys such as
// "hkey_current_user\software\odbc\odbc.ini\ZQ". Keys and value names are case-insensitive, as on
// Windows. Here the store is an INI file in the user's configuration folder
// ($XDG_CONFIG_HOME/pennadex/registry.ini), readable by its owner only, replaced whole on every write.
// Of a file with lines that do not parse (or over 1 MiB) the lines that parse count; the next write
// first keeps a copy of the file as registry.ini.bad, then writes them anew.

#include <QString>

namespace rt {

enum RegistryValueType { RegString };

// 1 on success, -1 when the store (or the copy of a corrupt one) cannot be written; the store is then
// left as it was.
int RegistrySet(const QString &key, const QString &valueName, RegistryValueType type, const QString &value);
int RegistrySet(const QString &key, const QString &valueName, const QString &value);
// 1 and the value when it exists; -1 otherwise (`value` keeps what it held).
int RegistryGet(const QString &key, const QString &valueName, RegistryValueType type, QString &value);
int RegistryGet(const QString &key, const QString &valueName, QString &value);

// The file of the store.
QString registryStorePath();

} // namespace rt
