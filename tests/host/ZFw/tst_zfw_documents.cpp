#include <ZDocument.h>
#include <ZDocumentArea.h>
#include <ZDocumentScene.h>
#include <ZDocumentWindow.h>
#include <ZImageFileReader.h>
#include <ZMainWindow.h>

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QMessageBox>
#include <QtTest/QTest>

namespace {

// A 24 by 16 picture: red left half, blue right half.
QImage testImage()
{
    QImage image(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, x < 12 ? qRgb(220, 30, 30) : qRgb(30, 30, 220));
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

// An uncompressed RGB TIFF in one strip; Qt has no TIFF writer here.
QByteArray tiff(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const quint32 w = quint32(image.width()), h = quint32(image.height());
    QByteArray pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(image.constScanLine(y)), int(w * 3));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint16 entries = 10;
    const quint32 ifd = 8;
    const quint32 bitsAt = ifd + 2 + entries * 12 + 4;
    const quint32 pixelsAt = bitsAt + 6;
    out.writeRawData("II", 2);
    out << quint16(42) << ifd << entries;
    auto entry = [&out](quint16 tag, quint16 type, quint32 count, quint32 value) {
        out << tag << type << count;
        if (type == 3 && count == 1)
            out << quint16(value) << quint16(0);
        else
            out << value;
    };
    entry(256, 4, 1, w);
    entry(257, 4, 1, h);
    entry(258, 3, 3, bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, 2);
    entry(273, 4, 1, pixelsAt);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, h);
    entry(279, 4, 1, quint32(pixels.size()));
    entry(284, 3, 1, 1);
    out << quint32(0);
    out << quint16(8) << quint16(8) << quint16(8);
    out.writeRawData(pixels.constData(), int(pixels.size()));
    return bytes;
}

} // namespace

class tst_ZFwDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsEachFormat_data();
    void readsEachFormat();
    void refusesBadFiles_data();
    void refusesBadFiles();
    void documentWindowShowsTheImage();
    void badFilesAreListedAndTheOthersOpen();
    void closingAWindowIsReported();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

void tst_ZFwDocuments::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString tst_ZFwDocuments::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void tst_ZFwDocuments::readsEachFormat_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("tolerance");
    const QImage image = testImage();
    QTest::newRow("png") << encoded(image, "PNG") << 0;
    QTest::newRow("jpeg") << encoded(image, "JPEG") << 40;
    QTest::newRow("bmp") << encoded(image, "BMP") << 0;
    QTest::newRow("tiff") << tiff(image) << 0;
}

void tst_ZFwDocuments::readsEachFormat()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, tolerance);
    const QString path = write(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".img"), bytes);
    QString error;
    const QImage image = ZImageFileReader::read(path, &error);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), QSize(24, 16));
    const QRgb left = image.pixel(3, 8), right = image.pixel(20, 8);
    QVERIFY(qAbs(qRed(left) - 220) <= tolerance && qAbs(qBlue(left) - 30) <= tolerance);
    QVERIFY(qAbs(qRed(right) - 30) <= tolerance && qAbs(qBlue(right) - 220) <= tolerance);
}

void tst_ZFwDocuments::refusesBadFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QImage big = testImage().scaled(400, 300);
    const QByteArray png = encoded(big, "PNG"), jpeg = encoded(big, "JPEG"), bmp = encoded(big, "BMP");
    const QByteArray tif = tiff(big);
    QTest::newRow("missing") << "missing.png" << QByteArray() << "the file does not exist";
    QTest::newRow("text") << "notes.png" << QByteArray("just some text\n") << "not a PNG, JPEG, BMP or TIFF image";
    QTest::newRow("empty") << "empty.jpg" << QByteArray("") << "not a PNG, JPEG, BMP or TIFF image";
    QTest::newRow("png cut short") << "cut.png" << png.left(png.size() / 2) << "cut short";
    QTest::newRow("png without its end") << "noend.png" << png.left(png.size() - 12) << "cut short";
    QTest::newRow("jpeg cut short") << "cut.jpg" << jpeg.left(jpeg.size() / 2) << "cut short";
    QTest::newRow("bmp cut short") << "cut.bmp" << bmp.left(bmp.size() / 2) << "cut short";
    QTest::newRow("tiff cut short") << "cut.tif" << tif.left(tif.size() / 2) << "not a readable TIFF image";
    QTest::newRow("png header only") << "header.png" << png.left(40) << "cut short";
}

