#include "PyBridgeTestHome.h"

#include <SettingStore.h>
#include <ZAbstractAppConfig.h>
#include <ZAvailableFiltersWidget.h>
#include <ZDocument.h>
#include <ZDocumentArea.h>
#include <ZDocumentWindow.h>
#include <ZDockWidget.h>
#include <ZFilterGroup.h>
#include <ZFiltersWidget.h>
#include <ZPythonAnalysisNode.h>
#include <ZPythonFilter.h>
#include <ZPythonPaths.h>
#include <ZPythonReplWidget.h>
#include <ZPythonScriptRegistry.h>
#include <ZPythonScriptsWidget.h>
#include <ZScriptRuntimeRouter.h>
#include <ZWorkerPythonRuntime.h>

#include <QtCore/QJsonObject>
#include <QtCore/QMetaMethod>
#include <QtGui/QAction>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

namespace {

// The list and the count of 10 in settingsDeclaredOnceWithTheirDefaults belong together: a new key
// has to be added to both.
const char *const pythonKeys[] = {
    "python/environments", "python/selected_env", "python/pinned_scripts", "python/pinned_script_folders",
    "python/expanded_script_folders", "python/default_timeout_sec", "python/shm_pool_cap_mib",
    "python/scripts_dock_visible", "python/console_dock_visible", "python/script_editor_geometry",
};

// Red grows by 4 per column and green by 5 per row, so swapped or shifted pixels show up. The
// largest values, 63 * 4 = 252 and 47 * 5 = 235, still fit a byte.
QImage gradient()
{
    QImage image(64, 48, QImage::Format_RGB888);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, 100));
    }
    return image;
}

} // namespace

class tst_PyBridgeExtension : public QObject
{
    Q_OBJECT

    std::unique_ptr<PyBridgeTestHome> m_home;
    // Neither pointer owns its object: the extension belongs to the plug-in and the window to
    // m_home, so m_window must not be used after m_home is reset.
    ZExtension *m_extension = nullptr;
    MainWindow *m_window = nullptr;

