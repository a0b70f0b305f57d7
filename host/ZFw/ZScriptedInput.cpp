#include "ZScriptedInput.h"

#include "ZApplicationDispatcher.h"
#include "ZAvailableFiltersWidget.h"
#include "ZDocumentArea.h"
#include "ZDocumentWindow.h"
#include "ZFilterGroup.h"
#include "ZMainWindow.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QGraphicsView>

#include <cstdio>

namespace {

bool parsePoint(const QString &text, QPointF *point)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool okX = false;
    bool okY = false;
    *point = QPointF(parts.at(0).toDouble(&okX), parts.at(1).toDouble(&okY));
    return okX && okY;
}

} // namespace

ZScriptedInput::ZScriptedInput(const QString &scriptPath, int stepMs, QObject *parent)
    : QObject(parent), m_stepMs(stepMs)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "input script %s cannot be read\n", qPrintable(scriptPath));
        QTimer::singleShot(0, [] { QCoreApplication::exit(3); });
        return;
    }
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
            m_lines.append(trimmed);
    }
    QCoreApplication::instance()->installEventFilter(this);
}

ZScriptedInput::~ZScriptedInput() = default;

bool ZScriptedInput::eventFilter(QObject *watched, QEvent *event)
{
    // The script starts once the main window has painted.
    if (!m_started && event->type() == QEvent::Paint && watched == zAD()->mainWindow()) {
        m_started = true;
        QCoreApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(m_stepMs * 5, this, &ZScriptedInput::next);
    }
    return QObject::eventFilter(watched, event);
}

QGraphicsView *ZScriptedInput::view() const
{
    ZMainWindow *window = zAD()->mainWindow();
    if (!window)
        return nullptr;
    ZDocumentWindow *document = window->documentArea()->activeDocumentWindow();
    if (!document && !window->documentArea()->documentWindows().isEmpty())
        document = window->documentArea()->documentWindows().last();
    return document ? document->view() : nullptr;
}

void ZScriptedInput::next()
{
    if (m_next >= m_lines.size())
        return;
    const QString line = m_lines.at(m_next++);
    int waitMs = m_stepMs;
    if (!run(line, &waitMs)) {
        std::fprintf(stderr, "input script: cannot do \"%s\"\n", qPrintable(line));
        QCoreApplication::exit(3);
        return;
    }
    if (waitMs >= 0) // below 0: the line goes on by itself (console)
        QTimer::singleShot(waitMs, this, &ZScriptedInput::next);
}

bool ZScriptedInput::console(const QString &line, int *waitMs)
{
    // The console is a plug-in's widget: reached by what it offers.
    ZMainWindow *window = zAD()->mainWindow();
    QWidget *repl = nullptr;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->metaObject()->indexOfSignal("lineAnswered(QString,QString)") >= 0) {
            repl = w;
            break;
        }
    }
    if (!repl) {
        // Its dock makes it when first shown; the line is tried again.
        auto *dock = window->findChild<QDockWidget *>(QStringLiteral("PythonConsoleDock"));
        if (!dock || ++m_consoleTries > 200)
            return false;
        dock->show();
        --m_next;
        *waitMs = 50;
        return true;
    }
    m_consoleTries = 0;
    disconnect(repl, SIGNAL(lineAnswered(QString,QString)), this, SLOT(consoleAnswered(QString,QString)));
    if (!connect(repl, SIGNAL(lineAnswered(QString,QString)), this, SLOT(consoleAnswered(QString,QString))))
        return false;
    *waitMs = -1;
    m_waitingForConsole = true;
    return QMetaObject::invokeMethod(repl, "enterLine", Q_ARG(QString, line));
}

void ZScriptedInput::consoleAnswered(const QString &, const QString &answer)
{
    if (!std::exchange(m_waitingForConsole, false))
        return;
    QString text = answer;
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (!text.isEmpty()) {
        for (const QString &l : text.split(QLatin1Char('\n')))
            std::printf("console: %s\n", l.toUtf8().constData());
    }
    std::fflush(stdout);
    QTimer::singleShot(m_stepMs, this, &ZScriptedInput::next);
}

