/*
 * Maps class names to meta-objects in one process-wide table, with a mutex held around each
 * registration and lookup. The table keeps bare pointers, so a registered meta-object must outlive
 * its use.
 */
#include "ZObjectClasses.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>

namespace {
QMutex classesLock;
QHash<QString, const QMetaObject *> &classes()
{
    static QHash<QString, const QMetaObject *> map;
    return map;
}
} // namespace

bool registerQObjectClass(const QString &className, const QMetaObject *metaObject)
{
    if (className.isEmpty() || !metaObject)
        return false;
    QMutexLocker lock(&classesLock);
    // Repeating the same pair succeeds; a different class under a taken name is refused.
    if (classes().contains(className))
        return classes().value(className) == metaObject;
    classes().insert(className, metaObject);
    return true;
}

const QMetaObject *registeredQObjectClass(const QString &className)
{
    QMutexLocker lock(&classesLock);
    return classes().value(className);
}
