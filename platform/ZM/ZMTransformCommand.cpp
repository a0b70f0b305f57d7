/*
 * Transforms a measurement in an undoable way by keeping snapshots of its geometry from before and
 * after. The first redo applies the transform and takes both snapshots; later undo and redo only
 * put snapshots back, so rounding errors cannot build up. An application-wide event filter numbers
 * the gestures, and commands with the same number for the same measurement are joined.
 */
#include "ZMTransformCommand.h"

#include "ZMeasurement.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>

namespace {

// Counts mouse presses and releases seen by the application, so that the
// commands of one drag (same count) can be told from those of the next.
class GestureCounter : public QObject
{
public:
    using QObject::QObject;

    static quint64 current()
    {
        static QPointer<GestureCounter> counter;
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return 0;
        // The counter belongs to the application and dies with it. QPointer then turns null, so a
        // later application gets a counter of its own.
        if (!counter) {
            counter = new GestureCounter(app);
            app->installEventFilter(counter);
        }
        return counter->m_count;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::GraphicsSceneMousePress:
        case QEvent::GraphicsSceneMouseRelease:
        case QEvent::GraphicsSceneMouseDoubleClick:
        case QEvent::TouchBegin:
        case QEvent::TouchEnd:
            ++m_count;
            break;
        default:
            break;
        }
        // The base filter returns false, so counting never holds an event back.
        return QObject::eventFilter(watched, event);
    }

private:
    // Starts at 1 because 0 means that there was no application.
    quint64 m_count = 1;
};

} // namespace

ZMTransformCommand::ZMTransformCommand(QSharedPointer<ZMeasurement> measurement,
                                       const QTransform &transform, QUndoCommand *parent)
    : QUndoCommand(parent),
      m_measurement(std::move(measurement)),
      m_transform(transform),
      m_gesture(GestureCounter::current())
{
}

ZMTransformCommand::~ZMTransformCommand() = default;

void ZMTransformCommand::redo()
{
    if (!m_measurement)
        return;
    if (m_done) {
        m_measurement->setGeometryState(m_after);
        return;
    }
    // The order matters: the first snapshot must precede the transform, and the second must follow
    // it.
    m_before = m_measurement->geometryState();
    m_measurement->applyTransform(m_transform);
    m_after = m_measurement->geometryState();
    m_done = true;
}

void ZMTransformCommand::undo()
{
    if (m_measurement && m_done)
        m_measurement->setGeometryState(m_before);
}

int ZMTransformCommand::id() const
{
    return Id;
}

bool ZMTransformCommand::mergeWith(const QUndoCommand *other)
{
    // QUndoStack has already run redo on the newer command when it calls this, so that command's
    // m_after is filled in.
    const auto *next = dynamic_cast<const ZMTransformCommand *>(other);
    if (!next || !m_measurement || next->m_measurement != m_measurement)
        return false;
    // Outside any application there is no way to tell drags apart: no merge.
    if (m_gesture == 0 || next->m_gesture != m_gesture || !m_done || !next->m_done)
        return false;
    // In Qt the left factor acts first. Scaling by 2 and then moving by 10 takes x = 1 to 12.
    // m_before stays untouched, so one undo goes back to the start of the drag.
    m_transform = m_transform * next->m_transform;
    m_after = next->m_after;
    return true;
}

QSharedPointer<ZMeasurement> ZMTransformCommand::measurement() const
{
    return m_measurement;
}

QTransform ZMTransformCommand::transform() const
{
    return m_transform;
}
