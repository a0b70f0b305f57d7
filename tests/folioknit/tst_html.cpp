// Self-contained HTML: which src values are embedded, and that nothing but
// attribute values inside tags is touched.

#include "DocxFixture.h"

#include <HtmlInliner.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <utime.h>

using namespace folioknit::docx;

namespace {

const QByteArray pngBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'p');

QByteArray dataUri(const char *type, const QByteArray &bytes)
{
    return QByteArray("data:") + type + ";base64," + bytes.toBase64();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestHtml : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inlining_data();
    void inlining();
    void untouchedPageKeepsItsTime();
    void mimeTypes_data();
    void mimeTypes();
    void encodings();

private:
    QTemporaryDir m_dir;
    QString m_page;
};

void TestHtml::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString page = m_dir.filePath("page");
    QVERIFY(QDir().mkpath(page + "/sub"));
    writeBytes(page + "/a b.png", pngBytes);
    writeBytes(page + "/x.png", pngBytes);
    writeBytes(page + "/pic.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
    writeBytes(page + "/blob.dat", "plain");
    writeBytes(page + "/empty.png", "");
    writeBytes(m_dir.filePath("outside.png"), pngBytes);
    QVERIFY(QFile::link(m_dir.filePath("outside.png"), page + "/link.png"));
    m_page = page + "/page.html";
}

void TestHtml::inlining_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("expected"); // "{png}", "{svg}", "{dat}" stand for the data URIs

    QTest::newRow("upper case, blanks, percent") << QByteArray("<img SRC = \"a%20b.png\" alt=\"q\">")
                                                 << QByteArray("<img SRC = \"{png}\" alt=\"q\">");
    QTest::newRow("single quotes") << QByteArray("<img src='x.png'>") << QByteArray("<img src='{png}'>");
    QTest::newRow("unquoted to >") << QByteArray("<img src=x.png>") << QByteArray("<img src={png}>");
    QTest::newRow("unquoted to blank") << QByteArray("<img src=x.png alt=y>") << QByteArray("<img src={png} alt=y>");
    QTest::newRow("query and fragment") << QByteArray("<img src=\"x.png?v=1#f\">") << QByteArray("<img src=\"{png}\">");
    QTest::newRow("down and back up") << QByteArray("<img src=\"sub/../x.png\">") << QByteArray("<img src=\"{png}\">");
    QTest::newRow("twice") << QByteArray("<img src=\"x.png\"><img\nsrc=\"x.png\">")
                           << QByteArray("<img src=\"{png}\"><img\nsrc=\"{png}\">");
    QTest::newRow("svg") << QByteArray("<img src=\"pic.svg\">") << QByteArray("<img src=\"{svg}\">");
    QTest::newRow("unknown type") << QByteArray("<img src=\"blob.dat\">") << QByteArray("<img src=\"{dat}\">");

    const char *unchanged[] = {
        "<img data-src=\"x.png\">",
        "<img src=\"http://example.com/x.png\">",
        "<img src=\"C:/x.png\">",
        "<img src=\"/etc/hostname\">",
        "<img src=\"\\x.png\">",
        "<img src=\"../outside.png\">",
        "<img src=\"link.png\">",          // a symbolic link leading outside
        "<img src=\"x.png%00.txt\">",      // a NUL would cut the path short
        "<img src=\"missing.png\">",
        "<img src=\"empty.png\">",         // unreadable or empty: not an empty picture
        "<img src=\"sub\">",               // a folder
        "<p> src=x.png and src=\"x.png\" in the text</p>",
        "<!-- <img src=\"x.png\"> -->",
        "<script>var s = '<img src=\"x.png\">';</script>",
        "<img alt=\"a > b\" title=' src=x.png'>",
        "<img src=\"x.png",                // no closing quote
    };
    for (const char *html : unchanged)
        QTest::addRow("unchanged: %s", html) << QByteArray(html) << QByteArray(html);
}

void TestHtml::inlining()
{
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, expected);
    expected.replace("{png}", dataUri("image/png", pngBytes));
    expected.replace("{svg}", dataUri("image/svg+xml", readBytes(m_dir.filePath("page/pic.svg"))));
    expected.replace("{dat}", dataUri("application/octet-stream", "plain"));

    const QByteArray page = "<html><body>" + html + "</body></html>";
    writeBytes(m_page, page);
    inline_html_images(m_page.toStdString(), QFileInfo(m_page).path().toStdString());
    QCOMPARE(readBytes(m_page), "<html><body>" + expected + "</body></html>");
}

void TestHtml::untouchedPageKeepsItsTime()
{
    const QByteArray page = "<html><img src=\"http://example.com/x.png\"> src=x.png</html>";
    writeBytes(m_page, page);
    utimbuf old{1000000000, 1000000000};
    QCOMPARE(utime(m_page.toLocal8Bit().constData(), &old), 0);
    inline_html_images(m_page.toStdString(), QFileInfo(m_page).path().toStdString());
    QCOMPARE(readBytes(m_page), page);
    QCOMPARE(QFileInfo(m_page).lastModified().toSecsSinceEpoch(), qint64(1000000000));
}

void TestHtml::mimeTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    QTest::newRow("png") << "a.bin" << pngBytes << "image/png";
    QTest::newRow("jpeg") << "a.bin" << QByteArray("\xff\xd8\xff\xe0") << "image/jpeg";
    QTest::newRow("bmp") << "a.bin" << QByteArray("BM....") << "image/bmp";
    QTest::newRow("tiff le") << "a.bin" << QByteArray("II*\0xxxx", 8) << "image/tiff";
    QTest::newRow("tiff be") << "a.bin" << QByteArray("MM\0*xxxx", 8) << "image/tiff";
    QTest::newRow("gif beats extension") << "a.png" << QByteArray("GIF89a....") << "image/gif";
    QTest::newRow("webp") << "a.bin" << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << "image/webp";
    QTest::newRow("short riff") << "a.bin" << QByteArray("RIFF") << "application/octet-stream";
    QTest::newRow("svg by extension") << "a.SVG" << QByteArray("<svg/>") << "image/svg+xml";
    QTest::newRow("jpg by extension") << "a.JPG" << QByteArray("??") << "image/jpeg";
    QTest::newRow("jpeg by extension") << "a.jpeg" << QByteArray("??") << "image/jpeg";
    QTest::newRow("unknown") << "a.txt" << QByteArray("hello") << "application/octet-stream";
}

void TestHtml::mimeTypes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QCOMPARE(QString::fromStdString(image_mime_type(name.toStdString(), bytes.toStdString())), type);
}

void TestHtml::encodings()
{
    // RFC 4648 test vectors.
    const std::pair<const char *, const char *> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto &[in, out] : vectors)
        QCOMPARE(base64_encode(in), std::string(out));
    QCOMPARE(base64_encode(std::string("\xff\xfe\x00", 3)), std::string("//4A"));

    QCOMPARE(percent_decode("%41%4a%4A+b"), std::string("AJJ+b"));
    QCOMPARE(percent_decode("100%"), std::string("100%"));
    QCOMPARE(percent_decode("%4"), std::string("%4"));
    QCOMPARE(percent_decode("%zz%2"), std::string("%zz%2"));
    QCOMPARE(percent_decode("a%00b"), std::string("a\0b", 3));
}

QTEST_GUILESS_MAIN(TestHtml)
#include "tst_html.moc"
