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

    ZReportExporter() = delete;
};
