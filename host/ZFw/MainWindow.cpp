#include "MainWindow.h"

#include "Application.h"
#include "ZAvailableFiltersWidget.h"
#include "ZDiscardQuestion.h"
#include "ZDevicesDock.h"
#include "ZDocumentArea.h"
#include "ZDocumentScene.h"
#include "ZDocumentWindow.h"
#include "ZFiltersWidget.h"
#include "ZImageFileReader.h"
#include "ZMeasureTools.h"
#include "ZReportAction.h"
#include "ZStudioApplication.h"

#include <ZApplicationUndoStack.h>
#include <ZBranding.h>
#include <ZDevice.h>
#include <ZDeviceManager.h>
#include <ZDockWidget.h>
#include <ZStartupTrace.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtGui/QUndoGroup>
#include <QtGui/QUndoStack>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

class MainWindowPrivate
{
public:
    bool setUp = false;
    ZDevicesDock *devices = nullptr;
    ZMeasureTools *tools = nullptr;
    ZReportAction *report = nullptr;
    QUndoGroup *undoGroup = nullptr;
    QAction *undo = nullptr;
    QAction *redo = nullptr;
    bool discardConfirmed = false;
};

MainWindow::MainWindow(QWidget *parent) : ZMainWindow(parent), d(std::make_unique<MainWindowPrivate>())
{
    setWindowTitle(ZBranding::productName());
    ZStartupTrace::write(QStringLiteral("main window created"));
}

MainWindow::~MainWindow()
{
    if (auto *app = Application::instance())
        app->setActiveUndoStack(nullptr);
    // The documents' stacks, which go later, leave a group that is gone
    // instead of telling this window.
    delete std::exchange(d->undoGroup, nullptr);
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
    d->report = new ZReportAction(documentArea(), this);
    file->addAction(d->report);
    file->addSeparator();
    QAction *quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
    quit->setObjectName(QStringLiteral("actionQuit"));

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    if (auto *app = Application::instance()) {
        // Undo and Redo act on the active document's stack: their texts name
        // the step they undo or redo, and they are enabled only when there is
        // one.
        d->undoGroup = new QUndoGroup(this);
        d->undo = edit->addAction(tr("&Undo"), d->undoGroup, &QUndoGroup::undo);
        d->undo->setShortcut(QKeySequence::Undo);
        d->undo->setObjectName(QStringLiteral("actionUndo"));
        d->redo = edit->addAction(tr("&Redo"), d->undoGroup, &QUndoGroup::redo);
        d->redo->setShortcut(QKeySequence::Redo);
        d->redo->setObjectName(QStringLiteral("actionRedo"));
        edit->addSeparator();
        for (auto signal : {&QUndoGroup::canUndoChanged, &QUndoGroup::canRedoChanged})
            connect(d->undoGroup, signal, this, &MainWindow::updateUndoActions);
        for (auto signal : {&QUndoGroup::undoTextChanged, &QUndoGroup::redoTextChanged})
            connect(d->undoGroup, signal, this, &MainWindow::updateUndoActions);
        connect(documentArea(), &ZDocumentArea::documentWindowOpened, this, [this](ZDocumentWindow *window) {
            d->undoGroup->addStack(window->scene()->undoStack()->stack());
            followActiveDocument();
        });
        connect(documentArea(), &ZDocumentArea::documentWindowActivated, this, &MainWindow::followActiveDocument);
        connect(documentArea(), &ZDocumentArea::documentWindowClosed, this,
                [this] { QTimer::singleShot(0, this, &MainWindow::followActiveDocument); });
        updateUndoActions();
        connect(app, &Application::statusTipChanged, this,
                [this](const QString &text) { statusBar()->showMessage(text); });
    }
    QAction *remove = edit->addAction(tr("&Delete"), this, &MainWindow::deleteCurrentMeasurement);
    remove->setShortcut(QKeySequence::Delete);
    remove->setObjectName(QStringLiteral("actionDelete"));

    d->tools = new ZMeasureTools(documentArea(), this);
    menuBar()->addMenu(d->tools->menu());
    addToolBar(Qt::TopToolBarArea, d->tools->toolBar());
    menuBar()->addMenu(viewMenu());
    addZoomActions();
    viewMenu()->addAction(d->tools->toolBar()->toggleViewAction());

    ZDeviceManager *manager = nullptr;
    if (auto *app = dynamic_cast<ZStudioApplication *>(QCoreApplication::instance()))
        manager = app->deviceManager();
    d->devices = new ZDevicesDock(manager, documentArea(), this);
    addDock(d->devices, Qt::LeftDockWidgetArea);
    resizeDocks({d->devices}, {240}, Qt::Horizontal);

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
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Open"), QString(), tr("Images (%1)").arg(ZImageFileReader::nameFilter()));
    if (!files.isEmpty())
        openFiles(files);
}

ZMeasureTools *MainWindow::measureTools() const
{
    return d->tools;
}

