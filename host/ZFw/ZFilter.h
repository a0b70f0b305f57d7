#pragma once

#include "ZElement.h"

#include <QtGui/QImage>

// A step that changes a document's image. Analysis nodes are filters that
// leave the image alone and give values when asked to run.
class ZFW_EXPORT ZFilter : public ZElement
{
    Q_OBJECT

public:
    explicit ZFilter(ZElement *parent = nullptr);
    ~ZFilter() override;

    // Changes image in place; false with the reason in *error, image then
    // as it was.
    virtual bool apply(QImage &image, QString *error) = 0;
    virtual bool isAnalysis() const;
};
