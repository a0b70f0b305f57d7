#pragma once

#include "zmgui_global.h"

#include <QtWidgets/QGraphicsItemGroup>

// What the scene keeps for one measurement: an invisible group that owns the
// measurement's item and, while the measurement is current, its editor.
class ZMGUI_EXPORT IGraphicsItem : public QGraphicsItemGroup
{
public:
    IGraphicsItem();
    ~IGraphicsItem() override;

    // The wrapped measurement item, or null.
    virtual QGraphicsItem *item() const = 0;
    // The current editor, or null.
    virtual QGraphicsItem *editor() const = 0;
    // Makes a new editor, replacing an existing one.
    virtual void createEditor() = 0;
    // Removes and deletes the editor, if any.
    virtual void destroyEditor() = 0;
    // Puts the wrapper above all measurements.
    virtual void raiseToTop() = 0;
    // Gives the wrapper its measurement's own z index again.
    virtual void restoreZValue() = 0;

    // The z value raiseToTop() gives.
    static constexpr double topZValue = 2147483647.0;

private:
    Q_DISABLE_COPY(IGraphicsItem)
};
