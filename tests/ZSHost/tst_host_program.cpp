// The program itself under a virtual X server: it opens the sample image, a
// segment and an angle are placed with the mouse through the document's
// view, the angle is undone, and the screenshots show the segment drawn and
// no trace of the angle; then File > Quit ends it, the segment still there,
// without a question: no one is there to answer in a scripted run.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QTest>

class tst_HostProgram : public QObject
{
    Q_OBJECT

private slots:
    void placeUndoAndScreenshot();
};

namespace {

// The largest difference of the three channels over a small square.
int difference(const QImage &a, const QImage &b, const QPoint &at, int radius = 2)
{
    int most = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QRgb p = a.pixel(at + QPoint(dx, dy));
            const QRgb q = b.pixel(at + QPoint(dx, dy));
            most = qMax(most, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    }
    return most;
}

} // namespace

void tst_HostProgram::placeUndoAndScreenshot()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        QSKIP("xvfb-run is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString before = dir.filePath(QStringLiteral("before.png"));
    const QString after = dir.filePath(QStringLiteral("after.png"));
    // Segment from (100,100) to (300,110); angle with its legs through
    // (200,200) and (250,240), undone.
    const QString script = QStringLiteral(
        "screenshot %1\n"
        "probe 200,105\nprobe 200,200\nprobe 250,240\nprobe 120,400\n"
        "tool ZMeasurementSegment\n"
        "press 100,100\nrelease 100,100\nmove 300,110\nclick 300,110\nwait 200\n"
        "tool ZMeasurementAngle\n"
        "press 150,200\nrelease 150,200\nmove 250,200\nclick 250,200\nmove 250,280\nclick 250,280\nwait 200\n"
        "action actionUndo\nwait 200\n"
        "key Escape\nwait 200\n"
        "screenshot %2\n"
        // The segment is still there: a scripted run asks nothing on quitting.
        "action actionQuit\n").arg(before, after);
    const QString scriptFile = dir.filePath(QStringLiteral("script.txt"));
    QFile file(scriptFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = dir.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The sanitized build's leak report is not this test's subject.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(xvfb, {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"),
                         QStringLiteral(ZS_PROGRAM), QStringLiteral("--input-script=") + scriptFile,
                         QStringLiteral(ZS_SAMPLE_IMAGE)});
    QVERIFY(program.waitForStarted(30000));
    QVERIFY2(program.waitForFinished(300000), "the program did not quit");
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, qPrintable(errors.right(2000)));

    QList<QPoint> probes;
    const QRegularExpression probe(QStringLiteral("probe [0-9.,]+ -> (\\d+),(\\d+)"));
    for (auto it = probe.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        probes.append(QPoint(match.captured(1).toInt(), match.captured(2).toInt()));
    }
    QCOMPARE(probes.size(), 4);

    const QImage first(before);
    const QImage last(after);
    QVERIFY(!first.isNull() && !last.isNull());
    QCOMPARE(first.size(), last.size());
    // The segment is drawn at its middle; where the angle's legs were, and
    // far from both, the image is as it was.
    QVERIFY2(difference(first, last, probes.at(0)) > 40, "the segment is not drawn");
    QVERIFY2(difference(first, last, probes.at(1)) < 8, "the undone angle is still drawn");
    QVERIFY2(difference(first, last, probes.at(2)) < 8, "the undone angle is still drawn");
    QVERIFY(difference(first, last, probes.at(3)) < 8);
}

QTEST_GUILESS_MAIN(tst_HostProgram)
#include "tst_host_program.moc"
