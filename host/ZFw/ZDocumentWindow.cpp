#include "ZDocumentWindow.h"

#include "ZDocument.h"
#include "ZDiscardQuestion.h"
#include "ZDocumentScene.h"
#include "ZDocumentView.h"

#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QGridLayout>

ZDocumentWindow::ZDocumentWindow(std::unique_ptr<ZDocument> document, QWidget *parent)
    : QMdiSubWindow(parent), m_document(document.release())
{
    m_document->setParent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_document->name());

    auto *content = new QWidget;
    m_layout = new QGridLayout(content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_scene = new ZDocumentScene(m_document, this);
    m_view = new ZDocumentView(m_scene);
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_view->setBackgroundBrush(QColor(0x50, 0x50, 0x50));
    m_layout->addWidget(m_view, 1, 0);
    m_layout->setRowStretch(1, 1);
    setWidget(content);
}

ZDocumentWindow::~ZDocumentWindow() = default;

ZDocument *ZDocumentWindow::document() const
{
    return m_document;
}

ZDocumentScene *ZDocumentWindow::scene() const
{
    return m_scene;
}

ZDocumentView *ZDocumentWindow::view() const
{
    return m_view;
}

QGridLayout *ZDocumentWindow::contentLayout() const
{
    return m_layout;
}

void ZDocumentWindow::setDiscardConfirmed(bool confirmed)
{
    m_discardConfirmed = confirmed;
}

void ZDocumentWindow::closeEvent(QCloseEvent *event)
{
    // Nothing keeps the measurements once the document goes.
    if (!m_closing && !m_discardConfirmed && !m_scene->measurements().isEmpty()) {
        const QPointer<ZDocumentWindow> self(this);
        const QString text = tr("The measurements on \"%1\" are not kept in any file. Close it and discard them?")
                                 .arg(m_document->name());
        if (ZDiscardQuestion::ask(this, text, [self] {
                if (!self)
                    return;
                self->m_discardConfirmed = true;
                self->close();
            })) {
            event->ignore();
            return;
        }
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted() && !m_closing) {
        m_closing = true;
        Q_EMIT closing(this);
    }
}
