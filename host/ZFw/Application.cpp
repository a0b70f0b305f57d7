#include "Application.h"

#include "ZHeadlessCheck.h"
#include "ZScriptedInput.h"

#include <DefaultLanguage.h>
#include <ZBranding.h>
#include <ZLog.h>
#include <ZSettingsFile.h>
#include <ZApplicationUndoStack.h>
#include <ZStartupTrace.h>

#include <QtCore/QCommandLineParser>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaMethod>
#include <QtCore/QPointer>
#include <QtGui/QFileOpenEvent>
#include <QtWidgets/QMessageBox>

namespace {
const char logCategory[] = "ZFw";
const char sourcePath[] = "host/ZFw/Application";
// Settings that cannot be stored are lost at the end of the session: said
// once, without stopping anyone, once the event loop runs (the failure may
// come before any window, or on another thread).
void tellSettingsCannotBeStored(const QString &path, const QString &reason)
{
    QMetaObject::invokeMethod(
        qApp,
        [path, reason] {
            auto *box = new QMessageBox(QMessageBox::Warning, QCoreApplication::applicationName(),
                                        QCoreApplication::translate("Application", "The settings cannot be stored."),
                                        QMessageBox::Ok, QApplication::activeWindow());
            box->setObjectName(QStringLiteral("SettingsStoreMessage"));
            box->setInformativeText(
                QCoreApplication::translate("Application", "%1: %2. Changes to the settings are lost when the "
                                                           "program ends.")
                    .arg(path, reason));
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->setWindowModality(Qt::NonModal);
            box->show();
        },
        Qt::QueuedConnection);
}

} // namespace

class ApplicationPrivate
{
public:
    bool delayedEnabled = true;
    QList<QString> delayed;
    std::unique_ptr<ZHeadlessCheck> headless;
    std::unique_ptr<ZScriptedInput> script;
    ZApplicationUndoStack *undo = nullptr;
    QPointer<ZApplicationUndoStack> active;
    QPointer<ZApplicationUndoStack> routed;
    // The stack whose macro is open: its steps stay together.
    QPointer<ZApplicationUndoStack> inMacro;

    ZApplicationUndoStack *target() const
    {
        if (inMacro && inMacro->macroDepth() > 0)
            return inMacro;
        if (routed)
            return routed;
        return active ? active.data() : undo;
    }
    QString statusTip;
};

Application::Application(int &argc, char **argv) : QApplication(argc, argv), d(std::make_unique<ApplicationPrivate>())
{
    setOrganizationName(ZBranding::organization());
    setApplicationName(ZBranding::productName());
    setApplicationVersion(ZBranding::version());
    ZCore::setDefaultLanguage(ZBranding::defaultLanguage());
    ZSettingsFile::setStoreFailureHandler(tellSettingsCannotBeStored);
    ZSettingsFile::open();

    QCommandLineParser parser;
    const QCommandLineOption testMode(QStringLiteral("test-mode"));
    const QCommandLineOption silent(QStringLiteral("silent"));
    const QCommandLineOption defaultConfig(QStringLiteral("default-config"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"), QString(), QStringLiteral("file"));
    const QCommandLineOption quitAfter(QStringLiteral("quit-after"), QString(), QStringLiteral("ms"));
    const QCommandLineOption handover(QStringLiteral("handover"), QString(), QStringLiteral("file"));
    const QCommandLineOption inputScript(QStringLiteral("input-script"), QString(), QStringLiteral("file"));
    parser.addOptions({testMode, silent, defaultConfig, screenshot, quitAfter, handover, inputScript});
    parser.addPositionalArgument(QStringLiteral("files"), QString());
    if (!parser.parse(arguments())) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
            << "command line:" << parser.errorText();
    }
    setTestMode(parser.isSet(testMode));
    setSilence(parser.isSet(silent));
    loadDefaultConfig = parser.isSet(defaultConfig);

    QList<QString> files;
    for (const QString &file : parser.positionalArguments())
        files.append(QFileInfo(file).absoluteFilePath());
    setFilesToLoad(files);

    int quitAfterMs = -1;
    if (parser.isSet(quitAfter)) {
        bool ok = false;
        quitAfterMs = parser.value(quitAfter).toInt(&ok);
        if (!ok || quitAfterMs < 0) {
            ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__)
                << "--quit-after needs a number of milliseconds, not" << parser.value(quitAfter);
            quitAfterMs = -1;
        }
    }
    if (parser.isSet(screenshot) || quitAfterMs >= 0)
        d->headless = std::make_unique<ZHeadlessCheck>(parser.value(screenshot), quitAfterMs);

    if (parser.isSet(inputScript))
        d->script = std::make_unique<ZScriptedInput>(parser.value(inputScript));

    for (const QString &file : parser.values(handover))
        postEvent(this, new QFileOpenEvent(QFileInfo(file).absoluteFilePath()));

    d->undo = new ZApplicationUndoStack(this);
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { shutdownExtensions(); });
    ZStartupTrace::write(QStringLiteral("application created"));
}

Application::~Application()
{
    ZSettingsFile::setStoreFailureHandler({});
    d->headless.reset();
    d->script.reset();
    ZStartupTrace::write(QStringLiteral("application destroyed"));
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QList<QString> Application::filesForDelayedLoad() const
{
    return d->delayed;
}

void Application::enableDelayedFileLoad(bool enable)
{
    d->delayedEnabled = enable;
    if (!enable)
        d->delayed.clear();
    ZStartupTrace::write(QStringLiteral("delayed loading %1").arg(enable ? "on" : "off"));
}

bool Application::isDelayedFileLoadEnabled() const
{
    return d->delayedEnabled;
}

void Application::requestOpenFiles(const QList<QString> &files)
{
    if (files.isEmpty())
        return;
    if (d->delayedEnabled) {
        d->delayed.append(files);
        ZStartupTrace::write(QStringLiteral("held for delayed loading %1").arg(files.join(QLatin1Char(' '))));
        return;
    }
    Q_EMIT needOpenFiles(files);
}

void Application::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&Application::needOpenFiles))
        ZStartupTrace::write(QStringLiteral("needOpenFiles connected"));
    QApplication::connectNotify(signal);
}

bool Application::event(QEvent *event)
{
    if (event->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent *>(event)->file();
        if (!file.isEmpty())
            requestOpenFiles({file});
        return true;
    }
    return QApplication::event(event);
}

bool Application::asksQuestions() const
{
    return !isSilence() && !d->headless && !d->script;
}

ZApplicationUndoStack *Application::undoStack() const
{
    return d->active ? d->active.data() : d->undo;
}

ZApplicationUndoStack *Application::ownUndoStack() const
{
    return d->undo;
}

void Application::setActiveUndoStack(ZApplicationUndoStack *stack)
{
    d->active = stack;
}

ZApplicationUndoStack *Application::routeUndoTo(ZApplicationUndoStack *stack)
{
    ZApplicationUndoStack *before = d->routed;
    d->routed = stack;
    return before;
}

void Application::Push(QUndoCommand *command)
{
    d->target()->push(command);
}

void Application::BeginMacro(const QString &name)
{
    ZApplicationUndoStack *stack = d->target();
    d->inMacro = stack;
    stack->beginMacro(name);
}

void Application::EndMacro(const QString &name)
{
    d->target()->endMacro(name);
}

void Application::notifyStatus(const QString &text)
{
    d->statusTip = text;
    Q_EMIT statusTipChanged(text);
}

QString Application::lastStatusTip() const
{
    return d->statusTip;
}
