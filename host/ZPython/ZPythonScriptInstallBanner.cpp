#include "ZPythonScriptInstallBanner.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

ZPythonScriptInstallBanner::ZPythonScriptInstallBanner(int missingCount, QWidget *parent)
    : QFrame(parent), m_missing(missingCount)
{
    setObjectName(QStringLiteral("PythonScriptInstallBanner"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc8));
    p.setColor(QPalette::WindowText, QColor(0x30, 0x28, 0x00));
    setPalette(p);
    m_label = new QLabel(tr("This document uses %n Python script(s) that are not installed on this computer.",
                            nullptr, missingCount), this);
    m_label->setWordWrap(true);
    auto *review = new QPushButton(tr("Review..."), this);
    review->setObjectName(QStringLiteral("ReviewButton"));
    auto *dismiss = new QPushButton(tr("Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("DismissButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_label, 1);
    layout->addWidget(review);
    layout->addWidget(dismiss);
    connect(review, &QPushButton::clicked, this, &ZPythonScriptInstallBanner::reviewRequested);
    connect(dismiss, &QPushButton::clicked, this, &ZPythonScriptInstallBanner::dismissed);
}

ZPythonScriptInstallBanner::~ZPythonScriptInstallBanner() = default;

int ZPythonScriptInstallBanner::missingCount() const
{
    return m_missing;
}

QString ZPythonScriptInstallBanner::text() const
{
    return m_label->text();
}
