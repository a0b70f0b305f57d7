/*
 * Holds a tool's macro, autoscale flag and view settings in a private object, and rebuilds the
 * view settings in initFactory.
 */
#include "ZMeasurementAbstractFactory.h"

class ZMeasurementAbstractFactoryPrivate
{
public:
    bool autoscale = false;
    QString macro;
    // A QPointer turns null by itself when the settings object is destroyed, so callers of
    // viewSettings() must test it.
    QPointer<ZMViewSettings> viewSettings;
};

ZMeasurementAbstractFactory::ZMeasurementAbstractFactory()
    : d_ptr(new ZMeasurementAbstractFactoryPrivate)
{
}

ZMeasurementAbstractFactory::~ZMeasurementAbstractFactory() = default;

QString ZMeasurementAbstractFactory::macro() const
{
    Q_D(const ZMeasurementAbstractFactory);
    return d->macro;
}

void ZMeasurementAbstractFactory::setMacro(const QString &macro)
{
    Q_D(ZMeasurementAbstractFactory);
    d->macro = macro;
}

bool ZMeasurementAbstractFactory::autoscale() const
{
    Q_D(const ZMeasurementAbstractFactory);
    return d->autoscale;
}

void ZMeasurementAbstractFactory::setAutoScale(bool autoscale)
{
    Q_D(ZMeasurementAbstractFactory);
    d->autoscale = autoscale;
}

void ZMeasurementAbstractFactory::seyAutoScale(bool autoscale)
{
    setAutoScale(autoscale);
}

QPointer<ZMViewSettings> ZMeasurementAbstractFactory::viewSettings() const
{
    Q_D(const ZMeasurementAbstractFactory);
    return d->viewSettings;
}

void ZMeasurementAbstractFactory::initFactory()
{
    Q_D(ZMeasurementAbstractFactory);
    // Deferred deletion keeps the old settings valid for code still using them in the current
    // event; viewSettings() no longer returns them once the next line has run.
    if (d->viewSettings)
        d->viewSettings->deleteLater();
    d->viewSettings = tryGetViewSettings();
    if (!d->viewSettings) {
        qWarning("ZMeasurementAbstractFactory: %s gave no view settings",
                 metaObject()->className());
        // Leaves viewSettings() null, which is how ZMeasurementFactory::set learns of the failure.
        return;
    }
    // As a child the settings object is deleted together with this factory.
    d->viewSettings->setParent(this);
    d->viewSettings->initialize();
}
