#pragma once

#include <ZExtension.h>

// An extension that does nothing but say in the start-up trace when the
// framework sets it up and shuts it down.
class ZFwTestExtension : public ZExtension
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "extensions.ZFwTestExtension")
    Q_INTERFACES(ZExtension)

public:
    QString displayName() const override;
    QByteArray id() const override;
    ZVersion version() const override;
    bool initialize() override;
    bool shutdown() override;
    void registerMetatypes() override;
};
