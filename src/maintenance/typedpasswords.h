#pragma once

#include <QList>
#include <QString>

namespace rt {
class DataStore;
}

namespace maintenance {

// Puts every password typed since it was read or last saved into the stored password form for one
// update, and puts the typed text back when that update fails, so that the next save converts it
// exactly once. A password not typed (or still the stored form it was read as) is left alone.
class TypedPasswords
{
public:
    // Converts at once; an empty `column` converts nothing.
    TypedPasswords(rt::DataStore &store, const QString &column);
    // After a failed update: the rows hold the typed texts again.
    void restore();

private:
    struct Typed
    {
        long row;
        QString text;
    };
    rt::DataStore &m_store;
    QString m_column;
    QList<Typed> m_typed;
};

} // namespace maintenance
