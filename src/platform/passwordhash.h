#pragma once

#include <QString>

namespace rt {

// The stored password form: "$a2$" + base64 salt + "$" + base64 hash, Argon2id through libsodium.
// 49 characters, so it fits a char(50) column; anything else is a plain value.
namespace PasswordHash {

QString make(const QString &password);
bool isHashed(const QString &stored);
// Constant-time check of a password against a stored hash; false for anything not in the stored form.
bool verify(const QString &stored, const QString &password);

} // namespace PasswordHash
} // namespace rt
