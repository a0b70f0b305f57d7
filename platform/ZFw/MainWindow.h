#pragma once

#include "ZMainWindow.h"
#include "zfw_global.h"

#include <memory>

class MainWindowPrivate;

// The program's main window: File (Open, Quit) and View menus, the devices
// dock and the status bar around the framework's window.
class ZFW_EXPORT MainWindow : public ZMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Builds the menus and docks and restores the window's geometry.
    void setup();

public Q_SLOTS:
    void openFiles(const QList<QString> &files) override;
    // Asks for image files and opens them.
    void openWithDialog();

private:
    void refreshDevices();

    std::unique_ptr<MainWindowPrivate> d;
};
