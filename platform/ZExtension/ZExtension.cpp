/*
 * Default behaviour for extensions: no settings page and no value types registered.
 */
#include "ZExtension.h"

ZExtension::ZExtension(QObject *parent) : QObject(parent) {}

ZExtension::~ZExtension() = default;

QWidget *ZExtension::createSettingsWidget(QWidget *) const
{
    return nullptr;
}

void ZExtension::registerMetatypes() {}
