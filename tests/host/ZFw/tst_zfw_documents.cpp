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

#include <thread>
#include <vector>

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

// An uncompressed RGB TIFF in one strip; Qt has no TIFF writer here. With a
// declared size, the header states it whatever the pixels that follow.
QByteArray tiff(const QImage &source, QSize declared = QSize())
{
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    const quint32 w = quint32(declared.isValid() ? declared.width() : image.width());
    const quint32 h = quint32(declared.isValid() ? declared.height() : image.height());
    QByteArray pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(image.constScanLine(y)), int(image.width() * 3));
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

// A JPEG whose scan stops halfway and is closed at once: its end is there,
// half its data is not.
QByteArray damagedJpeg(const QImage &image)
{
    const QByteArray whole = encoded(image, "JPEG");
    const qsizetype scan = whole.lastIndexOf(QByteArray("\xff\xda", 2));
    return whole.left(scan + (whole.size() - scan) / 2) + QByteArray("\xff\xd9", 2);
}

// A picture of the given size whose colour changes along both sides, so it
// keeps RGB in every format.
QImage largeImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x / 100) % 256, (y / 100) % 256, 128);
    }
    return image;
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
    void opensLargeImages_data();
    void opensLargeImages();
    void damagedJpegOpensWithItsFault();
    void damagedJpegsReadAtOnceEachTellTheirFault();
    void whatTheUserSees_data();
    void whatTheUserSees();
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
    // Larger than the largest side the program opens, told by the header.
    QTest::newRow("png wider than the largest side")
        << "wide.png" << encoded(largeImage(8001, 4), "PNG")
        << "the image is 8001 × 4 pixels; images of at most 8000 pixels a side can be opened";
    QTest::newRow("jpeg taller than the largest side")
        << "tall.jpg" << encoded(largeImage(4, 8001), "JPEG") << "4 × 8001 pixels; images of at most 8000";
    QTest::newRow("bmp wider than the largest side")
        << "wide.bmp" << encoded(largeImage(8001, 2), "BMP") << "8001 × 2 pixels; images of at most 8000";
    QTest::newRow("tiff declaring 16384 x 16384")
        << "huge.tif" << tiff(testImage(), QSize(16384, 16384))
        << "the image is 16384 × 16384 pixels; images of at most 8000 pixels a side can be opened";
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

void tst_ZFwDocuments::opensLargeImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tolerance");
    // Over Qt's own allocation limit as 32-bit pixels (168 MB), within the
    // largest side.
    const QImage large = largeImage(7000, 6000);
    QTest::newRow("png 7000 x 6000") << "large.png" << encoded(large, "PNG") << QSize(7000, 6000) << 0;
    QTest::newRow("jpeg 7000 x 6000") << "large.jpg" << encoded(large, "JPEG") << QSize(7000, 6000) << 8;
    QTest::newRow("png at the largest side") << "side.png" << encoded(largeImage(8000, 3), "PNG") << QSize(8000, 3)
                                             << 0;
    QTest::newRow("tiff at the largest side") << "side.tif" << tiff(largeImage(3, 8000)) << QSize(3, 8000) << 0;
}

void tst_ZFwDocuments::opensLargeImages()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(int, tolerance);
    const QString path = write(name, bytes);
    QVERIFY(!path.isEmpty());
    QString error;
    QString warning;
    const QImage image = ZImageFileReader::read(path, &error, &warning);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QVERIFY2(warning.isEmpty(), qPrintable(warning));
    QCOMPARE(image.size(), size);
    // The far corner has the colour of its place.
    const QRgb corner = image.pixel(size.width() - 1, size.height() - 1);
    const QRgb expected = qRgb(((size.width() - 1) / 100) % 256, ((size.height() - 1) / 100) % 256, 128);
    QVERIFY2(qAbs(qRed(corner) - qRed(expected)) <= tolerance && qAbs(qGreen(corner) - qGreen(expected)) <= tolerance
                 && qAbs(qBlue(corner) - qBlue(expected)) <= tolerance,
             qPrintable(QStringLiteral("%1 against %2").arg(corner, 0, 16).arg(expected, 0, 16)));
    QFile::remove(path);
}