ZDevicesDock *MainWindow::devicesDock() const
{
    return d->devices;
}

ZReportAction *MainWindow::reportAction() const
{
    return d->report;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    int withMeasurements = 0;
    for (ZDocumentWindow *window : documentArea()->documentWindows()) {
        if (!window->scene()->measurements().isEmpty())
            ++withMeasurements;
    }
    if (withMeasurements > 0 && !d->discardConfirmed) {
        const QString text =
            tr("%n open document(s) have measurements that are not kept in any file. Quit and discard them?", nullptr,
               withMeasurements);
        const QPointer<MainWindow> self(this);
        if (ZDiscardQuestion::ask(this, text, [self] {
                if (!self)
                    return;
                self->d->discardConfirmed = true;
                self->close();
            })) {
            event->ignore();
            return;
        }
    }
    // Asked once for all of them.
    for (ZDocumentWindow *window : documentArea()->documentWindows())
        window->setDiscardConfirmed(true);
    ZMainWindow::closeEvent(event);
    if (!event->isAccepted())
        d->discardConfirmed = false;
}

ZDocumentWindow *MainWindow::activeDocumentWindow() const
{
    ZDocumentWindow *window = documentArea()->activeDocumentWindow();
    // Offscreen and before the first activation the area may have no active
    // window yet; the only one is then the one meant.
    if (!window && documentArea()->documentWindows().size() == 1)
        window = documentArea()->documentWindows().first();
    return window;
}

void MainWindow::followActiveDocument()
{
    ZDocumentWindow *window = activeDocumentWindow();
    ZApplicationUndoStack *stack = window ? window->scene()->undoStack() : nullptr;
    if (d->undoGroup)
        d->undoGroup->setActiveStack(stack ? stack->stack() : nullptr);
    if (auto *app = Application::instance())
        app->setActiveUndoStack(stack);
    updateUndoActions();
}

QString MainWindow::undoStepText(const QString &text)
{
    // The items' selection steps carry a text for the program, not for the
    // user.
    if (text == QLatin1String("ZGItemBase_selectedChanged_macro"))
        return tr("Selection");
    return text;
}

void MainWindow::updateUndoActions()
{
    if (!d->undoGroup)
        return;
    const auto update = [](QAction *action, const QString &prefix, bool can, const QString &step) {
        action->setEnabled(can);
        action->setText(can && !step.isEmpty() ? QStringLiteral("%1 %2").arg(prefix, step) : prefix);
    };
    update(d->undo, tr("&Undo"), d->undoGroup->canUndo(), undoStepText(d->undoGroup->undoText()));
    update(d->redo, tr("&Redo"), d->undoGroup->canRedo(), undoStepText(d->undoGroup->redoText()));
}

void MainWindow::addZoomActions()
{
    const auto onView = [this](void (ZDocumentView::*zoom)()) {
        return [this, zoom] {
            if (ZDocumentWindow *window = activeDocumentWindow())
                (window->view()->*zoom)();
        };
    };
    const struct
    {
        QString text;
        QKeySequence shortcut;
        const char *name;
        void (ZDocumentView::*zoom)();
    } zooms[] = {
        {tr("Zoom &In"), QKeySequence(QKeySequence::ZoomIn), "actionZoomIn", &ZDocumentView::zoomIn},
        {tr("Zoom &Out"), QKeySequence(QKeySequence::ZoomOut), "actionZoomOut", &ZDocumentView::zoomOut},
        {tr("&Fit"), QKeySequence(Qt::CTRL | Qt::Key_9), "actionZoomFit", &ZDocumentView::fitToWindow},
        {tr("&Actual Size"), QKeySequence(Qt::CTRL | Qt::Key_0), "actionZoomActualSize", &ZDocumentView::actualSize},
    };
    for (const auto &zoom : zooms) {
        QAction *action = viewMenu()->addAction(zoom.text, this, onView(zoom.zoom));
        action->setShortcut(zoom.shortcut);
        // Also for keyboards whose plus shares the key of "=".
        if (zoom.zoom == &ZDocumentView::zoomIn)
            action->setShortcuts({zoom.shortcut, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
        action->setObjectName(QString::fromLatin1(zoom.name));
        // Enabled with a document to zoom.
        action->setEnabled(false);
        connect(documentArea(), &ZDocumentArea::documentWindowOpened, action, [action] { action->setEnabled(true); });
        connect(documentArea(), &ZDocumentArea::documentWindowClosed, action, [this, action] {
            QTimer::singleShot(0, action, [this, action] {
                action->setEnabled(!documentArea()->documentWindows().isEmpty());
            });
        });
    }
    viewMenu()->addSeparator();
}

void MainWindow::deleteCurrentMeasurement()
{
    ZDocumentWindow *window = activeDocumentWindow();
    if (!window || !window->scene()->removeCurrentMeasurement())
        statusBar()->showMessage(tr("No measurement is selected."), 3000);
}
