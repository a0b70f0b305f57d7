/*
 * Checks that a message stream joins its values with blanks and hands the finished line to Qt's
 * message handler when it ends, and that a stream converts to a ZStatus. init swaps in a handler
 * that appends to the list captured, and cleanup puts the earlier one back, so each test and each
 * data row starts from an empty list. Because a line goes out only with its stream, the tests end
 * a statement or a scope before they look for it in the list.
 */
#include <ZLog.h>

#include <QtCore/QDataStream>
#include <QtCore/QList>
#include <QtTest/QTest>

#include <string>

namespace {
struct Line
{
    QtMsgType type;
    // Copies, because the context holds plain char pointers that need not outlive the handler
    // call.
    QByteArray category;
    QByteArray file;
    int line;
    QByteArray function;
    QString text;
};

QList<Line> captured;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    captured.append({type, context.category, context.file, context.line, context.function, message});
}
} // namespace

class tst_ZLog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        captured.clear();
        m_previous = qInstallMessageHandler(capture);
    }
    void cleanup() { qInstallMessageHandler(m_previous); }

    void lineReachesQtHandlerWithContext()
    {
        // The temporary stream dies at the semicolon, so the line has arrived by the next
        // statement.
        ZLog::logStream("ZPylonDevice", "void f(int)", "src/Dev/File", 42) << "TLS size:" << 2;
        QCOMPARE(captured.size(), 1);
        const Line &line = captured.first();
        QCOMPARE(line.type, QtInfoMsg);
        QCOMPARE(line.category, QByteArray("ZPylonDevice"));
        QCOMPARE(line.file, QByteArray("src/Dev/File"));
        QCOMPARE(line.line, 42);
        QCOMPARE(line.function, QByteArray("void f(int)"));
        QCOMPARE(line.text, QStringLiteral("TLS size: 2"));
    }

    void valuesAreFormatted_data()
    {
        // The values differ in type and cannot share a column, so each row names a case of the
        // switch instead.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("expected");
        QTest::newRow("literal and int") << 0 << "Devices size: 0";
        QTest::newRow("QString unquoted") << 1 << "TL: BaslerUsb";
        QTest::newRow("QByteArray unquoted") << 2 << "Found device: cam_1";
        QTest::newRow("std::string") << 3 << "Exception: Failed to get control.";
        QTest::newRow("bool and double") << 4 << "flags true 2.5";
        QTest::newRow("value's own trailing blank kept") << 5 << "Cat node: LUT Controls ";
        QTest::newRow("null char pointer") << 6 << "x";
        QTest::newRow("empty") << 7 << "";
    }
    void valuesAreFormatted()
    {
        QFETCH(int, which);
        QFETCH(QString, expected);
        {
            ZMessageStream s = ZLog::logStream("C", "f", "file", 1);
            switch (which) {
            case 0: s << "Devices size:" << 0; break;
            case 1: s << "TL:" << QStringLiteral("BaslerUsb"); break;
            case 2: s << "Found device:" << QByteArray("cam_1"); break;
            case 3: s << "Exception:" << std::string("Failed to get control."); break;
            case 4: s << "flags" << true << 2.5; break;
            case 5: s << "Cat node:" << QStringLiteral("LUT Controls "); break;
            // A null pointer adds neither text nor a separating blank: the line stays "x".
            case 6: s << "x" << static_cast<const char *>(nullptr); break;
            // A stream that got no value still sends one line, an empty one.
            case 7: break;
            }
            QCOMPARE(s.text(), expected);
        }
        QCOMPARE(captured.size(), 1);
        QCOMPARE(captured.first().text, expected);
    }

    void lineIsCompleteOnlyWhenTheStreamEnds()
    {
        {
            ZMessageStream s = ZLog::logStream("C", "f", "file", 1);
            s << "a";
            QVERIFY(captured.isEmpty());
            // The text goes along with the move: "a" and then "b" give one line, "a b".
            ZMessageStream moved = std::move(s);
            moved << "b";
            QVERIFY(captured.isEmpty());
        }
        QCOMPARE(captured.size(), 1); // the moved-from stream wrote nothing
        QCOMPARE(captured.first().text, QStringLiteral("a b"));
    }

    void errorStreamGivesFailure()
    {
        // The status takes its text from the stream, and the same line is logged as critical.
        const ZStatus status = ZLog::errorStream(1, "ZPylonDevice", "start", "ZCore/ZQueuedInvoker.h", 7)
            << "no object name";
        QVERIFY(status.isFailure());
        QCOMPARE(status.issueId(), 1);
        QCOMPARE(status.message(), QStringLiteral("no object name"));
        QCOMPARE(status.category(), QByteArray("ZPylonDevice"));
        QCOMPARE(captured.size(), 1);
        QCOMPARE(captured.first().type, QtCriticalMsg);
        QCOMPARE(captured.first().file, QByteArray("ZCore/ZQueuedInvoker.h"));

        const ZStatus ok = ZLog::logStream("C", "f", "file", 1) << "fine";
        QVERIFY(ok.isOk());
        // The logged text does not set the status apart from a plain Ok.
        QCOMPARE(ok, ZStatus(ZStatus::Ok));
    }

    void statusValueSemantics()
    {
        const ZStatus ok = ZStatus::Ok;
        QVERIFY(ok.isOk());
        QVERIFY(ZStatus().isOk());
        QVERIFY(ZStatus(ZStatus::Failure).isFailure());
        const ZStatus a = ZStatus::failure(QStringLiteral("bad"), 3, "Cat");
        QVERIFY(a != ok);
        // The issue id alone, 3 against 4, makes two failures unequal.
        QVERIFY(a != ZStatus::failure(QStringLiteral("bad"), 4, "Cat"));

        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << a << ok;
        }
        QDataStream in(bytes);
        // c starts as a failure, so a reader that left it untouched would show.
        ZStatus b, c = ZStatus::failure(QStringLiteral("x"));
        in >> b >> c;
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(b, a);
        QCOMPARE(c, ok);

        // An unknown code is refused, not turned into a success or failure.
        QByteArray corrupt;
        {
            QDataStream out(&corrupt, QIODevice::WriteOnly);
            // 7 is no known code; the other three fields are well formed.
            out << qint32(7) << QString() << qint32(0) << QByteArray();
        }
        QDataStream bad(corrupt);
        ZStatus d = a;
        bad >> d;
        QCOMPARE(bad.status(), QDataStream::ReadCorruptData);
        // After a refusal the value is a plain Ok although d held a failure, so only the stream's
        // status tells that the read failed.
        QVERIFY(d.isOk());

        QVERIFY(QMetaType::fromType<ZStatus>().isValid());
        QVariant v = QVariant::fromValue(a);
        QCOMPARE(v.value<ZStatus>(), a);
    }

private:
    QtMessageHandler m_previous = nullptr;
};

QTEST_GUILESS_MAIN(tst_ZLog)
#include "tst_zlog.moc"
