#include "ZApplication.h"

class ZApplicationPrivate
{
public:
    QList<QString> files;
    bool silence = false;
};

ZApplication::ZApplication() : d(std::make_unique<ZApplicationPrivate>()) {}

ZApplication::~ZApplication() = default;

QList<QString> ZApplication::filesToLoad() const
{
    return d->files;
}

bool ZApplication::isSilence() const
{
    return d->silence;
}

QString ZApplication::applicationIconName()
{
    return QStringLiteral(":/branding/icon.png");
}

void ZApplication::setFilesToLoad(const QList<QString> &files)
{
    d->files = files;
}

void ZApplication::setSilence(bool silence)
{
    d->silence = silence;
}
