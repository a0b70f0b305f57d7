/*
 * Base of image deliverers; constructing one calls ZDIP::initDIP() before a subclass's constructor
 * body runs.
 */
#include "ZImageSource.h"

ZImageSource::ZImageSource(QObject *parent) : QObject(parent)
{
    ZDIP::initDIP();
}

ZImageSource::~ZImageSource() = default;
