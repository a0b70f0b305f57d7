#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QString>

// Value types of the program's settings that have no Qt name of their own.
// Each is registered with Qt's meta-type system when its default is first
// built.

// The last folder used per context (dialog or document kind).
using ContextedDirectory = QHash<QByteArray, QString>;
// Column profiles of tables, by table.
using TableHeaderProfiles = QMap<QByteArray, QList<QString>>;
