#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QString>

class MainWindow;
class QGraphicsScene;
class ZDocumentScene;
class ZDocumentWindow;

// The program's host in-process: the application object (in test mode, in
// folders of its own), its configuration and the main window set up as the
// program does it.
namespace HostTest {

// Sets HOME and the XDG folders to a fresh temporary folder; call before the
// application object exists.
void isolateFolders();

// The sample image the program opens by default.
QString sampleImage();

// Opens the sample image in the main window and returns its window.
ZDocumentWindow *openSample(MainWindow *window);

// The placers on the scene (placements in progress, or not yet deleted).
int placerCount(QGraphicsScene *scene);

// Places one measurement with the active tool: a press and release at the
// first point, then a move and a click at each further point until the
// placement ends, and a double click where a point list wants one. Returns
// the number of inputs used; -1 when the placement never ended.
int placeByClicks(ZDocumentScene *scene, const QList<QPointF> &points);

// Points that complete every placer of the library in order.
QList<QPointF> standardPoints();

} // namespace HostTest

// main() of a host test: isolated folders, the application in test mode and
// a configuration, as the program makes them.
#define ZS_HOST_TEST_MAIN(TestObject)                                         \
    int main(int argc, char *argv[])                                         \
    {                                                                        \
        HostTest::isolateFolders();                                          \
        QList<QByteArray> args;                                              \
        for (int i = 0; i < argc; ++i)                                       \
            args.append(QByteArray(argv[i]));                                \
        args.insert(1, QByteArray("--test-mode"));                           \
        QList<char *> pointers;                                              \
        for (QByteArray &arg : args)                                         \
            pointers.append(arg.data());                                     \
        int appArgc = 1 + 1;                                                 \
        char *appArgv[] = {pointers[0], pointers[1], nullptr};               \
        Application app(appArgc, appArgv);                                   \
        ZAppWideConfiguration config;                                        \
        config.setSettingsStore(ZAppWideConfiguration::SettingsStore(1));    \
        TestObject tc;                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                           \
        pointers.removeAt(1);                                                \
        return QTest::qExec(&tc, int(pointers.size()), pointers.data());     \
    }
