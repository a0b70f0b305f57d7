#pragma once

#include "zfw_global.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

// Reads the image files a document can be opened from: PNG, JPEG, BMP and
// TIFF. A file is refused whole, with a reason, when it is missing, of
// another kind, cut short, or has a side longer than "general/max_image_side"
// (told by its header, before it is decoded). A JPEG whose data is damaged
// inside opens with what could be decoded, and says so.
class ZFW_EXPORT ZImageFileReader
{
public:
    // "*.png *.jpg ..." for a file dialog's filter.
    static QString nameFilter();
    // The file name extensions, without dots.
    static QStringList suffixes();

    // The image, or a null image with the reason in *error. An image read
    // with faults comes with them in *warning (empty otherwise).
    static QImage read(const QString &path, QString *error, QString *warning = nullptr);

    // The longest side an image may have, from the settings.
    static int maxImageSide();

    ZImageFileReader() = delete;
};
