#pragma once

#include "zfw_global.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

// An open document: the image it shows, the file it came from and its meta
// information (free-form data that extensions keep with the document).
class ZFW_EXPORT ZDocument : public QObject
{
    Q_OBJECT

public:
    explicit ZDocument(const QImage &image, const QString &filePath = QString(), QObject *parent = nullptr);
    ~ZDocument() override;

    // A document from an image file; null with the reason in *error.
    static std::unique_ptr<ZDocument> fromFile(const QString &path, QString *error);

    QImage image() const;
    void setImage(const QImage &image);
    QString filePath() const;
    // The file's name, or "Untitled" for a document without a file.
    QString name() const;

    QJsonObject metaInfo() const;
    void setMetaInfo(const QJsonObject &metaInfo);

Q_SIGNALS:
    void imageChanged();
    void metaInfoChanged();

private:
    QImage m_image;
    QString m_filePath;
    QJsonObject m_metaInfo;
};
