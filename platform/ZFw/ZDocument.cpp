#include "ZDocument.h"

#include "ZImageFileReader.h"

#include <QtCore/QFileInfo>

ZDocument::ZDocument(const QImage &image, const QString &filePath, QObject *parent)
    : QObject(parent), m_image(image), m_filePath(filePath)
{
}

ZDocument::~ZDocument() = default;

std::unique_ptr<ZDocument> ZDocument::fromFile(const QString &path, QString *error)
{
    QString reason;
    const QImage image = ZImageFileReader::read(path, &reason);
    if (image.isNull()) {
        if (error)
            *error = reason;
        return nullptr;
    }
    // The path is made absolute, so it stays good if the working directory changes.
    return std::make_unique<ZDocument>(image, QFileInfo(path).absoluteFilePath());
}

QImage ZDocument::image() const
{
    return m_image;
}

void ZDocument::setImage(const QImage &image)
{
    m_image = image;
    Q_EMIT imageChanged();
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
    // Equal data emits nothing, so a listener can write back what it read without a signal loop.
    if (metaInfo == m_metaInfo)
        return;
    m_metaInfo = metaInfo;
    Q_EMIT metaInfoChanged();
}
