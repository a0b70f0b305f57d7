#pragma once

#include "zmgui_global.h"

#include <QtCore/QList>
#include <QtCore/QSharedPointer>

class IGraphicsItem;
class ZMeasurement;

// A measurement and the scene wrapper that shows it. Identity is the
// measurement alone, so relations can key sets and hashes by measurement.
struct ZMGUI_EXPORT Relation
{
    IGraphicsItem *item = nullptr; // not owned
    QSharedPointer<ZMeasurement> measurement;

    Relation() = default;
    Relation(IGraphicsItem *item, QSharedPointer<ZMeasurement> measurement);
    Relation(const Relation &) = default;
    Relation &operator=(const Relation &) = default;
    Relation(Relation &&other) noexcept;
    Relation &operator=(Relation &&other) noexcept;
    ~Relation() = default;
};

ZMGUI_EXPORT uint qHash(const Relation &relation);
ZMGUI_EXPORT bool operator<(const Relation &a, const Relation &b);
ZMGUI_EXPORT bool operator==(const Relation &a, const Relation &b);

// The host scene's model of which wrapper shows which measurement. The host
// implements it; this library adds raising a measurement to the top of the
// stacking order together with its legends, and putting them back.
class ZMGUI_EXPORT ISceneItemModel
{
public:
    ISceneItemModel();
    ISceneItemModel(const ISceneItemModel &);
    ISceneItemModel &operator=(const ISceneItemModel &);
    virtual ~ISceneItemModel();

    virtual void addRelation(const Relation &relation) = 0;
    virtual void removeRelation(const Relation &relation) = 0;
    virtual void clearRelations() = 0;
    virtual QList<Relation> relations() const = 0;
    virtual bool containsMeasurement(QSharedPointer<ZMeasurement> measurement) const = 0;
    virtual QList<QSharedPointer<ZMeasurement>> measurements() const = 0;
    virtual QSharedPointer<ZMeasurement> measurementOf(const IGraphicsItem *item) const = 0;
    virtual Relation relationOf(QSharedPointer<ZMeasurement> measurement) const = 0;
    // The wrapper that shows the measurement, or null when it has none.
    virtual IGraphicsItem *graphicsItemOf(QSharedPointer<ZMeasurement> measurement) const = 0;
    virtual QList<IGraphicsItem *> graphicsItems() const = 0;

    // Raises the relation's wrapper and the wrappers of its measurement's
    // legends above all measurements; nothing when the relation has no item.
    void raiseWithLegends(const Relation &relation);
    // Gives the same wrappers their own measurements' z indices back.
    void lowerWithLegends(const Relation &relation);

private:
    QList<IGraphicsItem *> legendItemsOf(const QSharedPointer<ZMeasurement> &measurement) const;
};
