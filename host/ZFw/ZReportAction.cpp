#include "ZReportAction.h"

#include "ZDiscardQuestion.h"
#include "ZDocumentArea.h"
#include "ZDocumentWindow.h"
#include "ZLiveView.h"
#include "ZStudioApplication.h"

#include <ZAbstractAppConfig.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMessageBox>

ZReportAction::ZReportAction(ZDocumentArea *area, QWidget *parent)
    : QAction(tr("&Report..."), parent), m_area(area), m_parent(parent)
{
    setObjectName(QStringLiteral("actionReport"));
    setStatusTip(tr("Make a report of the active document"));
    connect(this, &QAction::triggered, this, &ZReportAction::onTriggered);
    if (m_area) {
        connect(m_area, &ZDocumentArea::documentWindowOpened, this, &ZReportAction::updateEnabled);
        // A live view is known as one once its window is up.
        connect(m_area, &ZDocumentArea::documentWindowActivated, this, &ZReportAction::updateEnabled);
        connect(m_area, &ZDocumentArea::documentWindowClosed, this,
                [this] { QTimer::singleShot(0, this, &ZReportAction::updateEnabled); });
    }
    updateEnabled();
}

ZReportAction::~ZReportAction() = default;

QString ZReportAction::lastMessage() const
{
    return m_message;
}

QString ZReportAction::lastReport() const
{
    return m_report;
}

QString ZReportAction::templatePath() const
{
    return m_template.isEmpty() ? ZReportExporter::sampleTemplatePath() : m_template;
}

void ZReportAction::setTemplatePath(const QString &path)
{
    m_template = path;
}

namespace {

bool isImageDocument(const ZDocumentWindow *window)
{
    return window && window->document() && !ZLiveView::of(window->document());
}

struct FileType
{
    const char *format;
    const char *filter;
};

const FileType fileTypes[] = {
    {"docx", QT_TRANSLATE_NOOP("ZReportAction", "Word document (*.docx)")},
    {"pdf", QT_TRANSLATE_NOOP("ZReportAction", "PDF document (*.pdf)")},
    {"html", QT_TRANSLATE_NOOP("ZReportAction", "Web page (*.html)")},
};

} // namespace

ZDocumentWindow *ZReportAction::reportedWindow() const
{
    if (!m_area)
        return nullptr;
    if (ZDocumentWindow *active = m_area->activeDocumentWindow(); isImageDocument(active))
        return active;
    // The image document used last, when a live view (or nothing) is active.
    const QList<QMdiSubWindow *> history = m_area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        auto *window = qobject_cast<ZDocumentWindow *>(*it);
        if (isImageDocument(window))
            return window;
    }
    return nullptr;
}

void ZReportAction::onTriggered()
{
    if (ZDiscardQuestion::canAsk())
        makeReportWithDialog();
    else
        makeReport();
}

bool ZReportAction::makeReport()
{
    ZDocumentWindow *window = reportedWindow();
    return finish(ZReportExporter::exportReport(window ? window->scene() : nullptr, templatePath()));
}

bool ZReportAction::makeReportWithDialog()
{
    ZDocumentWindow *window = reportedWindow();
    if (!window)
        return finish(ZReportExporter::exportReport(nullptr, templatePath()));
    const QString folder = ZReportExporter::defaultFolder();
    QDir().mkpath(folder);
    const QString format = ZReportExporter::defaultFormat();
    QFileDialog dialog(m_parent, tr("Save Report"),
                       QDir(folder).filePath(ZReportExporter::defaultFileName(window->scene())));
    dialog.setObjectName(QStringLiteral("ReportFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList filters;
    QString selected;
    for (const FileType &type : fileTypes) {
        filters.append(tr(type.filter));
        if (format == QLatin1String(type.format))
            selected = filters.last();
    }
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(selected);
    dialog.setDefaultSuffix(format);
    // A name without a suffix gets the chosen type's.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString &filter) {
        const qsizetype index = filters.indexOf(filter);
        if (index >= 0)
            dialog.setDefaultSuffix(QString::fromLatin1(fileTypes[index].format));
    });
    const QPointer<ZDocumentWindow> guarded(window);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The document may have gone while the dialog was open.
    if (!guarded)
        return finish(ZReportExporter::exportReport(nullptr, templatePath()));
    return finish(ZReportExporter::exportReportAs(guarded->scene(), dialog.selectedFiles().first(), templatePath()));
}

bool ZReportAction::finish(const ZReportExporter::Result &result)
{
    m_report = result.path;
    QString text;
    if (result.ok)
        text = tr("The report was saved as %1.").arg(QDir::toNativeSeparators(result.path));
    else
        text = result.error;
    if (!result.notes.isEmpty())
        text += QLatin1Char('\n') + result.notes.join(QLatin1Char('\n'));
    m_message = text;

    auto *box = new QMessageBox(result.ok ? QMessageBox::Information : QMessageBox::Warning, tr("Report"), text,
                                QMessageBox::Ok, m_parent);
    box->setObjectName(QStringLiteral("ReportMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();

    auto *app = dynamic_cast<ZStudioApplication *>(QCoreApplication::instance());
    const bool testMode = app && app->isTestMode();
    if (result.ok && !testMode
        && ZAbstractAppConfig::setting(QStringLiteral("reports/open_after_export"), true).toBool())
        QDesktopServices::openUrl(QUrl::fromLocalFile(result.path));
    return result.ok;
}

void ZReportAction::updateEnabled()
{
    bool any = false;
    if (m_area) {
        for (const ZDocumentWindow *window : m_area->documentWindows())
            any = any || isImageDocument(window);
    }
    setEnabled(any);
}
