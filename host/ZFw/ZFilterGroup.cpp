#include "ZFilterGroup.h"

ZFilterGroup::ZFilterGroup(ZElement *parent) : ZFilter(parent) {}

ZFilterGroup::~ZFilterGroup() = default;

QList<ZFilter *> ZFilterGroup::filters() const
{
    QList<ZFilter *> result;
    for (ZElement *element : childElements()) {
        if (auto *filter = qobject_cast<ZFilter *>(element))
            result.append(filter);
    }
    return result;
}

QList<ZFilter *> ZFilterGroup::descendantsAll() const
{
    QList<ZFilter *> result;
    for (ZFilter *filter : filters()) {
        result.append(filter);
        if (auto *group = qobject_cast<ZFilterGroup *>(filter))
            result.append(group->descendantsAll());
    }
    return result;
}

bool ZFilterGroup::apply(QImage &image, QString *error)
{
    QStringList errors;
    for (ZFilter *filter : filters()) {
        QString why;
        if (!filter->apply(image, &why))
            errors.append(QStringLiteral("%1: %2").arg(filter->title(), why));
    }
    if (error)
        *error = errors.join(QLatin1Char('\n'));
    return errors.isEmpty();
}

QString ZFilterGroup::title() const
{
    return objectName().isEmpty() ? tr("Filters") : objectName();
}

ZElement *ZFilterGroup::clone(ZElement *parent) const
{
    auto *copy = new ZFilterGroup(parent);
    copy->setObjectName(objectName());
    for (ZElement *child : childElements())
        child->clone(copy);
    return copy;
}

ZFilterGroup *ZFilterGroup::cloneGroup() const
{
    return static_cast<ZFilterGroup *>(clone(nullptr));
}
