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

    QString transcript() const;
    QString prompt() const;
    // True while a line waits for Python's answer.
    bool isBusy() const;

public Q_SLOTS:
    // Feeds a line as if typed and entered. Python answers later; lines
    // entered meanwhile wait their turn.
    void enterLine(const QString &line);

Q_SIGNALS:
    // Python answered a line: what it printed (the error when it could not run).
    void lineAnswered(const QString &line, const QString &answer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sendNext();
    Q_DISABLE_COPY(ZPythonReplWidget)
    QScopedPointer<ZPythonReplWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZPythonReplWidget)
};
