/*
 * Builds measurements, legends and scene items for one standard tool from a settings record fixed
 * at construction. A new measurement passes through brush, pen, legend visibility and finally the
 * set-up function, so each later step can build on the earlier ones. Measurements and legends need
 * the tool's view settings and come back null without them; items need a measurement of kind M and
 * a graphics scene instead. The view settings themselves are created by class name in
 * tryGetViewSettings.
 */
#pragma once

#include "GraphicsItem.h"
#include "ISceneInterface.h"
#include "MData.h"
#include "ShapeFactorySettings.h"
#include "ZGILegendLayout.h"
#include "ZMFactorySupport.h"
#include "ZMShapeLegend.h"
#include "ZMeasurementAbstractFactory.h"

#include <ZMViewSettings.h>
#include <ZMeasurement.h>
#include <ZMeasurementLegendBase.h>

#include <QtCore/QPointer>
#include <QtCore/QSharedPointer>
#include <QtGui/QBrush>
#include <QtGui/QPen>

#include <functional>
#include <type_traits>
#include <utility>

// The factory of one standard measurement tool over its measurement kind M,
// item class Item and editor class Editor. What the tool is (texts, view
// settings, item flags, brush and pen rules) comes from its settings record;
// an optional set-up function finishes each new measurement. It declares no
// meta-object of its own: to the host every standard tool is a
// ZMeasurementAbstractFactory.
template <class M, class Item, class Editor, class Legend = ZMeasurementLegendBase>
class ZMShapeFactory : public ZMeasurementAbstractFactory
{
    // createLegend returns whatever makeShapeLegend builds and never uses Legend, so another type
    // given here would have no effect; the assertion turns that into a compile error.
    static_assert(std::is_same_v<Legend, ZMeasurementLegendBase>, "the standard tools' legends are legend bases");

public:
    using Setup = std::function<void(M *, ZMViewSettings *)>;
    using Wrapper = GraphicsItem<Item, Editor, M>;

    explicit ZMShapeFactory(ShapeFactorySettings settings, Setup setup = Setup());
    ~ZMShapeFactory() override;

    QSharedPointer<ZMeasurement> createMeasurement() const override;
    QSharedPointer<ZMeasurementLegendBase> createLegend(QSharedPointer<ZMeasurement> measurement) const override;
    IGraphicsItem *createGraphicsItem(QSharedPointer<ZMeasurement> measurement, ISceneInterface *scene) const override;
    MData dataForMeasurement() const override;

protected:
    QPointer<ZMViewSettings> tryGetViewSettings() override;

private:
    // Names the tool in warnings by its measurement class, so M needs a meta-object of its own to
    // be reported under its own name.
    static const char *toolName() { return M::staticMetaObject.className(); }

    // Not changed after the constructor; the later calls only read it.
    ShapeFactorySettings m_settings;
    Setup m_setup;
};

template <class M, class Item, class Editor, class Legend>
ZMShapeFactory<M, Item, Editor, Legend>::ZMShapeFactory(ShapeFactorySettings settings, Setup setup)
    : m_settings(std::move(settings))
    , m_setup(std::move(setup))
{
    // Reads the member because the parameter has already been moved from. An empty macro leaves
    // the base class's own setting untouched.
    if (!m_settings.macro.isEmpty())
        setMacro(m_settings.macro);
}

template <class M, class Item, class Editor, class Legend>
ZMShapeFactory<M, Item, Editor, Legend>::~ZMShapeFactory() = default;

template <class M, class Item, class Editor, class Legend>
QSharedPointer<ZMeasurement> ZMShapeFactory<M, Item, Editor, Legend>::createMeasurement() const
{
    ZMViewSettings *vs = ZMFactorySupport::requireViewSettings(viewSettings(), toolName(), "createMeasurement");
    if (!vs)
        return {};
    auto measurement = QSharedPointer<M>::create();
    // brushMode is a plain int, so the default branch takes KeepBrush and any value outside the
    // enum alike: the brush stays as M's constructor made it. With 2, a view background of red
    // gives a solid red brush.
    switch (m_settings.brushMode) {
    case ShapeFactorySettings::SolidBackground:
        measurement->setBrush(QBrush(vs->background(), Qt::SolidPattern));
        break;
    case ShapeFactorySettings::ViewSettingsBrush:
        measurement->setBrush(vs->brush());
        break;
    default:
        break;
    }
    // A local copy, so the adjustment never reaches the view settings' pen. With
    // penFlatCapRoundJoin, a pen with square caps and miter joins there gives the measurement flat
    // caps and round joins, while the settings keep theirs.
    QPen pen = vs->pen();
    if (m_settings.penAdjust)
        m_settings.penAdjust(pen);
    measurement->setPen(pen);
    measurement->setLegendVisible(vs->showLegend());
    // Runs last, so it can override the brush and pen set above. The test is needed because
    // calling an empty std::function throws.
    if (m_setup)
        m_setup(measurement.data(), vs);
    return measurement;
}

template <class M, class Item, class Editor, class Legend>
QSharedPointer<ZMeasurementLegendBase>
ZMShapeFactory<M, Item, Editor, Legend>::createLegend(QSharedPointer<ZMeasurement> measurement) const
{
    // Only the view settings are checked here; the measurement goes on to makeShapeLegend as it
    // was given.
    if (!ZMFactorySupport::requireViewSettings(viewSettings(), toolName(), "createLegend"))
        return {};
    QSharedPointer<ZMeasurementLegendBase> legend = ZM::makeShapeLegend(measurement, viewSettings());
    ZM::setupLegendRect(legend);
    return legend;
}

template <class M, class Item, class Editor, class Legend>
IGraphicsItem *ZMShapeFactory<M, Item, Editor, Legend>::createGraphicsItem(QSharedPointer<ZMeasurement> measurement,
                                                                           ISceneInterface *scene) const
{
    // The cast goes by meta-object, so a class derived from M is accepted too, while null or
    // another kind gives null.
    const QSharedPointer<M> typed = qSharedPointerObjectCast<M>(measurement);
    if (!typed) {
        ZMFactorySupport::warnWrongKind(measurement, toolName());
        return nullptr;
    }
    // Checked before the item is allocated, so a refused scene leaves nothing behind.
    if (!ZMFactorySupport::requireScene(scene, toolName()))
        return nullptr;
    auto item = new Item(typed);
    // The movable setting is a plain bool and so always counts as given: the item's own flag is
    // overwritten either way.
    ZMFactorySupport::prepareItem(item, m_settings.selectable, m_settings.movable, m_settings.itemData);
    return new Wrapper(typed, item, scene);
}

template <class M, class Item, class Editor, class Legend>
MData ZMShapeFactory<M, Item, Editor, Legend>::dataForMeasurement() const
{
    return MData{m_settings.mdataFlag, m_settings.caption};
}

template <class M, class Item, class Editor, class Legend>
QPointer<ZMViewSettings> ZMShapeFactory<M, Item, Editor, Legend>::tryGetViewSettings()
{
    // Makes a new object on each call, and the QPointer doesn't own it.
    return QPointer<ZMViewSettings>(ZM::createViewSettings(m_settings.viewSettingsClass));
}
