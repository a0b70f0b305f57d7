/*
 * Parses the whole JSON text at construction and then walks it in memory with a stack of levels.
 * Each level holds one array of sibling elements and the index of the current one; entering an
 * element pushes its children, and leaving pops them, which makes the parent's element current
 * again. Tag, keys and value are looked up in the current element on demand, and without a current
 * element they read from an empty object. Only loading sets the error text; a failed step or a
 * value of the wrong type just returns false.
 */
#include "ZJsonTreeReader.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>

namespace {
// The index runs from -1 to children.size(), where the size means past the end.
struct Level
{
    QJsonArray children;
    // Index of the current child; -1 before the first.
    qsizetype index = -1;
};

QJsonObject valueObject(const QJsonObject &element)
{
    return element.value(QLatin1String("value")).toObject();
}
} // namespace

class ZJsonTreeReaderPrivate
{
public:
    bool hasCurrent() const
    {
        const Level &level = levels.last();
        return level.index >= 0 && level.index < level.children.size();
    }
    QJsonObject current() const
    {
        if (!hasCurrent())
            return QJsonObject();
        const Level &level = levels.last();
        return level.children.at(level.index).toObject();
    }

    // Never empty: the document level is the first.
    QList<Level> levels{Level()};
    QString error;
};

ZJsonTreeReader::ZJsonTreeReader(const QByteArray &json) : d(std::make_unique<ZJsonTreeReaderPrivate>())
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        d->error = parseError.errorString();
        return;
    }
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QLatin1String("format")).toString() != QLatin1String("ztree")
        || !root.value(QLatin1String("elements")).isArray()) {
        d->error = QStringLiteral("not a tree document");
        return;
    }
    d->levels.first().children = root.value(QLatin1String("elements")).toArray();
}

ZJsonTreeReader::~ZJsonTreeReader() = default;

std::unique_ptr<ZJsonTreeReader> ZJsonTreeReader::fromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Built from empty text, then given the file's error in place of the parser's.
        auto reader = std::make_unique<ZJsonTreeReader>(QByteArray());
        reader->d->error = file.errorString();
        return reader;
    }
    return std::make_unique<ZJsonTreeReader>(file.readAll());
}

bool ZJsonTreeReader::enterElement()
{
    if (!d->hasCurrent())
        return false;
    Level level;
    // A missing or non-array children member gives an empty level: entering succeeds and
    // nextChild() returns false at once.
    level.children = d->current().value(QLatin1String("children")).toArray();
    d->levels.append(level);
    return true;
}

bool ZJsonTreeReader::nextChild()
{
    // For an array of object, number, object the calls stop at 0, at 2 and then at 3, which
    // returns false; the index stays at 3 from then on.
    Level &level = d->levels.last();
    if (level.index < level.children.size())
        ++level.index;
    // Elements that are not objects are passed over.
    while (level.index < level.children.size() && !level.children.at(level.index).isObject())
        ++level.index;
    return level.index < level.children.size();
}

void ZJsonTreeReader::skipChild()
{
    // The tree is held whole, so a child's subtree needs no reading to pass
    // over; nextChild() moves on.
}

bool ZJsonTreeReader::leaveElement()
{
    // The document level stays, because hasCurrent() and nextChild() use the last level without
    // checking that there is one.
    if (d->levels.size() < 2)
        return false;
    d->levels.removeLast();
    return true;
}

bool ZJsonTreeReader::hasElement() const
{
    return d->hasCurrent();
}

QString ZJsonTreeReader::tag() const
{
    return d->current().value(QLatin1String("tag")).toString();
}

bool ZJsonTreeReader::hasKey(const QString &key) const
{
    // A key whose value is not a string counts as absent, and key() gives an empty string for it.
    return d->current().value(QLatin1String("keys")).toObject().value(key).isString();
}

QString ZJsonTreeReader::key(const QString &key) const
{
    return d->current().value(QLatin1String("keys")).toObject().value(key).toString();
}

bool ZJsonTreeReader::deserializeValue(QByteArray &value)
{
    value.clear();
    const QJsonValue bytes = valueObject(d->current()).value(QLatin1String("bytes"));
    if (!bytes.isString())
        return false;
    // Decoding is strict: "AQI=" gives the bytes 1 and 2, while one character outside the base64
    // alphabet rejects the whole value.
    const auto decoded =
        QByteArray::fromBase64Encoding(bytes.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    value = *decoded;
    return true;
}

bool ZJsonTreeReader::deserializeValue(QString &value)
{
    value.clear();
    const QJsonValue string = valueObject(d->current()).value(QLatin1String("string"));
    if (!string.isString())
        return false;
    value = string.toString();
    return true;
}

bool ZJsonTreeReader::hasError() const
{
    return !d->error.isEmpty();
}

QString ZJsonTreeReader::errorString() const
{
    return d->error;
}
