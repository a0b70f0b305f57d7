#pragma once

#include "zgui_global.h"

#include <QtWidgets/QDockWidget>

// The application's dock window: movable, floatable and closable, with its
// background filled, so content that paints only part of itself shows no
// stale pixels while docked or floating.
class ZGUI_EXPORT ZDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    explicit ZDockWidget(QWidget *parent = nullptr);
    explicit ZDockWidget(const QString &title, QWidget *parent = nullptr);
    ~ZDockWidget() override;
};
