#pragma once

#include "zfw_global.h"

#include "ZReportExporter.h"

#include <QtGui/QAction>

class QWidget;
class ZDocumentArea;
class ZDocumentWindow;

// File > Report: makes the report of the active image document
// (ZReportExporter; a live view is never reported, the image document active
// before it is) and tells the user where it went or why it failed. It asks
// where to save the report, proposing the folder, name and format of the
// "reports/" settings; the chosen file type decides the format, and an
// existing file is replaced only after the dialog's confirmation. Runs no one
// watches are not asked: the report goes to the first free name in the
// settings' folder. With "reports/open_after_export" on, the report is
// opened in the desktop's viewer, except in test mode.
class ZFW_EXPORT ZReportAction : public QAction
{
    Q_OBJECT

public:
    ZReportAction(ZDocumentArea *area, QWidget *parent);
    ~ZReportAction() override;

    // The message of the last run, for those who cannot see the box.
    QString lastMessage() const;
    QString lastReport() const;
    // The template reports are made from; the program's sample template
    // unless set.
    QString templatePath() const;
    void setTemplatePath(const QString &path);

    // The document window a report is made of, or null.
    ZDocumentWindow *reportedWindow() const;

public Q_SLOTS:
    // Makes the report under the first free name of the settings' folder;
    // false when it failed. The message box is not modal, so nothing waits
    // for it.
    bool makeReport();
    // Asks where to save the report, then makes it there; false when it
    // failed or the user cancelled.
    bool makeReportWithDialog();

private:
    void onTriggered();
    bool finish(const ZReportExporter::Result &result);
    void updateEnabled();

    ZDocumentArea *m_area;
    QWidget *m_parent;
    QString m_message;
    QString m_report;
    QString m_template;
};
