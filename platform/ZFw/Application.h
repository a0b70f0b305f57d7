#pragma once

#include "ZApplication.h"
#include "ZStudioApplication.h"
#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QApplication>

#include <memory>

class ApplicationPrivate;

// The application object. Its constructor sets the organisation and
// application names and the version from the brand (every folder depends on
// them) and reads the command line:
//     ZS [--test-mode] [--silent] [--default-config] [FILE...]
// and, for headless checks, --screenshot=FILE (a PNG of the main window
// after its first paint), --quit-after=MS (counted from the main window's
// first paint) and --handover=FILE (a file handed over by the desktop while
// the program starts, as a file-open event).
//
// Files handed over while delayed loading is enabled (from start-up until
// the main window can take them) are held for filesForDelayedLoad(); later
// ones are asked for with needOpenFiles.
class ZFW_EXPORT Application : public QApplication, public ZStudioApplication, public ZApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);
    ~Application() override;

    static Application *instance();

    QList<QString> filesForDelayedLoad() const;
    void enableDelayedFileLoad(bool enable);
    bool isDelayedFileLoadEnabled() const;

    // Files the desktop hands over: held while delayed loading is enabled,
    // else asked for at once.
    void requestOpenFiles(const QList<QString> &files);

    // "--default-config": load the default configuration even when this is
    // not the first launch.
    bool loadDefaultConfig = false;

Q_SIGNALS:
    void needOpenFiles(QList<QString> files);

protected:
    bool event(QEvent *event) override;
    void connectNotify(const QMetaMethod &signal) override;

private:
    std::unique_ptr<ApplicationPrivate> d;
};
