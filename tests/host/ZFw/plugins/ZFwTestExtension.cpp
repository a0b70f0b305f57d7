#include "ZFwTestExtension.h"

#include <ZStartupTrace.h>

QString ZFwTestExtension::displayName() const
{
    return QStringLiteral("Test extension");
}

QByteArray ZFwTestExtension::id() const
{
    return QByteArrayLiteral("zfwtest");
}

ZVersion ZFwTestExtension::version() const
{
    return ZVersion(1, 0, 0);
}

bool ZFwTestExtension::initialize()
{
    ZStartupTrace::write(QStringLiteral("test extension: initialize"));
    return true;
}

bool ZFwTestExtension::shutdown()
{
    ZStartupTrace::write(QStringLiteral("test extension: shutdown"));
    return true;
}

void ZFwTestExtension::registerMetatypes()
{
    ZStartupTrace::write(QStringLiteral("test extension: registerMetatypes"));
}
