#include "ZFiltersWidget.h"

#include "ZAnalysisResultText.h"
#include "ZDocument.h"
#include "ZDocumentArea.h"
#include "ZDocumentWindow.h"
#include "ZFilterGroup.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {
constexpr int elementRole = Qt::UserRole + 1;
} // namespace

class ZFiltersWidgetPrivate
{
public:
    QPointer<ZDocumentArea> area;
    QPointer<ZDocument> document;
    QTreeWidget *tree = nullptr;
    QLabel *status = nullptr;
    QLabel *running = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *run = nullptr;
    QPushButton *remove = nullptr;
    QList<QMetaObject::Connection> documentConnections;

    void fill(QTreeWidgetItem *item, const ZFilterGroup *group)
    {
        for (ZFilter *filter : group->filters()) {
            auto *child = new QTreeWidgetItem(item, {filter->title()});
            child->setData(0, elementRole, QVariant::fromValue<QObject *>(filter));
            if (auto *sub = qobject_cast<ZFilterGroup *>(filter))
                fill(child, sub);
        }
    }
};

ZFiltersWidget::ZFiltersWidget(ZDocumentArea *area, QWidget *parent)
    : QWidget(parent), d(std::make_unique<ZFiltersWidgetPrivate>())
{
    setObjectName(QStringLiteral("FiltersWidget"));
    d->area = area;
    d->tree = new QTreeWidget(this);
    d->tree->setHeaderHidden(true);
    d->status = new QLabel(this);
    d->status->setWordWrap(true);
    d->status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    d->run = new QPushButton(tr("Run analysis"), this);
    d->run->setObjectName(QStringLiteral("RunAnalysisButton"));
    d->remove = new QPushButton(tr("Remove"), this);
    // Scripts run in the background: what runs is shown, and can be stopped.
    d->running = new QLabel(this);
    d->running->setObjectName(QStringLiteral("RunningLabel"));
    d->running->setWordWrap(true);
    d->cancel = new QPushButton(tr("Cancel"), this);
    d->cancel->setObjectName(QStringLiteral("CancelRunButton"));
    auto *progress = new QHBoxLayout;
    progress->addWidget(d->running, 1);
    progress->addWidget(d->cancel);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(d->run);
    buttons->addWidget(d->remove);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(d->tree, 1);
    layout->addLayout(buttons);
    layout->addLayout(progress);
    layout->addWidget(d->status);
    connect(d->run, &QPushButton::clicked, this, &ZFiltersWidget::runSelected);
    connect(d->cancel, &QPushButton::clicked, this, &ZFiltersWidget::cancelRunning);
    connect(d->remove, &QPushButton::clicked, this, &ZFiltersWidget::removeSelected);
    connect(d->tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        auto *filter = qobject_cast<ZFilter *>(selectedElement());
        d->run->setEnabled(filter && filter->isAnalysis());
        d->remove->setEnabled(filter);
    });
    if (area) {
        connect(area, &ZDocumentArea::documentWindowActivated, this,
                [this](ZDocumentWindow *window) { setDocument(window ? window->document() : nullptr); });
        connect(area, &ZDocumentArea::documentWindowClosed, this, [this](ZDocumentWindow *window) {
            if (window && window->document() == d->document)
                setDocument(nullptr);
        });
        if (ZDocumentWindow *window = area->activeDocumentWindow())
            setDocument(window->document());
    }
    refresh();
}

ZFiltersWidget::~ZFiltersWidget() = default;

ZDocument *ZFiltersWidget::document() const
{
    return d->document;
}

QTreeWidget *ZFiltersWidget::tree() const
{
    return d->tree;
}

QObject *ZFiltersWidget::selectedElement() const
{
    const QList<QTreeWidgetItem *> items = d->tree->selectedItems();
    return items.isEmpty() ? nullptr : items.first()->data(0, elementRole).value<QObject *>();
}

QString ZFiltersWidget::statusText() const
{
    return d->status->text();
}

void ZFiltersWidget::setDocument(ZDocument *document)
{
    if (document == d->document)
        return;
    for (const QMetaObject::Connection &c : std::as_const(d->documentConnections))
        disconnect(c);
    d->documentConnections.clear();
    d->document = document;
    if (document) {
        d->documentConnections = {
            connect(document, &ZDocument::filterModified, this, &ZFiltersWidget::refresh),
            connect(document, &ZDocument::analysisResultsChanged, this, &ZFiltersWidget::refresh),
            connect(document, &ZDocument::workChanged, this, &ZFiltersWidget::refresh),
            // At once: the rows point at the document's filters.
            connect(document, &QObject::destroyed, this, [this] {
                d->document = nullptr;
                refresh();
            }),
        };
    }
    refresh();
}

void ZFiltersWidget::refresh()
{
    d->tree->clear();
    QStringList status;
    if (d->document) {
        if (const ZFilterGroup *group = d->document->filterGroup())
            d->fill(d->tree->invisibleRootItem(), group);
        d->tree->expandAll();
        if (!d->document->filterError().isEmpty())
            status.append(d->document->filterError());
        const QMap<QString, QString> errors = d->document->analysisErrors();
        for (auto it = errors.cbegin(); it != errors.cend(); ++it)
            status.append(tr("%1 failed: %2").arg(it.key(), it.value()));
        const QVariantMap results = d->document->analysisResults();
        for (auto it = results.cbegin(); it != results.cend(); ++it) {
            if (!errors.contains(it.key()))
                status.append(QStringLiteral("%1: %2").arg(it.key(), ZAnalysisResultText::compact(it.value().toMap())));
        }
    }
    d->status->setText(status.join(QLatin1Char('\n')));
    d->status->setVisible(!status.isEmpty());
    const QStringList work = d->document ? d->document->runningWork() : QStringList();
    d->running->setText(work.isEmpty() ? QString() : tr("Running: %1").arg(work.join(QLatin1String(", "))));
    d->running->setVisible(!work.isEmpty());
    d->cancel->setVisible(!work.isEmpty());
    d->run->setEnabled(false);
    d->remove->setEnabled(false);
}

void ZFiltersWidget::runSelected()
{
    auto *filter = qobject_cast<ZFilter *>(selectedElement());
    if (filter && filter->isAnalysis())
        Q_EMIT runAnalysisRequested(filter);
}

QString ZFiltersWidget::runningText() const
{
    return d->running->isVisibleTo(const_cast<ZFiltersWidget *>(this)) ? d->running->text() : QString();
}

void ZFiltersWidget::cancelRunning()
{
    if (d->document)
        d->document->cancelWork();
}

void ZFiltersWidget::removeSelected()
{
    if (!d->document)
        return;
    const QTreeWidgetItem *item = d->tree->currentItem();
    if (!item || !selectedElement())
        return;
    // The path of the row from the top, to find its element in the copy.
    QList<int> path;
    for (const QTreeWidgetItem *i = item; i; i = i->parent())
        path.prepend(i->parent() ? i->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(i))
                                 : d->tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(i)));
    ZFilterGroup *copy = d->document->filter();
    ZFilterGroup *group = copy;
    ZFilter *target = nullptr;
    for (int i = 0; i < path.size() && group; ++i) {
        const QList<ZFilter *> filters = group->filters();
        if (path[i] < 0 || path[i] >= filters.size()) {
            target = nullptr;
            break;
        }
        target = filters[path[i]];
        group = qobject_cast<ZFilterGroup *>(target);
    }
    if (!target) {
        delete copy;
        return;
    }
    delete target;
    d->document->setFilter(copy);
}
