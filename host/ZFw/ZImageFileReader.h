#pragma once

#include "zfw_global.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

// Reads the image files a document can be opened from: PNG, JPEG, BMP and
// TIFF. A file is refused whole, with a reason, when it is missing, of
// another kind or cut short; nothing is ever shown half-decoded.
class ZFW_EXPORT ZImageFileReader
{
public:
    // "*.png *.jpg ..." for a file dialog's filter.
    static QString nameFilter();
    // The file name extensions, without dots.
    static QStringList suffixes();

    // The image, or a null image with the reason in *error.
    static QImage read(const QString &path, QString *error);

    ZImageFileReader() = delete;
};
