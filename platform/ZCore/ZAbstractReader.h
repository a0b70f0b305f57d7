#pragma once

#include "zcore_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Reads a tree written by a ZAbstractWriter. The reader has a current element
// and a level whose children it walks:
// - it starts at the document level, with no current element;
// - nextChild() makes the next child of the level current (false at the end);
// - enterElement() makes the current element the level, so that nextChild()
//   walks its children (false when there is no current element);
// - leaveElement() returns to the parent level, the left element current
//   again, so nextChild() goes on with its siblings;
// - skipChild() passes over the current child and its subtree.
// Keys, tag and value are those of the current element.
//     while (reader->nextChild()) {
//         if (reader->key("name") == "zpfeatdata") { QByteArray v; reader->deserializeValue(v); }
//         else reader->skipChild();
//     }
class ZCORE_EXPORT ZAbstractReader
{
public:
    virtual ~ZAbstractReader();

    virtual bool enterElement() = 0;
    virtual bool nextChild() = 0;
    virtual void skipChild() = 0;
    virtual bool leaveElement() = 0;

    virtual bool hasElement() const = 0;
    virtual QString tag() const = 0;
    virtual bool hasKey(const QString &key) const = 0;
    // An empty string when the key is absent.
    virtual QString key(const QString &key) const = 0;

    // The current element's value. False, with an empty value, when there is
    // no current element, it has no value, or the value has another type.
    virtual bool deserializeValue(QByteArray &value) = 0;
    virtual bool deserializeValue(QString &value) = 0;

    virtual bool hasError() const = 0;
    virtual QString errorString() const = 0;
};