void tst_ZFwDocuments::refusesBadFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString path = QTest::currentDataTag() == QByteArray("missing") ? m_dir.filePath(name) : write(name, bytes);
    QString error;
    QVERIFY(ZImageFileReader::read(path, &error).isNull());
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(!ZDocument::fromFile(path, &error));
}

void tst_ZFwDocuments::documentWindowShowsTheImage()
{
    const QString path = write(QStringLiteral("shown.png"), encoded(testImage(), "PNG"));
    ZMainWindow window;
    window.resize(600, 400);
    window.openFiles({path});
    QCOMPARE(window.documentArea()->documentWindows().size(), 1);
    ZDocumentWindow *documentWindow = window.documentArea()->documentWindows().first();
    QCOMPARE(documentWindow->windowTitle(), QStringLiteral("shown.png"));
    QCOMPARE(documentWindow->document()->filePath(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(documentWindow->view()->scene(), documentWindow->scene());
    QCOMPARE(documentWindow->scene()->imageItem()->pixmap().size(), QSize(24, 16));
    QCOMPARE(documentWindow->scene()->sceneRect(), QRectF(0, 0, 24, 16));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage shot = documentWindow->view()->viewport()->grab().toImage();
    int red = 0, blue = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            red += p == qRgb(220, 30, 30);
            blue += p == qRgb(30, 30, 220);
        }
    }
    QCOMPARE(red, 12 * 16);
    QCOMPARE(blue, 12 * 16);
}

void tst_ZFwDocuments::badFilesAreListedAndTheOthersOpen()
{
    const QString good = write(QStringLiteral("good.png"), encoded(testImage(), "PNG"));
    const QString bad = write(QStringLiteral("bad.png"), QByteArray("no image"));
    const QString missing = m_dir.filePath(QStringLiteral("gone.png"));
    ZMainWindow window;
    window.show();
    window.openFiles({missing, good, bad, good});
    QCOMPARE(window.documentArea()->documentWindows().size(), 2);
    const QList<QString> errors = window.lastOpenErrors();
    QCOMPARE(errors.size(), 2);
    QVERIFY(errors.at(0).startsWith(QStringLiteral("gone.png: the file does not exist")));
    QVERIFY(errors.at(1).startsWith(QStringLiteral("bad.png: not a PNG")));
    // One message, not modal to the application, listing both.
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = window.findChild<QMessageBox *>(QStringLiteral("OpenFilesMessage"))) && box->isVisible());
    QVERIFY(box->windowModality() != Qt::ApplicationModal);
    QVERIFY(box->informativeText().contains(QStringLiteral("gone.png")));
    QVERIFY(box->informativeText().contains(QStringLiteral("bad.png")));
    box->close();

    window.openFiles({good});
    QVERIFY(window.lastOpenErrors().isEmpty());
}

void tst_ZFwDocuments::closingAWindowIsReported()
{
    const QString good = write(QStringLiteral("closing.png"), encoded(testImage(), "PNG"));
    ZMainWindow window;
    window.show();
    window.openFiles({good});
    ZDocumentWindow *documentWindow = window.documentArea()->documentWindows().first();
    QPointer<ZDocument> document = documentWindow->document();
    QList<QString> closed;
    connect(window.documentArea(), &ZDocumentArea::documentWindowClosed, this, [&](ZDocumentWindow *w) {
        // Still whole while it is reported.
        closed.append(w->document()->name());
    });
    documentWindow->close();
    QCOMPARE(closed, QList<QString>{QStringLiteral("closing.png")});
    QTRY_VERIFY(document.isNull());
    QVERIFY(window.documentArea()->documentWindows().isEmpty());
}

QTEST_MAIN(tst_ZFwDocuments)
#include "tst_zfw_documents.moc"
