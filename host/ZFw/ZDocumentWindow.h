#pragma once

#include "ZDocumentView.h"
#include "zfw_global.h"

#include <QtWidgets/QMdiSubWindow>

#include <memory>

class QGridLayout;
class ZDocument;
class ZDocumentScene;

// The window of one document in the document area: a view on the
// document's scene. Its content is a grid whose row 0 is kept for banners
// above the view (row 1). The window owns the document and is deleted when
// closed. Closing a document with measurements asks first (see
// ZDiscardQuestion).
class ZFW_EXPORT ZDocumentWindow : public QMdiSubWindow
{
    Q_OBJECT

public:
    explicit ZDocumentWindow(std::unique_ptr<ZDocument> document, QWidget *parent = nullptr);
    ~ZDocumentWindow() override;

    ZDocument *document() const;
    ZDocumentScene *scene() const;
    ZDocumentView *view() const;
    QGridLayout *contentLayout() const;
    // Closing discards the measurements without asking (the user said so
    // already, for instance on quitting).
    void setDiscardConfirmed(bool confirmed);

Q_SIGNALS:
    // Emitted once, while the window and its document still exist.
    void closing(ZDocumentWindow *window);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ZDocument *m_document;
    ZDocumentScene *m_scene;
    ZDocumentView *m_view;
    QGridLayout *m_layout;
    bool m_closing = false;
    bool m_discardConfirmed = false;
};
