// GCC 12 takes the temporary reference that QSharedPointer::create() drops
// for classes with QEnableSharedFromThis for a release of the object, once
// optimisation inlines it (a false "used after delete" warning).
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif

#include "ZTestApplication.h"

#include <GraphicsItem.h>
#include <ISceneInterface.h>
#include <ISceneItemModel.h>

#include <ZMeasurementLegendBase.h>
#include <ZMeasurementSegment.h>

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QGraphicsScene>

#include <memory>

namespace {

// One object that is both the Qt scene and the host interface, so that &scene can be handed to a
// wrapper's constructor.
class Scene : public QGraphicsScene, public ISceneInterface
{
};

// Editor type for the wrapper template. It has the constructor the template is used with, ignores
// the measurement and stays an empty rectangle.
template <class M>
class NoEditor : public QGraphicsRectItem
{
public:
    NoEditor(QSharedPointer<M>, QGraphicsItem *parent) : QGraphicsRectItem(parent) {}
};

using SegmentWrapper = GraphicsItem<QGraphicsRectItem, NoEditor<ZMeasurementSegment>, ZMeasurementSegment>;
using LegendWrapper = GraphicsItem<QGraphicsRectItem, NoEditor<ZMeasurementLegendBase>, ZMeasurementLegendBase>;

// The host's model, reduced to a table from measurement to wrapper.
class Model : public ISceneItemModel
{
public:
    // Keyed by the measurement's address, so adding a second relation for the same measurement
    // replaces the first.
    void addRelation(const Relation &relation) override { table.insert(relation.measurement.data(), relation); }
    // The measurement alone decides what is removed. The relation's item is not compared.
    void removeRelation(const Relation &relation) override { table.remove(relation.measurement.data()); }
    void clearRelations() override { table.clear(); }
    QList<Relation> relations() const override { return table.values(); }
    bool containsMeasurement(QSharedPointer<ZMeasurement> m) const override { return table.contains(m.data()); }
    QList<QSharedPointer<ZMeasurement>> measurements() const override
    {
        QList<QSharedPointer<ZMeasurement>> list;
        for (const Relation &r : table)
            list.append(r.measurement);
        return list;
    }
    // The table is keyed the other way round, so this walks through it, and gives null for an item
    // that is not there.
    QSharedPointer<ZMeasurement> measurementOf(const IGraphicsItem *item) const override
    {
        for (const Relation &r : table)
            if (r.item == item)
                return r.measurement;
        return {};
    }
    // An unknown measurement gives a default relation, with both item and measurement null.
    Relation relationOf(QSharedPointer<ZMeasurement> m) const override { return table.value(m.data()); }
    IGraphicsItem *graphicsItemOf(QSharedPointer<ZMeasurement> m) const override
    {
        // Counted before the search, so a measurement without a wrapper counts too. The tests read
        // this to see which children the base class asks about.
        ++lookups;
        return table.value(m.data()).item;
    }
    QList<IGraphicsItem *> graphicsItems() const override
    {
        QList<IGraphicsItem *> list;
        for (const Relation &r : table)
            list.append(r.item);
        return list;
    }

    // The raw key stays valid while its entry exists, because the stored relation shares ownership
    // of the measurement.
    QHash<const ZMeasurement *, Relation> table;
    mutable int lookups = 0;
};

} // namespace

class tst_SceneModel : public QObject
{
    Q_OBJECT

private slots:
    void raiseAndLowerWithLegends();
    void relationWithoutItemChangesNothing();
    void relationIdentity();
};

// A shape with a wrapped legend, a legend shown without wrapper, a legend
// already destroyed and a child that is no legend.
void tst_SceneModel::raiseAndLowerWithLegends()
{
    Scene scene;
    Model model;

    auto shape = QSharedPointer<ZMeasurementSegment>::create();
    shape->setZIndex(1);
    auto shapeWrapper = new SegmentWrapper(shape, new QGraphicsRectItem, &scene);
    model.addRelation(Relation(shapeWrapper, shape));

    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    legend->setParent(shape);
    legend->setZIndex(2);
    auto legendWrapper = new LegendWrapper(legend, new QGraphicsRectItem, &scene);
    model.addRelation(Relation(legendWrapper, legend));

    // Has no relation in the model, so looking it up yields a null item that raising must skip.
    auto unwrappedLegend = QSharedPointer<ZMeasurementLegendBase>::create();
    unwrappedLegend->setParent(shape);

    auto goneLegend = QSharedPointer<ZMeasurementLegendBase>::create();
    goneLegend->setParent(shape);
    goneLegend.reset();

    // A child of the same shape that is not a legend. Its index of 4 must survive both raising and
    // lowering.
    auto other = QSharedPointer<ZMeasurementSegment>::create();
    other->setParent(shape);
    other->setZIndex(4);
    auto otherWrapper = new SegmentWrapper(other, new QGraphicsRectItem, &scene);
    model.addRelation(Relation(otherWrapper, other));

    // The legend, the unwrapped legend and the segment are alive, which makes three whether or not
    // the destroyed legend still has an entry.
    QVERIFY(shape->child().size() >= 3);

    model.raiseWithLegends(Relation(shapeWrapper, shape));
    // 2147483647 is the largest 32-bit signed integer, the height that raised items take.
    QCOMPARE(shapeWrapper->zValue(), 2147483647.0);
    QCOMPARE(legendWrapper->zValue(), 2147483647.0);
    QCOMPARE(otherWrapper->zValue(), 4.0);
    // Only the living legends are looked up.
    QCOMPARE(model.lookups, 2);

    // Indices changed while raised come back on lowering.
    shape->setZIndex(10);
    legendWrapper->raiseToTop();
    legend->setZIndex(20);
    // Both wrappers are raised again after the index changes, so lowering starts from the top
    // whatever those changes did to the height.
    shapeWrapper->raiseToTop();
    legendWrapper->raiseToTop();
    model.lowerWithLegends(Relation(shapeWrapper, shape));
    // Lowering applies the present indices, 10 and 20, not the 1 and 2 that held before the first
    // raise.
    QCOMPARE(shapeWrapper->zValue(), 10.0);
    QCOMPARE(legendWrapper->zValue(), 20.0);
    QCOMPARE(otherWrapper->zValue(), 4.0);
}

