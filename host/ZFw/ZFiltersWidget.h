#pragma once

#include "zfw_global.h"

#include <QtWidgets/QWidget>

#include <memory>

class QTreeWidget;
class ZDocumentArea;
class ZDocument;
class ZFiltersWidgetPrivate;

// The filters of the active document as a tree, with what they last
// reported: a filter can be removed, an analysis node asked to run.
class ZFW_EXPORT ZFiltersWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ZFiltersWidget(ZDocumentArea *area, QWidget *parent = nullptr);
    ~ZFiltersWidget() override;

    ZDocument *document() const;
    QTreeWidget *tree() const;
    // The element of the selected row (of the document's own filters), or null.
    QObject *selectedElement() const;
    // The text under the tree: the filters' errors and the analyses' values.
    QString statusText() const;
    // What runs in the background for the document now; empty when nothing does.
    QString runningText() const;

public Q_SLOTS:
    // Asks for the selected analysis node to run.
    void runSelected();
    void removeSelected();
    // Stops what runs for the document; it keeps its image.
    void cancelRunning();
    void refresh();

Q_SIGNALS:
    void runAnalysisRequested(QObject *node);

private:
    void setDocument(ZDocument *document);
    std::unique_ptr<ZFiltersWidgetPrivate> d;
};
