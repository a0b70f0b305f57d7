/*
 * Gives the in-process host tests their folders, their sample document and a way to place
 * measurements as a user would. isolateFolders() has to run first; the other helpers work on a
 * main window or scene the test already has. placeByClicks() drives the active tool through
 * simulated mouse input and then lets the event loop finish the placement.
 */
#include "HostTestSupport.h"

#include <MainWindow.h>
#include <ZDocumentArea.h>
#include <ZDocumentScene.h>
#include <ZDocumentWindow.h>
#include <ZGIPlacerBase.h>
#include <ZMeasurePlacement.h>

#include <SceneDriver.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QGraphicsItem>

namespace HostTest {

void isolateFolders()
{
    // Static, so the folder outlives this call and is removed only at program exit.
    static QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_DOCUMENTS_DIR", root + "/Documents");
}

QString sampleImage()
{
    return QStringLiteral(ZS_SAMPLE_IMAGE);
}

ZDocumentWindow *openSample(MainWindow *window)
{
    window->openFiles({sampleImage()});
    const QList<ZDocumentWindow *> windows = window->documentArea()->documentWindows();
    // Takes the last window in the list, or null when nothing could be opened.
    return windows.isEmpty() ? nullptr : windows.last();
}

int placerCount(QGraphicsScene *scene)
{
    int n = 0;
    for (QGraphicsItem *item : scene->items()) {
        if (dynamic_cast<ZGIPlacerBase *>(item))
            ++n;
    }
    return n;
}

QList<QPointF> standardPoints()
{
    // Spread so that every kind accepts them: the third point of a
    // three-point segment lies on its accepted side, within its band; the
    // circles' points are not on one line.
    return {{100, 100}, {300, 110}, {200, 40}, {210, 160}, {140, 60}, {260, 150}, {180, 190}, {230, 70}};
}

int placeByClicks(ZDocumentScene *scene, const QList<QPointF> &points)
{
    ZMeasurePlacement *placement = scene->placement();
    if (!placement || points.isEmpty())
        return -1;
    // The placement may be deleted as soon as it finishes, so a pointer that has become null
    // counts as ended.
    const QPointer<ZMeasurePlacement> guarded(placement);
    const QString tool = placement->className();
    // Point lists end on a double click, here at index 3: with the first point that makes 4
    // inputs.
    const bool pointList = tool.startsWith(QLatin1String("ZMeasurementPoly"));
    const auto ended = [&] { return !guarded || guarded->isEnded(); };
    SceneDriver driver(scene);
    int inputs = 0;
    driver.press(points.first());
    driver.release(points.first());
    ++inputs;
    for (int i = 1; i < points.size() && !ended(); ++i) {
        driver.move(points.at(i));
        if (pointList && i == 3)
            driver.doubleClick(points.at(i));
        else
            driver.click(points.at(i));
        ++inputs;
    }
    // The finish comes from the event loop.
    for (int i = 0; i < 20 && !ended(); ++i)
        SceneDriver::settle();
    // Still running after 20 rounds of the event loop counts as never ended.
    return ended() ? inputs : -1;
}

} // namespace HostTest
