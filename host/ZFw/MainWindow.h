#pragma once

#include "ZMainWindow.h"
#include "zfw_global.h"

#include <memory>

class MainWindowPrivate;
class ZDevicesDock;
class ZMeasureTools;
class ZReportAction;

// The program's main window: File (Open, Report, Quit), Edit (Undo, Redo,
// Delete), Measure and View menus, the measurement tool bar, the devices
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

public Q_SLOTS:
    void openFiles(const QList<QString> &files) override;
    // Asks for image files and opens them.
    void openWithDialog();

    // Deletes the current measurement of the active document, undoably.
    void deleteCurrentMeasurement();

private:
    std::unique_ptr<MainWindowPrivate> d;
};
