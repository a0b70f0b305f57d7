#pragma once

#include "zfw_global.h"

#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

#include <functional>
#include <memory>

// An open document: the image it shows, the file it came from and its meta
// information (free-form data that extensions keep with the document).
class ZFilterGroup;

class ZFW_EXPORT ZDocument : public QObject
{
    Q_OBJECT

public:
    explicit ZDocument(const QImage &image, const QString &filePath = QString(), QObject *parent = nullptr);
    ~ZDocument() override;

    // A document from an image file; null with the reason in *error. An
    // image read with faults still makes a document, with the faults in
    // *warning.
    static std::unique_ptr<ZDocument> fromFile(const QString &path, QString *error, QString *warning = nullptr);

    // The image as its filters made it from the source image.
    QImage image() const;
    // Sets the source image; the filters are applied to it again.
    void setImage(const QImage &image);
    QImage sourceImage() const;
    QString filePath() const;
    // The file's name, or "Untitled" for a document without a file.
    QString name() const;

    QJsonObject metaInfo() const;
    void setMetaInfo(const QJsonObject &metaInfo);

    // A copy of the document's filters, owned by the caller.
    ZFilterGroup *filter() const;
    // The document's own filters, to be looked at, not changed.
    const ZFilterGroup *filterGroup() const;
    // Takes the group over (null: no filters), applies it to the source
    // image and emits filterModified.
    void setFilter(ZFilterGroup *group);
    // Why the last application of the filters failed; empty when it did not.
    QString filterError() const;

    // True while filters that work in the background are being applied;
    // the document keeps its last image until they are done.
    bool filtersRunning() const;

    // Values analyses gave for the document, by the analysis's name.
    QVariantMap analysisResults() const;
    void setAnalysisResult(const QString &name, const QVariantMap &values);
    // Why the last run of an analysis failed, by its name; a later result clears it.
    QMap<QString, QString> analysisErrors() const;
    void setAnalysisError(const QString &name, const QString &error);

    // Work that runs in the background for the document (its filters, an
    // analysis): the titles of what runs now, in the order it began.
    QStringList runningWork() const;
    // Records work that began; cancel stops it. Returns the id for endWork.
    int beginWork(const QString &title, std::function<void()> cancel);
    void endWork(int id);
    // Stops all work that runs; the document keeps the image it has.
    void cancelWork();

Q_SIGNALS:
    void imageChanged();
    void metaInfoChanged();
    void filterModified();
    void analysisResultsChanged();
    void workChanged();

private:
    QImage m_image;
    QString m_filePath;
    QJsonObject m_metaInfo;
    void applyFilters();
    QImage m_sourceImage;
    ZFilterGroup *m_filter = nullptr;
    QString m_filterError;
    QVariantMap m_analysisResults;
    QMap<QString, QString> m_analysisErrors;
    struct Work
    {
        int id;
        QString title;
        std::function<void()> cancel;
    };
    QList<Work> m_work;
    int m_nextWork = 0;
    int m_filterWork = 0;
    bool m_reapply = false;
    quint64 m_filterGeneration = 0;
};
