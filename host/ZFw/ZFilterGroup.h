#pragma once

#include "ZFilter.h"

#include <memory>

// An ordered group of filters, applied one after the other; groups nest.
class ZFW_EXPORT ZFilterGroup : public ZFilter
{
    Q_OBJECT

public:
    explicit ZFilterGroup(ZElement *parent = nullptr);
    ~ZFilterGroup() override;

    QList<ZFilter *> filters() const;
    // Every filter below the group, depth first, groups included.
    QList<ZFilter *> descendantsAll() const;

    // Applies the filters in order. A filter that fails leaves the image as
    // the filters before it made it and the next ones still run; the reasons
    // are joined in *error.
    bool apply(QImage &image, QString *error) override;
    // The same, each filter started when the one before it is done, so
    // filters that work in the background keep the caller's thread free.
    void start(const QImage &image, Done done) override;
    void cancel() override;
    // True between start and done.
    bool isRunning() const;
    // The filter that runs now, or null.
    ZFilter *runningFilter() const;

    QString title() const override;
    ZElement *clone(ZElement *parent = nullptr) const override;
    ZFilterGroup *cloneGroup() const;

private:
    struct Chain;
    void runNext(const std::shared_ptr<Chain> &chain);
    std::shared_ptr<Chain> m_chain;
};
