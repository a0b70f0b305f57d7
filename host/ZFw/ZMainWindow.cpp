#include "ZMainWindow.h"

#include "ZApplicationDispatcher.h"
#include "ZAvailableFiltersWidget.h"
#include "ZDocument.h"
#include "ZDocumentArea.h"
#include "ZFiltersWidget.h"

#include <ZAbstractAppConfig.h>
#include <ZLog.h>
#include <ZSettingsFile.h>
#include <ZStartupTrace.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QScreen>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStyle>

namespace {

const char logCategory[] = "ZFw";
const char sourcePath[] = "host/ZFw/ZMainWindow";

const char geometryKey[] = "zfw/mainwindow/window_geometry";
const char stateKey[] = "zfw/mainwindow/window_state";
const char maximizedKey[] = "zfw/mainwindow/maximized";
const char firstLaunchKey[] = "elements/first_launch";

// Stored values need a configuration object; without one they are lost.
void store(const char *key, const QVariant &value)
{
    if (!ZAbstractAppConfig::setSetting(QString::fromLatin1(key), value))
        return;
    if (ZSettingsFile *file = ZSettingsFile::current())
        file->sync();
}

} // namespace

class ZMainWindowPrivate
{
public:
    ZDocumentArea *area = nullptr;
    QMenu *viewMenu = nullptr;
    bool shown = false;
    QList<QString> openErrors;
    QList<QString> openWarnings;
    QPointer<ZFiltersWidget> filters;
    QPointer<ZAvailableFiltersWidget> availableFilters;
};

ZMainWindow::ZMainWindow(QWidget *parent) : QMainWindow(parent), d(std::make_unique<ZMainWindowPrivate>())
{
    setObjectName(QStringLiteral("MainWindow"));
    d->area = new ZDocumentArea(this);
    d->area->setObjectName(QStringLiteral("DocumentArea"));
    setCentralWidget(d->area);
    d->viewMenu = new QMenu(tr("&View"), this);
    zAD()->setMainWindow(this);
    // A quit from elsewhere than the window's close still keeps the layout.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ZMainWindow::saveWindowState);
}

ZMainWindow::~ZMainWindow()
{
    if (zAD()->mainWindow() == this)
        zAD()->setMainWindow(nullptr);
}

ZDocumentArea *ZMainWindow::documentArea() const
{
    return d->area;
}

QMenu *ZMainWindow::viewMenu() const
{
    return d->viewMenu;
}

ZFiltersWidget *ZMainWindow::filtersWidget() const
{
    return d->filters;
}

ZAvailableFiltersWidget *ZMainWindow::availableFiltersWidget() const
{
    return d->availableFilters;
}

void ZMainWindow::setFilterWidgets(ZFiltersWidget *filters, ZAvailableFiltersWidget *available)
{
    d->filters = filters;
    d->availableFilters = available;
}

void ZMainWindow::addDock(QDockWidget *dock, Qt::DockWidgetArea area)
{
    addDockWidget(area, dock);
    d->viewMenu->addAction(dock->toggleViewAction());
}

void ZMainWindow::loadDefaultConfigAfterFirstLaunch()
{
    if (ZAbstractAppConfig *config = ZAbstractAppConfig::config()) {
        for (const char *key : {geometryKey, stateKey, maximizedKey})
            config->removeValue(QString::fromLatin1(key));
    }
    ZStartupTrace::write(QStringLiteral("default configuration loaded"));
}

void ZMainWindow::restoreWindowGeometry()
{
    const QByteArray geometry = ZAbstractAppConfig::setting(QString::fromLatin1(geometryKey)).toByteArray();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        const QSize size = QSize(1280, 800).boundedTo(screen.size());
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, screen));
    }
    if (ZAbstractAppConfig::setting(QString::fromLatin1(maximizedKey), true).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void ZMainWindow::saveWindowState()
{
    store(maximizedKey, isMaximized());
    store(geometryKey, saveGeometry());
    store(stateKey, saveState());
}

QList<QString> ZMainWindow::lastOpenErrors() const
{
    return d->openErrors;
}

QList<QString> ZMainWindow::lastOpenWarnings() const
{
    return d->openWarnings;
}

void ZMainWindow::openFiles(const QList<QString> &files)
{
    d->openErrors.clear();
    d->openWarnings.clear();
    for (const QString &file : files) {
        QString error;
        QString warning;
        std::unique_ptr<ZDocument> document = ZDocument::fromFile(file, &error, &warning);
        if (!document) {
            ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "cannot open" << file << ":" << error;
            ZStartupTrace::write(QStringLiteral("cannot open %1: %2").arg(file, error));
            d->openErrors.append(QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), error));
            continue;
        }
        if (!warning.isEmpty()) {
            ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
                << "opened with errors" << file << ":" << warning;
            d->openWarnings.append(QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), warning));
        }
        d->area->openDocument(std::move(document));
        ZStartupTrace::write(QStringLiteral("document opened %1").arg(file));
    }
    if (d->openErrors.isEmpty() && d->openWarnings.isEmpty())
        return;
    QString heading;
    if (!d->openErrors.isEmpty())
        heading = files.size() == 1 ? tr("The file cannot be opened.") : tr("Some of the files cannot be opened.");
    else
        heading = d->openWarnings.size() == 1 ? tr("The file was opened with errors.")
                                              : tr("Some of the files were opened with errors.");
    // Not modal: start-up, and whoever asked for the files, go on.
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), heading, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("OpenFilesMessage"));
    if (!d->openErrors.isEmpty())
        box->setInformativeText(d->openErrors.join(QLatin1Char('\n')));
    if (!d->openWarnings.isEmpty()) {
        // Files that did open, with what was wrong in them.
        box->setDetailedText(d->openWarnings.join(QLatin1Char('\n')));
        if (d->openErrors.isEmpty())
            box->setInformativeText(tr("What could be read is shown."));
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    QTimer::singleShot(0, box, [box] { box->open(); });
}

void ZMainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (d->shown)
        return;
    d->shown = true;
    const QByteArray state = ZAbstractAppConfig::setting(QString::fromLatin1(stateKey)).toByteArray();
    if (!state.isEmpty())
        restoreState(state);
    // The first start that got this far counts as the first launch done.
    QTimer::singleShot(0, this, [] {
        if (ZAbstractAppConfig::setting(QString::fromLatin1(firstLaunchKey), true).toBool()) {
            store(firstLaunchKey, false);
            ZStartupTrace::write(QStringLiteral("first launch recorded"));
        }
    });
}

void ZMainWindow::closeEvent(QCloseEvent *event)
{
    saveWindowState();
    QMainWindow::closeEvent(event);
}
