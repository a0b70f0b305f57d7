#pragma once

#include "zfw_global.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QTreeWidget;
class ZAvailableFiltersWidgetPrivate;
class ZDocumentArea;
class ZElement;
class ZFilterGroup;

// The filters that can be added to the active document, as a tree. Entries
// that others provide (such as scripts) are built by a provider into a group
// of their own, again whenever rebuildDynamicFilters is called.
class ZFW_EXPORT ZAvailableFiltersWidget : public QWidget
{
    Q_OBJECT

public:
    using Provider = std::function<void(ZFilterGroup *group)>;

    explicit ZAvailableFiltersWidget(ZDocumentArea *area, QWidget *parent = nullptr);
    ~ZAvailableFiltersWidget() override;

    // Installs the provider and builds its entries.
    void setDynamicFilterProvider(Provider provider);
    bool hasDynamicFilterProvider() const;
    // The group the provider filled last; null without a provider.
    ZFilterGroup *dynamicFilters() const;
    QTreeWidget *tree() const;

    // Adds a copy of the element to the active document's filters; false
    // without an active document or for an element that is no filter.
    bool addToActiveDocument(const ZElement *element);

public Q_SLOTS:
    void rebuildDynamicFilters();
    void addSelected();

private:
    std::unique_ptr<ZAvailableFiltersWidgetPrivate> d;
};
