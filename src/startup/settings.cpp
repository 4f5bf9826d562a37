/*
 * Looks each setting up in the registry store and falls back to a built-in default, so a missing
 * value and an empty one give the same result.
 */
#include "startup/settings.h"

#include "platform/registry.h"

namespace startup {

namespace {

QString setting(const QString &name, const QString &fallback)
{
    QString value;
    if (rt::RegistryGet(ProgramKey, name, value) != 1 || value.isEmpty())
        return fallback;
    return value;
}

} // namespace

QString dataSourcePassword()
{
    return setting(QStringLiteral("DataSourcePassword"), DefaultDataSourcePassword);
}

QString webAddress()
{
    return setting(QStringLiteral("WebAddress"), DefaultWebAddress);
}

} // namespace startup
