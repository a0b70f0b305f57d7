/*
 * Loads the PyBridge plugin into a main window built in a test home and checks that no scripting
 * UI appears while scripts are still scanned and documents still checked. initTestCase writes one
 * script and a setting, then initializes the extension with a message handler in place, so the
 * start-up log is there for the first test. The tests share that one extension, window and log,
 * and run in the order they are declared. cleanupTestCase shuts the extension down before the home
 * is released.
 */
#include "PyBridgeTestHome.h"

#include <ZAbstractAppConfig.h>
#include <ZAvailableFiltersWidget.h>
#include <ZDockWidget.h>
#include <ZDocument.h>
#include <ZDocumentArea.h>
#include <ZDocumentWindow.h>
#include <ZPythonPaths.h>
#include <ZPythonScriptEmbed.h>
#include <ZPythonScriptInstallBanner.h>
#include <ZPythonScriptRegistry.h>
#include <ZPythonScriptsWidget.h>

#include <QtCore/QJsonDocument>
#include <QtGui/QAction>
#include <QtTest/QtTest>

// This executable carries a brand that switches the Python UI off.
class tst_PyBridgeHidden : public QObject
{
    Q_OBJECT

    std::unique_ptr<PyBridgeTestHome> m_home;
    ZExtension *m_extension = nullptr;
    MainWindow *m_window = nullptr;
    QStringList m_log;
    static tst_PyBridgeHidden *s_self;

    // Qt takes a plain function pointer as message handler, so the running test object is reached
    // through s_self; while s_self is null, messages are dropped.
    static void capture(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_self)
            s_self->m_log.append(message);
    }
    ZDockWidget *dock(const char *name) const
    {
        return m_window->findChild<ZDockWidget *>(QString::fromLatin1(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        s_self = this;
        m_home = std::make_unique<PyBridgeTestHome>();
        QVERIFY(PyBridgeTestHome::write(ZPythonPaths::scriptsDirPath() + "/invert.py",
                                        "# zs.kind: filter\n# zs.name: Invert\ndef process(img):\n    pass\n"));
        // Asking for a visible dock beforehand gives the hidden mode something to override;
        // docksShownFromOutsideAreHiddenAgain later checks that the value is still true.
        ZAbstractAppConfig::setSetting(QStringLiteral("python/scripts_dock_visible"), true);
        m_window = m_home->makeMainWindow();
        m_window->show();
        m_extension = m_home->loadExtension(QStringLiteral(ZS_PYBRIDGE_PLUGIN));
        QVERIFY(m_extension);
        qInstallMessageHandler(capture);
        const bool ok = m_extension->initialize();
        qInstallMessageHandler(nullptr);
        QVERIFY(ok);
    }

    void cleanupTestCase()
    {
        QVERIFY(m_extension->shutdown());
        m_home.reset();
        s_self = nullptr;
    }

    void nothingIsShownButScriptsAreScanned()
    {
        QVERIFY(m_log.contains(QStringLiteral("[python] scripting UI hidden")));
        for (const char *name : {"PythonScriptsDock", "PythonConsoleDock"}) {
            ZDockWidget *d = dock(name);
            QVERIFY2(d, name);
            QVERIFY(d->isHidden());
            QVERIFY(!d->toggleViewAction()->isVisible());
        }
        // The registry below holds invert.py, yet the filter list gets no provider that would
        // offer it.
        QVERIFY(!m_window->availableFiltersWidget()->hasDynamicFilterProvider());
        auto *registry = m_extension->findChild<ZPythonScriptRegistry *>();
        QVERIFY(registry);
        QCOMPARE(registry->specs().size(), 1);
    }

    void docksShownFromOutsideAreHiddenAgain()
    {
        ZDockWidget *scripts = dock("PythonScriptsDock");
        scripts->show();
        QTRY_VERIFY(scripts->isHidden());
        // Invoked by name through the meta-object, so the test needs no header of the plugin's
        // class. Both calls must leave the docks hidden and build no scripts widget.
        QMetaObject::invokeMethod(m_extension, "showDock");
        QMetaObject::invokeMethod(m_extension, "showConsole");
        QTest::qWait(50);
        QVERIFY(scripts->isHidden());
        QVERIFY(dock("PythonConsoleDock")->isHidden());
        QVERIFY(!m_window->findChild<ZPythonScriptsWidget *>());
        // The dock settings are neither read nor written.
        QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("python/scripts_dock_visible")), QVariant(true));
        QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("python/console_dock_visible")), QVariant(false));
    }

    void documentsWithMissingScriptsGetNoBanner()
    {
        auto document = std::make_unique<ZDocument>(QImage(8, 8, QImage::Format_RGB888));
        const QList<ZPythonScriptEmbed::EmbeddedScript> embeds{{"elsewhere.py", "def process(img):\n    pass\n", {}}};
        document->setMetaInfo(ZPythonScriptEmbed::writeEmbeds(QJsonDocument(QJsonObject()), embeds).object());
        // Drops earlier messages so that the match below can only come from opening this document,
        // whose one embed is not in the scripts folder: embedded 1, missing 1.
        m_log.clear();
        qInstallMessageHandler(capture);
        ZDocumentWindow *window = m_window->documentArea()->openDocument(std::move(document));
        QTest::qWait(50);
        qInstallMessageHandler(nullptr);
        QVERIFY(m_log.join('\n').contains(QLatin1String("embedded: 1 missing: 1")));
        QVERIFY(!window->findChild<ZPythonScriptInstallBanner *>());
        QVERIFY(!QFileInfo::exists(ZPythonPaths::scriptsDirPath() + "/elsewhere.py"));
    }
};

tst_PyBridgeHidden *tst_PyBridgeHidden::s_self = nullptr;

QTEST_MAIN(tst_PyBridgeHidden)
#include "tst_hidden.moc"
