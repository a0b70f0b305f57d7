/*
 * Runs a placement tool from a line of text and checks the outcome after each input. The script is
 * split at semicolons, each piece is parsed into an Input, and its verb is turned into a call on
 * the scene driver, which works with the host around the placer. After each input the
 * measurement's points and bounds, the item holding the mouse grab and the host's signal log are
 * checked. The whole log is compared with the expected one at the end.
 */
#include "PlacerScript.h"

#include "PlacerHost.h"
#include "PlacerTools.h"
#include "SceneDriver.h"

#include <ZGIPlacerBase.h>
#include <ZMeasurement.h>

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsScene>

#include <cmath>

namespace {

// One parsed input. The check flags tell an expectation that was left out from one whose value
// happens to be zero or empty: "=>" with nothing after it demands that the measurement has no
// points.
struct Input
{
    QString text;
    QString verb;
    bool settle = true;
    bool hasPos = false;
    QPointF pos;
    Qt::KeyboardModifiers modifiers;
    bool checkPoints = false;
    QList<QPointF> points;
    bool checkHandle = false;
    bool noHandle = false;
    QPointF handlePos;
    bool checkRotation = false;
    double rotation = 0;
};

bool parsePoint(const QString &token, QPointF *point)
{
    const QStringList xy = token.split(QLatin1Char(','));
    if (xy.size() != 2)
        return false;
    bool okX = false;
    bool okY = false;
    *point = QPointF(xy[0].toDouble(&okX), xy[1].toDouble(&okY));
    return okX && okY;
}

// Reads a verb, then arguments, then optional expectations. For example "move! 10,20 ctrl => 0,0
// 10,20 @ 10,20 r=90" gives the verb "move" without settling, position (10,20) with Ctrl held, two
// expected points, a handle at (10,20) and a rotation of 90. On failure it fills error and returns
// false, with the input partly filled.
bool parseInput(const QString &text, Input *input, QString *error)
{
    input->text = text.trimmed();
    const QStringList tokens = input->text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (tokens.isEmpty()) {
        *error = QStringLiteral("empty input");
        return false;
    }
    input->verb = tokens.first();
    if (input->verb.endsWith(QLatin1Char('!'))) {
        input->verb.chop(1);
        input->settle = false;
    }
    // Decides where a bare "x,y" goes: the position, the expected points or the handle. It also
    // limits the keywords: "ctrl" after "=>" is no modifier but fails as an unreadable point.
    enum { Args, Points, Handle } section = Args;
    for (int i = 1; i < tokens.size(); ++i) {
        const QString &t = tokens.at(i);
        if (t == QLatin1String("=>")) {
            section = Points;
            input->checkPoints = true;
        } else if (t == QLatin1String("@")) {
            section = Handle;
            input->checkHandle = true;
        } else if (t.startsWith(QLatin1String("r="))) {
            // Accepted in each section and leaves the section unchanged, so further points may
            // follow it.
            input->checkRotation = true;
            input->rotation = t.mid(2).toDouble();
        } else if (section == Args && t == QLatin1String("ctrl")) {
            input->modifiers |= Qt::ControlModifier;
        } else if (section == Args && t == QLatin1String("shift")) {
            input->modifiers |= Qt::ShiftModifier;
        } else if (section == Args && t == QLatin1String("alt")) {
            input->modifiers |= Qt::AltModifier;
        } else if (section == Handle && t == QLatin1String("none")) {
            input->noHandle = true;
        } else {
            QPointF p;
            if (!parsePoint(t, &p)) {
                *error = QStringLiteral("cannot read '%1'").arg(t);
                return false;
            }
            if (section == Args) {
                input->hasPos = true;
                input->pos = p;
            } else if (section == Points) {
                input->points << p;
            } else {
                input->handlePos = p;
            }
        }
    }
    return true;
}

bool near(double a, double b)
{
    // Relative tolerance for large values, absolute below 1: 200 and 200.0001 match, since 0.0001
    // is within 0.0002, while 0 and 0.000002 do not, since the limit there is 0.000001.
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

bool near(const QPointF &a, const QPointF &b)
{
    return near(a.x(), b.x()) && near(a.y(), b.y());
}

QString toText(const QList<QPointF> &points)
{
    QStringList parts;
    for (const QPointF &p : points)
        parts << QStringLiteral("%1,%2").arg(p.x(), 0, 'g', 10).arg(p.y(), 0, 'g', 10);
    return parts.join(QLatin1Char(' '));
}

double normalized(double degrees)
{
    // fmod keeps the sign of its first argument, so -90 stays -90 and becomes 270 here, while 450
    // gives 90. Turns that differ by whole circles thus compare equal.
    double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

} // namespace

// The host is given the scene, and the driver is given both. Members are initialised in the order
// of their declaration, so the class must declare them in this order too.
PlacerScript::PlacerScript(const QString &tool)
    : m_tool(tool)
    , m_scene(new QGraphicsScene)
    , m_host(new PlacerHost(m_scene))
    , m_driver(new SceneDriver(m_scene, m_host))
{
}

PlacerScript::~PlacerScript()
{
    // Reverse order of creation: the driver goes before the objects it was given, and the host,
    // which deletes a placer still placing, goes while the scene still exists.
    delete m_driver;
    delete m_host;
    delete m_scene;
}

void PlacerScript::run(const QString &script, const QString &expectedLog)
{
    const PlacerTool *tool = PlacerTools::find(m_tool);
    QVERIFY2(tool, qPrintable(QStringLiteral("no tool '%1'").arg(m_tool)));
    // Held here for the whole run, so the points can still be read after the placer has been
    // deleted.
    const QSharedPointer<ZMeasurement> measurement = tool->createMeasurement();
    m_host->host(tool->createPlacer(measurement));

    // A semicolon at the very end is harmless, but a piece made only of blanks is kept and fails
    // as "empty input".
    const QStringList inputs = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Carried from one input to the next: in "press 10,10; release" the release happens at 10,10
    // as well. Before the first position it is 0,0.
    QPointF pos;
    for (int n = 0; n < inputs.size(); ++n) {
        Input in;
        QString error;
        // A failed check returns from run() at once, so the remaining inputs are not played.
        QVERIFY2(parseInput(inputs.at(n), &in, &error), qPrintable(error));
        if (in.hasPos)
            pos = in.pos;
        const QString where = QStringLiteral("input %1 '%2'").arg(n + 1).arg(in.text);

        m_driver->setAutoSettle(in.settle);
        const Qt::KeyboardModifiers mods = in.modifiers;
        if (in.verb == QLatin1String("press"))
            m_driver->press(pos, Qt::LeftButton, mods);
        else if (in.verb == QLatin1String("release"))
            m_driver->release(pos, Qt::LeftButton, mods);
        else if (in.verb == QLatin1String("move"))
            m_driver->move(pos, mods);
        else if (in.verb == QLatin1String("click"))
            m_driver->click(pos, Qt::LeftButton, mods);
        else if (in.verb == QLatin1String("dclick"))
            m_driver->doubleClick(pos, Qt::LeftButton, mods);
        else if (in.verb == QLatin1String("rpress"))
            m_driver->press(pos, Qt::RightButton, mods);
        else if (in.verb == QLatin1String("rrelease"))
            m_driver->release(pos, Qt::RightButton, mods);
        else if (in.verb == QLatin1String("rclick"))
            m_driver->click(pos, Qt::RightButton, mods);
        else if (in.verb == QLatin1String("mpress"))
            m_driver->press(pos, Qt::MiddleButton, mods);
        else if (in.verb == QLatin1String("mrelease"))
            m_driver->release(pos, Qt::MiddleButton, mods);
        else if (in.verb == QLatin1String("esc"))
            m_driver->key(Qt::Key_Escape, mods);
        else if (in.verb == QLatin1String("escpress"))
            m_driver->keyPress(Qt::Key_Escape, mods);
        else if (in.verb == QLatin1String("escrelease"))
            m_driver->keyRelease(Qt::Key_Escape, mods);
        else if (in.verb == QLatin1String("settle"))
            SceneDriver::settle();
        else
            QFAIL(qPrintable(where + QStringLiteral(": unknown verb")));

        const QList<QPointF> points = PlacerTools::readPoints(measurement.data(), tool->properties);
        for (const QPointF &p : points)
            QVERIFY2(std::isfinite(p.x()) && std::isfinite(p.y()),
                     qPrintable(where + QStringLiteral(": points not finite: ") + toText(points)));
        // What the model derives from the points (a circle through collinear
        // points, a ring of equal radii) must stay finite too.
        const QRectF bounds = measurement->boundingRect();
        QVERIFY2(std::isfinite(bounds.x()) && std::isfinite(bounds.y()) && std::isfinite(bounds.width())
                     && std::isfinite(bounds.height()),
                 qPrintable(where + QStringLiteral(": the measurement's bounds are not finite")));
        if (in.checkPoints) {
            // Starts from the sizes, so with lists of different length the loop does not run and
            // no index passes the end of the shorter one.
            bool same = points.size() == in.points.size();
            for (int i = 0; same && i < points.size(); ++i)
                same = near(points.at(i), in.points.at(i));
            QVERIFY2(same, qPrintable(where + QStringLiteral(": points are ") + toText(points)
                                      + QStringLiteral(", expected ") + toText(in.points)));
        }
        // The handle being dragged is recognised by its mouse grab, so "@" and "r=" look at
        // whichever item holds it at this moment.
        QGraphicsItem *grabber = m_scene->mouseGrabberItem();
        if (in.noHandle)
            QVERIFY2(!grabber, qPrintable(where + QStringLiteral(": an item still holds the grab")));
        else if (in.checkHandle) {
            QVERIFY2(grabber, qPrintable(where + QStringLiteral(": no handle holds the grab")));
            QVERIFY2(near(grabber->pos(), in.handlePos),
                     qPrintable(where + QStringLiteral(": handle at ") + toText({grabber->pos()})
                                + QStringLiteral(", expected ") + toText({in.handlePos})));
        }
        if (in.checkRotation) {
            // Checked again because "r=" may stand without "@", and the grabber is null when no
            // item holds the grab.
            QVERIFY2(grabber, qPrintable(where + QStringLiteral(": no handle holds the grab")));
            QVERIFY2(near(normalized(grabber->rotation()), normalized(in.rotation)),
                     qPrintable(where + QStringLiteral(": handle turned by %1").arg(grabber->rotation())));
        }

        const QStringList log = m_host->log();
        QVERIFY2(m_host->count(QStringLiteral("complete")) <= 1,
                 qPrintable(where + QStringLiteral(": completed twice: ") + log.join(QLatin1Char(' '))));
        QVERIFY2(m_host->count(QStringLiteral("finished")) <= 1,
                 qPrintable(where + QStringLiteral(": finished twice: ") + log.join(QLatin1Char(' '))));
        // The trailing '!' marks a signal that arrived during the delivery of an input;
        // m_finishesInEvent lifts this check.
        QVERIFY2(m_finishesInEvent || !log.contains(QStringLiteral("finished!")),
                 qPrintable(where + QStringLiteral(": finished inside the input")));
    }

    // The log is compared only after settling, so signals that come from the event loop are
    // included.
    SceneDriver::settle();
    QCOMPARE(m_host->log().join(QLatin1Char(' ')), expectedLog);
    // The host deletes with deleteLater(), so its guarded pointer turns null only once events have
    // been processed. A placement that has not ended may keep its placer.
    if (m_host->ended())
        QVERIFY2(!m_host->placer(), "the host did not get to delete the placer");
}
