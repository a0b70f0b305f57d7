#pragma once

#include "zfw_global.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QWidget;

// For runs that no one watches: shortly after the main window's first paint
// it saves a PNG of the window, with the dialogs and floating docks over it,
// and quits the given time after that paint. A quit that comes before the
// picture takes it first.
class ZFW_EXPORT ZHeadlessCheck : public QObject
{
    Q_OBJECT

public:
    // An empty path takes no picture; quitAfterMs < 0 never quits.
    ZHeadlessCheck(const QString &screenshotPath, int quitAfterMs, QObject *parent = nullptr);
    ~ZHeadlessCheck() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onFirstPaint(QWidget *window);
    void takeScreenshot();
    void quit();

    QString m_path;
    int m_quitAfterMs;
    bool m_seen = false;
    bool m_taken = false;
    QPointer<QWidget> m_window;
};
