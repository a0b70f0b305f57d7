#include "ZPythonPortabilityController.h"

#include <ZApplicationDispatcher.h>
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

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtWidgets/QGridLayout>

namespace {
// Quiet time after the last change to a document before it is checked again.
constexpr int checkDelayMs = 500;

// Null when there is no dispatcher, so callers have to test the result.
ZDocumentArea *documentArea()
{
    ZApplicationDispatcher *dispatcher = zAD();
    return dispatcher ? dispatcher->documentArea() : nullptr;
}
} // namespace

ZPythonPortabilityController::ZPythonPortabilityController(ZPythonScriptRegistry *scriptRegistry,
                                                           ZPythonEnvironmentRegistry *environmentRegistry,
                                                           bool hideUi, QObject *parent)
    : QObject(parent), scriptRegistry(scriptRegistry), environmentRegistry(environmentRegistry), hideUi(hideUi)
{
    ZDocumentArea *area = documentArea();
    qDebug() << "[python] portability controller ready, document area:" << area;
    if (area) {
        connect(area, &ZDocumentArea::documentWindowOpened, this, &ZPythonPortabilityController::checkDocumentWindow);
        connect(area, &ZDocumentArea::documentWindowActivated, this,
                &ZPythonPortabilityController::checkDocumentWindow);
        // A closed window lingers until its deferred delete: nothing more is
        // asked for it from the moment it closes.
        connect(area, &ZDocumentArea::documentWindowClosed, this, [this](ZDocumentWindow *window) {
            closedWindows.insert(window);
            connect(window, &QObject::destroyed, this, [this, window] { closedWindows.remove(window); });
        });
    }
}

// The timers are children of the controller and go with it; the banners are children of the
// windows' content widgets and do not.
ZPythonPortabilityController::~ZPythonPortabilityController() = default;

void ZPythonPortabilityController::checkDocumentWindow(ZDocumentWindow *window)
{
    ZDocument *document = window ? window->document() : nullptr;
    if (!document)
        return;
    // This slot runs on every activation, so the set keeps a document from being connected a
    // second time, which would multiply the scheduled checks.
    if (!trackedDocuments.contains(document)) {
        trackedDocuments.insert(document);
        // The captured pointer serves only as a key here. Dropping it matters because a new
        // document could get the same address and would then pass for one that is already
        // connected.
        connect(document, &QObject::destroyed, this, [this, document] {
            trackedDocuments.remove(document);
            if (QTimer *timer = checkTimers.take(document))
                timer->deleteLater();
        });
        QPointer<ZDocument> weak(document);
        connect(document, &ZDocument::filterModified, this, [this, weak] {
            if (weak)
                scheduleCheck(weak);
        });
        connect(document, &ZDocument::metaInfoChanged, this, [this, weak] {
            if (weak)
                scheduleCheck(weak);
        });
    }
    const QList<EmbeddedScript> embedded = ZPythonScriptEmbed::readEmbeds(QJsonDocument(document->metaInfo()));
    const QList<EmbeddedScript> missing = findMissingScripts(document);
    qDebug() << "[python] portability check:" << document->name() << "embedded:" << embedded.size()
             << "missing:" << missing.size();
    if (!missing.isEmpty())
        showInstallBanner(window, int(missing.size()));
}

// A script counts as missing when the scripts folder has no file named after its id. The contents
// are not compared, so a file of the same name with other code counts as present.
QList<ZPythonPortabilityController::EmbeddedScript>
ZPythonPortabilityController::findMissingScripts(const ZDocument *document) const
{
    if (!document)
        return {};
    const QDir folder(ZPythonPaths::scriptsDirPath());
    QList<EmbeddedScript> missing;
    for (const EmbeddedScript &script : ZPythonScriptEmbed::readEmbeds(QJsonDocument(document->metaInfo()))) {
        if (!QFileInfo::exists(folder.filePath(QString::fromUtf8(script.id))))
            missing.append(script);
    }
    return missing;
}

