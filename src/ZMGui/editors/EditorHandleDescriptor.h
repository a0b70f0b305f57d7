#pragma once

#include <PropertyType.h>

#include <QtCore/QPointF>
#include <QtCore/QString>

#include <functional>

// One handle of a table-driven editor: the measurement property it shows
// and edits (PropertyType::none for a handle that a positioner places), the
// name of the undo macro of its drags, and its move; an empty move pushes
// the wanted position into the property unchanged.
struct EditorHandleDescriptor
{
    PropertyType propertyType = PropertyType::none;
    QString macroName;
    std::function<void(const QPointF &, Qt::KeyboardModifiers)> onMove;
};
