#include "ZDocumentArea.h"

#include "ZDocument.h"
#include "ZDocumentWindow.h"

#include <QtWidgets/QGraphicsView>

#include <utility>

namespace {
const char fittedSizeProperty[] = "zfwFittedSize";
} // namespace

ZDocumentArea::ZDocumentArea(QWidget *parent) : QMdiArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *window) {
        if (auto *documentWindow = qobject_cast<ZDocumentWindow *>(window))
            Q_EMIT documentWindowActivated(documentWindow);
    });
}

ZDocumentArea::~ZDocumentArea() = default;

ZDocumentWindow *ZDocumentArea::openDocument(std::unique_ptr<ZDocument> document)
{
    if (!document)
        return nullptr;
    auto *window = new ZDocumentWindow(std::move(document));
    // In the window's context: the area drops every connection from a closing
    // window to itself before the window's close has finished.
    connect(window, &ZDocumentWindow::closing, window,
            [this](ZDocumentWindow *closing) { Q_EMIT documentWindowClosed(closing); });
    addSubWindow(window);
    window->show();
    if (isVisible())
        fitToImage(window);
    else
        m_unfitted.append(window);
    setActiveSubWindow(window);
    Q_EMIT documentWindowOpened(window);
    return window;
}

void ZDocumentArea::fitToImage(ZDocumentWindow *window)
{
    // The sub-window's margins hold its title bar and border.
    const QMargins margins = window->contentsMargins();
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const int viewFrame = 2 * window->view()->frameWidth();
    const QSize wanted = window->document()->image().size() + frame + QSize(viewFrame, viewFrame);
    const QSize room = viewport()->size() - QSize(window->x(), window->y()).expandedTo(QSize(0, 0));
    window->resize(wanted.boundedTo(room).expandedTo(QSize(200, 150)));
    window->setProperty(fittedSizeProperty, window->size());
}

void ZDocumentArea::resizeEvent(QResizeEvent *event)
{
    QMdiArea::resizeEvent(event);
    if (!isVisible())
        return;
    const QList<QPointer<ZDocumentWindow>> unfitted = std::exchange(m_unfitted, {});
    for (ZDocumentWindow *window : documentWindows()) {
        // Windows the user has not resized since they were fitted follow the
        // area (it may still be taking its final size, as when maximised).
        const QVariant fitted = window->property(fittedSizeProperty);
        if (unfitted.contains(window) || (fitted.isValid() && fitted.toSize() == window->size()
                                          && !window->isMaximized() && !window->isMinimized()))
            fitToImage(window);
    }
}

QList<ZDocumentWindow *> ZDocumentArea::documentWindows() const
{
    QList<ZDocumentWindow *> result;
    for (QMdiSubWindow *window : subWindowList()) {
        if (auto *documentWindow = qobject_cast<ZDocumentWindow *>(window))
            result.append(documentWindow);
    }
    return result;
}

ZDocumentWindow *ZDocumentArea::activeDocumentWindow() const
{
    return qobject_cast<ZDocumentWindow *>(activeSubWindow());
}

ZDocumentWindow *ZDocumentArea::findWindow(const ZDocument *document) const
{
    if (!document)
        return nullptr;
    for (ZDocumentWindow *window : documentWindows()) {
        if (window->document() == document)
            return window;
    }
    return nullptr;
}
