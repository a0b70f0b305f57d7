#include "PyBridgeTestHome.h"
#include "ZPythonPortabilityController.h"

#include <ZDocument.h>
#include <ZDocumentArea.h>
#include <ZDocumentWindow.h>
#include <ZFilterGroup.h>
#include <ZPythonEmbeddedScriptsDialog.h>
#include <ZPythonEnvironmentRegistry.h>
#include <ZPythonFilter.h>
#include <ZPythonPaths.h>
#include <ZPythonRequirementsDialog.h>
#include <ZPythonScriptInstallBanner.h>
#include <ZPythonScriptRegistry.h>

#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

using Embed = ZPythonScriptEmbed::EmbeddedScript;

// The handler is a plain function and cannot carry an object, so the log to fill is reached
// through this pointer. It is set from initTestCase to cleanupTestCase; while it is null, messages
// are dropped.
QStringList *capturedLog = nullptr;
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (capturedLog)
        capturedLog->append(message);
}

// Builds a minimal script with header lines for its kind, name and packages. filterSource("a",
// "numpy") gives the kind line, "# zs.name: a", "# zs.requires: numpy" and an empty process
// function; without the second argument the third line is left out.
QByteArray filterSource(const QByteArray &name, const QByteArray &requires = QByteArray())
{
    QByteArray s = "# zs.kind: filter\n# zs.name: " + name + "\n";
    if (!requires.isEmpty())
        s += "# zs.requires: " + requires + "\n";
    return s + "def process(img):\n    pass\n";
}

} // namespace

class tst_PortabilityController : public QObject
{
    Q_OBJECT

    std::unique_ptr<PyBridgeTestHome> m_home;
    MainWindow *m_window = nullptr;
    ZPythonScriptRegistry *m_scripts = nullptr;
    ZPythonEnvironmentRegistry *m_environments = nullptr;
    ZPythonPortabilityController *m_controller = nullptr;
    QStringList m_log;

    QString scriptsDir() const { return ZPythonPaths::scriptsDirPath(); }
    QString logText() const { return m_log.join(QLatin1Char('\n')); }
    int logCount(const QString &part) const
    {
        int n = 0;
        for (const QString &line : m_log)
            n += line.contains(part);
        return n;
    }

    // A document carrying the scripts, with a script filter for each id in filterIds.
    ZDocumentWindow *open(const QList<Embed> &embeds, const QList<QByteArray> &filterIds = {})
    {
        // The path supplies the name doc.png that the log lines quote; the image itself is made in
        // memory. The embeds go in before openDocument, because the check made on opening reads
        // them.
        auto document = std::make_unique<ZDocument>(QImage(16, 16, QImage::Format_RGB888), QStringLiteral("/x/doc.png"));
        document->setMetaInfo(ZPythonScriptEmbed::writeEmbeds(QJsonDocument(QJsonObject()), embeds).object());
        if (!filterIds.isEmpty()) {
            auto *group = new ZFilterGroup;
            for (const QByteArray &id : filterIds) {
                ZScriptSpec spec;
                spec.kind = ZScriptSpec::Filter;
                spec.id = id;
                spec.name = QString::fromUtf8(id);
                // The filter points to where its script would lie in the scripts folder, whether
                // or not that file exists, so a document can refer to a script that is missing
                // here.
                spec.path = QDir(scriptsDir()).filePath(QString::fromUtf8(id));
                new ZPythonFilter(spec, nullptr, group);
            }
            document->setFilter(group);
        }
        return m_window->documentArea()->openDocument(std::move(document));
    }
    static QStringList embedIds(const ZDocument *document)
    {
        QStringList ids;
        for (const Embed &e : ZPythonScriptEmbed::readEmbeds(QJsonDocument(document->metaInfo())))
            ids.append(QString::fromUtf8(e.id));
        ids.sort();
        return ids;
    }
    QList<ZPythonScriptInstallBanner *> banners(ZDocumentWindow *window) const
    {
        QList<ZPythonScriptInstallBanner *> result;
        for (ZPythonScriptInstallBanner *b : window->findChildren<ZPythonScriptInstallBanner *>())
            result.append(b);
        return result;
    }
    void makeController(bool hideUi)
    {
        // The old controller must go first, or two would respond to the same windows and double
        // the log lines. On the first call the pointer is null and delete does nothing.
        delete m_controller;
        m_controller = new ZPythonPortabilityController(m_scripts, m_environments, hideUi, this);
    }
    void activate(ZDocumentWindow *window)
    {
        // Clearing the active window first makes the next call a real change even if the window
        // was already active, so the controller's check on activation runs.
        m_window->documentArea()->setActiveSubWindow(nullptr);
        m_window->documentArea()->setActiveSubWindow(window);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<PyBridgeTestHome>();
        m_window = m_home->makeMainWindow();
        m_window->show();
        m_scripts = new ZPythonScriptRegistry(nullptr, this);
        m_environments = new ZPythonEnvironmentRegistry(this);
        capturedLog = &m_log;
        qInstallMessageHandler(capture);
    }
    void cleanupTestCase()
    {
        // The handler goes before the pointer it uses, and both before the home, so that messages
        // from the final teardown are not recorded.
        qInstallMessageHandler(nullptr);
        capturedLog = nullptr;
        ZPythonEmbeddedScriptsDialog::setResponder({});
        ZPythonRequirementsDialog::setResponder({});
        m_home.reset();
    }
    void init()
    {
        m_window->documentArea()->closeAllSubWindows();
        // Carries out pending deleteLater calls now, so that no window or banner of the previous
        // test is left when the folder is emptied and a new controller starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(scriptsDir()).removeRecursively();
        QDir().mkpath(scriptsDir());
        makeController(false);
        m_log.clear();
    }

