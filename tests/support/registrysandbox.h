#pragma once

// A registry store of the test's own: points XDG_CONFIG_HOME at a fresh temporary folder while it
// lives, so that tests running side by side never share a store and the user's own is never touched.
//
//   testsupport::RegistrySandbox registry;
//   rt::RegistrySet(key, u"PWD"_s, u"wmz"_s);
//   QCOMPARE(registry.value(key, u"PWD"_s), u"wmz"_s);

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class RegistrySandbox
{
public:
    RegistrySandbox();
    ~RegistrySandbox();
    RegistrySandbox(const RegistrySandbox &) = delete;
    RegistrySandbox &operator=(const RegistrySandbox &) = delete;

    QString configFolder() const { return m_dir.path(); }
    // The store's file (it exists once something was written).
    QString storePath() const;
    // A value of the store; a null string when there is none.
    QString value(const QString &key, const QString &valueName) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

} // namespace testsupport