void tst_ZFwDocuments::damagedJpegOpensWithItsFault()
{
    const QImage source = largeImage(400, 300);
    const QString path = write(QStringLiteral("damaged.jpg"), damagedJpeg(source));
    QString error;
    QString warning;
    const QImage image = ZImageFileReader::read(path, &error, &warning);
    QVERIFY2(!image.isNull(), qPrintable(error));
    QCOMPARE(image.size(), QSize(400, 300));
    QVERIFY2(warning.contains(QStringLiteral("JPEG")), qPrintable(warning));
    // The top is the picture, the missing bottom is not.
    const QRgb top = image.pixel(350, 10);
    QVERIFY(qAbs(qRed(top) - 3) <= 8 && qAbs(qBlue(top) - 128) <= 8);
    // A whole JPEG has nothing to say.
    const QString whole = write(QStringLiteral("whole.jpg"), encoded(source, "JPEG"));
    QVERIFY(!ZImageFileReader::read(whole, &error, &warning).isNull());
    QVERIFY2(warning.isEmpty(), qPrintable(warning));
}

// Readers on several threads at once each hear of their own file's fault,
// and the log still gets every line.
void tst_ZFwDocuments::damagedJpegsReadAtOnceEachTellTheirFault()
{
    const QString damaged = write(QStringLiteral("damaged-many.jpg"), damagedJpeg(largeImage(400, 300)));
    const QString whole = write(QStringLiteral("whole-many.jpg"), encoded(largeImage(400, 300), "JPEG"));
    constexpr int readers = 6;
    QString warnings[readers];
    bool opened[readers] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < readers; ++i) {
        threads.emplace_back([&, i] {
            for (int round = 0; round < 5; ++round) {
                QString error;
                QString warning;
                const QImage image = ZImageFileReader::read(i % 2 ? whole : damaged, &error, &warning);
                opened[i] = !image.isNull();
                warnings[i] += warning;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (int i = 0; i < readers; ++i) {
        QVERIFY(opened[i]);
        if (i % 2)
            QVERIFY2(warnings[i].isEmpty(), qPrintable(warnings[i]));
        else
            QVERIFY2(warnings[i].count(QStringLiteral("JPEG")) >= 5, qPrintable(warnings[i]));
    }
}

// What the user sees when a file is opened, and whether a document is kept.
void tst_ZFwDocuments::whatTheUserSees_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("informative");
    QTest::addColumn<QString>("details");
    const QImage picture = largeImage(400, 300);
    const QByteArray png = encoded(picture, "PNG");
    QTest::newRow("a whole image") << "whole.png" << png << true << QString() << QString() << QString();
    QTest::newRow("a cut-short image") << "cut.png" << png.left(png.size() / 2) << false
                                       << "The file cannot be opened." << "cut.png: the image is cut short"
                                       << QString();
    QTest::newRow("an image too large")
        << "wide.png" << encoded(largeImage(8001, 4), "PNG") << false << "The file cannot be opened."
        << "wide.png: the image is 8001 × 4 pixels; images of at most 8000 pixels a side can be opened" << QString();
    QTest::newRow("a tiff declaring 16384 x 16384")
        << "huge.tif" << tiff(testImage(), QSize(16384, 16384)) << false << "The file cannot be opened."
        << "huge.tif: the image is 16384 × 16384 pixels" << QString();
    QTest::newRow("a damaged jpeg") << "damaged.jpg" << damagedJpeg(picture) << true
                                    << "The file was opened with errors." << "What could be read is shown."
                                    << "damaged.jpg: ";
}

void tst_ZFwDocuments::whatTheUserSees()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    QFETCH(QString, heading);
    QFETCH(QString, informative);
    QFETCH(QString, details);
    const QString path = write(name, bytes);
    ZMainWindow window;
    window.show();
    window.openFiles({path});
    QCOMPARE(window.documentArea()->documentWindows().size(), opens ? 1 : 0);
    QCoreApplication::processEvents();
    QMessageBox *box = window.findChild<QMessageBox *>(QStringLiteral("OpenFilesMessage"));
    if (heading.isEmpty()) {
        QVERIFY(!box);
        QVERIFY(window.lastOpenErrors().isEmpty() && window.lastOpenWarnings().isEmpty());
        return;
    }
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QVERIFY(box->windowModality() != Qt::ApplicationModal);
    QCOMPARE(box->text(), heading);
    QVERIFY2(box->informativeText().startsWith(informative), qPrintable(box->informativeText()));
    if (details.isEmpty()) {
        QVERIFY(box->detailedText().isEmpty());
    } else {
        QVERIFY2(box->detailedText().startsWith(details) && box->detailedText().size() > details.size(),
                 qPrintable(box->detailedText()));
        QCOMPARE(window.lastOpenWarnings(), QList<QString>{box->detailedText()});
    }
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
