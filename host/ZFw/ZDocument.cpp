#include "ZDocument.h"

#include "ZFilterGroup.h"
#include "ZImageFileReader.h"

#include <QtCore/QFileInfo>

ZDocument::ZDocument(const QImage &image, const QString &filePath, QObject *parent)
    : QObject(parent), m_image(image), m_filePath(filePath), m_sourceImage(image)
{
}

ZDocument::~ZDocument() = default;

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
    QImage image = m_sourceImage;
    m_filterError.clear();
    if (m_filter && !image.isNull()) {
        image.detach();
        m_filter->apply(image, &m_filterError);
    }
    m_image = image;
    Q_EMIT imageChanged();
}

QVariantMap ZDocument::analysisResults() const
{
    return m_analysisResults;
}

void ZDocument::setAnalysisResult(const QString &name, const QVariantMap &values)
{
    m_analysisResults.insert(name, values);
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