void tst_SceneModel::relationWithoutItemChangesNothing()
{
    Scene scene;
    Model model;
    auto shape = QSharedPointer<ZMeasurementSegment>::create();
    auto legend = QSharedPointer<ZMeasurementLegendBase>::create();
    legend->setParent(shape);
    legend->setZIndex(2);
    auto legendWrapper = new LegendWrapper(legend, new QGraphicsRectItem, &scene);
    model.addRelation(Relation(legendWrapper, legend));

    // Without an item the call ends before it reaches the children, so the legend keeps its height
    // of 2 and no lookup is counted.
    model.raiseWithLegends(Relation(nullptr, shape));
    QCOMPARE(legendWrapper->zValue(), 2.0);
    QCOMPARE(model.lookups, 0);
    // The legend is raised directly, because otherwise a lowering that wrongly reached it would
    // leave no trace.
    legendWrapper->raiseToTop();
    model.lowerWithLegends(Relation(nullptr, shape));
    QCOMPARE(legendWrapper->zValue(), 2147483647.0);
    // A null measurement has no legends.
    model.raiseWithLegends(Relation(legendWrapper, QSharedPointer<ZMeasurement>()));
    QCOMPARE(model.lookups, 0);
}

void tst_SceneModel::relationIdentity()
{
    Scene scene;
    auto a = QSharedPointer<ZMeasurementSegment>::create();
    auto b = QSharedPointer<ZMeasurementSegment>::create();
    auto wa = new SegmentWrapper(a, new QGraphicsRectItem, &scene);
    auto wb = new SegmentWrapper(b, new QGraphicsRectItem, &scene);

    // The three relations separate the two fields: raOther shares the measurement but not the
    // item, rb shares the item but not the measurement. Equality, hash and order must follow the
    // measurement alone.
    const Relation ra(wa, a);
    const Relation raOther(wb, a);
    const Relation rb(wa, b);
    QVERIFY(ra == raOther);
    QCOMPARE(qHash(ra), qHash(raOther));
    // The hash is the low 32 bits of the measurement's address: 0x7f1200345678 would give
    // 0x00345678. Different measurements may therefore share a hash, and equality still tells them
    // apart.
    QCOMPARE(qHash(ra), uint(quintptr(a.data()) & 0xffffffffu));
    QVERIFY(!(ra == rb));
    QCOMPARE(ra < rb, quintptr(a.data()) < quintptr(b.data()));
    QCOMPARE(rb < ra, quintptr(b.data()) < quintptr(a.data()));
    QVERIFY(Relation() == Relation());
    QVERIFY(!Relation().item && !Relation().measurement);

    QSet<Relation> set{ra, raOther, rb};
    // Of the three, raOther equals ra and is dropped as a duplicate.
    QCOMPARE(set.size(), 2);

    // Moving takes the measurement over and copies the item.
    Relation source(wa, a);
    const Relation moved(std::move(source));
    QCOMPARE(moved.measurement, a.staticCast<ZMeasurement>());
    QCOMPARE(moved.item, static_cast<IGraphicsItem *>(wa));
    QVERIFY(!source.measurement);
    // The item is a plain pointer, so moving leaves it in the source, while the shared measurement
    // pointer is emptied.
    QCOMPARE(source.item, static_cast<IGraphicsItem *>(wa));
    Relation target;
    Relation source2(wb, b);
    // Move assignment must leave its source in the same state as move construction.
    target = std::move(source2);
    QVERIFY(!source2.measurement);
    QCOMPARE(target.measurement, b.staticCast<ZMeasurement>());
}

ZS_TEST_MAIN(tst_SceneModel)
#include "tst_scenemodel.moc"
