#pragma once

// Helpers of the text and legend item tests: mouse and key events sent
// through the scene as a view would, an active scene for focus, the parts of
// a text-like item, and rendering.

#include <ZGITextImpl.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAbstractGraphicsShapeItem>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>

namespace texts {

// Focus only works in an active scene; a shown view would do the same.
inline void activate(QGraphicsScene &scene)
{
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&scene, &activate);
}

inline void sendMouse(QGraphicsScene &scene, QEvent::Type type, const QPointF &scenePos,
                      Qt::MouseButton button = Qt::LeftButton)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setScreenPos(scenePos.toPoint());
    event.setLastScenePos(scenePos);
    event.setLastScreenPos(scenePos.toPoint());
    event.setButtonDownScenePos(button, scenePos);
    event.setButtonDownScreenPos(button, scenePos.toPoint());
    event.setButton(button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    QApplication::sendEvent(&scene, &event);
}

// Press, release, double click, release: what a view sends for a double click.
inline void doubleClick(QGraphicsScene &scene, const QPointF &scenePos)
{
    sendMouse(scene, QEvent::GraphicsSceneMousePress, scenePos);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, scenePos);
    sendMouse(scene, QEvent::GraphicsSceneMouseDoubleClick, scenePos);
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, scenePos);
}

inline void typeText(QGraphicsScene &scene, const QString &text)
{
    for (const QChar c : text) {
        // Latin letters, digits and the blank have key codes of their upper case.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&scene, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&scene, &release);
    }
}

inline void typeKey(QGraphicsScene &scene, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&scene, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&scene, &release);
}

inline ZGITextImpl *textOf(const QGraphicsItem *group)
{
    for (QGraphicsItem *child : group->childItems()) {
        if (auto *text = dynamic_cast<ZGITextImpl *>(child))
            return text;
    }
    return nullptr;
}

template <class Frame>
Frame *frameOf(const QGraphicsItem *group)
{
    for (QGraphicsItem *child : group->childItems()) {
        if (auto *frame = dynamic_cast<Frame *>(child))
            return frame;
    }
    return nullptr;
}

// Where the caret goes before the character at `position` of the first
// block, in scene coordinates: just right of the boundary, on the line's middle.
inline QPointF scenePosOfCharacter(const QGraphicsTextItem *text, int position)
{
    text->document()->size(); // lays the document out
    const QTextBlock block = text->document()->firstBlock();
    const QTextLine line = block.layout()->lineForTextPosition(position);
    const QPointF origin = block.layout()->position();
    const QPointF local(origin.x() + line.cursorToX(position) + 1.5, origin.y() + line.y() + line.height() / 2);
    return text->mapToScene(local);
}

inline QImage render(QGraphicsScene &scene, const QRectF &source)
{
    QImage image(source.size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    painter.end();
    return image;
}

// Pixels clearly darker than the white background in the given image rectangle.
inline int darkPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                ++n;
        }
    }
    return n;
}

} // namespace texts
