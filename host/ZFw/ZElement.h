#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

// A node of a document's element tree (filters, groups, analysis nodes).
// Child elements are QObject children, in the order they were added.
class ZFW_EXPORT ZElement : public QObject
{
    Q_OBJECT

public:
    explicit ZElement(ZElement *parent = nullptr);
    ~ZElement() override;

    ZElement *parentElement() const;
    QList<ZElement *> childElements() const;

    // The name shown for the element.
    virtual QString title() const;
    // A longer text about the element; empty by default.
    virtual QString toolTip() const;
    // A deep copy under parent; the caller owns it when parent is null.
    virtual ZElement *clone(ZElement *parent = nullptr) const = 0;
};
