#pragma once

#include "ZScriptResult.h"
#include "zpython_global.h"

#include <QtCore/QScopedPointer>
#include <QtWidgets/QWidget>

class QTreeWidget;
class ZPythonEnvironmentRegistry;
class ZPythonScriptRegistry;
class ZPythonScriptsWidgetPrivate;
class ZScriptRuntime;

// The user's scripts as the registry knows them: an analysis can be run on
// the active document and a filter added to its filters; what a run gave
// (values, output or the error) is shown below the list.
class ZPYTHON_EXPORT ZPythonScriptsWidget : public QWidget
{
    Q_OBJECT

public:
    ZPythonScriptsWidget(ZScriptRuntime *runtime, ZPythonScriptRegistry *registry,
                         ZPythonEnvironmentRegistry *environments, QWidget *parent = nullptr);
    ~ZPythonScriptsWidget() override;

    QTreeWidget *tree() const;
    // Selects the script with the id; false when the list has none.
    bool selectScript(const QByteArray &id);
    QByteArray selectedScriptId() const;
    QString resultText() const;
    ZScriptResult lastResult() const;

public Q_SLOTS:
    // Starts the selected analysis on the active document's image; the
    // document gets its values when it is done, and analysisFinished follows.
    void runSelectedAnalysis();
    // Adds the selected filter to the active document's filters.
    void addSelectedFilter();
    void refresh();

Q_SIGNALS:
    void analysisFinished(const ZScriptResult &result);

private:
    Q_DISABLE_COPY(ZPythonScriptsWidget)
    QScopedPointer<ZPythonScriptsWidgetPrivate> d_ptr;
    Q_DECLARE_PRIVATE(ZPythonScriptsWidget)
};
