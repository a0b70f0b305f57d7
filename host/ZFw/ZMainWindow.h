#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QMainWindow>

#include <memory>

class QDockWidget;
class QMenu;
class ZAvailableFiltersWidget;
class ZDocumentArea;
class ZFiltersWidget;
class ZMainWindowPrivate;

// The framework's main window: the document area in the middle, docks
// around it listed in the View menu, and its geometry, maximised state and
// dock layout kept in the settings "zfw/mainwindow/..." between runs.
class ZFW_EXPORT ZMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit ZMainWindow(QWidget *parent = nullptr);
    ~ZMainWindow() override;

    ZDocumentArea *documentArea() const;
    // The menu that lists the docks; MainWindow puts it in its menu bar.
    QMenu *viewMenu() const;
    // The document's filters and the tree of filters that can be added;
    // null until the window that has them is set up.
    ZFiltersWidget *filtersWidget() const;
    ZAvailableFiltersWidget *availableFiltersWidget() const;
    // Docks the widget and lists it in the View menu. The dock needs an object
    // name for its place to be restored.
    void addDock(QDockWidget *dock, Qt::DockWidgetArea area);

    // Forgets the stored window layout, so the window opens in its default
    // one.
    void loadDefaultConfigAfterFirstLaunch();

    // The stored geometry and maximised state; the dock layout follows on the
    // first show, once the extensions have added their docks.
    void restoreWindowGeometry();
    void saveWindowState();

    // Why the files of the last openFiles call that did not open were
    // refused, one line per file.
    QList<QString> lastOpenErrors() const;
    // What was wrong in the files of the last openFiles call that opened
    // with errors, one line per file.
    QList<QString> lastOpenWarnings() const;

public Q_SLOTS:
    // Opens each file in a document window; files that cannot be opened, or
    // opened with errors, are listed in one message, and the others still
    // open.
    virtual void openFiles(const QList<QString> &files);

protected:
    void setFilterWidgets(ZFiltersWidget *filters, ZAvailableFiltersWidget *available);
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<ZMainWindowPrivate> d;
};