void ZPythonPortabilityController::showInstallBanner(ZDocumentWindow *window, int count)
{
    if (!window)
        return;
    // One banner per window: a later check leaves the visible one and its count alone. A null
    // QPointer, left by a banner deleted elsewhere, counts as no banner, and the insert below
    // replaces it.
    if (banners.value(window))
        return;
    if (hideUi)
        return;
    // The banner needs the grid layout of the window's content; with any other layout the offer is
    // dropped and only logged.
    QWidget *content = window->widget();
    auto *grid = content ? qobject_cast<QGridLayout *>(content->layout()) : nullptr;
    if (!grid) {
        qDebug() << "[python] install banner skipped: unexpected window layout";
        return;
    }
    auto *banner = new ZPythonScriptInstallBanner(count, content);
    grid->addWidget(banner, 0, 0, 1, qMax(1, grid->columnCount()), Qt::Alignment());
    banners.insert(window, banner);
    connect(window, &QObject::destroyed, this, [this, window] { banners.remove(window); });
    connect(banner, &ZPythonScriptInstallBanner::dismissed, this, [this, window] { removeBanner(window); });
    connect(banner, &ZPythonScriptInstallBanner::reviewRequested, this,
            [this, window] { installEmbeddedScripts(window); });
}

// Each call restarts the document's single-shot timer, so a burst of changes ends in one check.
// Changes at 0, 300 and 600 ms lead to a single refresh at about 1100 ms.
void ZPythonPortabilityController::scheduleCheck(ZDocument *document)
{
    if (!document)
        return;
    QTimer *timer = checkTimers.value(document);
    if (!timer) {
        timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(checkDelayMs);
        // The timer may fire for a document that is gone; the QPointer is then null and
        // refreshDocument() returns at once.
        QPointer<ZDocument> weak(document);
        connect(timer, &QTimer::timeout, this, [this, weak] { refreshDocument(weak); });
        checkTimers.insert(document, timer);
    }
    timer->start();
}

void ZPythonPortabilityController::refreshDocument(ZDocument *document)
{
    if (!document)
        return;
    // The embeds are refreshed first, because findMissingScripts() reads them from the document's
    // metadata.
    ZPythonScriptEmbed::refreshDocumentEmbeds(document);
    const QList<EmbeddedScript> missing = findMissingScripts(document);
    if (missing.isEmpty())
        return;
    ZDocumentArea *area = documentArea();
    ZDocumentWindow *window = area ? area->findWindow(document) : nullptr;
    if (!window)
        return;
    qDebug() << "[python] portability check (refresh):" << document->name() << "missing:" << missing.size();
    showInstallBanner(window, int(missing.size()));
}

void ZPythonPortabilityController::removeBanner(ZDocumentWindow *window)
{
    // Taking the entry out first lets a later check show a new banner. The banner is deleted
    // later, not here, because this also runs from the banner's own signals, while it is still the
    // sender.
    const QPointer<ZPythonScriptInstallBanner> banner = banners.take(window);
    if (banner)
        banner->deleteLater();
}