bool ZScriptedInput::run(const QString &line, int *waitMs)
{
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    const QString argument = line.section(QLatin1Char(' '), 1).trimmed();
    ZMainWindow *window = zAD()->mainWindow();
    if (verb == QLatin1String("quit")) {
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        return true;
    }
    if (verb == QLatin1String("wait")) {
        bool ok = false;
        *waitMs = argument.toInt(&ok);
        return ok && *waitMs >= 0;
    }
    if (!window)
        return false;
    if (verb == QLatin1String("tool") || verb == QLatin1String("action")) {
        const QString name = verb == QLatin1String("tool") ? QStringLiteral("tool_") + argument : argument;
        if (auto *action = window->findChild<QAction *>(name)) {
            if (!action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
        // A button of a dock, such as the devices dock's "LiveViewButton".
        auto *button = window->findChild<QAbstractButton *>(name);
        if (verb != QLatin1String("action") || !button || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
    if (verb == QLatin1String("filter")) {
        ZAvailableFiltersWidget *available = window->availableFiltersWidget();
        const ZFilterGroup *group = available ? available->dynamicFilters() : nullptr;
        for (ZElement *element : group ? group->childElements() : QList<ZElement *>()) {
            if (element->title() == argument)
                return available->addToActiveDocument(element);
        }
        return false;
    }
    if (verb == QLatin1String("console"))
        return console(argument, waitMs);
    if (verb == QLatin1String("screenshot")) {
        const QPixmap picture = window->grab();
        return !picture.isNull() && picture.save(argument, "PNG");
    }
    if (verb == QLatin1String("key")) {
        QGraphicsView *v = view();
        const int key = argument == QLatin1String("Escape") ? Qt::Key_Escape
                        : argument == QLatin1String("Delete") ? Qt::Key_Delete
                                                              : 0;
        if (!v || !key)
            return false;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(v->viewport(), &press);
        QCoreApplication::sendEvent(v->viewport(), &release);
        return true;
    }
    if (verb == QLatin1String("wheel")) {
        // wheel <x>,<y> <notches> [ctrl]: the wheel over a point of the image.
        const QStringList parts = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QGraphicsView *v = view();
        QPointF at;
        bool ok = false;
        const int notches = parts.value(1).toInt(&ok);
        if (!v || parts.size() < 2 || parts.size() > 3 || !ok || !parsePoint(parts.at(0), &at)
            || (parts.size() == 3 && parts.at(2) != QLatin1String("ctrl")))
            return false;
        const QPointF pos = v->mapFromScene(at);
        QWheelEvent wheel(pos, v->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          parts.size() == 3 ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(v->viewport(), &wheel);
        return true;
    }
    QPointF point;
    if (!parsePoint(argument, &point))
        return false;
    if (verb == QLatin1String("probe")) {
        QGraphicsView *v = view();
        if (!v)
            return false;
        const QPoint inWindow = v->viewport()->mapTo(window, v->mapFromScene(point));
        std::printf("probe %g,%g -> %d,%d\n", point.x(), point.y(), inWindow.x(), inWindow.y());
        std::fflush(stdout);
        return true;
    }
    return mouse(verb, point);
}

bool ZScriptedInput::mouse(const QString &verb, const QPointF &scenePos)
{
    QGraphicsView *v = view();
    if (!v)
        return false;
    QWidget *viewport = v->viewport();
    const QPointF local = v->mapFromScene(scenePos);
    const QPointF global = viewport->mapToGlobal(local);
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    if (verb == QLatin1String("move")) {
        send(QEvent::MouseMove, Qt::NoButton, QGuiApplication::mouseButtons());
    } else if (verb == QLatin1String("press")) {
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    } else if (verb == QLatin1String("release")) {
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    } else if (verb == QLatin1String("click")) {
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    } else if (verb == QLatin1String("dclick")) {
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    } else if (verb == QLatin1String("rclick")) {
        send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
        send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    } else {
        return false;
    }
    return true;
}