    void bannerForMissingScripts_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("embedded");
        QTest::addColumn<bool>("hideUi");
        QTest::addColumn<int>("banner"); // the count it shows, 0 for none
        QTest::newRow("all installed") << QStringList{"a.py", "sub/b.py"} << QStringList{"a.py", "sub/b.py"} << false << 0;
        QTest::newRow("two missing") << QStringList{"a.py"} << QStringList{"a.py", "b.py", "c.py"} << false << 2;
        QTest::newRow("hidden mode") << QStringList() << QStringList{"a.py"} << true << 0;
        QTest::newRow("none embedded") << QStringList{"a.py"} << QStringList() << false << 0;
    }
    void bannerForMissingScripts()
    {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, embedded);
        QFETCH(bool, hideUi);
        QFETCH(int, banner);
        makeController(hideUi);
        // The installed files carry the name x while the embeds carry their own id as name: a
        // script counts as present by its id, even if the sources differ.
        for (const QString &id : installed)
            QVERIFY(PyBridgeTestHome::write(scriptsDir() + "/" + id, filterSource("x")));
        QList<Embed> embeds;
        for (const QString &id : embedded)
            embeds.append({id.toUtf8(), filterSource(id.toUtf8()), {}});
        ZDocumentWindow *window = open(embeds);
        int missing = 0;
        for (const QString &id : embedded)
            missing += !installed.contains(id);
        // For the row "two missing" this gives embedded: 3 missing: 2, since a.py is installed and
        // b.py and c.py are not. The line is expected in every row, also with no embeds (0 and 0)
        // and in hidden mode (1 and 1), where only the banner is held back.
        const QString line = QStringLiteral("[python] portability check: \"doc.png\" embedded: %1 missing: %2")
                                     .arg(embedded.size()).arg(missing);
        QVERIFY2(m_log.contains(line), qPrintable(logText()));
        const QList<ZPythonScriptInstallBanner *> shown = banners(window);
        QCOMPARE(shown.size(), banner ? 1 : 0);
        if (banner) {
            QCOMPARE(shown.first()->missingCount(), banner);
            // Row 0 of the window's grid, above the view, across the grid.
            auto *grid = qobject_cast<QGridLayout *>(window->widget()->layout());
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(grid->indexOf(shown.first()), &row, &column, &rowSpan, &columnSpan);
            QCOMPARE(QList<int>({row, column, rowSpan}), QList<int>({0, 0, 1}));
            QCOMPARE(columnSpan, qMax(1, grid->columnCount()));
        }
    }

    void oneBannerPerWindowAndBackAfterDismissal()
    {
        ZDocumentWindow *first = open({{"gone.py", filterSource("gone"), {}}});
        ZDocumentWindow *second = open({});
        activate(first);
        activate(second);
        activate(first);
        QCOMPARE(banners(first).size(), 1);
        QCOMPARE(logCount("missing: 1"), 4); // opened, activated, and twice again

        // Dismissal lasts only until the next activation: the banner goes away through the event
        // loop, and coming back to the window with the script still missing shows it again.
        Q_EMIT banners(first).first()->dismissed();
        QTRY_COMPARE(banners(first).size(), 0);
        activate(second);
        activate(first);
        QCOMPARE(banners(first).size(), 1);
    }

    // The window opens without embeds, so no banner exists when its content is replaced by a
    // widget with a QVBoxLayout. The embeds are added afterwards and activation starts the check,
    // which must log that it skipped the banner, since row 0 of a grid is not there to take it.
    void unexpectedWindowLayoutSkipsTheBanner()
    {
        ZDocumentWindow *window = open({});
        auto *content = new QWidget;
        new QVBoxLayout(content);
        QWidget *old = window->widget();
        window->setWidget(content);
        old->setParent(content); // the view stays, out of sight
        old->hide();
        auto embeds = QList<Embed>{{"gone.py", filterSource("gone"), {}}};
        window->document()->setMetaInfo(
            ZPythonScriptEmbed::writeEmbeds(QJsonDocument(QJsonObject()), embeds).object());
        m_log.clear();
        activate(window);
        QVERIFY2(m_log.contains("[python] install banner skipped: unexpected window layout"), qPrintable(logText()));
        QVERIFY(!window->findChild<ZPythonScriptInstallBanner *>());
    }

    void aBurstOfChangesIsCheckedOnce()
    {
        ZDocumentWindow *window = open({{"gone.py", filterSource("gone"), {}}}, {"gone.py"});
        ZDocument *document = window->document();
        Q_EMIT banners(window).first()->dismissed();
        m_log.clear();
        for (int i = 0; i < 10; ++i) {
            // Setting the same filter again serves as the change. Ten of them 20 ms apart take
            // about 200 ms, and the half second counts from the last one, so no refresh has run
            // when the loop ends.
            document->setFilter(document->filter());
            QTest::qWait(20);
        }
        // Not before the half second after the last change has passed...
        QCOMPARE(logCount("portability check (refresh):"), 0);
        // ...and then once.
        QTRY_COMPARE_WITH_TIMEOUT(logCount("portability check (refresh):"), 1, 10000);
        // Longer than the half second, so a second refresh still pending would show up here.
        QTest::qWait(700);
        QCOMPARE(logCount("portability check (refresh):"), 1);
        QVERIFY(m_log.contains("[python] portability check (refresh): \"doc.png\" missing: 1"));
        QTRY_COMPARE(banners(window).size(), 1);
        // The refresh found the embeds in line with the filters: no change, no new check.
        QTest::qWait(700);
        QCOMPARE(logCount("portability check (refresh):"), 1);
    }

    void reviewInstallRepointAndGate()
    {
        QVERIFY(PyBridgeTestHome::write(scriptsDir() + "/keep.py", filterSource("keep")));
        const Embed inv{"inv.py", filterSource("Embedded invert", "zsnothere"), {}};
        const Embed other{"tools/other.py", filterSource("Other"), {}};
        ZDocumentWindow *window = open({inv, other}, {"inv.py", "keep.py"});
        ZDocument *document = window->document();
        QCOMPARE(banners(window).first()->missingCount(), 2);

        QStringList shownSources;
        ZPythonEmbeddedScriptsDialog::setResponder([&](ZPythonEmbeddedScriptsDialog *dialog) {
            for (int i = 0; i < dialog->count(); ++i) {
                if (i > 0) {
                    // Nothing can be ticked before its source was shown.
                    dialog->setChecked(i, true);
                    if (dialog->isChecked(i))
                        return false;
                }
                dialog->setCurrent(i);
                shownSources.append(dialog->shownSource());
                dialog->setChecked(i, true);
            }
            // Meanwhile another script of the same name appears here: the
            // document's goes in beside it.
            PyBridgeTestHome::write(scriptsDir() + "/inv.py", filterSource("local"));
            return true;
        });
        QList<ZPythonRequirementsDialog::State> requirementStates;
        QStringList requirementMessages;
        ZPythonRequirementsDialog::setResponder([&](ZPythonRequirementsDialog *dialog) {
            requirementStates.append(dialog->state());
            requirementMessages.append(dialog->message());
            return false;
        });
        QSignalSpy filterChanges(document, &ZDocument::filterModified);
        Q_EMIT banners(window).first()->reviewRequested();
        QCOMPARE(shownSources, QStringList({QString::fromUtf8(inv.source), QString::fromUtf8(other.source)}));

        QFile renamed(scriptsDir() + "/inv~2.py");
        QVERIFY(renamed.open(QIODevice::ReadOnly));
        QCOMPARE(renamed.readAll(), inv.source);
        QVERIFY(QFileInfo::exists(scriptsDir() + "/tools/other.py"));
        QCOMPARE(filterChanges.size(), 1);
        const QList<ZFilter *> filters = document->filterGroup()->filters();
        auto *first = qobject_cast<ZPythonFilter *>(filters.value(0));
        auto *second = qobject_cast<ZPythonFilter *>(filters.value(1));
        QVERIFY(first && second);
        QCOMPARE(first->storedScriptId(), QByteArray("inv~2.py"));
        QCOMPARE(first->spec().path, QDir(scriptsDir()).filePath("inv~2.py"));
        QCOMPARE(first->spec().name, QStringLiteral("Embedded invert"));
        QCOMPARE(second->storedScriptId(), QByteArray("keep.py"));
        QTRY_COMPARE(banners(window).size(), 0);

        // The script needs a package the bundled environment lacks; it is not changed.
        QTRY_COMPARE(requirementStates.size(), 1);
        QCOMPARE(requirementStates.first(), ZPythonRequirementsDialog::Refused);
        QVERIFY(requirementMessages.first().contains(QLatin1String("virtual environment")));
        QCOMPARE(ZPythonRequirementsDialog::pipRunCount(), 0);

        // The embeds follow the filters once the check has run: the old id
        // is gone, so no banner comes back.
        QTRY_COMPARE_WITH_TIMEOUT(embedIds(document), QStringList({"inv~2.py", "keep.py", "tools/other.py"}), 10000);
        QTest::qWait(700);
        QCOMPARE(logCount("portability check (refresh):"), 0);
        QCOMPARE(banners(window).size(), 0);
    }

    void installWithoutRenameLeavesTheFilters()
    {
        ZPythonEmbeddedScriptsDialog::setResponder([](ZPythonEmbeddedScriptsDialog *dialog) {
            dialog->setCurrent(0);
            dialog->setChecked(0, true);
            return true;
        });
        ZDocumentWindow *window = open({{"a.py", filterSource("a"), {}}}, {"a.py"});
        QSignalSpy filterChanges(window->document(), &ZDocument::filterModified);
        Q_EMIT banners(window).first()->reviewRequested();
        QVERIFY(QFileInfo::exists(scriptsDir() + "/a.py"));
        // The script keeps its id a.py, so the filter already points to the right file and the
        // document must not report a change.
        QCOMPARE(filterChanges.size(), 0);
        QTRY_COMPARE(banners(window).size(), 0);
    }

    void failuresAreLoggedAndTheRestInstalled()
    {
        ZPythonEmbeddedScriptsDialog::setResponder([](ZPythonEmbeddedScriptsDialog *dialog) {
            for (int i = 0; i < dialog->count(); ++i) {
                dialog->setCurrent(i);
                dialog->setChecked(i, true);
            }
            return true;
        });
        // The id ../evil.py leads out of the scripts folder. Installing it must fail with one log
        // line without holding up good.py, and the banner goes even so.
        ZDocumentWindow *window = open({{"../evil.py", "import os\n", {}}, {"good.py", filterSource("good"), {}}});
        QCOMPARE(banners(window).first()->missingCount(), 2);
        Q_EMIT banners(window).first()->reviewRequested();
        QCOMPARE(logCount("[python] embedded script install failed:"), 1);
        QVERIFY(logText().contains("[python] embedded script install failed: \"../evil.py: "));
        QVERIFY(QFileInfo::exists(scriptsDir() + "/good.py"));
        QVERIFY(!QFileInfo::exists(scriptsDir() + "/../evil.py"));
        QTRY_COMPARE(banners(window).size(), 0);
    }

    void cancelledReviewChangesNothing_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled") << false;
        QTest::newRow("nothing ticked") << true;
    }
    void cancelledReviewChangesNothing()
    {
        QFETCH(bool, accept);
        // Two ways to end with nothing installed: false cancels the dialog, true accepts it with
        // the source shown but no script ticked. In both the banner stays, since a.py is still
        // missing.
        ZPythonEmbeddedScriptsDialog::setResponder([accept](ZPythonEmbeddedScriptsDialog *dialog) {
            dialog->setCurrent(0);
            return accept;
        });
        ZDocumentWindow *window = open({{"a.py", filterSource("a"), {}}});
        Q_EMIT banners(window).first()->reviewRequested();
        QTest::qWait(50);
        QCOMPARE(banners(window).size(), 1);
        QVERIFY(QDir(scriptsDir()).entryList(QDir::Files).isEmpty());
    }

    void closingTheWindowEndsTheChain()
    {
        ZPythonEmbeddedScriptsDialog::setResponder([](ZPythonEmbeddedScriptsDialog *dialog) {
            for (int i = 0; i < dialog->count(); ++i) {
                dialog->setCurrent(i);
                dialog->setChecked(i, true);
            }
            return true;
        });
        int asked = 0;
        ZPythonRequirementsDialog::setResponder([&](ZPythonRequirementsDialog *) {
            ++asked;
            return false;
        });
        ZDocumentWindow *window = open({{"a.py", filterSource("a", "numpy"), {}}, {"b.py", filterSource("b", "scipy"), {}}});
        QPointer<ZDocumentWindow> guard(window);
        Q_EMIT banners(window).first()->reviewRequested();
        window->close();
        QTRY_VERIFY(!guard);
        QTest::qWait(200);
        QVERIFY(asked <= 1);
        // The first script's packages are looked at through the event loop,
        // after the close: not even its question comes.
        QVERIFY2(!logText().contains("[python] requirements for"), qPrintable(logText()));
    }
};

QTEST_MAIN(tst_PortabilityController)
#include "tst_portability.moc"
