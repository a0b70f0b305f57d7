#pragma once

#include "zfw_global.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QMdiArea>

#include <memory>

class ZDocument;
class ZDocumentWindow;

// The main window's area of document windows.
class ZFW_EXPORT ZDocumentArea : public QMdiArea
{
    Q_OBJECT

public:
    explicit ZDocumentArea(QWidget *parent = nullptr);
    ~ZDocumentArea() override;

    // Shows the document in a new window of the area and makes it active.
    ZDocumentWindow *openDocument(std::unique_ptr<ZDocument> document);
    QList<ZDocumentWindow *> documentWindows() const;
    ZDocumentWindow *activeDocumentWindow() const;
    // The window that shows the document, or null.
    ZDocumentWindow *findWindow(const ZDocument *document) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

Q_SIGNALS:
    void documentWindowOpened(ZDocumentWindow *window);
    void documentWindowActivated(ZDocumentWindow *window);
    // While the window and its document still exist.
    void documentWindowClosed(ZDocumentWindow *window);

private:
    // As large as the image at 1:1, within the area.
    void fitToImage(ZDocumentWindow *window);

    // Opened before the area had its size (while the main window is being
    // set up); fitted once it has.
    QList<QPointer<ZDocumentWindow>> m_unfitted;
};
