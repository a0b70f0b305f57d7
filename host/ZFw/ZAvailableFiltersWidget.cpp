#include "ZAvailableFiltersWidget.h"

#include "ZDocument.h"
#include "ZDocumentArea.h"
#include "ZDocumentWindow.h"
#include "ZFilterGroup.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {
constexpr int elementRole = Qt::UserRole + 1;
} // namespace

class ZAvailableFiltersWidgetPrivate
{
public:
    QPointer<ZDocumentArea> area;
    ZAvailableFiltersWidget::Provider provider;
    ZFilterGroup *dynamic = nullptr;
    QTreeWidget *tree = nullptr;
};

ZAvailableFiltersWidget::ZAvailableFiltersWidget(ZDocumentArea *area, QWidget *parent)
    : QWidget(parent), d(std::make_unique<ZAvailableFiltersWidgetPrivate>())
{
    setObjectName(QStringLiteral("AvailableFiltersWidget"));
    d->area = area;
    d->tree = new QTreeWidget(this);
    d->tree->setHeaderHidden(true);
    auto *add = new QPushButton(tr("Add to image"), this);
    add->setObjectName(QStringLiteral("AddFilterButton"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(d->tree, 1);
    layout->addWidget(add, 0, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, &ZAvailableFiltersWidget::addSelected);
    connect(d->tree, &QTreeWidget::itemDoubleClicked, this, &ZAvailableFiltersWidget::addSelected);
}

ZAvailableFiltersWidget::~ZAvailableFiltersWidget()
{
    delete d->dynamic;
}

void ZAvailableFiltersWidget::setDynamicFilterProvider(Provider provider)
{
    d->provider = std::move(provider);
    rebuildDynamicFilters();
}

bool ZAvailableFiltersWidget::hasDynamicFilterProvider() const
{
    return bool(d->provider);
}

ZFilterGroup *ZAvailableFiltersWidget::dynamicFilters() const
{
    return d->dynamic;
}

QTreeWidget *ZAvailableFiltersWidget::tree() const
{
    return d->tree;
}

void ZAvailableFiltersWidget::rebuildDynamicFilters()
{
    d->tree->clear();
    delete d->dynamic;
    d->dynamic = nullptr;
    if (!d->provider)
        return;
    d->dynamic = new ZFilterGroup;
    d->dynamic->setObjectName(tr("Scripts"));
    d->provider(d->dynamic);
    auto *top = new QTreeWidgetItem(d->tree, {d->dynamic->title()});
    for (ZElement *element : d->dynamic->childElements()) {
        auto *item = new QTreeWidgetItem(top, {element->title()});
        item->setData(0, elementRole, QVariant::fromValue<QObject *>(element));
        item->setToolTip(0, element->toolTip());
    }
    d->tree->expandAll();
}

bool ZAvailableFiltersWidget::addToActiveDocument(const ZElement *element)
{
    ZDocumentWindow *window = d->area ? d->area->activeDocumentWindow() : nullptr;
    if (!window || !window->document() || !qobject_cast<const ZFilter *>(element))
        return false;
    ZDocument *document = window->document();
    ZFilterGroup *group = document->filter();
    element->clone(group);
    document->setFilter(group);
    return true;
}

void ZAvailableFiltersWidget::addSelected()
{
    const QList<QTreeWidgetItem *> items = d->tree->selectedItems();
    if (items.isEmpty())
        return;
    addToActiveDocument(qobject_cast<ZElement *>(items.first()->data(0, elementRole).value<QObject *>()));
}
