#pragma once

#include "zpython_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtCore/QString>

class ZDocument;

// Scripts carried inside a document's meta information, under
// "python_scripts": [{"id", "source" (base64), "sha256"}], so a document
// can be opened where its scripts are not installed.
class ZPYTHON_EXPORT ZPythonScriptEmbed
{
public:
    struct EmbeddedScript
    {
        QByteArray id;      // UTF-8, also the path relative to the scripts folder
        QByteArray source;
        QByteArray sha256;  // hex, of source
    };
    enum InstallResult { Installed = 0, AlreadyInstalled = 1, InstalledRenamed = 2, Failed = 3 };

    static QList<EmbeddedScript> readEmbeds(const QJsonDocument &metaInfo);
    // metaInfo with its embedded scripts replaced by scripts (the rest kept).
    static QJsonDocument writeEmbeds(const QJsonDocument &metaInfo, const QList<EmbeddedScript> &scripts);
    // The embed of an installed script, read from the scripts folder.
    static bool embedInstalled(const QByteArray &id, EmbeddedScript *script, QString *error = nullptr);

    // Writes the script into the scripts folder (aside, then renamed). The
    // same content already there is AlreadyInstalled; other content under
    // the id is kept and the script goes in under a free name
    // (InstalledRenamed, installedId tells which). Ids that are not plain
    // relative .py paths inside the folder, and sources whose digest does
    // not match, are refused (Failed, with error).
    // Brings the document's embedded scripts in line with its script
    // filters: each script a filter runs is embedded (from the scripts
    // folder, or as the document carried it), other embeds are kept unless
    // the same content is embedded under another id (a script installed
    // under a new name). The meta information changes, and says so, only
    // when the list does.
    static void refreshDocumentEmbeds(ZDocument *document);

    static InstallResult install(const EmbeddedScript &script, QByteArray &installedId, QString &error);
};
