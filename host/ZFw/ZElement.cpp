#include "ZElement.h"

ZElement::ZElement(ZElement *parent) : QObject(parent) {}

ZElement::~ZElement() = default;

ZElement *ZElement::parentElement() const
{
    return qobject_cast<ZElement *>(parent());
}

QList<ZElement *> ZElement::childElements() const
{
    QList<ZElement *> result;
    for (QObject *child : children()) {
        if (auto *element = qobject_cast<ZElement *>(child))
            result.append(element);
    }
    return result;
}

QString ZElement::title() const
{
    return objectName();
}

QString ZElement::toolTip() const
{
    return QString();
}
