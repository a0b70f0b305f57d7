#pragma once

#include <ZExtension.h>

// Good metadata, but the library refers to a variable that no library
// defines, so it cannot be loaded.
class ZFwTestUnresolved : public ZExtension
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "extensions.ZFwTestUnresolved")
    Q_INTERFACES(ZExtension)

public:
    QString displayName() const override;
    QByteArray id() const override;
    ZVersion version() const override;
    bool initialize() override;
    bool shutdown() override;
};
