#include "ZReportExporter.h"

#include "ZDocument.h"
#include "ZDocumentScene.h"
#include "ZToolRegistry.h"

#include <FSUtils.h>
#include <IReportMerger.h>
#include <ZAbstractAppConfig.h>
#include <ZMeasurement.h>
#include <ZMeasurementLegendBase.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <exception>

namespace {

QVariant setting(const char *key, const QVariant &fallback)
{
    return ZAbstractAppConfig::setting(QString::fromLatin1(key), fallback);
}

std::string utf8(const QString &text)
{
    return text.toStdString();
}

QString tr(const char *text)
{
    return QCoreApplication::translate("ZReportExporter", text);
}

// The measured values a measurement answers, as "key: value".
QString valuesOf(const QSharedPointer<ZMeasurement> &measurement,
                 const QSharedPointer<ZMeasurementLegendBase> &legend)
{
    if (legend) {
        // The legend as the user sees it, without its caption line.
        QStringList lines = legend->displayText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (lines.size() > 1)
            lines.removeFirst();
        const QString text = lines.join(QStringLiteral("; ")).trimmed();
        if (!text.isEmpty())
            return text;
    }
    static const char *keys[] = {"length", "distance", "angle", "radius", "perimeter", "area",
                                 "width",  "height",   "span",  "x",      "y"};
    QStringList values;
    for (const char *key : keys) {
        const QVariant value = measurement->legendValue(QString::fromLatin1(key));
        if (!value.isValid())
            continue;
        bool number = false;
        const double d = value.toDouble(&number);
        values.append(QStringLiteral("%1: %2").arg(QString::fromLatin1(key),
                                                    number ? QString::number(d, 'f', 2) : value.toString()));
    }
    return values.join(QStringLiteral("; "));
}

// Takes the first free name "base.suffix", "base (2).suffix", ... by creating
// it exclusively: another export at the same moment, in this program or
// another, gets the next name. The merger later replaces the empty file.
// Returns the path, or an empty string with the reason in *error.
QString reservePath(const QDir &folder, const QString &base, const QString &suffix, QString *error)
{
    for (int n = 1; n < 10000; ++n) {
        const QString path = n == 1 ? folder.filePath(QStringLiteral("%1.%2").arg(base, suffix))
                                    : folder.filePath(QStringLiteral("%1 (%2).%3").arg(base).arg(n).arg(suffix));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        const QFileInfo taken(path);
        if (taken.exists() || taken.isSymLink())
            continue;
        *error = file.errorString();
        return QString();
    }
    *error = tr("every name is taken");
    return QString();
}

} // namespace

QString ZReportExporter::sampleTemplatePath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports/sample-report.docx"));
}

QList<ZReportExporter::Row> ZReportExporter::rows(const ZDocumentScene *scene)
{
    QList<Row> result;
    if (!scene)
        return result;
    for (const QSharedPointer<ZMeasurement> &measurement : scene->measurements()) {
        const QString className = QString::fromUtf8(measurement->metaObject()->className());
        Row row;
        row.kind = ZToolRegistry::description(className);
        row.caption = ZToolRegistry::caption(className);
        row.values = valuesOf(measurement, scene->legendOf(measurement));
        result.append(row);
    }
    return result;
}

QString ZReportExporter::defaultFolder()
{
    return setting("reports/export/directory", FSUtils::documentsPath() + QStringLiteral("/Reports")).toString();
}

QString ZReportExporter::defaultFormat()
{
    const QString format = setting("reports/export/format", QStringLiteral("docx")).toString().toLower();
    return formatOf(QStringLiteral("report.") + format).isEmpty() ? QStringLiteral("docx") : format;
}

QString ZReportExporter::formatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("docx") || suffix == QLatin1String("pdf") || suffix == QLatin1String("html"))
        return suffix;
    return QString();
}

