#pragma once

#include "zpython_global.h"

#include <QtCore/QByteArray>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What a script says about itself in the comment lines at its top, read
// without running it:
//     # zs.kind: filter            (or "analysis")
//     # zs.name: Invert
//     # zs.description: Inverts every channel.
//     # zs.requires: numpy>=1.20, scikit-image
// A filter defines process(image); an analysis defines analyze(image) and
// returns its values.
class ZPYTHON_EXPORT ZScriptDescription
{
public:
    enum Kind { Unknown, Filter, AnalysisNode };

    Kind kind = Unknown;
    QByteArray id;        // the path relative to the scripts folder, UTF-8
    QString path;         // the absolute file path
    QString name;         // the name shown to the user; the file's base name by default
    QString description;
    QStringList requirements;

    bool isValid() const { return !id.isEmpty() && !path.isEmpty(); }

    // Reads the header of a script file. An unreadable file gives an invalid spec.
    static ZScriptDescription fromFile(const QString &path, const QByteArray &id);
    // Parses the header comment block of a script's source.
    static ZScriptDescription fromSource(const QByteArray &source, const QByteArray &id, const QString &path);

    friend bool operator==(const ZScriptDescription &a, const ZScriptDescription &b)
    {
        return a.kind == b.kind && a.id == b.id && a.path == b.path && a.name == b.name
                && a.description == b.description && a.requirements == b.requirements;
    }
    friend bool operator!=(const ZScriptDescription &a, const ZScriptDescription &b) { return !(a == b); }
};

// The name the scripting plug-in, the registry and the filters know it by.
using ZScriptSpec = ZScriptDescription;

Q_DECLARE_METATYPE(ZScriptDescription)
