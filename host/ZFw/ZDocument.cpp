#include "ZDocument.h"

#include "ZFilterGroup.h"
#include "ZImageFileReader.h"

#include <QtCore/QFileInfo>

ZDocument::ZDocument(const QImage &image, const QString &filePath, QObject *parent)
    : QObject(parent), m_image(image), m_filePath(filePath), m_sourceImage(image)
{
}

ZDocument::~ZDocument()
{
    // What still runs for a closed document is stopped, before its filters go.
    m_work.clear();
    if (m_filter)
        m_filter->cancel();
}

std::unique_ptr<ZDocument> ZDocument::fromFile(const QString &path, QString *error, QString *warning)
{
    QString reason;
    const QImage image = ZImageFileReader::read(path, &reason, warning);
    if (image.isNull()) {
        if (error)
            *error = reason;
        return nullptr;
    }
    return std::make_unique<ZDocument>(image, QFileInfo(path).absoluteFilePath());
}

QImage ZDocument::image() const
{
    return m_image;
}

void ZDocument::setImage(const QImage &image)
{
    m_sourceImage = image;
    if (m_filter && m_filterWork) {
        // Filters that work in the background finish the image they have;
        // then they run once more on the latest one. Images in between
        // (a live camera's frames) are skipped, not queued.
        m_reapply = true;
        return;
    }
    if (m_filter) {
        applyFilters();
        return;
    }
    m_image = image;
    Q_EMIT imageChanged();
}

QImage ZDocument::sourceImage() const
{
    return m_sourceImage;
}

ZFilterGroup *ZDocument::filter() const
{
    return m_filter ? m_filter->cloneGroup() : new ZFilterGroup;
}

const ZFilterGroup *ZDocument::filterGroup() const
{
    return m_filter;
}

void ZDocument::setFilter(ZFilterGroup *group)
{
    if (group == m_filter)
        return;
    delete m_filter;
    m_filter = group;
    if (m_filter)
        m_filter->setParent(this);
    applyFilters();
    Q_EMIT filterModified();
}

QString ZDocument::filterError() const
{
    return m_filterError;
}

void ZDocument::applyFilters()
{
    // A new application replaces one still running.
    if (m_filter)
        m_filter->cancel();
    m_reapply = false;
    if (m_filterWork) {
        endWork(m_filterWork);
        m_filterWork = 0;
    }
    if (!m_filter || m_sourceImage.isNull()) {
        m_filterError.clear();
        m_image = m_sourceImage;
        Q_EMIT imageChanged();
        return;
    }
    const quint64 generation = ++m_filterGeneration;
    // 0: start() has not returned, 1: done came before it returned, 2: later.
    auto when = std::make_shared<int>(0);
    QImage image = m_sourceImage;
    image.detach();
    m_filter->start(image, [this, generation, when](const QImage &result, const QString &error) {
        if (generation != m_filterGeneration)
            return;
        m_filterError = error;
        m_image = result;
        if (*when == 0) {
            *when = 1;
        } else {
            const int work = m_filterWork;
            m_filterWork = 0;
            endWork(work);
        }
        Q_EMIT imageChanged();
        if (std::exchange(m_reapply, false))
            applyFilters();
    });
    if (*when == 0) {
        *when = 2;
        // The image stays as it is until the filters are done.
        m_filterWork = beginWork(tr("Filters"), [this] {
            m_filterWork = 0;
            m_reapply = false;
            ++m_filterGeneration;
            if (m_filter)
                m_filter->cancel();
            m_filterError = tr("Cancelled; the image is as it was before the filters ran.");
        });
    }
}

bool ZDocument::filtersRunning() const
{
    return m_filterWork != 0;
}

QStringList ZDocument::runningWork() const
{
    QStringList titles;
    for (const Work &w : m_work)
        titles.append(w.title);
    return titles;
}

int ZDocument::beginWork(const QString &title, std::function<void()> cancel)
{
    const int id = ++m_nextWork;
    m_work.append({id, title, std::move(cancel)});
    Q_EMIT workChanged();
    return id;
}

void ZDocument::endWork(int id)
{
    for (int i = 0; i < m_work.size(); ++i) {
        if (m_work.at(i).id == id) {
            m_work.removeAt(i);
            Q_EMIT workChanged();
            return;
        }
    }
}

void ZDocument::cancelWork()
{
    const QList<Work> work = std::exchange(m_work, {});
    for (const Work &w : work) {
        if (w.cancel)
            w.cancel();
    }
    if (!work.isEmpty())
        Q_EMIT workChanged();
}

QMap<QString, QString> ZDocument::analysisErrors() const
{
    return m_analysisErrors;
}

void ZDocument::setAnalysisError(const QString &name, const QString &error)
{
    m_analysisErrors.insert(name, error);
    Q_EMIT analysisResultsChanged();
}

QVariantMap ZDocument::analysisResults() const
{
    return m_analysisResults;
}

void ZDocument::setAnalysisResult(const QString &name, const QVariantMap &values)
{
    m_analysisResults.insert(name, values);
    m_analysisErrors.remove(name);
    Q_EMIT analysisResultsChanged();
}

QString ZDocument::filePath() const
{
    return m_filePath;
}

QString ZDocument::name() const
{
    return m_filePath.isEmpty() ? tr("Untitled") : QFileInfo(m_filePath).fileName();
}

QJsonObject ZDocument::metaInfo() const
{
    return m_metaInfo;
}

void ZDocument::setMetaInfo(const QJsonObject &metaInfo)
{
    if (metaInfo == m_metaInfo)
        return;
    m_metaInfo = metaInfo;
    Q_EMIT metaInfoChanged();
}
