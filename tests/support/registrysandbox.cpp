/*
 * Redirects XDG_CONFIG_HOME on construction and restores the former environment on destruction.
 */
#include "support/registrysandbox.h"

#include "platform/registry.h"

namespace testsupport {

RegistrySandbox::RegistrySandbox()
{
    // qgetenv gives an empty array for both an unset and an empty variable; this flag tells them
    // apart on restore.
    m_hadPrevious = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    m_previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

RegistrySandbox::~RegistrySandbox()
{
    if (m_hadPrevious)
        qputenv("XDG_CONFIG_HOME", m_previous);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString RegistrySandbox::storePath() const
{
    return rt::registryStorePath();
}

QString RegistrySandbox::value(const QString &key, const QString &valueName) const
{
    QString v;
    return rt::RegistryGet(key, valueName, v) == 1 ? v : QString();
}

} // namespace testsupport
