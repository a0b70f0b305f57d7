#include "ZReportAction.h"

#include "ZDocumentArea.h"
#include "ZDocumentWindow.h"
#include "ZReportExporter.h"
#include "ZStudioApplication.h"

#include <ZAbstractAppConfig.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QMessageBox>

ZReportAction::ZReportAction(ZDocumentArea *area, QWidget *parent)
    : QAction(tr("&Report..."), parent), m_area(area), m_parent(parent)
{
    setObjectName(QStringLiteral("actionReport"));
    setStatusTip(tr("Make a report of the active document"));
    connect(this, &QAction::triggered, this, &ZReportAction::makeReport);
    if (m_area) {
        connect(m_area, &ZDocumentArea::documentWindowOpened, this, &ZReportAction::updateEnabled);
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

bool ZReportAction::makeReport()
{
    ZDocumentWindow *window = m_area ? m_area->activeDocumentWindow() : nullptr;
    if (!window && m_area && m_area->documentWindows().size() == 1)
        window = m_area->documentWindows().first();
    const ZReportExporter::Result result = ZReportExporter::exportReport(window ? window->scene() : nullptr,
                                                                         templatePath());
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
    setEnabled(m_area && !m_area->documentWindows().isEmpty());
}
