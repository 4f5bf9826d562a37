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

// The most a store may hold; a bigger file is not one the program wrote.
constexpr qint64 MaxStoreBytes = 1 << 20;

// A store as read. A file that does not parse throughout is corrupt: the lines that parse are kept
// (a value under a broken key line is not), and the next write keeps a copy of the file first.
struct Loaded
{
    Store store;
    bool corrupt = false;
};

Loaded parse(const QByteArray &bytes)
{
    Loaded l;
    Key *current = nullptr;
    for (QByteArray raw : bytes.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        const QString text = decoder(raw);
        const QStringView line(text);
        if (decoder.hasError() || line.contains(QChar(0))) {
            l.corrupt = true;
            continue;
        }
        if (line.trimmed().isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']') || line.size() < 3) {
                l.corrupt = true;
                current = nullptr;
                continue;
            }
            l.store.push_back(Key{line.mid(1, line.size() - 2).toString(), {}});
            current = &l.store.back();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        QString name, value;
        if (!current || eq <= 0 || !unescape(line.mid(0, eq), name) || !unescape(line.mid(eq + 1), value)) {
            l.corrupt = true;
            continue;
        }
        current->values.push_back(Entry{name, value});
    }
    return l;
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

Loaded load()
{
    QFile file(registryStorePath());
    if (!file.open(QIODevice::ReadOnly)) {
        // None yet is an empty store; one that is there but cannot be read is not rewritten blindly.
        Loaded l;
        l.corrupt = file.exists();
        return l;
    }
    QByteArray bytes = file.read(MaxStoreBytes + 1);
    const bool partial = bytes.size() > MaxStoreBytes || file.error() != QFile::NoError;
    if (partial) {
        // Only whole lines of the first part count.
        bytes.truncate(MaxStoreBytes);
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
    }
    Loaded l = parse(bytes);
    l.corrupt = l.corrupt || partial;
    return l;
}

// Keeps a copy of a corrupt store beside it (registry.ini.bad), readable by its owner only, before the
// store is written anew.
bool keepCopy(const QString &path)
{
    const QString copy = path + QStringLiteral(".bad");
    if (QFile::exists(copy) && !QFile::remove(copy))
        return false;
    if (!QFile::copy(path, copy))
        return false;
    return QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
    Loaded loaded = load();
    Store &store = loaded.store;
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
    if (loaded.corrupt && !keepCopy(path))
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
    Store store = load().store;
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
