#pragma once

#include "zfw_global.h"

#include <QtGui/QAction>

class QWidget;
class ZDocumentArea;

// File > Report: makes the report of the active document (ZReportExporter)
// and tells the user where it went or why it failed. With
// "reports/open_after_export" on, the report is opened in the desktop's
// viewer, except in test mode.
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

public Q_SLOTS:
    // Makes the report; false when it failed. The message box is not modal,
    // so nothing waits for it.
    bool makeReport();

private:
    void updateEnabled();

    ZDocumentArea *m_area;
    QWidget *m_parent;
    QString m_message;
    QString m_report;
    QString m_template;
};