QString ZReportExporter::defaultFileName(const ZDocumentScene *scene)
{
    const ZDocument *document = scene ? scene->document() : nullptr;
    const QString base = !document || QFileInfo(document->filePath()).completeBaseName().isEmpty()
                             ? tr("Report")
                             : QFileInfo(document->filePath()).completeBaseName() + tr(" report");
    return QStringLiteral("%1.%2").arg(base, defaultFormat());
}

ZReportExporter::Result ZReportExporter::exportReport(ZDocumentScene *scene, const QString &templatePath)
{
    return exportReportAs(scene, QString(), templatePath);
}

ZReportExporter::Result ZReportExporter::exportReportAs(ZDocumentScene *scene, const QString &chosenPath,
                                                        const QString &templatePath)
{
    Result result;
    if (!scene || !scene->document()) {
        result.error = tr("There is no document to report on.");
        return result;
    }
    const QString templateFile = templatePath.isEmpty() ? sampleTemplatePath() : templatePath;
    if (!QFileInfo(templateFile).isFile()) {
        result.error = tr("The report template %1 is missing.").arg(QDir::toNativeSeparators(templateFile));
        return result;
    }

    QString format;
    QString folder;
    if (chosenPath.isEmpty()) {
        format = setting("reports/export/format", QStringLiteral("docx")).toString().toLower();
        if (format != QLatin1String("docx") && format != QLatin1String("pdf") && format != QLatin1String("html")) {
            result.notes.append(tr("The report format \"%1\" is unknown; the report is saved as DOCX.").arg(format));
            format = QStringLiteral("docx");
        }
        folder = defaultFolder();
    } else {
        format = formatOf(chosenPath);
        if (format.isEmpty()) {
            result.error = tr("A report is saved as DOCX, PDF or HTML, not as %1.")
                               .arg(QDir::toNativeSeparators(QFileInfo(chosenPath).fileName()));
            return result;
        }
        folder = QFileInfo(chosenPath).absolutePath();
    }
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        result.error = tr("The report folder %1 cannot be made.").arg(QDir::toNativeSeparators(folder));
        return result;
    }
    const bool withImage = setting("reports/include/image", true).toBool();
    const bool withSize = setting("reports/include/image_size", true).toBool();
    const bool withFigures = setting("reports/include/figures", true).toBool();
    const int maxWidth = qMax(0, setting("reports/include/image_max_width", 640).toInt());
    const int maxHeight = qMax(0, setting("reports/include/image_max_height", 480).toInt());
    const bool withWord = setting("reports/export/convert_with_word", true).toBool();
    const QString user = setting("reports/username", tr("User")).toString();

    ZDocument *document = scene->document();
    const QString base = QFileInfo(document->filePath()).completeBaseName().isEmpty()
                             ? tr("Report")
                             : QFileInfo(document->filePath()).completeBaseName() + tr(" report");
    QTemporaryDir work;
    if (!work.isValid()) {
        result.error = tr("No temporary folder can be made for the report.");
        return result;
    }
    QString reason;
    // A chosen file is written beside, in the work folder, and replaces the
    // file there only once the report is whole.
    const QString output = chosenPath.isEmpty() ? reservePath(QDir(folder), base, format, &reason)
                                                : work.filePath(QStringLiteral("report.") + format);
    if (output.isEmpty()) {
        result.error = tr("The report cannot be saved in %1: %2").arg(QDir::toNativeSeparators(folder), reason);
        return result;
    }
    // Until the report replaces it, the reserved name is an empty file; a
    // failed export leaves nothing behind.
    struct Reservation
    {
        QString path;
        bool kept = false;
        ~Reservation()
        {
            if (!kept)
                QFile::remove(path);
        }
    } reservation{chosenPath.isEmpty() ? output : QString()};

    try {
        std::unique_ptr<folioknit::IReportMerger> merger = folioknit::make_docx_merger();
        merger->load(utf8(templateFile));
        merger->setWordConversion(withWord ? folioknit::WordConversion::Enabled
                                           : folioknit::WordConversion::Disabled);
        const QSize imageSize = document->image().size();
        if (merger->hasBookmark("Title")) {
            const std::pair<const char *, QString> fields[] = {
                {"{Document}", document->name()},
                {"{User}", user},
                {"{Date}", QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)},
                {"{ImageSize}", withSize ? tr("%1 × %2 pixels").arg(imageSize.width()).arg(imageSize.height())
                                         : QString()},
            };
            for (const auto &field : fields) {
                try {
                    merger->setClipboardValue("Title", field.first, utf8(field.second));
                } catch (const folioknit::ReportException &e) {
                    // A template may leave a field out.
                    if (e.code() != folioknit::ReportError::InvalidField)
                        throw;
                }
            }
        }
        if (merger->hasBookmark("Image")) {
            if (withImage && !imageSize.isEmpty()) {
                // The document as shown: its image and its measurements.
                QImage picture(imageSize, QImage::Format_RGB32);
                picture.fill(Qt::white);
                {
                    QPainter painter(&picture);
                    painter.setRenderHint(QPainter::Antialiasing);
                    scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(imageSize)),
                                  QRectF(QPointF(0, 0), QSizeF(imageSize)));
                }
                const QString png = work.filePath(QStringLiteral("image.png"));
                if (!picture.save(png, "PNG"))
                    throw folioknit::ReportException(folioknit::ReportError::SaveFailed,
                                                     "the picture of the document cannot be written");
                folioknit::ImageSize bounds;
                bounds.maxWidth = std::uint32_t(maxWidth);
                bounds.maxHeight = std::uint32_t(maxHeight);
                merger->setImage("Image", png.toStdString(), bounds);
            } else {
                merger->clearBookmark("Image");
            }
        }
        if (merger->hasBookmark("Measurements")) {
            std::vector<std::vector<std::string>> table;
            if (withFigures) {
                for (const Row &row : rows(scene))
                    table.push_back({utf8(row.kind), utf8(row.caption), utf8(row.values)});
            }
            merger->setTableRow("Measurements", {"{Kind}", "{Caption}", "{Values}"}, table);
        }
        merger->save(utf8(output));
    } catch (const folioknit::ReportException &e) {
        result.error = tr("The report cannot be made: %1").arg(QString::fromUtf8(e.what()));
        return result;
    } catch (const std::exception &e) {
        result.error = tr("The report cannot be made: %1").arg(QString::fromUtf8(e.what()));
        return result;
    }
    if (!QFileInfo(output).isFile() || QFileInfo(output).size() == 0) {
        result.error = tr("The report was not written to %1.").arg(QDir::toNativeSeparators(output));
        return result;
    }
