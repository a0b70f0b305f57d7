#pragma once

#include "zcore_global.h"

#include <QtCore/QString>

struct QMetaObject;

// QObject classes known by name, so stored element trees can say what they
// hold. A name registered twice keeps its first class.
ZCORE_EXPORT bool registerQObjectClass(const QString &className, const QMetaObject *metaObject);
// The class registered under the name, or null.
ZCORE_EXPORT const QMetaObject *registeredQObjectClass(const QString &className);
