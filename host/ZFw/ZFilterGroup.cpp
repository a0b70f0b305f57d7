#include "ZFilterGroup.h"

#include <QtCore/QPointer>

struct ZFilterGroup::Chain
{
    QImage image;
    QStringList errors;
    QList<QPointer<ZFilter>> filters;
    int next = 0;
    QPointer<ZFilter> current;
    Done done;
};

ZFilterGroup::ZFilterGroup(ZElement *parent) : ZFilter(parent) {}

ZFilterGroup::~ZFilterGroup()
{
    // Before the filters go: none of them may finish into a dead group.
    cancel();
}

QList<ZFilter *> ZFilterGroup::filters() const
{
    QList<ZFilter *> result;
    for (ZElement *element : childElements()) {
        if (auto *filter = qobject_cast<ZFilter *>(element))
            result.append(filter);
    }
    return result;
}

QList<ZFilter *> ZFilterGroup::descendantsAll() const
{
    QList<ZFilter *> result;
    for (ZFilter *filter : filters()) {
        result.append(filter);
        if (auto *group = qobject_cast<ZFilterGroup *>(filter))
            result.append(group->descendantsAll());
    }
    return result;
}

bool ZFilterGroup::apply(QImage &image, QString *error)
{
    QStringList errors;
    for (ZFilter *filter : filters()) {
        QString why;
        if (!filter->apply(image, &why))
            errors.append(QStringLiteral("%1: %2").arg(filter->title(), why));
    }
    if (error)
        *error = errors.join(QLatin1Char('\n'));
    return errors.isEmpty();
}

void ZFilterGroup::start(const QImage &image, Done done)
{
    cancel();
    auto chain = std::make_shared<Chain>();
    chain->image = image;
    chain->done = std::move(done);
    for (ZFilter *filter : filters())
        chain->filters.append(filter);
    m_chain = chain;
    runNext(chain);
}

void ZFilterGroup::runNext(const std::shared_ptr<Chain> &chain)
{
    while (chain == m_chain) {
        if (chain->next >= chain->filters.size()) {
            m_chain.reset();
            const Done done = std::move(chain->done);
            done(chain->image, chain->errors.join(QLatin1Char('\n')));
            return;
        }
        ZFilter *filter = chain->filters.at(chain->next++);
        if (!filter)
            continue;
        chain->current = filter;
        std::weak_ptr<Chain> weak = chain;
        // 0: start() has not returned yet, 1: done came before it returned,
        // 2: start() returned and done comes later.
        auto when = std::make_shared<int>(0);
        const QString title = filter->title();
        filter->start(chain->image, [this, weak, title, when](const QImage &out, const QString &error) {
            const std::shared_ptr<Chain> c = weak.lock();
            if (!c || c != m_chain)
                return;
            c->current = nullptr;
            if (error.isEmpty())
                c->image = out;
            else
                c->errors.append(QStringLiteral("%1: %2").arg(title, error));
            if (*when == 0)
                *when = 1; // the loop goes on; no recursion for a long chain
            else
                runNext(c);
        });
        if (*when == 1)
            continue;
        *when = 2;
        return; // the filter calls back later
    }
}

void ZFilterGroup::cancel()
{
    const std::shared_ptr<Chain> chain = std::move(m_chain);
    m_chain.reset();
    if (chain && chain->current)
        chain->current->cancel();
}

bool ZFilterGroup::isRunning() const
{
    return bool(m_chain);
}

ZFilter *ZFilterGroup::runningFilter() const
{
    return m_chain ? m_chain->current.data() : nullptr;
}

QString ZFilterGroup::title() const
{
    return objectName().isEmpty() ? tr("Filters") : objectName();
}

ZElement *ZFilterGroup::clone(ZElement *parent) const
{
    auto *copy = new ZFilterGroup(parent);
    copy->setObjectName(objectName());
    for (ZElement *child : childElements())
        child->clone(copy);
    return copy;
}

ZFilterGroup *ZFilterGroup::cloneGroup() const
{
    return static_cast<ZFilterGroup *>(clone(nullptr));
}
