#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class ZApplicationPrivate;

// What every application of the framework knows from its command line: the
// documents to open and whether the run is silent (it ends after the
// framework's initialisation, with no window).
class ZFW_EXPORT ZApplication
{
public:
    ZApplication();
    virtual ~ZApplication();

    QList<QString> filesToLoad() const;
    bool isSilence() const;

    // The name of the application's icon, from which a QIcon is built.
    static QString applicationIconName();

protected:
    void setFilesToLoad(const QList<QString> &files);
    void setSilence(bool silence);

private:
    ZApplication(const ZApplication &) = delete;
    ZApplication &operator=(const ZApplication &) = delete;
    std::unique_ptr<ZApplicationPrivate> d;
};
