#include "ZTestApplication.h"

#include <ZGItemPaint.h>

#include <QtCore/QFile>
#include <QtCore/QTranslator>
#include <QtTest/QTest>

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void embedded_data();
    void embedded();
};

// The translations travel inside the library and are registered when it is
// loaded, so a host has them as soon as it uses the library. This test uses
// it too: a linker that drops libraries nothing refers to (as-needed) would
// otherwise leave it, and the translations with it, out of the test.
void tst_Translations::initTestCase()
{
    QVERIFY(!ZM::isHeavyOpInProgress());
}

void tst_Translations::embedded_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("language");
    QTest::newRow("Russian") << ":/ZMGui/res/lang/zmgui_96.qm" << "ru_RU";
    QTest::newRow("English") << ":/ZMGui/res/lang/zmgui_31.qm" << "en_US";
}

// Both load as translators; neither carries messages, the Russian one
// carries its language and plural rules.
void tst_Translations::embedded()
{
    QFETCH(QString, path);
    QFETCH(QString, language);
    QVERIFY(QFile::exists(path));
    QTranslator translator;
    QVERIFY(translator.load(path));
    QCOMPARE(translator.language(), language);
    QVERIFY(translator.isEmpty());
    QVERIFY(translator.translate("ZGIEditor", "Drag the handle").isEmpty());
}

ZS_TEST_MAIN(tst_Translations)
#include "tst_translations.moc"
