#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class ZDocumentScene;

// Makes a report of a document: fills a DOCX template through the report
// merger and saves it as DOCX, PDF or HTML, following the "reports/"
// settings. The template's bookmarks:
//   "Title"        fields {Document}, {User}, {Date}, {ImageSize}
//   "Image"        replaced by the picture of the document and its measurements
//   "Measurements" a table row with the fields {Kind}, {Caption}, {Values},
//                  repeated for each measurement
// A bookmark the template lacks is left out; the Image and Measurements
// bookmarks are cleared when the settings leave them out.
class ZFW_EXPORT ZReportExporter
{
public:
    struct Row
    {
        QString kind;
        QString caption;
        QString values;
    };

    struct Result
    {
        bool ok = false;
        QString path;    // the saved report
        QString error;   // why it failed, in plain words
        QStringList notes; // what the user should know (such as how it was converted)
    };

    // The sample template the program ships, in its "reports" folder.
    static QString sampleTemplatePath();

    // One row per measurement of the scene, in the scene's order.
    static QList<Row> rows(const ZDocumentScene *scene);

    // Fills the template (the sample one when empty) and saves the report in
    // the folder of "reports/export/directory", named after the document:
    // the first free name, taken the moment it is chosen, so that exports at
    // the same time each keep a file of their own. A failed export leaves no
    // file. Never throws.
    static Result exportReport(ZDocumentScene *scene, const QString &templatePath = QString());
    // The same, saved as the file the user chose, in the format its suffix
    // names (docx, pdf or html). An existing file there is replaced (the
    // user confirmed it) only once the new report is made; a failed export
    // leaves it as it was.
    static Result exportReportAs(ZDocumentScene *scene, const QString &path, const QString &templatePath = QString());

    // What the "reports/" settings choose for a report of the scene's
    // document: the folder, the format (docx, pdf or html) and the file name
    // in the folder, for the dialog to propose.
    static QString defaultFolder();
    static QString defaultFormat();
    static QString defaultFileName(const ZDocumentScene *scene);
    // The format a file's suffix names, or empty for none of the three.
    static QString formatOf(const QString &path);

    ZReportExporter() = delete;
};
