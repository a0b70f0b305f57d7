/*
 * Records pushed commands and macros as readable text before passing them to ZTestApplication,
 * which keeps its own log and the undo stack. The text comes from describe(), which finds the
 * command's kind by dynamic_cast and formats its values through number(), point() and format().
 * The formatting rounds, so that tests can compare exact strings despite floating-point noise.
 */
#include "ZEditorTestApplication.h"

#include <ZMCoreCommand.h>

#include <ZMPropertyCommand.h>
#include <ZMSetPointPos.h>
#include <ZMTransformCommand.h>

#include <QtCore/QLineF>
#include <QtCore/QRectF>

#include <typeinfo>

namespace {

QString number(double v)
{
    // Also removes a negative zero: -3e-17 prints as "0", not as "-3e-17". Otherwise six
    // significant digits are kept, so 12.3456789 prints as "12.3457".
    if (qAbs(v) < 1e-9)
        v = 0.0;
    return QString::number(v, 'g', 6);
}

QString point(const QPointF &p)
{
    return QStringLiteral("(%1,%2)").arg(number(p.x()), number(p.y()));
}

} // namespace

ZEditorTestApplication::ZEditorTestApplication(int &argc, char **argv)
    : ZTestApplication(argc, argv)
{
}

ZEditorTestApplication::~ZEditorTestApplication() = default;

ZEditorTestApplication *ZEditorTestApplication::instance()
{
    // Null when there is no application or it is of another class, so the caller must check or run
    // under ZS_EDITOR_TEST_MAIN.
    return dynamic_cast<ZEditorTestApplication *>(QCoreApplication::instance());
}

void ZEditorTestApplication::Push(QUndoCommand *command)
{
    // Described before the push, because pushing runs redo and may merge the command into the
    // previous one and delete it. Commands pushed from within that redo are therefore logged after
    // this one.
    m_log << QStringLiteral("Push ") + describe(command);
    ZTestApplication::Push(command);
}

void ZEditorTestApplication::BeginMacro(const QString &name)
{
    m_log << QStringLiteral("Begin ") + name;
    ZTestApplication::BeginMacro(name);
}

void ZEditorTestApplication::EndMacro(const QString &name)
{
    m_log << QStringLiteral("End ") + name;
    ZTestApplication::EndMacro(name);
}

void ZEditorTestApplication::resetAll()
{
    // m_log is separate from the base class's entries, which reset() clears together with the
    // stack.
    m_log.clear();
    reset();
}

QString ZEditorTestApplication::format(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QPointF:
        return point(value.toPointF());
    case QMetaType::Double:
        return number(value.toDouble());
    default:
        // Types without a string conversion come out as an empty string.
        return value.toString();
    }
}

QString ZEditorTestApplication::describe(const QUndoCommand *command)
{
    if (!command)
        return QStringLiteral("null");
    const QString id = QString::number(command->id());
    // The first matching cast wins, so a class derived from one of these is logged under its
    // base's name unless it is tested earlier.
    if (auto c = dynamic_cast<const ZMPropertyCommand *>(command))
        return QStringLiteral("ZMPropertyCommand %1 %2 %3")
            .arg(id, QString::fromLatin1(ZM::propertyName(c->propertyType())), format(c->value()));
    if (auto c = dynamic_cast<const ZMSetPointPos *>(command))
        return QStringLiteral("ZMSetPointPos %1 %2 %3").arg(id).arg(c->index()).arg(point(c->point()));
    if (auto c = dynamic_cast<const ZMTransformCommand *>(command)) {
        // The six affine values are printed, and the projective ones are left out. A move by (5,0)
        // reads "[1 0 0 1 5 0]".
        const QTransform t = c->transform();
        return QStringLiteral("ZMTransformCommand %1 [%2 %3 %4 %5 %6 %7]")
            .arg(id, number(t.m11()), number(t.m12()), number(t.m21()), number(t.m22()), number(t.dx()),
                 number(t.dy()));
    }
    // Instances of a class template are unrelated types, so each ZMCoreCommand needs its own cast,
    // with the exact type it was instantiated with.
    if (auto c = dynamic_cast<const ZMCoreCommand<ZMeasurementSegment3p> *>(command)) {
        const ZMSegment3pCore n = c->newCore();
        return QStringLiteral("ZMCoreCommand<ZMeasurementSegment3p> %1 %2 %3 %4")
            .arg(id, point(n.p1), point(n.p2), point(n.p3));
    }
    if (auto c = dynamic_cast<const ZMCoreCommand<ZMeasurementParallel> *>(command)) {
        const ZMParallelCore n = c->newCore();
        return QStringLiteral("ZMCoreCommand<ZMeasurementParallel> %1 %2 %3 %4 %5 %6")
            .arg(id, point(n.p1), point(n.p2), point(n.p3), point(n.p4), number(n.jumperOffset));
    }
    if (auto c = dynamic_cast<const ZMCoreCommand<ZMeasurementRectBase> *>(command)) {
        const ZMRectCore n = c->newCore();
        return QStringLiteral("ZMCoreCommand<ZMeasurementRectBase> %1 (%2,%3 %4x%5) %6 %7")
            .arg(id, number(n.rect.x()), number(n.rect.y()), number(n.rect.width()), number(n.rect.height()),
                 number(n.angle), point(n.transformOriginPoint));
    }
    // Any other command is named by its dynamic type. The spelling of type_info::name() depends on
    // the compiler, so an expected string should not contain it literally.
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(typeid(*command).name()), id);
}
