#pragma once

#include "ZMainWindow.h"
#include "zfw_global.h"

#include <memory>

class MainWindowPrivate;
class ZDevicesDock;
class ZDocumentWindow;
class ZMeasureTools;
class ZReportAction;

// The program's main window: File (Open, Report, Quit), Edit (Undo, Redo,
// Delete), Measure and View (zoom, tool bar, docks) menus, the measurement tool bar, the devices
// dock and the status bar (which shows the application's status tips)
// around the framework's window.
class ZFW_EXPORT MainWindow : public ZMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Builds the menus and docks and restores the window's geometry.
    void setup();

    ZMeasureTools *measureTools() const;
    ZDevicesDock *devicesDock() const;
    ZReportAction *reportAction() const;
    // The active document's window; the only one when none is active yet.
    ZDocumentWindow *activeDocumentWindow() const;

public Q_SLOTS:
    void openFiles(const QList<QString> &files) override;
    // Asks for image files and opens them.
    void openWithDialog();

    // Deletes the current measurement of the active document, undoably.
    void deleteCurrentMeasurement();

protected:
    // With measurements on any document, asks once before they go.
    void closeEvent(QCloseEvent *event) override;

public:
    // The user's words for an undo step's text.
    static QString undoStepText(const QString &text);

private:
    void addZoomActions();
    // Undo, Redo and new steps go to the active document's stack.
    void followActiveDocument();
    void updateUndoActions();

    std::unique_ptr<MainWindowPrivate> d;
};
