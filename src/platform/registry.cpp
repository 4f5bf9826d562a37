#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringConverter>

#include <map>
#include <vector>

namespace rt {

namespace {

struct Entry
{
    QString name;   // as first written
    QString value;
};

struct Key
{
    QString name;
    std::vector<Entry> values;   // in the order they were first written
};

using Store = std::vector<Key>;

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += u"\\\\";
        else if (c == u'\n')
            out += u"\\n";
        else if (c == u'\r')
            out += u"\\r";
        else
            out += c;
    }
    return out;
}

bool unescape(QStringView text, QString &out)
{
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return false;
        if (text[i] == u'\\')
            out += u'\\';
        else if (text[i] == u'n')
            out += u'\n';
        else if (text[i] == u'r')
            out += u'\r';
        else
            return false;
    }
    return true;
}

// A store that does not parse is no store: the caller goes on with an empty one.
Store parse(const QByteArray &bytes, bool &ok)
{
    Store store;
    ok = true;
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    if (decoder.hasError() || text.contains(QChar(0))) {
        ok = false;
        return {};
    }
    const auto lines = QStringView(text).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']') || line.size() < 3) {
                ok = false;
                return {};
            }
            store.push_back(Key{line.mid(1, line.size() - 2).toString(), {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        QString name, value;
        if (store.empty() || eq <= 0 || !unescape(line.mid(0, eq), name) || !unescape(line.mid(eq + 1), value)) {
            ok = false;
            return {};
        }
        store.back().values.push_back(Entry{name, value});
    }
    return store;
}

QByteArray serialise(const Store &store)
{
    QString text = QStringLiteral("; Pennadex registry store\n");
    for (const Key &key : store) {
        text += u'[' + key.name + QStringLiteral("]\n");
        for (const Entry &e : key.values)
            text += escape(e.name) + u'=' + escape(e.value) + u'\n';
        text += u'\n';
    }
    return text.toUtf8();
}

Store load()
{
    QFile file(registryStorePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool ok = false;
    Store store = parse(file.readAll(), ok);
    return ok ? store : Store{};
}

Key *findKey(Store &store, const QString &key)
{
    for (Key &k : store)
        if (k.name.compare(key, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

Entry *findValue(Key &key, const QString &name)
{
    for (Entry &e : key.values)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool validName(const QString &text)
{
    return !text.isEmpty() && !text.startsWith(u';') && !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(u']')
           && !text.contains(u'[') && !text.contains(u'=');
}

} // namespace

QString registryStorePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/pennadex/registry.ini");
}

int RegistrySet(const QString &key, const QString &valueName, RegistryValueType, const QString &value)
{
    return RegistrySet(key, valueName, value);
}

int RegistrySet(const QString &key, const QString &valueName, const QString &value)
{
    if (!validName(key) || !validName(valueName))
        return -1;
    Store store = load();
    Key *k = findKey(store, key);
    if (!k) {
        store.push_back(Key{key, {}});
        k = &store.back();
    }
    if (Entry *e = findValue(*k, valueName))
        e->value = value;
    else
        k->values.push_back(Entry{valueName, value});

    const QString path = registryStorePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return -1;
    // Written whole into a new file that replaces the old one, so that a reader never sees half a store;
    // the store holds a password, so only its owner may read it.
    QSaveFile file(path);
    // Unbuffered, so that a write that fails is seen here and not lost in a flush at commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return -1;
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return -1;
    }
    const QByteArray bytes = serialise(store);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? 1 : -1;
}

int RegistryGet(const QString &key, const QString &valueName, RegistryValueType, QString &value)
{
    return RegistryGet(key, valueName, value);
}

int RegistryGet(const QString &key, const QString &valueName, QString &value)
{
    Store store = load();
    Key *k = findKey(store, key);
    if (!k)
        return -1;
    const Entry *e = findValue(*k, valueName);
    if (!e)
        return -1;
    value = e->value;
    return 1;
}

} // namespace rt
