/*
 * Checks the brand resources that are linked into the program itself: that they exist under their
 * resource paths, that the images decode, and that the getters return the shipped identity.
 */
#include <ZBranding.h>

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QtTest>

// Linked with the shipped brand resources: registered before main, read on
// the first getter call.
class TestEmbedded : public QObject
{
    Q_OBJECT

private slots:
    void resourcesRegistered_data();
    void resourcesRegistered();
    void shippedIdentity();
};

void TestEmbedded::resourcesRegistered_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("artwork") << ":/branding/artwork.png";
    QTest::newRow("icon") << ":/branding/icon.png";
}

void TestEmbedded::resourcesRegistered()
{
    QFETCH(QString, path);
    // A path that is missing and a file that cannot be decoded both give a null image.
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QVERIFY(image.hasAlphaChannel());
}

void TestEmbedded::shippedIdentity()
{
    QVERIFY(QFile::exists(":/branding/brand.json"));
    QCOMPARE(ZBranding::id(), QStringLiteral("zorvan"));
    QCOMPARE(ZBranding::acronym(), QStringLiteral("ZS"));
    QVERIFY(!ZBranding::productName().isEmpty());
    // The getters return C strings; wrapping them in QByteArray compares the text and not the
    // pointers.
    QCOMPARE(QByteArray(ZBranding::documentExtension()), QByteArray("zdfx"));
    QCOMPARE(QByteArray(ZBranding::configExtension()), QByteArray("zcmp"));
    QCOMPARE(ZBranding::documentMimeType(), QStringLiteral("application/zorvan-document"));
    QVERIFY(ZBranding::pyBridgeUiEnabled());
}

QTEST_GUILESS_MAIN(TestEmbedded)
#include "tst_embedded.moc"
