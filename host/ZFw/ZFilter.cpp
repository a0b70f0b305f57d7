#include "ZFilter.h"

ZFilter::ZFilter(ZElement *parent) : ZElement(parent) {}

ZFilter::~ZFilter() = default;

void ZFilter::start(const QImage &image, Done done)
{
    QImage work = image;
    QString error;
    if (apply(work, &error))
        done(work, QString());
    else
        done(image, error.isEmpty() ? tr("failed") : error);
}

void ZFilter::cancel() {}

bool ZFilter::isAnalysis() const
{
    return false;
}
