#include "ZFwTestUnresolved.h"

extern "C" int zfw_test_variable_nobody_defines;

QString ZFwTestUnresolved::displayName() const
{
    return QString::number(zfw_test_variable_nobody_defines);
}

QByteArray ZFwTestUnresolved::id() const
{
    return QByteArrayLiteral("unresolved");
}

ZVersion ZFwTestUnresolved::version() const
{
    return ZVersion(1, 0, 0);
}

bool ZFwTestUnresolved::initialize()
{
    return true;
}

bool ZFwTestUnresolved::shutdown()
{
    return true;
}