#ifndef Q_OS_WIN
    if (withWord && format != QLatin1String("docx"))
        result.notes.append(tr("Microsoft Word is not available on this system; LibreOffice converted the report."));
#endif
    if (!chosenPath.isEmpty()) {
        // Copied into the chosen folder under a name of its own first, so
        // that the file it replaces goes only when the new one is there.
        const QString target = QFileInfo(chosenPath).absoluteFilePath();
        QString copyReason;
        const QString copy = reservePath(QDir(folder), QFileInfo(target).completeBaseName() + QStringLiteral(".new"),
                                         format, &copyReason);
        if (copy.isEmpty() || !QFile::remove(copy) || !QFile::copy(output, copy)) {
            if (!copy.isEmpty())
                QFile::remove(copy);
            result.error = tr("The report cannot be written to %1.").arg(QDir::toNativeSeparators(target));
            return result;
        }
        if ((QFileInfo::exists(target) && !QFile::remove(target)) || !QFile::rename(copy, target)) {
            QFile::remove(copy);
            result.error = tr("The report cannot replace %1.").arg(QDir::toNativeSeparators(target));
            return result;
        }
        result.ok = true;
        result.path = target;
        return result;
    }
    reservation.kept = true;
    result.ok = true;
    result.path = output;
    return result;
}
