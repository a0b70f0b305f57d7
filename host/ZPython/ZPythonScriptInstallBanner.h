#pragma once

#include "zpython_global.h"

#include <QtWidgets/QFrame>

class QLabel;

// The bar at the top of a document window that says the document uses
// scripts that are not installed here, and offers to review them.
class ZPYTHON_EXPORT ZPythonScriptInstallBanner : public QFrame
{
    Q_OBJECT

public:
    ZPythonScriptInstallBanner(int missingCount, QWidget *parent = nullptr);
    ~ZPythonScriptInstallBanner() override;

    int missingCount() const;
    QString text() const;

Q_SIGNALS:
    void dismissed();
    void reviewRequested();

private:
    int m_missing;
    QLabel *m_label;
};
