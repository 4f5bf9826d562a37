/*
 * Makes and checks salted Argon2id password hashes kept as one text. make draws a random salt,
 * derives the hash and joins both in base64; verify takes the text apart with split, derives again
 * with the stored salt and compares. Both initialise libsodium first and report failure if that
 * does not work, make with a null string and verify with false.
 */
#include "platform/passwordhash.h"

#include <QByteArray>

#include <sodium.h>

#include <array>

namespace rt::PasswordHash {

namespace {

constexpr auto Marker = QLatin1String("$a2$");
constexpr int SaltBytes = crypto_pwhash_SALTBYTES;   // 16
constexpr int HashBytes = 16;
constexpr auto Base64Options = QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals;

bool ensureSodium()
{
    // sodium_init gives 0 the first time, 1 when already initialised and -1 on failure. The static
    // keeps the first result, so a failure is not retried.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// The cost limits are not written into the stored text, so make and verify must use the same ones:
// changing them, or HashBytes, makes existing hashes fail to verify.
bool derive(const QByteArray &password, const unsigned char *salt, unsigned char *out)
{
    return crypto_pwhash(out, HashBytes, password.constData(), quint64(password.size()), salt,
                         crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

bool split(const QString &stored, QByteArray &salt, QByteArray &hash)
{
    // 16 bytes take 22 base64 characters without padding, so the whole is 4 + 22 + 1 + 22 = 49.
    if (!stored.startsWith(Marker) || stored.size() != 49)
        return false;
    // The search starts behind the marker, whose own dollar signs would otherwise be found.
    const qsizetype dollar = stored.indexOf(u'$', Marker.size());
    if (dollar < 0)
        return false;
    const auto decode = [](QStringView part, QByteArray &out, int bytes) {
        // Without the abort option Qt skips invalid characters, and a damaged text could still
        // decode.
        const auto result = QByteArray::fromBase64Encoding(part.toLatin1(), QByteArray::Base64Encoding
                                                                                | QByteArray::AbortOnBase64DecodingErrors);
        if (!result || result.decoded.size() != bytes)
            return false;
        out = result.decoded;
        return true;
    };
    return decode(QStringView(stored).mid(Marker.size(), dollar - Marker.size()), salt, SaltBytes)
           && decode(QStringView(stored).mid(dollar + 1), hash, HashBytes);
}

} // namespace

QString make(const QString &password)
{
    if (!ensureSodium())
        return {};
    std::array<unsigned char, SaltBytes> salt{};
    randombytes_buf(salt.data(), salt.size());
    std::array<unsigned char, HashBytes> hash{};
    const QByteArray utf8 = password.toUtf8();
    if (!derive(utf8, salt.data(), hash.data()))
        return {};
    const QByteArray saltText = QByteArray(reinterpret_cast<const char *>(salt.data()), SaltBytes).toBase64(Base64Options);
    const QByteArray hashText = QByteArray(reinterpret_cast<const char *>(hash.data()), HashBytes).toBase64(Base64Options);
    sodium_memzero(hash.data(), hash.size());
    return Marker + QString::fromLatin1(saltText) + u'$' + QString::fromLatin1(hashText);
}

// Checks the form only; no hash is computed and libsodium need not be initialised.
bool isHashed(const QString &stored)
{
    QByteArray salt, hash;
    return split(stored, salt, hash);
}

bool verify(const QString &stored, const QString &password)
{
    QByteArray salt, expected;
    if (!ensureSodium() || !split(stored, salt, expected))
        return false;
    std::array<unsigned char, HashBytes> actual{};
    if (!derive(password.toUtf8(), reinterpret_cast<const unsigned char *>(salt.constData()), actual.data()))
        return false;
    const bool same = sodium_memcmp(actual.data(), expected.constData(), HashBytes) == 0;
    sodium_memzero(actual.data(), actual.size());
    return same;
}

} // namespace rt::PasswordHash
