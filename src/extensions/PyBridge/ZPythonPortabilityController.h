#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <ZPythonScriptEmbed.h>

class QTimer;
class ZDocument;
class ZDocumentWindow;
class ZPythonEnvironmentRegistry;
class ZPythonScriptInstallBanner;
class ZPythonScriptRegistry;

// Notices documents that carry scripts not installed here and offers, in a
// banner on the document's window, to review and install them; afterwards
// it points the document's script filters at the installed copies and has
// the scripts' packages installed, one script at a time.
class ZPythonPortabilityController : public QObject
{
    Q_OBJECT

public:
    ZPythonPortabilityController(ZPythonScriptRegistry *scriptRegistry,
                                 ZPythonEnvironmentRegistry *environmentRegistry, bool hideUi,
                                 QObject *parent = nullptr);
    ~ZPythonPortabilityController() override;

private:
    using EmbeddedScript = ZPythonScriptEmbed::EmbeddedScript;

    void checkDocumentWindow(ZDocumentWindow *window);
    QList<EmbeddedScript> findMissingScripts(const ZDocument *document) const;
    void showInstallBanner(ZDocumentWindow *window, int count);
    void scheduleCheck(ZDocument *document);
    void refreshDocument(ZDocument *document);
    void removeBanner(ZDocumentWindow *window);
    void installEmbeddedScripts(ZDocumentWindow *window);
    void repointFilters(ZDocument *document, const QHash<QByteArray, QByteArray> &renamed);
    void gateInstalledDependencies(QList<QByteArray> ids, QPointer<ZDocumentWindow> window);
    bool isOpen(const QPointer<ZDocumentWindow> &window) const;

    ZPythonScriptRegistry *scriptRegistry;
    ZPythonEnvironmentRegistry *environmentRegistry;
    bool hideUi;
    QSet<ZDocument *> trackedDocuments;
    QHash<ZDocument *, QTimer *> checkTimers;
    QHash<ZDocumentWindow *, QPointer<ZPythonScriptInstallBanner>> banners;
    QSet<ZDocumentWindow *> closedWindows;
};
