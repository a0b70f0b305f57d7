/*
 * Sets up a dock widget that can be closed, moved and floated; the parent-only constructor
 * delegates with an empty title.
 */
#include "ZDockWidget.h"

ZDockWidget::ZDockWidget(QWidget *parent) : ZDockWidget(QString(), parent) {}

ZDockWidget::ZDockWidget(const QString &title, QWidget *parent) : QDockWidget(title, parent)
{
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                | QDockWidget::DockWidgetFloatable);
    setAutoFillBackground(true);
}

ZDockWidget::~ZDockWidget() = default;
