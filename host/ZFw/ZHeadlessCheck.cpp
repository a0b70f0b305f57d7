#include "ZHeadlessCheck.h"

#include "ZMainWindow.h"

#include <ZLog.h>
#include <ZStartupTrace.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <chrono>

namespace {
const char logCategory[] = "ZFw";
const char sourcePath[] = "host/ZFw/ZHeadlessCheck";
// Lets the documents opened with the window lay out and paint first.
const int settleMs = 300;

qint64 residentKiB()
{
    // Files under /proc have no size: read what there is, not up to a size.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
} // namespace

ZHeadlessCheck::ZHeadlessCheck(const QString &screenshotPath, int quitAfterMs, QObject *parent)
    : QObject(parent), m_path(screenshotPath), m_quitAfterMs(quitAfterMs)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ZHeadlessCheck::~ZHeadlessCheck()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ZHeadlessCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_seen && event->type() == QEvent::Paint) {
        if (auto *window = qobject_cast<ZMainWindow *>(watched)) {
            m_seen = true;
            // After this paint has finished.
            QTimer::singleShot(0, this, [this, window] { onFirstPaint(window); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void ZHeadlessCheck::onFirstPaint(QWidget *window)
{
    m_window = window;
    // The steady clock is the system's monotonic one, so whoever started the
    // program can tell how long the window took.
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    ZStartupTrace::write(QStringLiteral("main window painted at %1 ns, resident %2 KiB").arg(now).arg(residentKiB()));
    if (!m_path.isEmpty())
        QTimer::singleShot(settleMs, this, &ZHeadlessCheck::takeScreenshot);
    if (m_quitAfterMs >= 0)
        QTimer::singleShot(m_quitAfterMs, this, &ZHeadlessCheck::quit);
}

void ZHeadlessCheck::takeScreenshot()
{
    if (m_taken || m_path.isEmpty())
        return;
    m_taken = true;
    if (!m_window) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "no main window for the screenshot";
        return;
    }
    // The widgets render themselves: a read of the screen may come before a
    // windowing system has shown what was painted last. Dialogs and floating
    // docks over the window are drawn in where they are.
    QPixmap picture = m_window->grab();
    {
        QPainter painter(&picture);
        const QPoint origin = m_window->mapToGlobal(QPoint(0, 0));
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top == m_window || !top->isVisible() || top->isMinimized())
                continue;
            painter.drawPixmap(top->mapToGlobal(QPoint(0, 0)) - origin, top->grab());
        }
    }
    if (picture.isNull() || !picture.save(m_path, "PNG")) {
        ZLog::logStream(logCategory, Q_FUNC_INFO, sourcePath, __LINE__) << "cannot write the screenshot" << m_path;
        return;
    }
    ZStartupTrace::write(QStringLiteral("screenshot %1").arg(m_path));
}

void ZHeadlessCheck::quit()
{
    takeScreenshot();
    ZStartupTrace::write(QStringLiteral("quit after %1 ms").arg(m_quitAfterMs));
    QCoreApplication::quit();
}
