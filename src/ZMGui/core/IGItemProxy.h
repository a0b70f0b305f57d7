#pragma once

#include "zmgui_global.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>

// Carries the interaction signals of one graphics item. Graphics items are no
// QObjects, so each interactive item owns one of these and reports presses,
// releases, hovers, keys, grabs and wanted positions through it.
class ZMGUI_EXPORT IGItemProxy : public QObject
{
    Q_OBJECT

public:
    IGItemProxy();
    ~IGItemProxy() override;

Q_SIGNALS:
    void posChanged(QPointF, Qt::KeyboardModifiers);
    void sizeChanged();
    void mouseGrab();
    void mouseUngrab();
    void hoverEnter();
    void hoverLeave();
    void itemClickedLeft();
    void itemClickedRight();
    void itemClicked();
    void itemDoubleClicked();
    void itemReleasedLeft();
    void itemReleasedRight();
    void escPressed();
    void ctrlZPressed();
    void pressed(Qt::MouseButton, Qt::KeyboardModifiers);
    void filteredPress(Qt::MouseButton, Qt::KeyboardModifiers);
    void doubleClicked(Qt::MouseButton, Qt::KeyboardModifiers);
    void released(Qt::MouseButton, Qt::KeyboardModifiers);
    void filteredRelease(Qt::MouseButton, Qt::KeyboardModifiers);
    void keyPressed(Qt::Key, Qt::KeyboardModifier);

private:
    Q_DISABLE_COPY(IGItemProxy)
};
