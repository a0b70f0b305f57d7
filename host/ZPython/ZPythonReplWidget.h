#pragma once

#include "zpython_global.h"

#include <QtCore/QScopedPointer>
#include <QtWidgets/QWidget>

class ZWorkerPythonRuntime;
class ZPythonEnvironmentRegistry;
class ZPythonReplWidgetPrivate;

// The Python console: one input line with ">>>" or "..." and the session's
// output above it. Without a runtime it says Python is not available.
class ZPYTHON_EXPORT ZPythonReplWidget : public QWidget
{
    Q_OBJECT

public:
    ZPythonReplWidget(ZWorkerPythonRuntime *runtime, ZPythonEnvironmentRegistry *environments,
                      QWidget *parent = nullptr);
    ~ZPythonReplWidget() override;

    // Feeds a line as if typed and entered.
    void enterLine(const QString &line);
    QString transcript() const;
    QString prompt() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(ZPythonReplWidget)
    QScopedPointer<ZPythonReplWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZPythonReplWidget)
};