    ZDockWidget *dock(const char *name) const
    {
        return m_window->findChild<ZDockWidget *>(QString::fromLatin1(name));
    }
    ZDocumentWindow *openImage()
    {
        auto document = std::make_unique<ZDocument>(gradient(), QStringLiteral("/nowhere/gradient.png"));
        return m_window->documentArea()->openDocument(std::move(document));
    }
    ZElement *available(const QString &title) const
    {
        ZFilterGroup *group = m_window->availableFiltersWidget()->dynamicFilters();
        for (ZElement *element : group ? group->childElements() : QList<ZElement *>()) {
            if (element->title() == title)
                return element;
        }
        return nullptr;
    }
    ZPythonReplWidget *console()
    {
        QMetaObject::invokeMethod(m_extension, "showConsole");
        return dock("PythonConsoleDock") ? qobject_cast<ZPythonReplWidget *>(dock("PythonConsoleDock")->widget())
                                         : nullptr;
    }
    // Python answers through the event loop; the line and its answer as the
    // transcript shows them once it has.
    QString consoleLine(ZPythonReplWidget *repl, const QString &line)
    {
        const int before = repl->transcript().size();
        repl->enterLine(line);
        if (!QTest::qWaitFor([repl] { return !repl->isBusy(); }, 60000))
            return QStringLiteral("no answer");
        return repl->transcript().mid(before).trimmed();
    }
    // Filters run in the background; the document keeps its image until they are done.
    static bool filtersDone(ZDocument *document)
    {
        return QTest::qWaitFor([document] { return !document->filtersRunning(); }, 60000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<PyBridgeTestHome>();
        QVERIFY(m_home->isValid());
        const QString scripts = ZPythonPaths::scriptsDirPath();
        QVERIFY(PyBridgeTestHome::write(scripts + "/invert_rows.py",
            "# zs.kind: filter\n# zs.name: Invert rows\n"
            "def process(img):\n"
            "    for y in range(img.height):\n"
            "        row = img.row(y)\n"
            "        row[:] = bytes(255 - b for b in row)\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/invert_numpy.py",
            "# zs.kind: filter\n# zs.name: Invert (NumPy)\n"
            "def process(img):\n    a = img.array()\n    a[...] = 255 - a\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/broken.py",
            "# zs.kind: filter\n# zs.name: Broken\n"
            "def process(img):\n    raise RuntimeError('no pixels today')\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/runaway.py",
            "# zs.kind: filter\n# zs.name: Runaway\n"
            "def process(img):\n    while True:\n        print('again')\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/mean.py",
            "# zs.kind: analysis\n# zs.name: Mean\n"
            "def analyze(img):\n    d = img.data\n    return {'mean': sum(d) / len(d)}\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/size.py",
            "# zs.kind: analysis\n# zs.name: Size\n"
            "def analyze(img):\n    return {'width': img.width, 'height': img.height}\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/helper.py", "# just a module\nX = 1\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/sleeper.py",
            "# zs.kind: filter\n# zs.name: Sleeper\n"
            "import os, time\n"
            "def process(img):\n"
            "    open(os.path.join(os.path.dirname(__file__), 'sleeper.pid'), 'w').write(str(os.getpid()))\n"
            "    time.sleep(600)\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/exits.py",
            "# zs.kind: filter\n# zs.name: Exits\nimport os\n"
            "def process(img):\n    os._exit(7)\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/fails.py",
            "# zs.kind: analysis\n# zs.name: Fails\n"
            "def analyze(img):\n    raise RuntimeError('nothing to measure')\n"));
        QVERIFY(PyBridgeTestHome::write(scripts + "/many.py",
            "# zs.kind: analysis\n# zs.name: Many\n"
            "def analyze(img):\n    return {'k%06d' % i: i for i in range(100000)}\n"));

        m_window = m_home->makeMainWindow();
        m_window->show();
        m_extension = m_home->loadExtension(QStringLiteral(ZS_PYBRIDGE_PLUGIN));
        QVERIFY2(m_extension, qPrintable(m_home->loader()->errorString()));
    }

    void cleanupTestCase()
    {
        if (m_extension)
            QVERIFY(m_extension->shutdown());
        // The interpreter is finalised: the console says so instead of running.
        if (auto *router = qobject_cast<ZScriptRuntimeRouter *>(ZScriptRuntime::globalInstance())) {
            QSignalSpy finished(router->interactive(), &ZScriptRuntime::runFinished);
            router->interactive()->push(QStringLiteral("1"));
            QVERIFY(finished.wait());
            QVERIFY(finished.at(0).at(1).value<ZScriptResult>().error.contains(QLatin1String("shut down")));
        }
        m_home.reset();
    }

    void pluginAnswersAsAnExtension()
    {
        const QJsonObject meta = m_home->loader()->metaData();
        QCOMPARE(meta.value(QLatin1String("IID")).toString(), QStringLiteral("extensions.ZPyBridgeExtension"));
        QCOMPARE(meta.value(QLatin1String("className")).toString(), QStringLiteral("ZPyBridgeExtension"));
        // Qt stores the JSON file named in Q_PLUGIN_METADATA under this key; an empty object means
        // the plug-in brings no such data.
        QVERIFY(meta.value(QLatin1String("MetaData")).toObject().isEmpty());
        QCOMPARE(m_extension->qt_metacast("zextension.extension/1.0"), static_cast<void *>(m_extension));
        QCOMPARE(m_extension->id(), QByteArray("pybridge"));
        QCOMPARE(m_extension->version(), ZVersion(0, 2, 0));
        QCOMPARE(m_extension->displayName(), QStringLiteral("Python Scripting"));
        QVERIFY(!m_extension->createSettingsWidget(nullptr));

        const QMetaObject *mo = m_extension->metaObject();
        QCOMPARE(mo->className(), "ZPyBridgeExtension");
        QCOMPARE(mo->superClass(), &ZExtension::staticMetaObject);
        // methodOffset() skips the inherited methods, so the difference counts what the class
        // itself adds. A further signal, slot or invokable method would change the 2, and the
        // checks below also fix their order.
        QCOMPARE(mo->methodCount() - mo->methodOffset(), 2);
        QCOMPARE(mo->method(mo->methodOffset()).name(), QByteArray("showDock"));
        QCOMPARE(mo->method(mo->methodOffset() + 1).name(), QByteArray("showConsole"));
        QCOMPARE(mo->method(mo->methodOffset()).parameterCount(), 0);
        // Equal when the class adds no property of its own.
        QCOMPARE(mo->propertyCount(), mo->propertyOffset());
    }

    // Both are public slots without arguments, in this order, and the class
    // adds no signal: a framework may connect to them by name.
    void showDockAndShowConsoleArePublicSlots_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("signature");
        QTest::newRow("showDock") << 0 << QByteArray("showDock()");
        QTest::newRow("showConsole") << 1 << QByteArray("showConsole()");
    }
    void showDockAndShowConsoleArePublicSlots()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, signature);
        const QMetaObject *mo = m_extension->metaObject();
        const QMetaMethod method = mo->method(mo->methodOffset() + index);
        QCOMPARE(method.methodSignature(), signature);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        QCOMPARE(method.access(), QMetaMethod::Public);
        QCOMPARE(method.returnType(), int(QMetaType::Void));
        QCOMPARE(mo->indexOfSlot(signature.constData()), mo->methodOffset() + index);
        QCOMPARE(mo->indexOfMethod(signature.constData()), mo->methodOffset() + index);
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
            QVERIFY(mo->method(i).methodType() != QMetaMethod::Signal);
        // A string-based connection, as menus are wired by name.
        QObject sender;
        QVERIFY(QObject::connect(&sender, SIGNAL(destroyed()), m_extension, ("1" + signature).constData()));
        QVERIFY(QObject::disconnect(&sender, SIGNAL(destroyed()), m_extension, ("1" + signature).constData()));
    }

    void settingsDeclaredOnceWithTheirDefaults()
    {
        int declared = 0;
        // Counts over the whole store, so a python/ key that is missing from the list above is
        // noticed as well. Each match adds 1.
        for (const Setting &s : SettingStore::Self()->settings())
            declared += s.key.startsWith(QLatin1String("python/"));
        QCOMPARE(declared, 10);
        for (const char *key : pythonKeys) {
            const Setting s = SettingStore::Self()->setting(QString::fromLatin1(key));
            QVERIFY2(s.defaultValue, key);
            QVERIFY(!s.flag);
        }
        SettingStore *store = SettingStore::Self();
        QCOMPARE(store->defaultValue(QStringLiteral("python/selected_env")), QVariant(QStringLiteral("bundled")));
        QCOMPARE(store->defaultValue(QStringLiteral("python/default_timeout_sec")), QVariant(30));
        QCOMPARE(store->defaultValue(QStringLiteral("python/shm_pool_cap_mib")), QVariant(256));
        QCOMPARE(store->defaultValue(QStringLiteral("python/scripts_dock_visible")), QVariant(false));
        // Compares the type, not the value: environments has to be a string and the editor
        // geometry a byte array, even when they are empty.
        QCOMPARE(store->defaultValue(QStringLiteral("python/environments")).metaType(), QMetaType::fromType<QString>());
        QCOMPARE(store->defaultValue(QStringLiteral("python/script_editor_geometry")).metaType(),
                 QMetaType::fromType<QByteArray>());
    }

    void initializeMakesHiddenDocksWithPlaceholders()
    {
        // Has to be announced before the call that prints it; the test also fails if the message
        // does not come.
        QTest::ignoreMessage(QtDebugMsg, "[python] scripting UI enabled");
        QVERIFY(m_extension->initialize());
        QCOMPARE(ZScriptRuntime::globalInstance(), m_extension->findChild<ZScriptRuntimeRouter *>());
        for (const char *name : {"PythonScriptsDock", "PythonConsoleDock"}) {
            ZDockWidget *d = dock(name);
            QVERIFY2(d, name);
            QVERIFY(d->isHidden());
            QVERIFY(d->autoFillBackground());
            QVERIFY(d->toggleViewAction()->isVisible());
            QVERIFY(d->widget());
            // Equal meta-objects mean exactly QWidget and no subclass with its own Q_OBJECT, so
            // the dock still holds its placeholder.
            QCOMPARE(d->widget()->metaObject(), &QWidget::staticMetaObject);
            QCOMPARE(d->widget()->minimumSize(), QSize(260, 180));
        }
        QCOMPARE(dock("PythonScriptsDock")->windowTitle(), QStringLiteral("Python Scripts"));
        QCOMPARE(m_window->dockWidgetArea(dock("PythonScriptsDock")), Qt::RightDockWidgetArea);
        QCOMPARE(m_window->dockWidgetArea(dock("PythonConsoleDock")), Qt::BottomDockWidgetArea);
        QVERIFY(!m_window->findChild<ZPythonScriptsWidget *>());
        QVERIFY(!m_window->findChild<ZPythonReplWidget *>());
    }

    void scriptsAreOfferedInTheFilterTree()
    {
        ZAvailableFiltersWidget *tree = m_window->availableFiltersWidget();
        QVERIFY(tree->hasDynamicFilterProvider());
        QStringList titles;
        for (ZElement *element : tree->dynamicFilters()->childElements())
            titles.append(QString::fromLatin1(element->metaObject()->className()) + ":" + element->title());
        titles.sort();
        // The module without a kind is no entry.
        QCOMPARE(titles, QStringList({"ZPythonAnalysisNode:Fails", "ZPythonAnalysisNode:Many",
                                      "ZPythonAnalysisNode:Mean", "ZPythonAnalysisNode:Size",
                                      "ZPythonFilter:Broken", "ZPythonFilter:Exits", "ZPythonFilter:Invert (NumPy)",
                                      "ZPythonFilter:Invert rows", "ZPythonFilter:Runaway",
                                      "ZPythonFilter:Sleeper"}));
        // A new script shows up once the registry rescans.
        QVERIFY(PyBridgeTestHome::write(ZPythonPaths::scriptsDirPath() + "/late.py",
                                        "# zs.kind: filter\n# zs.name: Late\ndef process(img):\n    pass\n"));
        QVERIFY(!available(QStringLiteral("Late")));
        m_extension->findChild<ZPythonScriptRegistry *>()->scanStatic();
        QVERIFY(available(QStringLiteral("Late")));
        QVERIFY(QFile::remove(ZPythonPaths::scriptsDirPath() + "/late.py"));
        m_extension->findChild<ZPythonScriptRegistry *>()->scanStatic();
        QVERIFY(!available(QStringLiteral("Late")));
    }

    void docksGetTheirContentOnceWhenFirstShown()
    {
        ZDockWidget *scripts = dock("PythonScriptsDock");
        // The QPointer turns null when the placeholder is deleted, which shows below that it was
        // replaced and not just hidden.
        QPointer<QWidget> placeholder = scripts->widget();
        scripts->show();
        // The content comes through the event loop, after the dock is shown.
        QTRY_VERIFY(qobject_cast<ZPythonScriptsWidget *>(scripts->widget()));
        QVERIFY(!placeholder);
        QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("python/scripts_dock_visible")), QVariant(true));
        QWidget *content = scripts->widget();
        scripts->hide();
        QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("python/scripts_dock_visible")), QVariant(false));
        QMetaObject::invokeMethod(m_extension, "showDock");
        QVERIFY(scripts->isVisible());
        // Lets the event loop run, since a second, unwanted filling of the dock would arrive
        // through it. The pointer and the count then show that the first content stayed.
        QTest::qWait(50);
        QCOMPARE(scripts->widget(), content);
        QCOMPARE(m_window->findChildren<ZPythonScriptsWidget *>().size(), 1);

        // Tabbed behind another dock it is still open, and stays so in the settings.
        ZDockWidget *consoleDock = dock("PythonConsoleDock");
        m_window->addDockWidget(Qt::RightDockWidgetArea, consoleDock);
        consoleDock->show();
        m_window->tabifyDockWidget(scripts, consoleDock);
        // Brings the console tab to the front, which leaves the scripts dock open but with an
        // empty visible region. The setting must follow the dock being open, not its being seen.
        consoleDock->raise();
        QTRY_VERIFY(qobject_cast<ZPythonReplWidget *>(consoleDock->widget()));
        QTRY_VERIFY(scripts->visibleRegion().isEmpty());
        QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("python/scripts_dock_visible")), QVariant(true));
        QCOMPARE(ZAbstractAppConfig::setting(QStringLiteral("python/console_dock_visible")), QVariant(true));
        // Returns the console to the bottom area, where initialize() had put it.
        m_window->addDockWidget(Qt::BottomDockWidgetArea, consoleDock);
    }

    void interpreterIsDebiansInsideThePlugin()
    {
        ZPythonReplWidget *repl = console();
        QVERIFY(repl);
        // The expected text starts with the echoed input. The version and the /usr prefix pin the
        // system's Python, not a virtual environment.
        QCOMPARE(consoleLine(repl, QStringLiteral("import sys; print(sys.version_info[:2], sys.prefix)")),
                 QStringLiteral(">>> import sys; print(sys.version_info[:2], sys.prefix)\n(3, 11) /usr"));
        // These modules with native code have to load inside the plug-in as well; isqrt(49) is 7.
        QVERIFY(consoleLine(repl, QStringLiteral("import math, _json, _ctypes, _socket; print(math.isqrt(49))"))
                        .endsWith(QLatin1String("\n7")));
    }

    void consoleRunsAMultiLineBlock()
    {
        ZPythonReplWidget *repl = console();
        QCOMPARE(consoleLine(repl, QStringLiteral("def twice(x):")), QStringLiteral(">>> def twice(x):"));
        QCOMPARE(repl->prompt(), QStringLiteral("..."));
        consoleLine(repl, QStringLiteral("    return 2 * x"));
        consoleLine(repl, QString());
        QCOMPARE(repl->prompt(), QStringLiteral(">>>"));
        QVERIFY(consoleLine(repl, QStringLiteral("print(twice(21))")).endsWith(QLatin1String("\n42")));
        QVERIFY(consoleLine(repl, QStringLiteral("1/0")).contains(QLatin1String("ZeroDivisionError")));
        QVERIFY(consoleLine(repl, QStringLiteral("twice(2)")).endsWith(QLatin1String("\n4")));
    }

    void filterScriptsChangeTheImage_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("memoryview rows") << QStringLiteral("Invert rows");
        QTest::newRow("numpy") << QStringLiteral("Invert (NumPy)");
    }
    void filterScriptsChangeTheImage()
    {
        QFETCH(QString, filter);
        ZDocumentWindow *window = openImage();
        ZDocument *document = window->document();
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(filter)));
        // Until the worker answers, the document shows the image it had.
        QVERIFY(document->filtersRunning());
        QCOMPARE(document->image(), gradient());
        QVERIFY(filtersDone(document));
        QCOMPARE(document->filterError(), QString());
        const QImage before = gradient();
        const QImage after = document->image().convertToFormat(QImage::Format_RGB888);
        QCOMPARE(after.size(), before.size());
        for (const QPoint p : {QPoint(0, 0), QPoint(13, 7), QPoint(63, 47)}) {
            const QRgb a = before.pixel(p), b = after.pixel(p);
            QCOMPARE(qRed(b), 255 - qRed(a));
            QCOMPARE(qGreen(b), 255 - qGreen(a));
            QCOMPARE(qBlue(b), 255 - qBlue(a));
        }
        // The source stays; the filter is in the document's tree.
        QCOMPARE(document->sourceImage(), before);
        QCOMPARE(m_window->filtersWidget()->tree()->topLevelItemCount(), 1);
        window->close();
    }

    void failingScriptsAreShownAndTheProgramGoesOn()
    {
        ZDocumentWindow *window = openImage();
        ZDocument *document = window->document();
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Broken"))));
        QVERIFY(filtersDone(document));
        QVERIFY(document->filterError().contains(QLatin1String("no pixels today")));
        QVERIFY(m_window->filtersWidget()->statusText().contains(QLatin1String("RuntimeError")));
        QCOMPARE(document->image(), gradient());

        // A loop that never ends (and prints all the time) is ended by the time-out.
        ZAbstractAppConfig::setSetting(QStringLiteral("python/default_timeout_sec"), 1);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Runaway"))));
        QVERIFY(filtersDone(document));
        QVERIFY(clock.elapsed() < 60000);
        QVERIFY2(document->filterError().contains(QLatin1String("was stopped")), qPrintable(document->filterError()));
        QVERIFY(document->filterError().size() < 4096);
        ZAbstractAppConfig::setSetting(QStringLiteral("python/default_timeout_sec"), 30);
        ZPythonReplWidget *repl = console();
        QVERIFY(consoleLine(repl, QStringLiteral("print(6 * 7)")).endsWith(QLatin1String("\n42")));
        window->close();

        // A worker that dies says so in the Filters dock; the next run gets a new one.
        ZDocumentWindow *next = openImage();
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Exits"))));
        QVERIFY(filtersDone(next->document()));
        QVERIFY2(m_window->filtersWidget()->statusText().startsWith(
                         QLatin1String("Exits: The Python worker exited with code 7 while running Exits")),
                 qPrintable(m_window->filtersWidget()->statusText()));
        QCOMPARE(next->document()->image(), gradient());
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Invert rows"))));
        QVERIFY(filtersDone(next->document()));
        QCOMPARE(qRed(next->document()->image().pixel(0, 0)), 255);
        next->close();
    }

    void analysisRequestsRunTheNodeAskedFor()
    {
        ZDocumentWindow *window = openImage();
        ZDocument *document = window->document();
        auto *scripts = qobject_cast<ZPythonScriptsWidget *>(dock("PythonScriptsDock")->widget());
        QVERIFY(scripts->selectScript("size.py"));
        scripts->hide();
        dock("PythonScriptsDock")->hide();

        ZFiltersWidget *filters = m_window->filtersWidget();
        QObject notANode;
        Q_EMIT filters->runAnalysisRequested(&notANode);
        QVERIFY(document->analysisResults().isEmpty());

        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Mean"))));
        auto *node = qobject_cast<ZPythonAnalysisNode *>(document->filterGroup()->filters().value(0));
        QVERIFY(node);
        QCOMPARE(document->image(), gradient());
        filters->tree()->setCurrentItem(filters->tree()->topLevelItem(0));
        filters->runSelected();
        QVERIFY(document->analysisResults().isEmpty()); // the result comes later
        QTRY_VERIFY_WITH_TIMEOUT(!document->analysisResults().isEmpty(), 60000);
        const QVariantMap results = document->analysisResults();
        QCOMPARE(results.keys(), QStringList({"Mean"}));
        QVERIFY(results.value("Mean").toMap().value("mean").toDouble() > 0);
        QVERIFY(dock("PythonScriptsDock")->isHidden());
        QVERIFY(filters->statusText().contains(QLatin1String("Mean: {\"mean\"")));
        window->close();
    }

    // The pid of the worker that runs the sleeping filter, once it runs.
    qint64 sleeperPid()
    {
        const QString file = ZPythonPaths::scriptsDirPath() + QStringLiteral("/sleeper.pid");
        if (!QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 60000))
            return 0;
        QFile f(file);
        const qint64 pid = f.open(QIODevice::ReadOnly) ? f.readAll().toLongLong() : 0;
        f.close();
        QFile::remove(file);
        return pid;
    }
    static bool processRuns(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
    }

    void theDockShowsARunAndCancelsIt()
    {
        ZDocumentWindow *window = openImage();
        ZDocument *document = window->document();
        ZFiltersWidget *filters = m_window->filtersWidget();
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Sleeper"))));
        // The window goes on (this wait spins its event loop) while the
        // script sleeps in its worker; the dock says what runs.
        const qint64 worker = sleeperPid();
        QVERIFY(processRuns(worker));
        QVERIFY(document->filtersRunning());
        QCOMPARE(filters->runningText(), QStringLiteral("Running: Filters"));
        auto *cancel = filters->findChild<QPushButton *>(QStringLiteral("CancelRunButton"));
        QVERIFY(cancel && cancel->isVisibleTo(filters));
        QCOMPARE(document->image(), gradient());
        cancel->click();
        QVERIFY(!document->filtersRunning());
        QVERIFY2(document->filterError().startsWith(QLatin1String("Cancelled")), qPrintable(document->filterError()));
        QCOMPARE(document->image(), gradient());
        QCOMPARE(filters->runningText(), QString());
        QVERIFY(!cancel->isVisibleTo(filters));
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(worker), 30000);
        window->close();
    }

    void closingADocumentCancelsItsRuns()
    {
        ZDocumentWindow *first = openImage();
        QPointer<ZDocumentWindow> guard(first);
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Sleeper"))));
        const qint64 worker = sleeperPid();
        QVERIFY(processRuns(worker));
        first->close();
        QTRY_VERIFY(!guard);
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(worker), 30000);
        // The next document's filter runs at once, in a new worker.
        ZDocumentWindow *second = openImage();
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Invert (NumPy)"))));
        QVERIFY(filtersDone(second->document()));
        QCOMPARE(second->document()->filterError(), QString());
        QCOMPARE(qRed(second->document()->image().pixel(0, 0)), 255);
        second->close();
    }

    void analysesReportToTheFiltersDock()
    {
        ZDocumentWindow *window = openImage();
        ZDocument *document = window->document();
        ZFiltersWidget *filters = m_window->filtersWidget();
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Fails"))));
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Many"))));
        // A failed run says so where it was asked for, not only in the scripts dock.
        filters->tree()->setCurrentItem(filters->tree()->topLevelItem(0));
        filters->runSelected();
        QTRY_VERIFY_WITH_TIMEOUT(filters->statusText().contains(QLatin1String("Fails failed:")), 60000);
        QVERIFY2(filters->statusText().contains(QLatin1String("RuntimeError: nothing to measure")),
                 qPrintable(filters->statusText()));
        QCOMPARE(document->analysisErrors().keys(), QStringList({"Fails"}));
        // 100,000 values: the dock shows the first 1,000 and how many more.
        filters->tree()->setCurrentItem(filters->tree()->topLevelItem(1));
        filters->runSelected();
        QTRY_VERIFY_WITH_TIMEOUT(document->analysisResults().contains(QStringLiteral("Many")), 60000);
        QCOMPARE(document->analysisResults().value(QStringLiteral("Many")).toMap().size(), 100000);
        const QString status = filters->statusText();
        QVERIFY(status.contains(QLatin1String("\"k000999\":999} and 99000 more")));
        QVERIFY(!status.contains(QLatin1String("k001000")));
        window->close();
    }

    void aUserRunsAFilterAndTheConsole()
    {
        // What a user sees: the image inverted by a script filter, the
        // scripts dock, and the console with a short session.
        ZDocumentWindow *window = openImage();
        window->resize(420, 360);
        QVERIFY(m_window->availableFiltersWidget()->addToActiveDocument(available(QStringLiteral("Invert (NumPy)"))));
        QMetaObject::invokeMethod(m_extension, "showDock");
        ZPythonReplWidget *repl = console();
        repl->enterLine(QStringLiteral("import numpy; print(numpy.__version__ >= '1.20')"));
        repl->enterLine(QStringLiteral("sum(range(10))"));
        QTRY_VERIFY_WITH_TIMEOUT(!repl->isBusy(), 60000);
        QVERIFY(filtersDone(window->document()));
        QVERIFY(repl->transcript().contains(QLatin1String("True")));
        QVERIFY(repl->transcript().contains(QLatin1String("45")));
        const QString shot = qEnvironmentVariable("ZS_PYBRIDGE_SCREENSHOT");
        if (!shot.isEmpty())
            QVERIFY(m_window->grab().save(shot));
        window->close();
    }

    void closingAWindowReleasesTheDocument()
    {
        ZDocumentWindow *window = openImage();
        QPointer<ZDocumentWindow> guard(window);
        window->close();
        // The window may be deleted through the event loop after close() returns, so the check is
        // repeated until the guard turns null.
        QTRY_VERIFY(!guard);
        ZPythonReplWidget *repl = console();
        QVERIFY(consoleLine(repl, QStringLiteral("print('still here')")).endsWith(QLatin1String("still here")));
    }

    // A menu entry connected by name shows its dock.
    void menuEntriesConnectedByNameShowTheDocks()
    {
        ZDockWidget *scripts = dock("PythonScriptsDock");
        ZDockWidget *consoleDock = dock("PythonConsoleDock");
        scripts->hide();
        consoleDock->hide();
        QAction showScripts(QStringLiteral("Python Scripts"));
        QAction showConsole(QStringLiteral("Python Console"));
        QVERIFY(QObject::connect(&showScripts, SIGNAL(triggered()), m_extension, SLOT(showDock())));
        QVERIFY(QObject::connect(&showConsole, SIGNAL(triggered()), m_extension, SLOT(showConsole())));
        showScripts.trigger();
        QVERIFY(scripts->isVisible());
        QVERIFY(!consoleDock->isVisible());
        showConsole.trigger();
        QVERIFY(consoleDock->isVisible());
    }
};

// Creates the QApplication that the widgets need before the first slot runs. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_PyBridgeExtension)
#include "tst_extension.moc"
