#include "ZDocumentScene.h"

#include "ZDocument.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QGraphicsPixmapItem>

ZDocumentScene::ZDocumentScene(ZDocument *document, QObject *parent)
    : QGraphicsScene(parent), m_document(document), m_imageItem(new QGraphicsPixmapItem)
{
    // Far below the default Z value of 0, so items added later are drawn over the image without
    // setting a Z value.
    m_imageItem->setZValue(-1e9);
    m_imageItem->setTransformationMode(Qt::SmoothTransformation);
    addItem(m_imageItem);
    updateImage();
    if (m_document)
        connect(m_document, &ZDocument::imageChanged, this, &ZDocumentScene::updateImage);
}

ZDocumentScene::~ZDocumentScene() = default;

ZDocument *ZDocumentScene::document() const
{
    return m_document;
}

QGraphicsPixmapItem *ZDocumentScene::imageItem() const
{
    return m_imageItem;
}

void ZDocumentScene::updateImage()
{
    const QImage image = m_document ? m_document->image() : QImage();
    m_imageItem->setPixmap(QPixmap::fromImage(image));
    setSceneRect(QRectF(QPointF(0, 0), QSizeF(image.size())));
}
