#include "MainWindow.h"

#include "ZAvailableFiltersWidget.h"
#include "ZFiltersWidget.h"
#include "ZImageFileReader.h"
#include "ZStudioApplication.h"

#include <ZBranding.h>
#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDockWidget.h>
#include <ZStartupTrace.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>

class MainWindowPrivate
{
public:
    bool setUp = false;
    QListWidget *devices = nullptr;
};

MainWindow::MainWindow(QWidget *parent) : ZMainWindow(parent), d(std::make_unique<MainWindowPrivate>())
{
    setWindowTitle(ZBranding::productName());
    ZStartupTrace::write(QStringLiteral("main window created"));
}

MainWindow::~MainWindow()
{
    ZStartupTrace::write(QStringLiteral("main window destroyed"));
}

void MainWindow::setup()
{
    if (d->setUp)
        return;
    d->setUp = true;

    QMenu *file = menuBar()->addMenu(tr("&File"));
    QAction *open = file->addAction(tr("&Open..."), this, &MainWindow::openWithDialog);
    open->setShortcut(QKeySequence::Open);
    open->setObjectName(QStringLiteral("actionOpen"));
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    quit->setObjectName(QStringLiteral("actionQuit"));
    menuBar()->addMenu(viewMenu());

    auto *dock = new ZDockWidget(tr("Devices"), this);
    dock->setObjectName(QStringLiteral("DevicesDock"));
    d->devices = new QListWidget(dock);
    d->devices->setObjectName(QStringLiteral("DevicesList"));
    dock->setWidget(d->devices);
    addDock(dock, Qt::LeftDockWidgetArea);
    resizeDocks({dock}, {220}, Qt::Horizontal);
    if (auto *app = dynamic_cast<ZStudioApplication *>(QCoreApplication::instance())) {
        ZDeviceManager *manager = app->deviceManager();
        connect(manager, &ZDeviceManager::deviceAdded, this, &MainWindow::refreshDevices);
        connect(manager, &ZDeviceManager::deviceRemoved, this, &MainWindow::refreshDevices, Qt::QueuedConnection);
    }
    refreshDevices();

    // The active document's filters, and the filters that can be added to it.
    auto *filtersDock = new ZDockWidget(tr("Filters"), this);
    filtersDock->setObjectName(QStringLiteral("FiltersDock"));
    auto *filters = new ZFiltersWidget(documentArea(), filtersDock);
    filtersDock->setWidget(filters);
    addDock(filtersDock, Qt::LeftDockWidgetArea);
    auto *availableDock = new ZDockWidget(tr("Available filters"), this);
    availableDock->setObjectName(QStringLiteral("AvailableFiltersDock"));
    auto *available = new ZAvailableFiltersWidget(documentArea(), availableDock);
    availableDock->setWidget(available);
    addDock(availableDock, Qt::LeftDockWidgetArea);
    setFilterWidgets(filters, available);

    statusBar()->showMessage(tr("Ready"));
    restoreWindowGeometry();
    ZStartupTrace::write(QStringLiteral("main window set up"));
}

void MainWindow::openFiles(const QList<QString> &files)
{
    ZStartupTrace::write(QStringLiteral("open files %1").arg(files.join(QLatin1Char(' '))));
    ZMainWindow::openFiles(files);
}

void MainWindow::openWithDialog()
{
    // A cancelled dialog gives an empty list, and nothing is opened. The name filter goes inside
    // the brackets, where QFileDialog looks for its patterns.
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Open"), QString(), tr("Images (%1)").arg(ZImageFileReader::nameFilter()));
    if (!files.isEmpty())
        openFiles(files);
}

void MainWindow::refreshDevices()
{
    if (!d->devices)
        return;
    d->devices->clear();
    auto *app = dynamic_cast<ZStudioApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    for (ZDevice *device : app->deviceManager()->devices())
        d->devices->addItem(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(device->model()),
                                                          QString::fromUtf8(device->serial())));
}
