#pragma once

#include "ZElement.h"

#include <QtGui/QImage>

#include <functional>

// A step that changes a document's image. Analysis nodes are filters that
// leave the image alone and give values when asked to run.
class ZFW_EXPORT ZFilter : public ZElement
{
    Q_OBJECT

public:
    // What a started filter made of the image (the image it was given when
    // it failed) and why it failed (empty when it did not).
    using Done = std::function<void(const QImage &image, const QString &error)>;

    explicit ZFilter(ZElement *parent = nullptr);
    ~ZFilter() override;

    // Changes image in place; false with the reason in *error, image then
    // as it was.
    virtual bool apply(QImage &image, QString *error) = 0;
    // Runs the filter on image and calls done once: before start returns, or
    // later from the event loop for a filter that works in the background.
    // By default it runs apply().
    virtual void start(const QImage &image, Done done);
    // Drops a started run: its done is not called.
    virtual void cancel();
    virtual bool isAnalysis() const;
};
