/*
 * Builds a JSON element tree from a stream of begin, key, value and end calls. Open elements sit
 * on a stack; keys and values go to the innermost one, and closing it moves it into its parent or,
 * at the outermost level, into the root list. Calls made with nothing open change no element and
 * record an error instead. The text can be produced or saved only once the stack is empty.
 */
#include "ZJsonTreeWriter.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QSaveFile>

// Document: {"format": "ztree", "version": 1, "elements": [element...]}
// Element:  {"tag": t, "keys": {k: v...}, "value": {"bytes": base64} or
//            {"string": s}, "children": [element...]}
namespace {
const QLatin1String formatName("ztree");
} // namespace

class ZJsonTreeWriterPrivate
{
public:
    void fail(const QString &message)
    {
        // The first message wins, since later failures are often consequences of it. Nothing
        // resets it.
        if (error.isEmpty())
            error = message;
    }

    // Closed outermost elements in closing order; several are allowed.
    QJsonArray roots;
    // Open elements, outermost first; each is added to its parent when closed.
    QList<QJsonObject> open;
    QString error;
};

ZJsonTreeWriter::ZJsonTreeWriter() : d(std::make_unique<ZJsonTreeWriterPrivate>())
{
}

ZJsonTreeWriter::~ZJsonTreeWriter() = default;

void ZJsonTreeWriter::beginElement(const QString &tag)
{
    QJsonObject element;
    element.insert(QLatin1String("tag"), tag);
    d->open.append(element);
}

void ZJsonTreeWriter::setKey(const QString &key, const QString &value)
{
    if (d->open.isEmpty()) {
        d->fail(QStringLiteral("key \"%1\" outside an element").arg(key));
        return;
    }
    QJsonObject &element = d->open.last();
    // QJsonObject hands out nested objects by value, so the keys are copied out, changed and put
    // back. The first key starts from an empty object, and a repeated key replaces its earlier
    // value.
    QJsonObject keys = element.value(QLatin1String("keys")).toObject();
    keys.insert(key, value);
    element.insert(QLatin1String("keys"), keys);
}

void ZJsonTreeWriter::serializeValue(const QByteArray &value)
{
    if (d->open.isEmpty()) {
        d->fail(QStringLiteral("value outside an element"));
        return;
    }
    QJsonObject v;
    v.insert(QLatin1String("bytes"), QString::fromLatin1(value.toBase64()));
    // An element holds one value: a second call, of either overload, replaces the first.
    d->open.last().insert(QLatin1String("value"), v);
}

void ZJsonTreeWriter::serializeValue(const QString &value)
{
    if (d->open.isEmpty()) {
        d->fail(QStringLiteral("value outside an element"));
        return;
    }
    QJsonObject v;
    v.insert(QLatin1String("string"), value);
    d->open.last().insert(QLatin1String("value"), v);
}

void ZJsonTreeWriter::endElement()
{
    if (d->open.isEmpty()) {
        d->fail(QStringLiteral("endElement without an open element"));
        return;
    }
    // With a open and b open inside it, the first call appends b to a's "children" and the second
    // appends a to the roots. A parent therefore receives a child only in its finished form.
    const QJsonObject element = d->open.takeLast();
    if (d->open.isEmpty()) {
        d->roots.append(element);
        return;
    }
    QJsonObject &parent = d->open.last();
    QJsonArray children = parent.value(QLatin1String("children")).toArray();
    children.append(element);
    parent.insert(QLatin1String("children"), children);
}

bool ZJsonTreeWriter::hasError() const
{
    // An unclosed element counts as an error only until it is closed, while a recorded message
    // stays.
    return !d->error.isEmpty() || !d->open.isEmpty();
}

QString ZJsonTreeWriter::errorString() const
{
    if (!d->error.isEmpty())
        return d->error;
    if (!d->open.isEmpty())
        return QStringLiteral("%1 element(s) still open").arg(d->open.size());
    return QString();
}

QByteArray ZJsonTreeWriter::toJson() const
{
    if (!d->open.isEmpty())
        return QByteArray();
    QJsonObject document;
    document.insert(QLatin1String("format"), formatName);
    document.insert(QLatin1String("version"), 1);
    document.insert(QLatin1String("elements"), d->roots);
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

bool ZJsonTreeWriter::saveToFile(const QString &path)
{
    if (!d->open.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        d->fail(file.errorString());
        return false;
    }
    const QByteArray json = toJson();
    // A short write skips commit(), so QSaveFile drops its temporary file and the target keeps its
    // old contents.
    if (file.write(json) != json.size() || !file.commit()) {
        d->fail(file.errorString());
        return false;
    }
    return true;
}