void ZPythonPortabilityController::installEmbeddedScripts(ZDocumentWindow *window)
{
    if (!window)
        return;
    // The review runs an event loop of its own: the window may go meanwhile.
    const QPointer<ZDocumentWindow> guard(window);
    const QPointer<ZDocument> document(window->document());
    // Looked up anew, since scripts may have arrived in the folder after the banner was shown. A
    // null document yields an empty list too.
    const QList<EmbeddedScript> missing = findMissingScripts(document);
    if (missing.isEmpty()) {
        removeBanner(window);
        return;
    }
    const QList<EmbeddedScript> selected = ZPythonEmbeddedScriptsDialog::reviewAndSelect(missing, window);
    // Nothing selected leaves the banner in place, so the user can start the review again.
    if (selected.isEmpty())
        return;

    QList<QByteArray> installed;
    // Maps embedded ids to installed ids where the two differ: "blur.py" installed as "blur-2.py"
    // gives one entry, an unchanged id gives none.
    QHash<QByteArray, QByteArray> renamed;
    QStringList failures;
    for (const EmbeddedScript &script : selected) {
        QByteArray installedId;
        QString error;
        // A failed script does not stop the others. If all of them fail, the method ends below
        // with the banner still showing.
        if (ZPythonScriptEmbed::install(script, installedId, error) == ZPythonScriptEmbed::Failed) {
            failures.append(QStringLiteral("%1: %2").arg(QString::fromUtf8(script.id), error));
            continue;
        }
        installed.append(installedId);
        if (installedId != script.id)
            renamed.insert(script.id, installedId);
    }
    for (const QString &failure : std::as_const(failures))
        qDebug() << "[python] embedded script install failed:" << failure;
    if (installed.isEmpty())
        return;

    // Has to come before repointFilters(), which asks the registry for the specs of the new ids.
    if (scriptRegistry)
        scriptRegistry->scanStatic();
    if (!renamed.isEmpty())
        repointFilters(document, renamed);
    // Once the window is gone, its address may still be used as a key but not be dereferenced.
    if (guard)
        removeBanner(guard);
    else
        banners.remove(window);
    // Scripts that failed or were not selected are still missing, so this check can bring the
    // banner back.
    scheduleCheck(document);
    gateInstalledDependencies(installed, guard);
}

void ZPythonPortabilityController::repointFilters(ZDocument *document, const QHash<QByteArray, QByteArray> &renamed)
{
    if (!document)
        return;
    // The group is released here in either case: handed to setFilter() after a change, deleted
    // otherwise.
    ZFilterGroup *group = document->filter();
    if (!group)
        return;
    const QDir folder(ZPythonPaths::scriptsDirPath());
    bool changed = false;
    for (ZFilter *filter : group->descendantsAll()) {
        auto *python = qobject_cast<ZPythonFilter *>(filter);
        if (!python)
            continue;
        // Filters whose script kept its id, or is not among the installed ones, get an empty value
        // and stay untouched.
        const QByteArray newId = renamed.value(python->storedScriptId());
        if (newId.isEmpty())
            continue;
        python->setPyScriptPath(folder.filePath(QString::fromUtf8(newId)));
        if (scriptRegistry) {
            if (const ZScriptSpec *spec = scriptRegistry->findSpec(newId))
                python->updateSpec(*spec);
        }
        changed = true;
    }
    if (changed)
        document->setFilter(group);
    else
        delete group;
}

bool ZPythonPortabilityController::isOpen(const QPointer<ZDocumentWindow> &window) const
{
    return window && !closedWindows.contains(window.data());
}

void ZPythonPortabilityController::gateInstalledDependencies(QList<QByteArray> ids, QPointer<ZDocumentWindow> window)
{
    if (ids.isEmpty() || !scriptRegistry || !environmentRegistry) {
        if (scriptRegistry)
            scriptRegistry->pushSpecsToOpenDocuments();
        return;
    }
    if (!isOpen(window)) {
        scriptRegistry->pushSpecsToOpenDocuments();
        return;
    }
    const QByteArray first = ids.takeFirst();
    scriptRegistry->ensureSpecAsync(first, this, [this, rest = ids, window](bool success, const ZScriptSpec &spec) {
        if (success && !spec.requirements.isEmpty() && environmentRegistry && isOpen(window)) {
            ZPythonRequirementsDialog::ensureInstalledAsync(
                environmentRegistry->selected(), spec.requirements, spec.name, window,
                [self = QPointer<ZPythonPortabilityController>(this), rest, window](bool) {
                    if (self)
                        self->gateInstalledDependencies(rest, window);
                });
            return;
        }
        gateInstalledDependencies(rest, window);
    });
}
