#pragma once

#include "zcore_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Writes a tree of elements. Each element has a tag, string keys, at most one
// value and child elements:
//     writer->beginElement("camera");
//     writer->setKey("name", "camera");
//     writer->beginElement("zpfeatdata"); writer->serializeValue(bytes); writer->endElement();
//     writer->endElement();
// Misuse (a key or value outside an element, an unbalanced endElement) is
// ignored and reported by hasError().
class ZCORE_EXPORT ZAbstractWriter
{
public:
    virtual ~ZAbstractWriter();

    virtual void beginElement(const QString &tag) = 0;
    virtual void setKey(const QString &key, const QString &value) = 0;
    // The value of the open element; a later value replaces an earlier one.
    virtual void serializeValue(const QByteArray &value) = 0;
    virtual void serializeValue(const QString &value) = 0;
    virtual void endElement() = 0;

    virtual bool hasError() const = 0;
    virtual QString errorString() const = 0;
};
