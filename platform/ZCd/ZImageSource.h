#pragma once

#include "zcd_global.h"

#include <ZImage.h>

#include <QtCore/QObject>

// Something that delivers images to the framework.
class ZCD_EXPORT ZImageSource : public QObject
{
    Q_OBJECT

public:
    explicit ZImageSource(QObject *parent = nullptr);
    ~ZImageSource() override;

Q_SIGNALS:
    // Emitted on the thread that delivers the image; connect with a queued
    // connection to receive it on another thread.
    void imageReady(const ZImage &image);
};
