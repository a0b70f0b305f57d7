#pragma once

#include "zfw_global.h"

#include <QtWidgets/QGraphicsScene>

class QGraphicsPixmapItem;
class ZDocument;

// The scene of a document window: the document's image at the bottom, at
// the scene origin, one scene unit per pixel; measurements go above it.
class ZFW_EXPORT ZDocumentScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit ZDocumentScene(ZDocument *document, QObject *parent = nullptr);
    ~ZDocumentScene() override;

    ZDocument *document() const;
    QGraphicsPixmapItem *imageItem() const;

private:
    void updateImage();

    ZDocument *m_document;
    QGraphicsPixmapItem *m_imageItem;
};
